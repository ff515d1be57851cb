/*
 * Serves points out of a table in memory, both in order and by number or name. Writing and reading
 * address a record's fields through one shared set of column positions. A walk needs open() first:
 * first() and next() then move a cursor over the records and lend out one reused point, until
 * close() ends the walk. Lookups work open or closed, through an index that is kept only while the
 * sequence is open.
 */
#include "linework/memory_point_sequence.h"

#include <array>
#include <variant>

#include "base/flags.h"
#include "base/text.h"

namespace qorv {
namespace {

// The order must match that of kPointColumns, since a field is found by its position alone.
// kEventId has to stay last, as it gives the array its size.
enum PointColumn : std::size_t { kNumber, kName, kX, kY, kZ, kDescription, kParseUnit, kEventId };

constexpr std::array<std::pair<std::string_view, QorvSvMemoryDbDataType>, kEventId + 1> kPointColumns{{
    {"kNumber", QorvSvMemoryDbDataType::dtInt32},
    {"kName", QorvSvMemoryDbDataType::dtString},
    {"kXCoordinate", QorvSvMemoryDbDataType::dtDouble},
    {"kYCoordinate", QorvSvMemoryDbDataType::dtDouble},
    {"kZCoordinate", QorvSvMemoryDbDataType::dtDouble},
    {"kDescription", QorvSvMemoryDbDataType::dtString},
    {"kParseUnit", QorvSvMemoryDbDataType::dtInt32},
    {"kEventId", QorvSvMemoryDbDataType::dtInt32},
}};

/// The field as a `Result`, which may be a view into the record; zero or empty when there is no such field.
template <typename Stored, typename Result = Stored>
Result field(const QorvSvMemoryDbRecordPtr& record, PointColumn column) {
    if (!record || column >= record->fields().size()) return {};
    // A field that holds another type gives a null pointer here, and so the same empty result as a
    // missing one. Stored must therefore be the exact type that addPoint() writes.
    const Stored* value = std::get_if<Stored>(&record->fields()[column]);
    return value ? static_cast<Result>(*value) : Result{};
}

}  // namespace

std::unique_ptr<QorvSvLwPointData> QorvSvLwPointDataMemoryRecord::clone() const {
    return std::make_unique<QorvSvLwPointDataMemoryRecord>(record_);
}

Point3d QorvSvLwPointDataMemoryRecord::position() const {
    return {field<double>(record_, kX), field<double>(record_, kY), field<double>(record_, kZ)};
}

std::uint32_t QorvSvLwPointDataMemoryRecord::number() const {
    return field<std::int32_t, std::uint32_t>(record_, kNumber);
}

std::string_view QorvSvLwPointDataMemoryRecord::name() const {
    return field<std::string, std::string_view>(record_, kName);
}

std::string_view QorvSvLwPointDataMemoryRecord::description() const {
    return field<std::string, std::string_view>(record_, kDescription);
}

HostUnit QorvSvLwPointDataMemoryRecord::parseUnit() const {
    return field<std::int32_t, HostUnit>(record_, kParseUnit);
}

std::uint32_t QorvSvLwPointDataMemoryRecord::importEventId() const {
    return field<std::int32_t, std::uint32_t>(record_, kEventId);
}

bool QorvSvLwMemoryPointSequence::addColumns() {
    if (!records().empty()) return false;
    for (const auto& [name, type] : kPointColumns) addColumn({name, type});
    return true;
}

// Leaves index_ alone, so a point added to an open sequence after its first lookup stays unknown
// to resolvePoint() until close().
void QorvSvLwMemoryPointSequence::addPoint(const QorvSvLwPointData& point) {
    const QorvSvMemoryDbRecordPtr record = addRecord();
    const Point3d position = point.position();
    record->setInt32At(kNumber, static_cast<std::int32_t>(point.number()));
    record->setStringAt(kName, point.name());
    record->setDoubleAt(kX, position.x);
    record->setDoubleAt(kY, position.y);
    record->setDoubleAt(kZ, position.z);
    record->setStringAt(kDescription, point.description());
    record->setInt32At(kParseUnit, toUnderlying(point.parseUnit()));
    record->setInt32At(kEventId, static_cast<std::int32_t>(point.importEventId()));
}

LwStatus QorvSvLwMemoryPointSequence::addPointIdOffset(std::uint32_t importEventId, std::int32_t offset) {
    if (!pointIdOffsets_) pointIdOffsets_.emplace();
    return pointIdOffsets_->add(importEventId, offset) ? LwStatus::Ok : LwStatus::Failed;
}

LwStatus QorvSvLwMemoryPointSequence::open() {
    if (cursor_) return LwStatus::InvalidInput;
    cursor_ = 0;
    return LwStatus::Ok;
}

LwStatus QorvSvLwMemoryPointSequence::count(std::uint32_t& pointCount) {
    pointCount = cursor_ ? static_cast<std::uint32_t>(records().size()) : 0;
    return cursor_ ? LwStatus::Ok : LwStatus::InvalidInput;
}

LwStatus QorvSvLwMemoryPointSequence::first(const QorvSvLwPointData*& point) {
    // A closed sequence is not opened by this: the cursor stays empty, and next() answers
    // InvalidInput with a null point.
    if (cursor_) cursor_ = 0;
    return next(point);
}

LwStatus QorvSvLwMemoryPointSequence::next(const QorvSvLwPointData*& point) {
    point = nullptr;
    if (!cursor_) return LwStatus::InvalidInput;
    if (*cursor_ >= records().size()) return LwStatus::NoMorePoints;
    // Each step overwrites current_, so the point from the step before changes under its holder;
    // clone() keeps one. With two records the cursor goes 0, 1, 2, and the third call finds no
    // more points, as do later ones until first() rewinds.
    current_ = QorvSvLwPointDataMemoryRecord(records()[(*cursor_)++]);
    point = &current_;
    return LwStatus::Ok;
}

LwStatus QorvSvLwMemoryPointSequence::close() {
    if (!cursor_) return LwStatus::InvalidInput;
    cursor_.reset();
    current_ = {};
    index_.reset();
    return LwStatus::Ok;
}

LwStatus QorvSvLwMemoryPointSequence::adjustReference(QorvSvLwCommandParam& reference, const QorvSvLwPointData& point) {
    if (!pointIdOffsets_) pointIdOffsets_.emplace();
    return pointIdOffsets_->adjust(reference, point.importEventId());
}

LwStatus QorvSvLwMemoryPointSequence::resolvePoint(const QorvSvLwCommandParam& reference,
                                                   QorvSvLwPointDataBuffer& found) {
    // Built once per open sequence, but anew for each lookup in a closed one, which then reads the
    // whole table.
    if (!index_) index_ = buildIndex();
    const auto row = index_->find(reference);
    if (!cursor_) index_.reset();  // the table of a closed sequence may change
    if (!row) return LwStatus::Unavailable;
    found.assign(QorvSvLwPointDataMemoryRecord(records()[*row]));
    return LwStatus::Ok;
}

QorvSvLwMemoryPointSequence::Index QorvSvLwMemoryPointSequence::buildIndex() const {
    Index index;
    for (std::size_t row = 0; row < records().size(); ++row) {
        const QorvSvLwPointDataMemoryRecord point(records()[row]);
        // emplace() keeps an existing entry, so when rows 0 and 3 share number 7, row 0 is found.
        index.byNumber.emplace(point.number(), row);
        if (!point.name().empty()) index.byLowerCaseName.emplace(toLower(point.name()), row);
    }
    return index;
}

std::optional<std::size_t> QorvSvLwMemoryPointSequence::Index::find(const QorvSvLwCommandParam& reference) const {
    const auto rowOf = [](const auto& rows, const auto& key) {
        const auto found = rows.find(key);
        return found != rows.end() ? std::optional(found->second) : std::nullopt;
    };
    // An empty optional compares less than 0, so this test also passes over a reference without a
    // number. A positive number that is not found ends the search; it is not tried as a name.
    if (const auto number = reference.asInteger(); number > 0)
        return rowOf(byNumber, static_cast<std::uint32_t>(*number));
    if (const auto name = reference.asText()) return rowOf(byLowerCaseName, toLower(*name));
    return std::nullopt;
}

}  // namespace qorv
