/*
 * Collects the candidate points of a snap query on a chain of lines and arcs. End and node snaps
 * return the path's own points and nearest asks the path for one closest point, while the other
 * modes go through the segments and may find nothing. Choosing among the candidates is left to the
 * caller.
 */
#include "drawing/selection.h"

#include "geometry/bulge_path.h"

namespace qorv {
namespace {

void snapToSegment(const PathSegment& segment, const OsnapQuery& query, std::vector<Point3d>& points) {
    const Arc2d arc = segment.arc();
    const auto addFootOf = [&](Point2d point) {
        const double fraction = arc.fractionOf(point);
        // A foot beyond the segment is dropped, such as one at fraction 1.5, while the tolerance
        // keeps a foot that rounding puts just past an end.
        if (fraction >= -kTolerance && fraction <= 1 + kTolerance) points.push_back(segment.pointAt(fraction));
    };
    if (query.mode == OsnapMode::Middle) points.push_back(segment.pointAt(0.5));
    if (query.mode == OsnapMode::Perpendicular) addFootOf(query.lastPoint.plan());
    if (!segment.isArc()) return;

    if (query.mode == OsnapMode::Centre) points.push_back(atElevation(arc.centre(), segment.pointAt(0.5).z));
    if (query.mode != OsnapMode::Quadrant) return;
    // These are the compass points of the full circle. An arc from 0 to 90 degrees keeps the right
    // and the top one.
    for (const Vector2d way : {Vector2d{1, 0}, {0, 1}, {-1, 0}, {0, -1}}) addFootOf(arc.centre() + way * arc.radius());
}

}  // namespace

std::vector<Point3d> snapToPath(const BulgePath& path, const OsnapQuery& query) {
    if (query.mode == OsnapMode::End || query.mode == OsnapMode::Node) return path.points();

    std::vector<Point3d> points;
    if (query.mode == OsnapMode::Nearest) {
        if (const auto nearest = path.closestTo(query.pickPoint.plan())) points.push_back(nearest->point);
    } else {
        for (const PathSegment& segment : path.segments()) snapToSegment(segment, query, points);
    }
    return points;
}

}  // namespace qorv
