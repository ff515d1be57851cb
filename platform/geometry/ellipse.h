#pragma once

#include <cmath>

#include "geometry/extents.h"
#include "geometry/point.h"

namespace qorv {

/// A whole ellipse in a level plane.
struct Ellipse3d {
    Point3d centre;
    Vector2d majorAxis{1, 0};
    /// The other axis over the major one. It may exceed 1.
    double radiusRatio = 1;

    Vector2d minorAxis() const { return majorAxis.perpendicular() * radiusRatio; }
    Point3d offsetBy(Vector2d offset) const { return atElevation(centre.plan() + offset, centre.z); }

    Extents extents() const {
        const Vector2d reach{std::hypot(majorAxis.x, minorAxis().x), std::hypot(majorAxis.y, minorAxis().y)};
        Extents box;
        box.add(offsetBy(reach));
        box.add(offsetBy(-reach));
        return box;
    }

    bool operator==(const Ellipse3d&) const = default;
};

}  // namespace qorv
