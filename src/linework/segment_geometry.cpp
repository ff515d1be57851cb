#include <cstddef>
#include <iterator>
#include <utility>

#include "geometry/arc.h"
#include "linework/curve_fits.h"
#include "linework/finishing.h"
#include "linework/problem_reporter.h"
#include "linework/tolerances.h"
#include "linework/vertex_groups.h"

namespace qorv {
namespace {

using Group = QorvSvLwFeatureSegmentVertexGroup;

/// Fits the curves of one feature. A curve can be tangent only to segments that exist, so the straight runs are built
/// first and the short curves, which lean on their neighbours most, last.
class GroupFitter {
public:
    GroupFitter(QorvSvLwFeature& feature, const LwProblemReporter& report)
        : feature_(feature), report_(report), groups_(buildVertexGroups(feature)) {}

    QorvSvLwFeatureSegmentList fit(LwCurveFitMethod method) {
        for (Group& group : groups_) {
            if (group.kind != LwGroupKind::Curve) group.buildSegments();
        }
        fitCurves([](std::size_t size) { return size == 3; },
                  [&](std::size_t i) { return fitThreePointArc(groups_[i]); });
        fitCurves([](std::size_t size) { return size > 3; },
                  [&](std::size_t i) { return fitMultiPointCurve(feature_, method, before(i), groups_[i], after(i)); });
        fitCurves([](std::size_t size) { return size < 3; }, [&](std::size_t i) { return fitShortCurve(i); });

        QorvSvLwFeatureSegmentList segments;
        segments.reserve(feature_.vertices().size());
        for (const Group& group : groups_)
            segments.insert(segments.end(), group.segments.begin(), group.segments.end());
        return segments;
    }

private:
    template <typename SizeTest, typename Fit>
    void fitCurves(SizeTest isWanted, Fit fitOne) {
        for (std::size_t i = 0; i < groups_.size(); ++i) {
            const Group& group = groups_[i];
            if (group.kind != LwGroupKind::Curve || !isWanted(group.vertices.size())) continue;
            const LwStatus status = fitOne(i);
            report_(status, *group.vertices.front());
        }
    }

    LwStatus fitShortCurve(std::size_t i) {
        Group& curve = groups_[i];
        const QorvSvLwFeatureSegment* prev = before(i);
        const QorvSvLwFeatureSegment* next = after(i);
        if (curve.vertices.size() == 2) return fitTwoPointCurve(prev, curve, next);

        const bool hasLegBefore = prev && groups_[i - 1].kind == LwGroupKind::Straight;
        const bool hasLegAfter = next && groups_[i + 1].kind == LwGroupKind::Straight;
        if (hasLegBefore && hasLegAfter) return fitArcBetweenSegments(*prev, curve, *next);
        if (hasLegBefore) return fitArcAfterSegment(*prev, curve);
        if (hasLegAfter) return fitArcBeforeSegment(curve, *next);
        return LwStatus::NoStraightNeighbour;
    }

    const QorvSvLwFeatureSegment* before(std::size_t i) const {
        return i > 0 && !groups_[i - 1].segments.empty() ? &groups_[i - 1].segments.back() : nullptr;
    }
    const QorvSvLwFeatureSegment* after(std::size_t i) const {
        return i + 1 < groups_.size() && !groups_[i + 1].segments.empty() ? &groups_[i + 1].segments.front() : nullptr;
    }

    QorvSvLwFeature& feature_;
    const LwProblemReporter& report_;
    QorvSvLwFeatureSegmentVertexGroupVector groups_;
};

/// The right turns were laid out along the chords, before the curves were fitted. Each is square to the direction in
/// which the figure reaches its corner, which at the end of an arc is the arc's tangent, and this is how the stored
/// figure lays it out again; the turns after it follow. True when any moved.
bool squareRightTurns(LwVertexList& vertices) {
    bool moved = false;
    if (vertices.size() < 3) return moved;
    for (auto turn = std::next(vertices.begin(), 2); turn != vertices.end(); ++turn) {
        const QorvSvLwVertex& corner = *std::prev(turn);
        const QorvSvLwVertex& before = *std::prev(turn, 2);
        if (turn->kind() != LwVertexKind::RightTurn || turn->rightTurnDistance() == 0 ||
            turn->hasFlags(kLwMovedFlags) || corner.bulge() != 0 || coincide(before.position2d(), corner.position2d()))
            continue;
        const Vector2d along = Arc2d{before.position2d(), corner.position2d(), before.bulge()}.tangentAt(1);
        const Point2d square = corner.position2d() + Vector2d{along.y, -along.x} * turn->rightTurnDistance();
        if (coincide(square, turn->position2d())) continue;
        turn->setPoint({square.x, square.y, turn->point().z});
        moved = true;
    }
    return moved;
}

}  // namespace

void buildSegmentGeometry(QorvSvLwFeature& feature, LwCurveFitMethod method, const QorvSvLwEventSource& events) {
    if (feature.isCircle()) return feature.buildSegmentsFromVertices();
    const LwProblemReporter report{events, feature, LwFinishingStep::SegmentGeometry};
    normalizeCurveCodes(feature, report);
    feature.setSegments(GroupFitter(feature, report).fit(method));
    if (squareRightTurns(feature.vertices())) {
        for (QorvSvLwFeatureSegment& segment : feature.segments())
            segment = QorvSvLwFeatureSegment(segment.startVertex(), segment.endVertex());
    }
}

}  // namespace qorv
