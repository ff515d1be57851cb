/*
 * Converts the vertices of a survey polyline to and from a segment list, and into the path that a
 * drawing shows. A bulge belongs to the vertex that its segment leaves, so each vertex is read
 * together with the next. `fillDrawingPolyline` may split arcs and drop repeated vertices, so it
 * records the source of each drawn vertex, and `multiPointCurveRuns` uses that record to match
 * drawn segments to curve codes.
 */
#include <algorithm>
#include <cmath>

#include "figures/pline.h"
#include "figures/survey_points.h"
#include "geometry/bulge_path.h"
#include "land/anchor.h"
#include "linework/vertex.h"

// A survey polyline as a list of segments, and as the path that a drawing shows.

namespace qorv {
namespace {

// A bulge under `kTolerance` always gives a straight segment, so callers that pass 0 may
// dereference the result; it is empty only when an arc cannot be built.
std::optional<SvPlineSegment> segmentBetween(const SvPlineVertexRecord& from, const SvPlineVertexRecord& to,
                                             double bulge) {
    SvPlineSegment segment{from.point0, to.point0, from.position, to.position,
                           fillSegmentRecord(from.plan(), to.plan())};
    if (std::abs(bulge) < kTolerance) return segment;

    const Point2d centre = Arc2d{from.plan(), to.plan(), bulge}.centre();
    // Two arcs share these ends and this centre, and the sign picks one: from (0,0) to (2,0),
    // bulge 1 runs below the chord and bulge -1 above it.
    const auto arc = arcBy3Points(from.plan(), centre, to.plan(), bulge > 0 ? Turn::CounterClockwise : Turn::Clockwise);
    if (!arc) return std::nullopt;
    segment.shape = *arc;
    return segment;
}

/// A vertex without an elevation takes the last one before it, or the first one there is, or 0.
void carryElevationsAlong(std::vector<PathVertex>& vertices) {
    const auto known =
        std::ranges::find_if(vertices, [](const PathVertex& vertex) { return isSet(vertex.position.z); });
    // Elevations unset, 5, unset, 7 become 5, 5, 5, 7.
    double elevation = known == vertices.end() ? 0 : known->position.z;
    for (PathVertex& vertex : vertices) vertex.position.z = elevation = valueOr(vertex.position.z, elevation);
}

/// The arc that leaves `from`, cut in two at its surveyed middle point so that this point's elevation shows.
std::optional<std::pair<PathVertex, PathVertex>> splitAtMiddle(const PathVertex& from, Point3d middle, Point3d to) {
    const Arc2d arc{from.position.plan(), to.plan(), from.bulge};
    // Without an elevation there is nothing to show, and a cut at an end would leave a half of no
    // length.
    if (isUnset(middle.z) || arc.isStraight() || middle.plan().isEqualTo(arc.start) || middle.plan().isEqualTo(arc.end))
        return std::nullopt;
    const double fraction = arc.fractionOf(middle.plan());
    if (fraction <= 0 || fraction >= 1) return std::nullopt;
    const auto [first, second] = arc.splitAt(middle.plan());
    // These are the starts of the two halves; the caller adds the arc's end as its next vertex. A
    // half circle of bulge 1 cut at its top gives two bulges of about 0.414.
    return std::pair<PathVertex, PathVertex>{{from.position, first.bulge}, {middle, second.bulge}};
}

bool isSameInPlan(const BulgePath& a, const BulgePath& b) {
    return a.segmentCount() == b.segmentCount() &&
           std::ranges::equal(a.vertices(), b.vertices(), [](const PathVertex& one, const PathVertex& other) {
               return one.position.plan().isEqualTo(other.position.plan());
           });
}

}  // namespace

void svPLINE::loadFromSegmentList(const SvPlineSegmentList& list) {
    name = list.name;
    if (list.segments.empty()) return;
    // Only the first segment's start is read, so consecutive segments must share their joints.
    addPoint2d(list.segments.front().start.plan(), list.segments.front().startPointNumber);
    for (const SvPlineSegment& segment : list.segments) {
        if (const SvArc* arc = std::get_if<SvArc>(&segment.shape))
            addArc(*arc, segment.endPointNumber, kArcByChord);
        else
            addPoint2d(segment.end.plan(), segment.endPointNumber);
    }
}

std::optional<SvPlineSegmentList> svPLINE::toSegmentList() const {
    if (vertices.empty()) return std::nullopt;
    const SvPlineVertexRecord& first = vertices.front();
    const SvPlineVertexRecord& last = vertices.back();

    SvPlineSegmentList list{.name = name, .closed = closed || last.plan().distanceTo(first.plan()) < kClosingDistance};
    if (vertices.size() == 1 && std::abs(first.bulge) < kTolerance)
        list.segments.push_back(*segmentBetween(first, first, 0));
    for (std::size_t i = 1; i < vertices.size(); ++i) {
        const auto segment = segmentBetween(vertices[i - 1], vertices[i], vertices[i - 1].bulge);
        // One arc that cannot be built voids the whole list, so no caller gets a list with a gap.
        if (!segment) return std::nullopt;
        list.segments.push_back(*segment);
    }
    if (closed) list.segments.push_back(*segmentBetween(last, first, 0));
    return list;
}

BulgePath svPLINE::toPath() const {
    BulgePath path;
    for (const SvPlineVertexRecord& record : vertices) path.append(record.position, record.bulge);
    // When the last vertex already lies on the first, closing would add a segment of no length.
    path.setClosed(closed && !vertices.empty() && !vertices.front().plan().isEqualTo(vertices.back().plan()));
    return path;
}

BulgePath svPLINE::fillDrawingPolyline(QorvSvProject* project, Database* drawing) const {
    return fillDrawingPolyline(project, drawing, nullptr);
}

BulgePath svPLINE::fillDrawingPolyline(QorvSvProject* project, Database* drawing,
                                       std::vector<std::size_t>* segmentSources) const {
    const SurveyPoints points(project, drawing);
    std::vector<Point3d> positions;
    for (const SvPlineVertexRecord& record : vertices) {
        const double z =
            isSet(record.position.z) ? record.position.z : points.position(record.point0).value_or(kNullPoint3d).z;
        positions.push_back(points.toDrawing(atElevation(record.plan(), z)));
    }

    std::vector<PathVertex> drawn;
    // The vertex whose segment each drawn vertex leaves by; the middle point of an arc leaves by that arc too.
    std::vector<std::size_t> sources;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const PathVertex vertex{positions[i], vertices[i].bulge};
        const bool last = i + 1 == positions.size();
        // The middle point of a three-point curve is stored on the vertex that the curve leads to,
        // hence `i + 1`.
        const bool threePoint = !last && vertices[i + 1].kind == FigureNodeCode::CRV_3PT;
        const auto middle = threePoint ? points.position(vertices[i + 1].point1) : std::nullopt;
        if (const auto halves =
                middle ? splitAtMiddle(vertex, points.toDrawing(*middle), positions[i + 1]) : std::nullopt) {
            drawn.insert(drawn.end(), {halves->first, halves->second});
            sources.insert(sources.end(), {i, i});
            continue;
        }
        // Of straight neighbours at one position the later is kept: A, A, B is drawn from vertices
        // 1 and 2. The last vertex has no next one, so it is compared with the last one drawn.
        const bool repeated = last ? !drawn.empty() && drawn.back().position.isEqualTo(vertex.position)
                                   : vertex.position.isEqualTo(positions[i + 1]);
        if (vertex.bulge != 0 || !repeated) {
            drawn.push_back(vertex);
            sources.push_back(i);
        }
    }

    carryElevationsAlong(drawn);
    const bool needsClosing =
        closed && !drawn.empty() && !drawn.front().position.plan().isEqualTo(drawn.back().position.plan());
    if (segmentSources) *segmentSources = std::move(sources);
    return BulgePath(std::move(drawn), needsClosing);
}

std::vector<SegmentRun> svPLINE::multiPointCurveRuns(const BulgePath& drawn, QorvSvProject* project,
                                                     Database* drawing) const {
    std::vector<std::size_t> sources;
    const BulgePath path = fillDrawingPolyline(project, drawing, &sources);
    // The runs are indexes into a fresh conversion, so they fit `drawn` only while both have the
    // same vertices in plan.
    if (!isSameInPlan(path, drawn)) return {};
    const auto isCurveEnd = [&](std::size_t vertex) {
        return LwCodeFlags::fromBits(vertices[vertex].codesEx).has(LwCodeFlag::EndCurve);
    };

    std::vector<SegmentRun> runs;
    bool open = false;
    for (std::size_t segment = 0; segment < path.segmentCount() && segment < sources.size(); ++segment) {
        // A segment is described by the vertex that it leads to.
        const std::size_t to = sources[segment] + 1;
        // A closing segment leaves the last vertex, so `to` is then past the end and the segment
        // belongs to no curve.
        if (to >= vertices.size() || !isMultiPointCurve(vertices[to].kind)) {
            open = false;
            continue;
        }
        // With multi-point vertices 1 and 2, segments 0 and 1 form the run {0, 1}; an end code on
        // vertex 1 makes them {0, 0} and {1, 1}.
        if (open && runs.back().last + 1 == segment)
            runs.back().last = segment;
        else
            runs.push_back({segment, segment});
        // Where one curve ends and the next begins at the same shot, the shot's code tells them apart.
        open = !isCurveEnd(to);
    }
    return runs;
}

}  // namespace qorv
