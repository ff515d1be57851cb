#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "geometry/arc.h"
#include "linework/feature.h"
#include "linework/feature_buffer.h"
#include "linework/finishing.h"
#include "linework/problem_reporter.h"
#include "linework/tolerances.h"

namespace qorv {
namespace {

using Segment = QorvSvLwFeatureSegment;

/// Offset legs that end closer together than this are as good as tangent. They graze each other so narrowly that the
/// rounding of grid coordinates would decide where they cross, and whether they do.
constexpr double kJointTolerance = 1e-4;

/// The offset figures of `base`. Their vertices still lie on `base`, and carry the number of the last shot for
/// warnings.
QorvSvLwFeatureList collectOffsetFigures(const QorvSvLwFeature& base) {
    QorvSvLwFeatureList stopped;
    QorvSvLwFeatureBuffer open;
    bool runsAllRound = base.isClosed();
    std::uint32_t lastShot = base.heldVertex() ? base.heldVertex()->pointNumber() : 0;
    for (const QorvSvLwVertex& vertex : base.vertices()) {
        if (vertex.pointNumber() != 0) lastShot = vertex.pointNumber();
        for (std::size_t i = 0; i < vertex.offsetPairs().size(); ++i) {
            const QorvSvLwPoint2d pair = vertex.offsetPairs()[i];
            if (!pair.isValid()) continue;
            const std::string name = fmt::format("{}.{}", base.name(), i + 1);
            QorvSvLwFeature* figure = open.find(name);
            if (!figure) figure = open.add(std::make_unique<QorvSvLwFeature>(name, base.importEventId()));
            figure->vertices().emplace_back().setOffsetValues(vertex, {valueOr(pair.x, 0), valueOr(pair.y, 0)});
            figure->vertices().back().setPointNumber(lastShot);
        }
        if (vertex.hasFlags(LwVertexFlag::OffsetsStop)) {
            open.takeAll(stopped);
            runsAllRound = false;
        }
    }
    for (const auto& figure : open) {
        if (!runsAllRound || figure->vertices().size() != base.vertices().size()) continue;
        figure->setClosed(true);
        figure->setCircle(base.isCircle());
    }
    open.takeAll(stopped);
    return stopped;
}

Arc2d chordOf(const Arc2d& arc) {
    return {arc.start, arc.end};
}

void replaceByChord(Segment& segment) {
    segment.setOffsetGeometry(chordOf(*segment.offsetGeometry()));
    segment.startVertex().setBulge(0);
}

LwStatus checkArcOffset(const Arc2d& arc, double atStart, double atEnd) {
    if (atStart != atEnd) return LwStatus::OffsetVariesOnArc;
    const double radius = arc.radius() + (arc.isClockwise() ? -atStart : atStart);
    return radius > kLwPositionTolerance ? LwStatus::Ok : LwStatus::OffsetExceedsRadius;
}

/// Gives a segment its own parallel, as yet unjoined to its neighbours.
void offsetSegment(Segment& segment, const LwProblemReporter& report) {
    Arc2d base = *segment.geometry();
    const double atStart = segment.startVertex().offsetValues()->x;
    const double atEnd = segment.endVertex().offsetValues()->x;
    if (const LwStatus status = base.isStraight() ? LwStatus::Ok : checkArcOffset(base, atStart, atEnd);
        status != LwStatus::Ok) {
        report(status, segment.startVertex());
        segment.startVertex().setBulge(0);
        base = chordOf(base);
    }
    segment.setStartShift(-base.tangentAt(0).perpendicular() * atStart);
    segment.setEndShift(-base.tangentAt(1).perpendicular() * atEnd);
    segment.setOffsetGeometry(Arc2d{base.start + segment.startShift(), base.end + segment.endShift(), base.bulge});
}

bool onSameCircle(const Arc2d& a, const Arc2d& b) {
    return a.centre().isEqualTo(b.centre(), kJointTolerance) && std::abs(a.radius() - b.radius()) <= kJointTolerance;
}

/// Of the places where an offset arc meets its neighbour, the one nearer to the gap between them. At a cusp, where the
/// figure turns back on itself, the two lie equally far from the gap, and rounding must not choose: the figure would
/// change shape when the site is turned. Such a tie goes to the place nearer to the middle of both legs, which cuts the
/// legs short rather than looping the offset round the cusp, whichever way the figure runs.
Point2d nearestToGap(const std::vector<Point2d>& crossings, const Arc2d& first, const Arc2d& second) {
    const Point2d gap = Segment2d{first.end, second.start}.pointAt(0.5);
    const auto toMiddles = [&](Point2d crossing) {
        return crossing.distanceTo(first.pointAt(0.5)) + crossing.distanceTo(second.pointAt(0.5));
    };
    Point2d best = crossings.front();
    for (const Point2d crossing : crossings) {
        const double nearer = best.distanceTo(gap) - crossing.distanceTo(gap);
        if (nearer > kJointTolerance || (nearer >= -kJointTolerance && toMiddles(crossing) < toMiddles(best)))
            best = crossing;
    }
    return best;
}

/// Where `first` and `second` meet when extended; of two places, the one nearer to the gap between them.
std::optional<Point2d> findJoint(const Arc2d& first, const Arc2d& second) {
    if (first.end.isEqualTo(second.start, kJointTolerance)) return first.end;
    if (first.isStraight() && second.isStraight() && areParallel(first.tangentAt(1), second.tangentAt(0))) {
        const double apart = Segment2d{first.start, first.end}.offsetOf(second.start);
        return std::abs(apart) <= kJointTolerance ? std::optional(first.end) : std::nullopt;
    }
    if (!first.isStraight() && !second.isStraight() && onSameCircle(first, second)) return first.end;

    const std::vector<Point2d> crossings = intersectExtended(first, second);
    if (crossings.empty()) return std::nullopt;
    return nearestToGap(crossings, first, second);
}

/// Joins two offset legs that miss each other by giving up an arc for its chord: the second, the first, or both.
std::optional<Point2d> findJointOfChords(Segment& first, Segment& second) {
    const Arc2d a = *first.offsetGeometry();
    const Arc2d b = *second.offsetGeometry();
    if (const auto joint = findJoint(a, chordOf(b))) {
        replaceByChord(second);
        return joint;
    }
    replaceByChord(first);
    if (const auto joint = findJoint(chordOf(a), b)) return joint;
    replaceByChord(second);
    return findJoint(chordOf(a), chordOf(b));
}

/// False when the two are straight legs whose offsets never meet: the figure doubles back on one line there.
bool join(Segment& first, Segment& second, const LwProblemReporter& report) {
    const bool firstIsLine = first.offsetGeometryType() == LwGeometryType::Line;
    const bool secondIsLine = second.offsetGeometryType() == LwGeometryType::Line;
    auto joint = findJoint(*first.offsetGeometry(), *second.offsetGeometry());
    if (!joint) {
        if (firstIsLine && secondIsLine) {
            report(LwStatus::OffsetLinesMiss, first.endVertex());
            return false;
        }
        joint = findJointOfChords(first, second);
        if (!joint) return true;
        report(firstIsLine    ? LwStatus::OffsetLineMissesArc
               : secondIsLine ? LwStatus::OffsetArcMissesLine
                              : LwStatus::OffsetArcsMiss,
               first.endVertex());
    }
    first.setEndShift(*joint - first.endVertex().offsetPoint2d());
    second.setStartShift(*joint - second.startVertex().offsetPoint2d());
    return true;
}

void place(QorvSvLwVertex& vertex, Vector2d shift) {
    vertex.setSecondOffset({shift.x, shift.y, vertex.offsetValues()->y});
}

/// Moves both vertices onto their joints, and trims or extends the offset leg to match.
void placeOnJoints(Segment& segment) {
    QorvSvLwVertex& start = segment.startVertex();
    QorvSvLwVertex& end = segment.endVertex();
    place(start, segment.startShift());
    place(end, segment.endShift());

    // When the joints have passed each other the share is negative: the arc runs backwards, as a line would, and not
    // round the rest of its circle.
    const Arc2d leg = *segment.offsetGeometry();
    const bool staysArc = !leg.isStraight() && !coincide(start.position2d(), end.position2d());
    const double share = staysArc ? leg.fractionOf(end.position2d()) - leg.fractionOf(start.position2d()) : 0;
    start.setBulge(bulgeOfSweep(leg.sweep() * share));
    segment.setOffsetGeometry(buildGeometry(start, end));
}

/// Where a figure doubles back on one line, the parallels of its two legs lie on either side and never meet. The offset
/// figure then keeps both, and turns across from the end of the one to the start of the other.
void crossCusp(QorvSvLwFeature& figure, const Segment& first, const Segment& second) {
    QorvSvLwVertex& cusp = first.endVertex();
    if (&cusp != &second.startVertex()) return;  // a leg without length lies between, and crosses already
    LwVertexList& vertices = figure.vertices();
    const auto at = std::ranges::find_if(vertices, [&](const QorvSvLwVertex& vertex) { return &vertex == &cusp; });
    // At the first vertex of a closed figure the closing leg turns across.
    QorvSvLwVertex& across = *vertices.insert(at == vertices.begin() ? vertices.end() : at, cusp);
    across.setBulge(0);
    place(across, first.endShift());
    place(cusp, second.startShift());
}

/// A leg without length has no direction to be offset from, so its free end follows the nearest leg that has one.
void repairZeroLengthLegs(QorvSvLwFeatureSegmentList& segments, const Segment& firstLeg,
                          const LwProblemReporter& report) {
    const Segment* lastLeg = nullptr;
    for (const Segment& segment : segments) {
        if (segment.geometry()) {
            lastLeg = &segment;
            continue;
        }
        QorvSvLwVertex& vertex = lastLeg ? segment.endVertex() : segment.startVertex();
        place(vertex, (lastLeg ? lastLeg->endVertex() : firstLeg.startVertex()).secondOffset2d());
        report(LwStatus::OffsetLegHasNoLength, vertex);
    }
}

/// Moves an offset figure from its base figure to its own place; false when it has no leg of any length.
bool placeOffsetFigure(QorvSvLwFeature& figure, const QorvSvLwEventSource& events) {
    const LwProblemReporter report{events, figure, LwFinishingStep::OffsetFeatures};
    figure.buildSegmentsFromVertices();
    std::vector<Segment*> legs;
    for (Segment& segment : figure.segments()) {
        if (segment.geometry()) legs.push_back(&segment);
    }
    if (legs.empty()) return false;

    for (Segment* leg : legs) offsetSegment(*leg, report);
    std::vector<std::pair<Segment*, Segment*>> cusps;
    const auto joinLegs = [&](Segment* first, Segment* second) {
        if (!join(*first, *second, report)) cusps.emplace_back(first, second);
    };
    for (std::size_t i = 1; i < legs.size(); ++i) joinLegs(legs[i - 1], legs[i]);
    if (figure.isClosed() && legs.size() > 1) joinLegs(legs.back(), legs.front());
    for (Segment* leg : legs) placeOnJoints(*leg);
    repairZeroLengthLegs(figure.segments(), *legs.front(), report);
    for (const auto& [first, second] : cusps) crossCusp(figure, *first, *second);
    for (QorvSvLwVertex& vertex : figure.vertices()) vertex.setPointNumber(0);
    return true;
}

/// The first vertex of `figure` that lies beyond the coordinates that a project keeps, or null.
const QorvSvLwVertex* beyondKeptPlaces(const QorvSvLwFeature& figure) {
    const auto beyond = std::ranges::find_if_not(
        figure.vertices(), [](const QorvSvLwVertex& vertex) { return isKeptPlace(vertex.position()); });
    return beyond == figure.vertices().end() ? nullptr : &*beyond;
}

}  // namespace

LwStatus buildOffsetFeatures(QorvSvLwFeature& feature, const QorvSvLwEventSource& events) {
    if (feature.vertices().size() < 2) return LwStatus::TooFewVertices;
    for (auto& figure : collectOffsetFigures(feature)) {
        // The shot numbers that a placed figure gives up name the shot of its offset.
        const std::uint32_t firstShot = figure->vertices().empty() ? 0 : figure->vertices().front().pointNumber();
        if (!placeOffsetFigure(*figure, events)) continue;
        if (const QorvSvLwVertex* beyond = beyondKeptPlaces(*figure)) {
            const LwProblemReporter report{events, feature, LwFinishingStep::OffsetFeatures};
            report(LwStatus::InvalidCommand, firstShot, beyond->position(), {LwCommandType::HOffset});
            continue;
        }
        feature.addChildFeature(std::move(figure));
    }
    return LwStatus::Ok;
}

}  // namespace qorv
