#pragma once

#include <algorithm>
#include <limits>

#include "geometry/point.h"

namespace qorv {

/// The smallest axis-parallel box around what was added. It starts empty.
class Extents {
public:
    bool isEmpty() const { return min_.x > max_.x; }

    /// The corners have no meaning while the box is empty.
    Point3d min() const { return min_; }
    Point3d max() const { return max_; }

    void add(Point3d point) {
        min_ = {std::min(min_.x, point.x), std::min(min_.y, point.y), std::min(min_.z, point.z)};
        max_ = {std::max(max_.x, point.x), std::max(max_.y, point.y), std::max(max_.z, point.z)};
    }

    void add(const Extents& other) {
        if (other.isEmpty()) return;
        add(other.min_);
        add(other.max_);
    }

private:
    static constexpr double kFar = std::numeric_limits<double>::infinity();

    Point3d min_{kFar, kFar, kFar};
    Point3d max_{-kFar, -kFar, -kFar};
};

}  // namespace qorv
