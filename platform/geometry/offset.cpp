#include "geometry/offset.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qorv {
namespace {

/// Ends this close already meet, as they do where the path is tangent.
constexpr double kJoinTolerance = 1e-6;
/// Distances that differ by less are equal: rounding of grid coordinates lies well below.
constexpr double kTieTolerance = 1e-6;

/// One segment moved sideways, and the ends to which its neighbours cut or extend it.
struct Piece {
    Arc2d curve;
    Point3d start;
    Point3d end;

    double remainingFraction() const { return curve.fractionOf(end.plan()) - curve.fractionOf(start.plan()); }
};

std::vector<Piece> shiftedPieces(const BulgePath& path, double distance) {
    std::vector<Piece> pieces;
    for (const PathSegment& segment : path.segments()) {
        const Arc2d arc = segment.arc();
        const bool passesCentre =
            segment.isArc() && arc.radius() + (arc.isClockwise() ? -distance : distance) <= kJoinTolerance;
        if (arc.chord() <= kJoinTolerance || passesCentre) continue;
        pieces.push_back({{arc.start - arc.tangentAt(0).perpendicular() * distance,
                           arc.end - arc.tangentAt(1).perpendicular() * distance, arc.bulge},
                          segment.start,
                          segment.end});
    }
    return pieces;
}

/// Of the places where two pieces meet, the one nearer to their ends. Where the path turns back on itself the two lie
/// equally near, and rounding must not choose, or the parallel would change when the path is turned: the place nearer
/// to the middles of both pieces is taken then, which cuts them short rather than looping round the cusp.
std::optional<Point2d> meetingPoint(const Arc2d& first, const Arc2d& second) {
    if ((second.start - first.end).length() <= kJoinTolerance) return first.end;
    const std::vector<Point2d> points = intersectExtended(first, second);
    if (points.empty()) return std::nullopt;
    const auto toEnds = [&](Point2d p) { return (p - first.end).length() + (p - second.start).length(); };
    const auto toMiddles = [&](Point2d p) {
        return p.distanceTo(first.pointAt(0.5)) + p.distanceTo(second.pointAt(0.5));
    };
    Point2d best = points.front();
    for (const Point2d p : points) {
        const double nearer = toEnds(best) - toEnds(p);
        if (nearer > kTieTolerance || (nearer >= -kTieTolerance && toMiddles(p) < toMiddles(best))) best = p;
    }
    return best;
}

void joinNeighbours(std::vector<Piece>& pieces, bool ring) {
    for (Piece& piece : pieces) {
        piece.start = atElevation(piece.curve.start, piece.start.z);
        piece.end = atElevation(piece.curve.end, piece.end.z);
    }
    for (std::size_t i = 0; i + (ring ? 0 : 1) < pieces.size(); ++i) {
        Piece& first = pieces[i];
        Piece& second = pieces[(i + 1) % pieces.size()];
        if (const auto point = meetingPoint(first.curve, second.curve)) {
            first.end = atElevation(*point, first.end.z);
            second.start = atElevation(*point, second.start.z);
        }
    }
}

BulgePath chain(const std::vector<Piece>& pieces, bool ring, bool closed) {
    BulgePath path;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        path.append(piece.start, bulgeOfSweep(piece.curve.sweep() * piece.remainingFraction()));
        const bool last = i + 1 == pieces.size();
        if ((last && !closed) || piece.end.plan() != pieces[(i + 1) % pieces.size()].start.plan())
            path.append(piece.end);
    }
    if (ring && !closed && path.vertices().back().position.plan() != pieces.front().start.plan())
        path.append(pieces.front().start);
    path.setClosed(closed);
    return path;
}

}  // namespace

std::optional<BulgePath> offsetPath(const BulgePath& path, double distance) {
    if (!path.isValid() || !std::isfinite(distance)) return std::nullopt;
    const Vector2d gap = path.vertices().back().position.plan() - path.vertices().front().position.plan();
    const bool ring = path.isClosed() || gap.length() <= kJoinTolerance;

    std::vector<Piece> pieces = shiftedPieces(path, distance);
    while (pieces.size() >= (ring ? 2 : 1)) {
        joinNeighbours(pieces, ring);
        const auto swallowed = std::ranges::min_element(pieces, {}, &Piece::remainingFraction);
        if (swallowed->remainingFraction() * swallowed->curve.length() > kJoinTolerance) break;
        pieces.erase(swallowed);
    }
    const auto straight = [](const Piece& piece) { return piece.curve.isStraight(); };
    const std::size_t fewest = !ring ? 1 : std::ranges::all_of(pieces, straight) ? 3 : 2;
    if (pieces.size() < fewest) return std::nullopt;
    return chain(pieces, ring, path.isClosed());
}

}  // namespace qorv
