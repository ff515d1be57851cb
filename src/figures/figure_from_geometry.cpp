/*
 * Adds drawing geometry to the vertices of a figure. Positions are turned from drawing to survey
 * coordinates, bound to survey points if the user settings ask for it, and appended to polyline_.
 * In a path, straight segments add their end and curved ones go through appendArc3d().
 * Convertibility is checked before the first vertex is added, and finishAppending() fills the
 * elevations at the end. Vertices that the figure already has are kept, not cleared.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "figures/figure.h"
#include "figures/survey_points.h"
#include "geometry/bulge_path.h"
#include "project/project.h"
#include "project/util/angles.h"
#include "settings/user_settings.h"

// Figures made from lines, arcs and polylines.

namespace qorv {
namespace {

ReusePoints userReuse() {
    // Without user settings, survey points are reused.
    const QorvSvUserSettings* user = QorvSvUserSettings::getCurrent();
    return !user || user->getRuntimeFlag() ? ReusePoints::Yes : ReusePoints::No;
}

BoundPosition bind(const SurveyPoints& points, Point3d drawingPosition, ReusePoints reuse) {
    const Point3d position = points.toSurvey(drawingPosition);
    return reuse == ReusePoints::Yes ? points.snap(position) : BoundPosition{position};
}

bool isCurved(const PathSegment& segment) {
    return isArcBulge(segment.bulge) && segment.isArc();
}

/// The one arc that two neighbours of the same circle make up.
std::optional<PathSegment> joinedArc(const PathSegment& first, const PathSegment& second) {
    // Far wider than the rounding of grid coordinates, and far below anything that a survey can tell apart.
    constexpr double kSameCentre = 1e-6;
    // The caller has already found `first` to be curved, so only `second` is tested before the
    // centres are compared.
    if (!isCurved(second) || !first.arc().centre().isEqualTo(second.arc().centre(), kSameCentre)) return std::nullopt;
    const double sweep = first.arc().sweep() + second.arc().sweep();
    // One bulge cannot hold a turn back along the same circle, a full circle, or an arc whose ends
    // meet. Two halves of 180 degrees add up to 360 and stay two arcs.
    if (first.bulge * second.bulge < 0 || std::abs(sweep) >= kTwoPi ||
        first.start.plan().isEqualTo(second.end.plan(), kSameCentre))
        return std::nullopt;
    // Sweeps of 60 and 30 degrees become one of 90, with a bulge of tan 22.5 = 0.41.
    return PathSegment{first.start, second.end, bulgeOfSweep(sweep)};
}

}  // namespace

bool QorvSvFigure::appendArc(const Arc2d& arc, ReusePoints reuse, double startZ, double endZ, Database* drawing) {
    return appendArc3d({atElevation(arc.start, startZ), atElevation(arc.end, endZ), arc.bulge}, reuse, drawing);
}

bool QorvSvFigure::appendArc3d(const PathSegment& arc, ReusePoints reuse, Database* drawing, PointNumber middlePoint) {
    const SurveyPoints points(getOwner(), drawing);
    if (!arc.isArc() || !points.areConvertible(std::array{arc.start, arc.end})) return false;
    // Radius and centre come from the converted arc, not from ends that snap() may have moved.
    const Arc2d surveyed{points.toSurvey(arc.start).plan(), points.toSurvey(arc.end).plan(), arc.bulge};
    const BoundPosition start = bind(points, arc.start, reuse);
    const BoundPosition end = bind(points, arc.end, reuse);
    // Without reuse even a number that the caller passed is dropped; with reuse, a missing one is
    // looked up halfway along the arc.
    if (reuse == ReusePoints::No)
        middlePoint = 0;
    else if (middlePoint == 0)
        middlePoint = points.numberAt(surveyed.pointAt(0.5));

    VertexList& vertices = polyline_.vertices;
    // Only an empty figure gets the start as a vertex. Otherwise the vertex at the building end
    // serves as the start and takes just the elevation.
    if (vertices.empty()) {
        polyline_.addPoint(start.position, start.number);
        // Run backwards, the arc reaches its start heading opposite to the way it leaves, so half
        // a turn is added: arriving at 180 means leaving at 360, normalised to 0.
        const double startAzimuth = endTangentAzimuth(surveyed.end, surveyed.start, -arc.bulge) + kPi;
        polyline_.lastAzimuth = normalizeAngleSignedPi(startAzimuth);
        if (!vertices.empty()) vertices.back().double3 = polyline_.lastAzimuth;
    } else {
        (polyline_.buildAtEnd ? vertices.back() : vertices.front()).position.z = start.position.z;
    }
    markGeometryChanged();
    polyline_.addArcByBulge(surveyed.radius(), arc.bulge, surveyed.centre(), end.position, middlePoint, end.number);
    return true;
}

void QorvSvFigure::appendBoundVertex(const SurveyPoints& points, Point3d drawingPosition) {
    const BoundPosition vertex = bind(points, drawingPosition, userReuse());
    addVertex(vertex.position, vertex.number);
}

QorvSvStatus QorvSvFigure::finishAppending() {
    markGeometryChanged();
    return fillMissingElevations(ZeroIsUnset::No);
}

QorvSvStatus QorvSvFigure::appendPath(Database* drawing, const BulgePath& path, MergeArcs merge) {
    const std::vector<PathSegment> segments = path.segments();
    const SurveyPoints points(getOwner(), drawing);
    if (segments.empty() || !points.areConvertible(path.points())) return QorvSvStatus::FigureNotFound;
    // For a path that opens with a curve, appendArc3d() adds the start to an empty figure itself.
    if (!isCurved(segments.front())) appendBoundVertex(points, segments.front().start);

    for (std::size_t i = 0; i < segments.size(); ++i) {
        const PathSegment& segment = segments[i];
        if (!isCurved(segment)) {
            appendBoundVertex(points, segment.end);
            continue;
        }
        const auto joined =
            merge == MergeArcs::Yes && i + 1 < segments.size() ? joinedArc(segment, segments[i + 1]) : std::nullopt;
        // Two arcs are merged only if a survey point sits at their joint. It becomes the middle
        // point of the joined arc, so its number is not lost.
        const PointNumber joint = joined ? bind(points, segment.end, userReuse()).number : 0;
        appendArc3d(joint ? *joined : segment, userReuse(), drawing, joint);
        // The second arc is used up. Of three arcs on one circle the first two may merge, and the
        // third is then added on its own.
        if (joint) ++i;
    }
    setClosed(path.isClosed());
    return finishAppending();
}

bool QorvSvFigure::setFromLine(Database* drawing, const Segment3d& line) {
    const SurveyPoints points(getOwner(), drawing);
    if (!points.areConvertible(std::array{line.start, line.end})) return false;
    appendBoundVertex(points, line.start);
    appendBoundVertex(points, line.end);
    return succeeded(finishAppending());
}

bool QorvSvFigure::setFromArc(Database* drawing, const PathSegment& arc) {
    return appendArc3d(arc, userReuse(), drawing) && succeeded(finishAppending());
}

bool QorvSvFigure::setFromPolyline(Database* drawing, const BulgePath& path) {
    return succeeded(appendPath(drawing, path, MergeArcs::No));
}

bool QorvSvFigure::setFromFeatureLine(Database* drawing, const BulgePath& path) {
    return succeeded(appendPath(drawing, path, MergeArcs::Yes));
}

bool QorvSvFigure::setFrom3dPolyline(Database* drawing, std::span<const Point3d> vertices, bool closed) {
    const SurveyPoints points(getOwner(), drawing);
    if (vertices.size() < 2 || !points.areConvertible(vertices)) return false;
    for (const Point3d vertex : vertices) appendBoundVertex(points, vertex);
    setClosed(closed);
    return succeeded(finishAppending());
}

// The first part fills this figure; each further one becomes a new figure with the same owner,
// name and description. Parts are committed one by one and the first failure stops the run, so
// earlier parts have been committed by then.
bool QorvSvFigure::setFromFeatureLineParts(Database* drawing, std::span<const BulgePath> parts) {
    const auto fill = [drawing](QorvSvFigure& figure, const BulgePath& part) {
        if (failed(figure.appendPath(drawing, part, MergeArcs::No))) return false;
        // Closes the part whatever appendPath() took from the path.
        figure.setClosed(true);
        return succeeded(figure.commit());
    };
    if (parts.empty() || !fill(*this, parts.front())) return false;
    return std::ranges::all_of(parts.subspan(1), [&](const BulgePath& part) {
        QorvSvFigure other(getOwner());
        other.setName(name());
        other.setDescription(description());
        return fill(other, part);
    });
}

}  // namespace qorv
