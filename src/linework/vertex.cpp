/*
 * Keeps a vertex consistent while it is moved, reclassified or derived from another. Moves rewrite
 * the point or the first offset, and the final place is computed from them on demand. New vertices
 * take over only chosen parts of their source.
 */
#include "linework/vertex.h"

#include <algorithm>
#include <cmath>

namespace qorv {

bool QorvSvLwPoint2d::isEqualTo(QorvSvLwPoint2d other, double tolerance) const {
    const auto equal = [tolerance](double a, double b) {
        return isSet(a) == isSet(b) && std::abs(a - b) <= std::abs(tolerance);
    };
    return equal(x, other.x) && equal(y, other.y);
}

QorvSvLwPoint2d QorvSvLwPoint2d::operator*(double factor) const {
    return {isSet(x) ? x * factor : x, isSet(y) ? y * factor : y};
}

bool QorvSvLwPoint2d::operator==(QorvSvLwPoint2d other) const {
    constexpr double kNegligible = 1e-20;
    return isEqualTo(other, kNegligible);
}

// The second offset stays, so position() becomes the new point plus that offset.
void QorvSvLwVertex::setPoint(Point3d point) {
    point_ = point;
    firstOffset_ = {};
}

void QorvSvLwVertex::setElevation(double z) {
    point_.z = z;
    firstOffset_.z = 0;
}

void QorvSvLwVertex::setOffsetPosition(Point3d target) {
    firstOffset_ = target - point_;
    // An unset elevation is a marker and not a height, so a difference taken with it would mean
    // nothing.
    if (isUnset(target.z) || isUnset(point_.z)) firstOffset_.z = 0;
}

void QorvSvLwVertex::setKind(LwVertexKind kind) {
    // The mask is 0x00FFFFFF: setting Offset, which is 6, on the word 0x01080000 keeps
    // MultiPointCurve and gives 0x06080000.
    constexpr std::uint32_t kBelowKind = (1U << kKindShift) - 1;
    flags_ = LwVertexFlags::fromBits((flags_.bits() & kBelowKind) | (std::uint32_t{toUnderlying(kind)} << kKindShift));
}

const QorvSvLwPoint2d* QorvSvLwVertex::offsetPair(std::size_t index) const {
    return index < offsetPairs_.size() ? &offsetPairs_[index] : nullptr;
}

QorvSvLwVertex QorvSvLwVertex::makeNeighbour(Point3d point, LwVertexKind kind) const {
    QorvSvLwVertex neighbour(point, 0);
    neighbour.setKind(kind);
    if (!hasFlags(LwVertexFlag::OffsetsStop)) neighbour.offsetPairs_ = offsetPairs_;
    return neighbour;
}

const QorvSvLwCommand* QorvSvLwVertex::findCommand(LwCommandType type) const {
    const auto found = std::ranges::find(commands_, type, &QorvSvLwCommand::commandType);
    return found != commands_.end() ? &*found : nullptr;
}

void QorvSvLwVertex::setOffsetValues(const QorvSvLwVertex& source, QorvSvLwPoint2d pair) {
    const bool keepsKind = source.kind() == LwVertexKind::ExtraCurvePoint || source.kind() == LwVertexKind::CirclePoint;

    // Built aside and moved in last, so `source` may be this same vertex. Its position already
    // includes both offsets, which therefore start again at zero here.
    QorvSvLwVertex derived(source.position(), 0);
    derived.bulge_ = source.bulge_;
    derived.codeFlags_ = source.codeFlags_ & (kLwCurveCodes | LwCodeFlag::CircleCentre | LwCodeFlag::OnCircle);
    derived.flags_ = source.flags_ & LwVertexFlag::MultiPointCurve;
    // Has to come after the assignment to flags_, which replaces the whole word and would wipe the
    // kind.
    derived.setKind(keepsKind ? source.kind() : LwVertexKind::Offset);
    derived.offsetValues_ = pair;
    *this = std::move(derived);
}

}  // namespace qorv
