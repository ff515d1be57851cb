#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "geometry/arc.h"
#include "geometry/line.h"
#include "linework/vertex.h"

namespace qorv {

enum class LwGeometryType : std::uint32_t { None = 0, Line = 1, Arc = 2 };

/// One leg of a finished feature. It points at its two vertices, which must outlive it.
/// Its geometry is a snapshot of them; a straight leg is an `Arc2d` without a bulge.
class QorvSvLwFeatureSegment {
public:
    /// Builds the geometry at once.
    QorvSvLwFeatureSegment(QorvSvLwVertex& start, QorvSvLwVertex& end);

    QorvSvLwVertex& startVertex() const { return *start_; }
    QorvSvLwVertex& endVertex() const { return *end_; }

    /// Empty when the two vertices coincide.
    const std::optional<Arc2d>& geometry() const { return geometry_; }
    LwGeometryType geometryType() const { return typeOf(geometry_); }
    bool hasNoGeometry() const { return !geometry_; }

    /// In an offset figure, the leg at its offset; `geometry` is then the leg of the base figure.
    const std::optional<Arc2d>& offsetGeometry() const { return offsetGeometry_; }
    LwGeometryType offsetGeometryType() const { return typeOf(offsetGeometry_); }
    bool hasNoOffset() const { return !offsetGeometry_; }
    void setOffsetGeometry(std::optional<Arc2d> geometry) { offsetGeometry_ = geometry; }

    /// From each vertex's `offsetPoint2d` to where the offset leg joins its neighbour.
    Vector2d startShift() const { return startShift_; }
    void setStartShift(Vector2d shift) { startShift_ = shift; }
    Vector2d endShift() const { return endShift_; }
    void setEndShift(Vector2d shift) { endShift_ = shift; }

    /// The straight line between the vertices as they lie now.
    Segment2d line() const { return {start_->position2d(), end_->position2d()}; }

private:
    static LwGeometryType typeOf(const std::optional<Arc2d>& geometry);

    QorvSvLwVertex* start_;
    QorvSvLwVertex* end_;
    std::optional<Arc2d> geometry_;
    std::optional<Arc2d> offsetGeometry_;
    Vector2d startShift_;
    Vector2d endShift_;
};

using QorvSvLwFeatureSegmentList = std::vector<QorvSvLwFeatureSegment>;

/// The line or arc between the positions of two vertices, by the bulge of the first; empty when they coincide.
std::optional<Arc2d> buildGeometry(const QorvSvLwVertex& start, const QorvSvLwVertex& end);

/// The arc from `a` over `b` to `c`; empty when they lie on one line, in any order.
std::optional<Arc2d> arcThrough(const QorvSvLwVertex& a, const QorvSvLwVertex& b, const QorvSvLwVertex& c);

}  // namespace qorv
