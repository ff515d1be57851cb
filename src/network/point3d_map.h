/*
 * Keeps at most one position per point number in an ordered map. Adding refuses a number that is
 * present, setting replaces its position, and both turn away 0. A lookup returns a copy, so later
 * changes to the map do not reach it.
 */
#pragma once

#include <map>
#include <optional>

#include "geometry/point.h"
#include "project/records.h"

namespace qorv {

/// Positions by ascending point number. 0 is never a key.
class OxGePoint3dMap {
public:
    /// False when the number is there already.
    bool addPoint(PointNumber number, Point3d point) { return number != 0 && points_.emplace(number, point).second; }
    bool setPoint(PointNumber number, Point3d point) {
        // Erased first because addPoint refuses a number that is present. For 0 neither step
        // changes anything and the result is false.
        removePoint(number);
        return addPoint(number, point);
    }
    std::optional<Point3d> getPoint(PointNumber number) const {
        const auto found = points_.find(number);
        return found == points_.end() ? std::nullopt : std::optional(found->second);
    }
    bool removePoint(PointNumber number) { return points_.erase(number) > 0; }
    void clear() { points_.clear(); }

    bool empty() const { return points_.empty(); }
    std::size_t size() const { return points_.size(); }
    auto begin() const { return points_.begin(); }
    auto end() const { return points_.end(); }

private:
    std::map<PointNumber, Point3d> points_;
};

}  // namespace qorv
