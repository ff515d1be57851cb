#pragma once

#include <array>

#include "geometry/point.h"

namespace qorv {

/// An affine transformation of space. A default-made matrix is the identity, and `a * b` applies `b` first.
class Matrix3d {
public:
    static Matrix3d translation(Vector3d shift);
    /// Counter-clockwise by `angle` radians, seen from the tip of `axis`.
    static Matrix3d rotation(double angle, Vector3d axis = {0, 0, 1}, Point3d centre = {});
    static Matrix3d scaling(double factor, Point3d centre = {});
    /// A factor of its own along each axis; a negative one mirrors.
    static Matrix3d scaling(Vector3d factors, Point3d centre = {});

    Matrix3d operator*(const Matrix3d& first) const;
    Point3d operator*(Point3d point) const;
    /// Vectors are not shifted.
    Vector3d operator*(Vector3d vector) const;

    /// True when angles are kept, so that circles stay circles.
    bool isUniformScale() const;
    /// The largest factor by which an axis is stretched.
    double scale() const;

private:
    Matrix3d about(Point3d centre) const;

    std::array<Vector3d, 3> axes_{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    Vector3d shift_{};
};

}  // namespace qorv
