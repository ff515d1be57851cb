/*
 * Copies and empties tables, giving each a fresh description so that a copy shares nothing with
 * its source.
 */
#include "catalog/memory_table.h"

#include <algorithm>

namespace qorv {

QorvSvMemoryDbTable& QorvSvMemoryDbTable::operator=(const QorvSvMemoryDbTable& other) {
    copyFrom(other);
    return *this;
}

void QorvSvMemoryDbTable::copyFrom(const QorvSvMemoryDbTable& source) {
    // Without this, clear would empty the source as well.
    if (&source == this) return;
    clear();
    properties_ = source.properties_;
    // Columns come first, as addColumn refuses them once records exist.
    for (const Column& column : source.description_->columns()) addColumn(column);
    for (const QorvSvMemoryDbRecordPtr& record : source.records_) addRecord()->copyValuesFrom(*record);
}

void QorvSvMemoryDbTable::clear() {
    records_.clear();
    description_ = QorvSvMemoryDbRecordDesc::create();
}

void QorvSvMemoryDbTable::removeRecord(QorvSvMemoryDbRecordPtr& record) {
    if (std::erase(records_, record) > 0) record.reset();
}

}  // namespace qorv
