/*
 * Ties records to the description of the columns they share. A record holds a shared pointer to
 * its description, and the description holds plain pointers to its records, entered by the record
 * constructors and taken out by the destructor; through them a new column can extend existing rows
 * and clear can detach them. Fields start with a value of their column's type, and a write through
 * a field view only replaces a value with one of the same type, so fields and columns stay in
 * step.
 */
#include "catalog/memory_record.h"

#include <stdexcept>

#include "base/text.h"

namespace qorv {
namespace {

using enum QorvSvMemoryDbDataType;

// setValue compares types with the value already there, so a new field needs a typed zero and not
// null.
QorvSvMemoryDbField zeroOf(QorvSvMemoryDbDataType type) {
    switch (type) {
    case dtString: return std::string();
    case dtInt32: return std::int32_t{0};
    case dtInt16: return std::int16_t{0};
    case dtDouble: return 0.0;
    case dtBoolean: return false;
    case dtGuid: return Guid();
    case dtNull: break;
    }
    return {};
}

}  // namespace

std::weak_ordering QorvSvMemoryDbColumnDesc::operator<=>(const QorvSvMemoryDbColumnDesc& other) const {
    if (type_ != other.type_) return type_ <=> other.type_;
    return compareNoCase(name_, other.name_) <=> 0;
}

QorvSvMemoryDbDataType QorvSvMemoryDbFieldData::getDataType() const {
    return column_ ? column_->getDataType() : dtNull;
}

const QorvSvMemoryDbField& QorvSvMemoryDbFieldData::value() const {
    // Static because value() returns a reference, which must outlive the call.
    static const QorvSvMemoryDbField kNull;
    return field_ && dataTypeOf(*field_) == getDataType() ? *field_ : kNull;
}

bool QorvSvMemoryDbFieldData::setValue(QorvSvMemoryDbField newValue) {
    const QorvSvMemoryDbDataType type = dataTypeOf(newValue);
    // value() is null for an absent field, so refusing a null newValue first also keeps an unset
    // field_ from being dereferenced. Nothing is converted: an Int16 offered to an Int32 field is
    // refused.
    if (type == dtNull || type != dataTypeOf(value())) return false;
    *field_ = std::move(newValue);
    return true;
}

bool QorvSvMemoryDbFieldData::copyValue(const QorvSvMemoryDbFieldData& source) {
    // A source with a column but no field resets the target to zero; one with neither yields null,
    // which setValue refuses.
    return setValue(source.field_ ? source.value() : zeroOf(source.getDataType()));
}

std::shared_ptr<QorvSvMemoryDbRecordDesc> QorvSvMemoryDbRecordDesc::create() {
    return std::make_shared<QorvSvMemoryDbRecordDesc>(Key());
}

bool QorvSvMemoryDbRecordDesc::addColumn(const Column& column) {
    return records_.empty() && appendColumn(column);
}

bool QorvSvMemoryDbRecordDesc::addColumn(const Column& column, const QorvSvMemoryDbField& value) {
    if (dataTypeOf(value) != column.getDataType() || !appendColumn(column)) return false;
    // Pushing to the back puts the value at the new column's index. It may move the fields, so
    // views taken earlier must not be used afterwards.
    for (QorvSvMemoryDbRecord* record : records_) record->fields_.push_back(value);
    return true;
}

bool QorvSvMemoryDbRecordDesc::appendColumn(const Column& column) {
    const std::size_t index = columns_.size();
    // Entering the name first means a duplicate is refused before columns_ changes.
    if (!indexByName_.emplace(column.getName(), index).second) return false;
    columns_.emplace_back(column).index_ = index;
    return true;
}

const QorvSvMemoryDbColumnDesc* QorvSvMemoryDbRecordDesc::findColumn(std::string_view name) const {
    const auto found = indexByName_.find(name);
    return found == indexByName_.end() ? nullptr : &columns_[found->second];
}

const QorvSvMemoryDbColumnDesc* QorvSvMemoryDbRecordDesc::getColumnAt(std::size_t index) const {
    return index < columns_.size() ? &columns_[index] : nullptr;
}

QorvSvMemoryDbRecordPtr QorvSvMemoryDbRecordDesc::addRecord() {
    return std::make_shared<QorvSvMemoryDbRecord>(shared_from_this());
}

void QorvSvMemoryDbRecordDesc::clear() {
    const auto keepAlive = shared_from_this();  // the records may be the only holders
    for (QorvSvMemoryDbRecord* record : std::exchange(records_, {})) {
        record->fields_.clear();
        // Without a description, the record's destructor no longer reaches into this set.
        record->description_.reset();
    }
    indexByName_.clear();
    columns_.clear();
}

QorvSvMemoryDbRecord::QorvSvMemoryDbRecord(std::shared_ptr<QorvSvMemoryDbRecordDesc> description)
    : description_(std::move(description)) {
    fields_.reserve(description_->columns().size());
    for (const Column& column : description_->columns()) fields_.push_back(zeroOf(column.getDataType()));
    // Registered last, so an exception while the fields are built leaves no pointer to a dead
    // record.
    description_->records_.insert(this);
}

QorvSvMemoryDbRecord::QorvSvMemoryDbRecord(const QorvSvMemoryDbRecord& other)
    : description_(other.description_), fields_(other.fields_) {
    // A copy must register itself too, or later columns would not reach its fields.
    if (description_) description_->records_.insert(this);
}

QorvSvMemoryDbRecord::~QorvSvMemoryDbRecord() {
    if (description_) description_->records_.erase(this);
}

bool QorvSvMemoryDbRecord::hasSameColumns(const QorvSvMemoryDbRecord& other) const {
    return description_ && other.description_ && description_->hasSameColumns(*other.description_);
}

bool QorvSvMemoryDbRecord::copyValuesFrom(const QorvSvMemoryDbRecord& source) {
    if (!hasSameColumns(source)) return false;
    fields_ = source.fields_;
    return true;
}

const QorvSvMemoryDbColumnDesc* QorvSvMemoryDbRecord::findColumn(std::string_view name) const {
    return description_ ? description_->findColumn(name) : nullptr;
}

const QorvSvMemoryDbColumnDesc* QorvSvMemoryDbRecord::getColumnAt(std::size_t index) const {
    return description_ ? description_->getColumnAt(index) : nullptr;
}

std::optional<std::size_t> QorvSvMemoryDbRecord::getColumnIndex(std::string_view name) const {
    const Column* column = findColumn(name);
    return column ? std::optional(column->getColumnIndex()) : std::nullopt;
}

std::optional<std::size_t> QorvSvMemoryDbRecord::getColumnIndex(const Column& column) const {
    if (column.getColumnIndex() == Column::kUnsetIndex) return getColumnIndex(column.getName());
    return column.getColumnIndex();
}

QorvSvMemoryDbFieldData QorvSvMemoryDbRecord::getFieldData(const Column& column) {
    return getFieldDataAt(checkedIndex(column));
}

QorvSvMemoryDbFieldData QorvSvMemoryDbRecord::getFieldData(std::string_view name) {
    return getFieldDataAt(getColumnIndex(name).value_or(Column::kUnsetIndex));
}

QorvSvMemoryDbFieldData QorvSvMemoryDbRecord::getFieldDataAt(std::size_t index) {
    if (index >= fields_.size()) return {};
    return {getColumnAt(index), &fields_[index]};
}

std::size_t QorvSvMemoryDbRecord::checkedIndex(const Column& column) const {
    // A record detached by clear does not throw: it has no fields, so the index then finds
    // nothing.
    if (description_ && column.getColumnIndex() >= fields_.size())
        throw std::out_of_range("column " + column.getName() + " is not of this record's description");
    return column.getColumnIndex();
}

}  // namespace qorv
