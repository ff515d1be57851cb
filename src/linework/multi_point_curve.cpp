/*
 * Lays a curve through the shots of a vertex group and writes it back to the feature as bulges and
 * extra vertices. The plan positions of the shots go to the chosen fit, which answers with one
 * span of fit points per pair of neighbouring shots. Those spans are then woven between the shots,
 * and the group builds its segments from the result, or from the untouched shots when the fit
 * fails.
 */
#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "geometry/curve_fit.h"
#include "linework/curve_fits.h"
#include "linework/spline_fit.h"

namespace qorv {
namespace {

using Group = QorvSvLwFeatureSegmentVertexGroup;
using Segment = QorvSvLwFeatureSegment;

/// Empty when the points cannot be fitted.
std::vector<LwFittedSpan> fitTwoArcsPerSpan(std::span<const Point2d> points) {
    std::vector<LwFittedSpan> spans;
    const auto path = fitArcsThrough(points);
    if (!path) return spans;
    const auto fitPoint = [&](std::size_t index) {
        const PathVertex& vertex = path->vertices()[index];
        return LwFitPoint{vertex.position.plan(), vertex.bulge};
    };
    // The path alternates shots and joints, so span i takes vertices 2i and 2i + 1: four points
    // give three spans, from vertices 0 to 5.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) spans.push_back({fitPoint(2 * i), fitPoint(2 * i + 1)});
    return spans;
}

// Empty for a missing neighbour or one without geometry; with both empty the tangent spline is
// fitted just as the plain one.
std::optional<Vector2d> directionAt(const Segment* segment, double fraction) {
    if (!segment || segment->hasNoGeometry()) return std::nullopt;
    return segment->geometry()->tangentAt(fraction);
}

std::vector<LwFittedSpan> fitSpans(LwCurveFitMethod method, const Segment* prev, const Group& group,
                                   const Segment* next) {
    std::vector<Point2d> points;
    points.reserve(group.vertices.size());
    for (const auto& vertex : group.vertices) points.push_back(vertex->position2d());

    switch (method) {
    case LwCurveFitMethod::TwoArcs: return fitTwoArcsPerSpan(points);
    case LwCurveFitMethod::Spline: return fitSplineArcs(points, std::nullopt, std::nullopt);
    case LwCurveFitMethod::TangentSpline: return fitSplineArcs(points, directionAt(prev, 1), directionAt(next, 0));
    }
    return {};
}

QorvSvLwVertex extraVertex(const QorvSvLwVertex& shotBefore, const LwFitPoint& point) {
    QorvSvLwVertex extra =
        shotBefore.makeNeighbour(point2dTo3dNoElevation(point.position), LwVertexKind::ExtraCurvePoint);
    extra.setBulge(point.bulge);
    if (point.bulge > 0) extra.addCodeFlags(LwCodeFlag::PointOnCurve);
    return extra;
}

/// The bulge of the last shot is left alone: it belongs to whatever follows the curve.
void applySpans(QorvSvLwFeature& feature, Group& group, const std::vector<LwFittedSpan>& spans) {
    const auto shots = std::exchange(group.vertices, {});
    for (std::size_t i = 0; i < spans.size(); ++i) {
        shots[i]->setBulge(spans[i].front().bulge);
        group.vertices.push_back(shots[i]);
        // The first fit point is the shot itself and gave only its bulge. The others go in before
        // the next shot one after another, which keeps their order: four shots with two points per
        // span make seven vertices.
        for (const LwFitPoint& point : std::span(spans[i]).subspan(1)) {
            group.vertices.push_back(feature.vertices().insert(shots[i + 1], extraVertex(*shots[i], point)));
        }
    }
    group.vertices.push_back(shots.back());
    for (const auto& vertex : group.vertices) vertex->addFlags(LwVertexFlag::MultiPointCurve);
}

}  // namespace

LwStatus fitMultiPointCurve(QorvSvLwFeature& feature, LwCurveFitMethod method, const Segment* prev, Group& group,
                            const Segment* next) {
    const std::vector<LwFittedSpan> spans = fitSpans(method, prev, group, next);
    if (!spans.empty()) applySpans(feature, group, spans);
    group.buildSegments();
    return spans.empty() ? LwStatus::CurveFitFailed : LwStatus::Ok;
}

}  // namespace qorv
