/*
 * Answers nearest-point searches from a copy in memory of the positions in the Point table. What
 * was read in bulk lies in a sorted vector and what was written since in a set. A search first
 * brings both up to date, then walks the strips within its tolerance in each and keeps the best of
 * both. Entries may be out of date, because a candidate counts only while its row still holds the
 * same position.
 */
#include "storage/point_locator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace qorv {
namespace {

/// In metres: wide against the usual tolerance, narrow against the spacing of survey points.
constexpr double kStripWidth = 2;
/// The recent entries are merged by reading everything anew once they outnumber both this and a quarter of the rest.
constexpr std::size_t kMinRecentEntries = 4096;

// Rounding down keeps the strips equally wide across zero: 5.0 gives 2 and -0.5 gives -1. The
// clamp stops one short of the largest number, so that a search can ask for `strip + 1` without
// overflow.
std::int32_t stripOf(double northing) {
    constexpr double kLastStrip = std::numeric_limits<std::int32_t>::max() - 1;
    return static_cast<std::int32_t>(std::clamp(std::floor(northing / kStripWidth), -kLastStrip, kLastStrip));
}

}  // namespace

bool PointLocator::Entry::operator<(const Entry& other) const {
    return std::tie(strip, easting, northing, id) < std::tie(other.strip, other.easting, other.northing, other.id);
}

PointLocator::PointLocator(SqlConnection& connection)
    : connection_(connection),
      selectPoint_(
          connection.prepare("SELECT [Easting],[Northing],[Number],[Elevation],[Id] FROM [Point] WHERE [Id]=?")) {
    connection_.watchWrites(SvDb::Point, [this](RecordId id) { written_.push_back(id); });
}

PointLocator::~PointLocator() {
    connection_.watchWrites(SvDb::Point, nullptr);
}

void PointLocator::readAll() {
    // Emptied first and set last: if the reading throws halfway, the next search reads everything
    // again.
    rollbackCountWhenRead_.reset();
    sorted_.clear();
    recent_.clear();
    for (SqlReader rows = connection_.prepare("SELECT [Id],[Easting],[Northing] FROM [Point]").query(); rows.next();) {
        const auto northing = rows.get<double>(2);
        sorted_.push_back({stripOf(northing), rows.get<RecordId>(0), rows.get<double>(1), northing});
    }
    std::sort(sorted_.begin(), sorted_.end());
    written_.clear();
    rollbackCountWhenRead_ = connection_.rollbackCount();
}

void PointLocator::catchUp() {
    const bool outgrown = recent_.size() + written_.size() > std::max(kMinRecentEntries, sorted_.size() / 4);
    // Before the first reading the count is empty and so equals no number, which makes the first
    // search read everything.
    if (outgrown || rollbackCountWhenRead_ != connection_.rollbackCount()) return readAll();
    for (const RecordId id : written_)
        if (SqlReader row = selectPoint_.query(id); row.next())
            recent_.insert({stripOf(row.get<double>(1)), id, row.get<double>(0), row.get<double>(1)});
    written_.clear();
}

std::optional<LocatedPoint> PointLocator::findNearest(double easting, double northing, double tolerance) {
    // The negated comparison also refuses a tolerance that is not a number.
    if (!std::isfinite(easting) || !std::isfinite(northing) || !(tolerance >= 0)) return std::nullopt;
    catchUp();

    std::optional<LocatedPoint> nearest;
    double reach = tolerance;
    const auto consider = [&](const Entry& entry) {
        const double distance = std::hypot(entry.easting - easting, entry.northing - northing);
        if (distance > reach || (nearest && distance == reach && entry.id > nearest->id)) return;
        // Entries are never removed, so the row has the last word on whether the point is still there.
        SqlReader row = selectPoint_.query(entry.id);
        if (!row.next() || row.get<double>(0) != entry.easting || row.get<double>(1) != entry.northing) return;
        nearest = LocatedPoint{entry.id, row.get<std::uint32_t>(2), row.get<double>(3)};
        reach = distance;
    };

    const auto westEndOf = [&](std::int32_t strip) {
        // Minus infinity sorts the key before any finite northing at that easting, so the search
        // skips no entry there.
        return Entry{strip, 0, easting - tolerance, -std::numeric_limits<double>::infinity()};
    };
    const std::int32_t lastStrip = stripOf(northing + tolerance);
    const auto search = [&](const auto& entries, const auto& firstFrom) {
        auto entry = firstFrom(westEndOf(stripOf(northing - tolerance)));
        // Entries outside the window are jumped over by a new search. For easting 100 and
        // tolerance 0.5, an entry at 80 leads to 99.5 in its own strip, and one at 120 to 99.5 in
        // the next.
        while (entry != entries.end() && entry->strip <= lastStrip) {
            if (entry->easting < easting - tolerance)
                entry = firstFrom(westEndOf(entry->strip));
            else if (entry->easting > easting + tolerance)
                entry = firstFrom(westEndOf(entry->strip + 1));
            else
                consider(*entry++);
        }
    };
    search(sorted_, [&](const Entry& key) { return std::lower_bound(sorted_.cbegin(), sorted_.cend(), key); });
    search(recent_, [&](const Entry& key) { return recent_.lower_bound(key); });
    return nearest;
}

}  // namespace qorv
