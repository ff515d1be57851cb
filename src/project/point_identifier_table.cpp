/*
 * Translates between the identifiers that points had in an import and those that they have in the
 * project. The records live in `records_`, and four maps point into them, one for each kind of
 * key. `add` checks all keys before it stores anything, so a refused record leaves the table as it
 * was.
 */
#include "project/point_identifier_table.h"

namespace qorv {
namespace {

using Record = QorvSvPointResolutionRecord;

template <class Key>
const Record* lookUp(const std::unordered_map<Key, const Record*>& map, Key key) {
    const auto found = map.find(key);
    return found == map.end() ? nullptr : found->second;
}

}  // namespace

bool QorvSvPointIdentifierTable::add(Record record) {
    if (record.resolvedNumber == 0 || (record.originalNumber == 0 && record.originalName.empty())) return false;
    // Missing identifiers, 0 or an empty name, are never indexed, so these lookups find nothing
    // for them and many records may lack the same one.
    if (findByOriginalNumber(record.originalNumber) || findByResolvedNumber(record.resolvedNumber) ||
        findByOriginalName(record.originalName) || findByResolvedName(record.resolvedName))
        return false;

    // The maps keep pointers to this element and views of its strings. A deque does not move its
    // elements when it grows at the end; a vector would leave both dangling.
    const Record& kept = records_.emplace_back(std::move(record));
    byResolvedNumber_.emplace(kept.resolvedNumber, &kept);
    if (kept.originalNumber != 0) byOriginalNumber_.emplace(kept.originalNumber, &kept);
    if (!kept.originalName.empty()) byOriginalName_.emplace(kept.originalName, &kept);
    if (!kept.resolvedName.empty()) byResolvedName_.emplace(kept.resolvedName, &kept);
    return true;
}

void QorvSvPointIdentifierTable::clear() {
    if (records_.empty()) return;
    // The maps go first, because their name keys are views into the strings of the records.
    byOriginalNumber_.clear();
    byResolvedNumber_.clear();
    byOriginalName_.clear();
    byResolvedName_.clear();
    records_.clear();
}

const Record* QorvSvPointIdentifierTable::findByOriginalNumber(PointNumber number) const {
    return lookUp(byOriginalNumber_, number);
}

const Record* QorvSvPointIdentifierTable::findByResolvedNumber(PointNumber number) const {
    return lookUp(byResolvedNumber_, number);
}

const Record* QorvSvPointIdentifierTable::findByOriginalName(std::string_view name) const {
    return lookUp(byOriginalName_, name);
}

const Record* QorvSvPointIdentifierTable::findByResolvedName(std::string_view name) const {
    return lookUp(byResolvedName_, name);
}

bool QorvSvPointIdentifierTable::getResolved(std::string& name, PointNumber& number) const {
    // A number that is found decides alone, even if `name` belongs to another record. Both
    // arguments are then overwritten, the name perhaps with an empty one.
    const Record* record = findByOriginalNumber(number);
    if (!record) record = findByOriginalName(name);
    if (!record) return false;
    name = record->resolvedName;
    number = record->resolvedNumber;
    return true;
}

bool QorvSvPointIdentifierTable::getOriginal(std::string& name, PointNumber& number) const {
    const Record* record = findByResolvedNumber(number);
    if (!record) record = findByResolvedName(name);
    if (!record) return false;
    name = record->originalName;
    number = record->originalNumber;
    return true;
}

}  // namespace qorv
