/*
 * Measures the segments of a path for labels, and files the definition that says where an anchor
 * sits. A request starts from one segment index: curveAround widens it to the run of arcs that go
 * on as one curve, and measureRun answers for that run. A run of one segment goes straight to
 * measureSegment. A longer one is measured as a single arc between its ends that turns by the
 * summed sweep, unless it turns full circle, when its arcs are examined instead. An id without an
 * answer for the shape gives nullopt.
 */
#include "land/anchor.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "base/flags.h"
#include "geometry/bulge_path.h"
#include "geometry/line.h"

namespace qorv {
namespace {

// x goes before y in atan2, so the angle runs clockwise from north: (1, 0) gives pi/2, and (-1, 0)
// gives -pi/2, which the added turn makes 3 pi/2.
double azimuthOf(Vector2d direction) {
    const double azimuth = std::atan2(direction.x, direction.y);
    return azimuth < 0 ? azimuth + 2 * std::numbers::pi : azimuth;
}

std::optional<double> measureCurve(const Arc2d& arc, AttributeId id) {
    using namespace SegmentAttribute;
    const double half = std::abs(arc.sweep()) / 2;
    // The tangents at the two ends meet ahead of the curve only when it turns less than half a
    // circle. Towards that limit the tangent length and the external grow without bound.
    const bool tangentsMeet = half < std::numbers::pi / 2 - kTolerance;
    switch (id) {
    case kRadius: return arc.radius();
    case kDelta: return 2 * half;
    case kCentreEasting: return arc.centre().x;
    case kCentreNorthing: return arc.centre().y;
    // With radius 100 and a delta of 90 degrees, half is pi/4: the middle ordinate is 29.29, the
    // tangent 100 and the external 41.42.
    case kMiddleOrdinate: return arc.radius() * (1 - std::cos(half));
    case kTangent: return tangentsMeet ? std::optional(arc.radius() * std::tan(half)) : std::nullopt;
    case kExternal: return tangentsMeet ? std::optional(arc.radius() * (1 / std::cos(half) - 1)) : std::nullopt;
    default: return std::nullopt;
    }
}

/// Whether the arc `next` goes on from the arc `before` as the same circle: without a kink, turning the same way and
/// with the same radius. The arcs of a compound curve stay apart, as one radius and delta would fit neither.
bool continuesCurve(const Arc2d& before, const Arc2d& next) {
    constexpr double kKink = 1e-6;
    constexpr double kRadiusRatio = 1e-6;
    if (before.isStraight() || next.isStraight() || before.isClockwise() != next.isClockwise()) return false;
    // Relative to the larger radius: at 1000 a difference of 0.001 still passes.
    if (std::abs(before.radius() - next.radius()) > kRadiusRatio * std::max(before.radius(), next.radius()))
        return false;
    return std::abs(turnBetween(before.tangentAt(1), next.tangentAt(0))) < kKink;
}

bool isFullTurn(double sweep) {
    // Sweeps are summed, so a circle made of several arcs may come out slightly below 2 pi and
    // must still count. At a full turn the bulge, the tangent of a quarter of the sweep, has no
    // finite value.
    constexpr double kTurnTolerance = 1e-9;
    return std::abs(sweep) >= 2 * std::numbers::pi - kTurnTolerance;
}

/// The curve measures of a run that turns full circle. It ends where it began, so no one arc between its ends stands
/// for it; it is a circle when its arcs share one radius, and has no radius or centre otherwise.
std::optional<double> measureFullTurn(const BulgePath& path, SegmentRun run, double sweep, AttributeId id) {
    using namespace SegmentAttribute;
    constexpr double kRadiusTolerance = 1e-6;
    const Arc2d first = path.segment(run.first).arc();
    bool oneCircle = true;
    // Each arc is held against the first one, not its neighbour, so small differences cannot add
    // up along the run.
    for (std::size_t i = run.first + 1; i <= run.last; ++i)
        oneCircle = oneCircle && std::abs(path.segment(i).arc().radius() - first.radius()) <= kRadiusTolerance;
    switch (id) {
    case kDelta: return std::abs(sweep);
    case kRadius:
    case kCentreEasting:
    case kCentreNorthing: return oneCircle ? measureCurve(first, id) : std::nullopt;
    case kMiddleOrdinate:
    case kTangent:
    case kExternal: return std::nullopt;
    // The remaining ids depend on the two ends alone, so no bulge is passed. Length, slope length
    // and grade do not get here, as measureRun answers them first.
    default: return measureSegment({path.segment(run.first).start, path.segment(run.last).end}, id);
    }
}

}  // namespace

void QorvFeatureAnchorDefinition::resetAttributeList(QorULongList ids) {
    for (const AttributeId id : getAttributeIds()) removeAttribute(id);
    attributeList_ = std::move(ids);
}

void QorvFeatureAnchorDefinition::write(FilerWriter& filer) const {
    QorvAttributeBucket::write(filer);
    // 0 stands for no kind; it is the value of no AnchorKind, so read can tell the two apart.
    filer.writeInt32(kind ? toUnderlying(*kind) : 0);
    filer.writeSoftPointer(objectId);
    filer.writeBool(answersAnyObject);
    filer.writeEach(attributeList_, [&](AttributeId id) { writeAttributeId(filer, id); });
}

// Takes the fields in the order in which write files them; a change to one needs the same change
// to the other.
void QorvFeatureAnchorDefinition::read(FilerReader& filer) {
    QorvAttributeBucket::read(filer);
    const std::int32_t filedKind = filer.readInt32();
    kind = filedKind != 0 ? std::optional(AnchorKind{filedKind}) : std::nullopt;
    objectId = filer.readPointer();
    answersAnyObject = filer.readBool();
    // The ids are appended below, so without this a definition that is read into again would keep
    // its old ones.
    attributeList_.clear();
    filer.readEach([&] { attributeList_.push_back(readAttributeId(filer)); });
}

std::optional<double> measureSegment(const PathSegment& segment, AttributeId id) {
    using namespace SegmentAttribute;
    const Arc2d arc = segment.arc();
    const Vector3d step = segment.end - segment.start;
    switch (id) {
    case kLength: return arc.length();
    case kChord: return arc.chord();
    // Plan length and rise are the legs of a right triangle: 40 along and 30 up give 50. This
    // holds for an arc too when it climbs evenly.
    case kSlopeLength: return std::hypot(arc.length(), step.z);
    case kDirection:
    case kChordDirection: return azimuthOf(step.plan());
    case kReverseDirection: return azimuthOf(-step.plan());
    case kStartEasting: return segment.start.x;
    case kStartNorthing: return segment.start.y;
    case kStartElevation: return segment.start.z;
    case kEndEasting: return segment.end.x;
    case kEndNorthing: return segment.end.y;
    case kEndElevation: return segment.end.z;
    case kEastingChange: return step.x;
    case kNorthingChange: return step.y;
    case kElevationChange: return step.z;
    // A rise of 2 over a plan length of 50 is 4 per cent. A vertical piece has no plan length to
    // divide by, so it has no grade.
    case kGrade: return arc.length() > kTolerance ? std::optional(100 * step.z / arc.length()) : std::nullopt;
    default: return segment.isArc() ? measureCurve(arc, id) : std::nullopt;
    }
}

SegmentRun curveAround(const BulgePath& path, std::size_t index) {
    SegmentRun run{index, index};
    const std::size_t count = path.segmentCount();
    if (index >= count) return run;
    // Checking for 0 first keeps the unsigned index from wrapping. The run stops at the start and
    // end of the path, so a curve that passes through the start of a closed path is found as two
    // runs.
    while (run.first > 0 && continuesCurve(path.segment(run.first - 1).arc(), path.segment(run.first).arc()))
        --run.first;
    while (run.last + 1 < count && continuesCurve(path.segment(run.last).arc(), path.segment(run.last + 1).arc()))
        ++run.last;
    return run;
}

SegmentRun curveAround(const BulgePath& path, std::size_t index, std::span<const SegmentRun> wholeCurves) {
    SegmentRun run = curveAround(path, index);
    for (const SegmentRun& whole : wholeCurves) {
        if (whole.first <= index && index <= whole.last) return whole;
        // Cuts the run back to the gap between known curves. With index 5, a run of 2 to 9 and
        // known curves 0 to 3 and 8 to 10, the result is 4 to 7.
        if (whole.last < index) run.first = std::max(run.first, whole.last + 1);
        if (whole.first > index) run.last = std::min(run.last, whole.first - 1);
    }
    return run;
}

std::optional<double> measureRun(const BulgePath& path, SegmentRun run, AttributeId id) {
    using namespace SegmentAttribute;
    // Only the last index is checked, so the caller must keep first no greater than last.
    if (run.last >= path.segmentCount()) return std::nullopt;
    if (run.first == run.last) return measureSegment(path.segment(run.first), id);

    double length = 0;
    double sweep = 0;
    for (std::size_t i = run.first; i <= run.last; ++i) {
        const Arc2d arc = path.segment(i).arc();
        length += arc.length();
        sweep += arc.sweep();
    }
    // Pieces that turn 30 and 60 degrees become one arc of 90 between the outer ends. Sweeps are
    // signed, so opposite turns would cancel.
    const PathSegment whole{path.segment(run.first).start, path.segment(run.last).end, bulgeOfSweep(sweep)};
    const double rise = whole.end.z - whole.start.z;
    // These three use the summed length, because the single arc is only as long as the run when
    // the pieces lie on one circle.
    switch (id) {
    case kLength: return length;
    case kSlopeLength: return std::hypot(length, rise);
    case kGrade: return length > kTolerance ? std::optional(100 * rise / length) : std::nullopt;
    default: break;
    }
    return isFullTurn(sweep) ? measureFullTurn(path, run, sweep, id) : measureSegment(whole, id);
}

}  // namespace qorv
