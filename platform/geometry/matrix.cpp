/*
 * Builds and applies affine transformations held as the images of the three unit axes plus a
 * shift. Rotation and scaling are first set up about the origin and then moved to their centre by
 * about().
 */
#include "geometry/matrix.h"

#include <algorithm>
#include <cmath>

namespace qorv {

Matrix3d Matrix3d::translation(Vector3d shift) {
    Matrix3d matrix;
    matrix.shift_ = shift;
    return matrix;
}

Matrix3d Matrix3d::rotation(double angle, Vector3d axis, Point3d centre) {
    const Vector3d pole = axis.normalized();
    Matrix3d matrix;
    // The axes start as the identity, so turning them one by one yields the rotation. The part
    // along the pole stays, and the rest turns in the plane across it.
    for (Vector3d& turned : matrix.axes_) {
        const Vector3d along = pole * pole.dot(turned);
        turned = along + (turned - along) * std::cos(angle) + pole.cross(turned) * std::sin(angle);
    }
    return matrix.about(centre);
}

Matrix3d Matrix3d::scaling(double factor, Point3d centre) {
    return scaling(Vector3d{factor, factor, factor}, centre);
}

Matrix3d Matrix3d::scaling(Vector3d factors, Point3d centre) {
    Matrix3d matrix;
    matrix.axes_ = {{{factors.x, 0, 0}, {0, factors.y, 0}, {0, 0, factors.z}}};
    return matrix.about(centre);
}

Matrix3d Matrix3d::about(Point3d centre) const {
    Matrix3d matrix = *this;
    // The product already contains shift_, so the old shift cancels and the centre maps to itself.
    // Scaling by 2 about x = 1 gives a shift of 1 - 2 = -1, which takes 1 to 1 and 3 to 5.
    matrix.shift_ = shift_ + (centre - *this * centre);
    return matrix;
}

Matrix3d Matrix3d::operator*(const Matrix3d& first) const {
    Matrix3d product;
    product.axes_ = {*this * first.axes_[0], *this * first.axes_[1], *this * first.axes_[2]};
    // The first shift passes through this matrix's axes before this shift is added, so the order
    // of the factors matters.
    product.shift_ = *this * first.shift_ + shift_;
    return product;
}

Point3d Matrix3d::operator*(Point3d point) const {
    return Point3d{} + *this * (point - Point3d{}) + shift_;
}

Vector3d Matrix3d::operator*(Vector3d vector) const {
    return axes_[0] * vector.x + axes_[1] * vector.y + axes_[2] * vector.z;
}

bool Matrix3d::isUniformScale() const {
    const double square = axes_[0].dot(axes_[0]);
    // Squared lengths and dot products grow with the square of the scale, so the tolerance does
    // too, and tiny or huge matrices are judged alike. Mirrored axes pass as well.
    const auto near = [square](double a, double b) { return std::abs(a - b) <= kTolerance * square; };
    const auto& [x, y, z] = axes_;
    return square > 0 && near(y.dot(y), square) && near(z.dot(z), square) && near(x.dot(y), 0) && near(y.dot(z), 0) &&
           near(z.dot(x), 0);
}

double Matrix3d::scale() const {
    // Lengths carry no sign, so a mirroring factor of -2 counts as 2.
    return std::max({axes_[0].length(), axes_[1].length(), axes_[2].length()});
}

}  // namespace qorv
