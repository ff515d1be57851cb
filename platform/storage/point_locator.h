#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "base/scope.h"
#include "storage/data_source.h"

namespace qorv {

/// Finds the row of the Point table nearest to a position.
///
/// A spatial index in the file would double the time of an import. So the positions are read once, on the first search,
/// and from then on the locator follows what its connection writes. It does not notice other connections.
class PointLocator : Pinned {
public:
    explicit PointLocator(SqlConnection& connection);
    ~PointLocator();

    /// The nearest point no farther than `tolerance` in plan; of equally near ones the one with the lowest id.
    std::optional<LocatedPoint> findNearest(double easting, double northing, double tolerance);

private:
    /// Where a point is or once was. Ordered by east-west strip and along the strip.
    struct Entry {
        std::int32_t strip;
        RecordId id;
        double easting;
        double northing;

        bool operator<(const Entry& other) const;
    };

    void catchUp();
    void readAll();

    SqlConnection& connection_;
    SqlCommand selectPoint_;
    std::vector<Entry> sorted_;
    std::set<Entry> recent_;
    std::vector<RecordId> written_;
    std::optional<unsigned> rollbackCountWhenRead_;
};

}  // namespace qorv
