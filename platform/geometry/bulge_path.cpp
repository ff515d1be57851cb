/*
 * Measures, edits, splits and intersects a path of lines and arcs, where each vertex carries the
 * bulge of the segment that leaves it. `distances_` holds the plan length from the start to each
 * vertex and must be brought up to date whenever vertices change, by `measure` or, for one more
 * vertex, by `append`. Queries turn a segment into an `Arc2d`, find a fraction on it and pass
 * index and fraction to `locate`, which builds the full location. Lengths, areas and crossings are
 * taken in plan, while elevation only follows along by interpolation.
 */
#include "geometry/bulge_path.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/numbers.h"
#include "geometry/matrix.h"

namespace qorv {
namespace {

/// Crossings this close are one, and one this close to a segment's end is on the segment.
constexpr double kCrossingTolerance = 1e-7;

/// Where `point`, which lies on the arc's circle or line, is on the arc itself.
std::optional<double> fractionWithin(const Arc2d& arc, Point2d point) {
    const double fraction = arc.fractionOf(point);
    const double clamped = std::clamp(fraction, 0.0, 1.0);
    // The overshoot is compared as a length, not as a fraction. On an arc of length 10 a fraction
    // of 1.000000005 is 5e-8 too far, so it is accepted and clamped to 1.
    if (std::abs(fraction - clamped) * arc.length() > kCrossingTolerance) return std::nullopt;
    return clamped;
}

/// A closed path, or an open one whose last vertex lies on its first: its start and its end are one place.
bool isRing(const BulgePath& path) {
    const std::vector<PathVertex>& vertices = path.vertices();
    return path.isClosed() ||
           (vertices.size() > 2 && vertices.front().position.plan().isEqualTo(vertices.back().position.plan()));
}

/// Puts crossings in path order. One at a vertex was found on both of its segments and is kept once.
std::vector<PathLocation> ordered(std::vector<PathLocation> crossings, const BulgePath& path) {
    // The merging below compares neighbours only, and its subtraction without an absolute value
    // needs ascending distances.
    std::ranges::stable_sort(crossings, {}, &PathLocation::distance);
    const auto same = [](const auto& a, const auto& b) { return b.distance - a.distance <= kCrossingTolerance; };
    crossings.erase(std::unique(crossings.begin(), crossings.end(), same), crossings.end());
    // On a ring the distances 0 and `length()` are the same place. With a length of 40 and
    // crossings at 0 and 40, the gap 0 + 40 - 40 is 0, so the last is dropped and the one at the
    // start stays.
    if (isRing(path) && crossings.size() > 1 &&
        crossings.front().distance + path.length() - crossings.back().distance <= kCrossingTolerance)
        crossings.pop_back();
    return crossings;
}

// An arc can reach beyond its ends only at the rightmost, top, leftmost or bottom point of its
// circle, so these four are tested.
void addCompassPoints(Extents& extents, const PathSegment& segment) {
    const Arc2d arc = segment.arc();
    const Circle2d circle = arc.circle();
    for (const Vector2d compass : {Vector2d{1, 0}, Vector2d{0, 1}, Vector2d{-1, 0}, Vector2d{0, -1}}) {
        const double fraction = arc.fractionOf(circle.centre + compass * circle.radius);
        // The ends themselves are left out, since `extents` has already added every vertex.
        if (fraction > 0 && fraction < 1) extents.add(segment.pointAt(fraction));
    }
}

}  // namespace

Point3d PathSegment::pointAt(double fraction) const {
    // Elevation changes evenly with the fraction, also on an arc: from 10 to 20, a fraction of
    // 0.25 gives 12.5.
    return atElevation(arc().pointAt(fraction), std::lerp(start.z, end.z, fraction));
}

BulgePath::BulgePath(std::vector<PathVertex> vertices, bool closed) : vertices_(std::move(vertices)), closed_(closed) {
    measure();
}

void BulgePath::measure() {
    distances_.assign(vertices_.size(), 0.0);
    for (std::size_t i = 1; i < vertices_.size(); ++i)
        distances_[i] = distances_[i - 1] + segment(i - 1).arc().length();
}

void BulgePath::append(Point3d position, double bulge) {
    vertices_.push_back({position, bulge});
    const std::size_t last = vertices_.size() - 1;
    // The added length depends on the previous vertex's bulge; the bulge given here shapes the
    // segment that will follow.
    distances_.push_back(last == 0 ? 0 : distances_.back() + segment(last - 1).arc().length());
}

std::vector<Point3d> BulgePath::points() const {
    std::vector<Point3d> points(vertices_.size());
    std::ranges::transform(vertices_, points.begin(), &PathVertex::position);
    return points;
}

void BulgePath::setPoints(const std::vector<Point3d>& points) {
    // Vertices that remain keep their bulges, so only the positions are replaced; a shorter list
    // drops vertices from the end.
    vertices_.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) vertices_[i].position = points[i];
    measure();
}

void BulgePath::transformBy(const Matrix3d& matrix) {
    // The turned x and y axes have a negative cross product in plan when the matrix mirrors it, as
    // (-1,0) and (0,1) do. Arcs then turn the other way, so every bulge changes sign.
    const bool mirrorsPlan = (matrix * Vector3d{1, 0, 0}).cross(matrix * Vector3d{0, 1, 0}).z < 0;
    for (PathVertex& vertex : vertices_)
        vertex = {matrix * vertex.position, mirrorsPlan ? -vertex.bulge : vertex.bulge};
    measure();
}

std::size_t BulgePath::segmentCount() const {
    if (vertices_.size() < 2) return 0;
    // Four vertices make three segments when open and four when closed, the last one leading back
    // to the first vertex.
    return closed_ ? vertices_.size() : vertices_.size() - 1;
}

PathSegment BulgePath::segment(std::size_t index) const {
    const PathVertex& from = vertices_[index];
    // The remainder takes the closing segment back to vertex 0. `index` must be below
    // `segmentCount()`: on an open path the last vertex would otherwise yield a segment that the
    // path does not have.
    return {from.position, vertices_[(index + 1) % vertices_.size()].position, from.bulge};
}

std::vector<PathSegment> BulgePath::segments() const {
    std::vector<PathSegment> segments(segmentCount());
    for (std::size_t i = 0; i < segments.size(); ++i) segments[i] = segment(i);
    return segments;
}

bool BulgePath::isValid() const {
    const auto drawable = [](const PathVertex& vertex) {
        const Point3d& p = vertex.position;
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) &&
               std::abs(vertex.bulge) <= kLargestBulge;
    };
    // An empty path passes `all_of` but fails on its length of 0. The length is only computed once
    // all the vertices have proved drawable.
    return std::ranges::all_of(vertices_, drawable) && length() > kTolerance;
}

double BulgePath::length() const {
    if (segmentCount() == 0) return 0;
    // `distances_` stops at the last vertex, so a closed square of side 10 has 30 there and gets
    // its last 10 from the closing segment.
    return distances_.back() + (closed_ ? segment(vertices_.size() - 1).arc().length() : 0);
}

double BulgePath::signedArea() const {
    double area = 0;
    for (const PathSegment& piece : segments()) {
        // Measuring from the first vertex keeps the products small at large grid coordinates,
        // where differences of big numbers would lose digits.
        const Point2d origin = vertices_.front().position.plan();
        const Arc2d arc = piece.arc();
        // Each piece adds the triangle it forms with the origin and the area between its chord and
        // arc. An open path is measured as if a straight line closed it, because that line runs
        // through the origin and adds nothing.
        area += (arc.start - origin).cross(arc.end - origin) / 2 + arc.segmentArea();
    }
    return area;
}

Extents BulgePath::extents() const {
    Extents extents;
    for (const PathVertex& vertex : vertices_) extents.add(vertex.position);
    for (const PathSegment& piece : segments())
        if (piece.isArc()) addCompassPoints(extents, piece);
    return extents;
}

// Expects an index below `segmentCount()` and takes the fraction as it is, so callers clamp it
// first.
PathLocation BulgePath::locate(std::size_t index, double fraction) const {
    const PathSegment piece = segment(index);
    const Arc2d arc = piece.arc();
    return {index, fraction, distances_[index] + arc.length() * fraction, piece.pointAt(fraction),
            arc.tangentAt(fraction)};
}

std::optional<PathLocation> BulgePath::locationAt(double distance) const {
    if (segmentCount() == 0) return std::nullopt;
    const auto lastStart = distances_.begin() + static_cast<std::ptrdiff_t>(segmentCount());
    // Finds the last segment that starts at or before `distance`. With starts 0, 10 and 20, a
    // distance of 10 gives segment 1, so a vertex belongs to the segment that leaves it. Searching
    // from the second start gives segment 0 for negative distances, and those past the end get the
    // last segment.
    auto index =
        static_cast<std::size_t>(std::upper_bound(distances_.begin() + 1, lastStart, distance) - distances_.begin()) -
        1;
    // A repeated last vertex has no direction of its own.
    while (index > 0 && segment(index).arc().chord() == 0) --index;
    const double span = segment(index).arc().length();
    // Distances outside the path are clamped to its ends, and a segment without length gives its
    // start instead of a division by zero.
    return locate(index, span > 0 ? std::clamp((distance - distances_[index]) / span, 0.0, 1.0) : 0);
}

std::optional<PathLocation> BulgePath::closestTo(Point2d point) const {
    std::optional<PathLocation> best;
    double shortest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < segmentCount(); ++i) {
        const Arc2d arc = segment(i).arc();
        const double fraction = std::clamp(arc.fractionOf(point), 0.0, 1.0);
        const double gap = (arc.pointAt(fraction) - point).length();
        // Strictly less, so of equally near segments the first in path order wins, as at a shared
        // vertex.
        if (gap < shortest) {
            shortest = gap;
            best = locate(i, fraction);
        }
    }
    return best;
}

std::pair<BulgePath, BulgePath> BulgePath::splitAt(const PathLocation& location) const {
    // The location must come from this path as it is now, since its segment index is used
    // unchecked.
    const PathSegment cut = segment(location.segment);
    const double sweep = cut.arc().sweep();
    BulgePath before;
    for (std::size_t i = 0; i < location.segment; ++i) before.append(vertices_[i].position, vertices_[i].bulge);
    // At fraction 0 the cut point is the start of the segment, and adding both would leave a
    // segment of no length. The sweep is divided by the fraction, so each part stays on the
    // original circle.
    if (location.fraction > 0) before.append(cut.start, bulgeOfSweep(sweep * location.fraction));
    before.append(location.point);

    BulgePath after;
    if (location.fraction < 1) after.append(location.point, bulgeOfSweep(sweep * (1 - location.fraction)));
    for (std::size_t i = location.segment + 1; i < segmentCount(); ++i)
        after.append(vertices_[i].position, vertices_[i].bulge);
    // The loop adds only the vertices where segments begin. The end of the last one is still due,
    // which on a closed path is the first vertex again.
    after.append(segment(segmentCount() - 1).end);
    return {std::move(before), std::move(after)};
}

std::vector<Point3d> BulgePath::sample(double deviation) const {
    if (vertices_.empty()) return {};
    std::vector<Point3d> points{vertices_.front().position};
    for (const PathSegment& piece : segments()) {
        const int chords = piece.arc().chordsWithin(deviation);
        // Starts at 1 because the point at 0 is already there as the end of the previous piece. A
        // closed path therefore ends with its first point repeated.
        for (int i = 1; i <= chords; ++i) points.push_back(piece.pointAt(static_cast<double>(i) / chords));
    }
    return points;
}

std::vector<PathLocation> BulgePath::crossings(const Segment2d& line) const {
    std::vector<PathLocation> found;
    for (std::size_t i = 0; i < segmentCount(); ++i) {
        const Arc2d arc = segment(i).arc();
        // The line counts as endless: a crossing has to lie on the path's own segment, but may lie
        // beyond the ends of `line`.
        for (const Point2d point : intersectExtended(arc, {line.start, line.end}))
            if (const auto fraction = fractionWithin(arc, point)) found.push_back(locate(i, *fraction));
    }
    return ordered(std::move(found), *this);
}

// Unlike the overload for a line, this keeps a point only when it lies within both segments. The
// locations are measured along this path, not along `other`.
std::vector<PathLocation> BulgePath::crossings(const BulgePath& other) const {
    const std::vector<PathSegment> others = other.segments();
    std::vector<PathLocation> found;
    for (std::size_t i = 0; i < segmentCount(); ++i) {
        const Arc2d arc = segment(i).arc();
        for (const PathSegment& piece : others)
            for (const Point2d point : intersectExtended(arc, piece.arc()))
                if (const auto fraction = fractionWithin(arc, point); fraction && fractionWithin(piece.arc(), point))
                    found.push_back(locate(i, *fraction));
    }
    // A crossing at a shared vertex is found once for each adjoining segment, on either path, so
    // the raw list can hold repeats.
    return ordered(std::move(found), *this);
}

}  // namespace qorv
