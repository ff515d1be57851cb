#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "geometry/arc.h"
#include "geometry/extents.h"
#include "geometry/line.h"
#include "geometry/point.h"

namespace qorv {

class Matrix3d;

struct PathVertex {
    Point3d position;
    double bulge = 0;  ///< Of the segment that leaves this vertex; see `Arc2d`.

    bool operator==(const PathVertex&) const = default;
};

/// One line or arc of a path. Its elevation changes evenly with the distance in plan.
struct PathSegment {
    Point3d start;
    Point3d end;
    double bulge = 0;

    Arc2d arc() const { return {start.plan(), end.plan(), bulge}; }
    bool isArc() const { return !arc().isStraight(); }
    Point3d pointAt(double fraction) const;
};

/// A place on a path.
struct PathLocation {
    std::size_t segment = 0;
    double fraction = 0;  ///< Along that segment.
    double distance = 0;  ///< In plan, from the first vertex.
    Point3d point;
    Vector2d tangent;  ///< The unit direction of travel in plan.
};

/// A chain of lines and circular arcs with an elevation at each vertex: the shape of every polyline and feature line.
/// Lengths, distances and nearness are measured in plan. A closed path has a segment from its last vertex to its first.
class BulgePath {
public:
    BulgePath() = default;
    explicit BulgePath(std::vector<PathVertex> vertices, bool closed = false);

    const std::vector<PathVertex>& vertices() const { return vertices_; }
    bool isEmpty() const { return vertices_.empty(); }
    bool isClosed() const { return closed_; }
    void setClosed(bool closed) { closed_ = closed; }
    void append(Point3d position, double bulge = 0);
    std::vector<Point3d> points() const;
    /// Moves the vertices and keeps their bulges; the path grows or shrinks to the number of points.
    void setPoints(const std::vector<Point3d>& points);
    /// Arcs keep their included angle, so the matrix should scale the plan uniformly.
    void transformBy(const Matrix3d& matrix);

    std::size_t segmentCount() const;
    /// `index` is below `segmentCount()`.
    PathSegment segment(std::size_t index) const;
    std::vector<PathSegment> segments() const;

    /// False with fewer than two distinct vertices, or a coordinate or bulge that cannot be drawn.
    bool isValid() const;
    double length() const;
    double distanceAtVertex(std::size_t index) const { return distances_[index]; }
    /// The area enclosed when the ends are joined, positive counter-clockwise.
    double signedArea() const;
    /// Includes the parts of arcs that reach beyond their ends.
    Extents extents() const;

    /// Distances outside the path give its nearer end. Empty without a segment. Takes logarithmic time.
    std::optional<PathLocation> locationAt(double distance) const;
    /// The first of the places nearest to `point`. Empty without a segment.
    std::optional<PathLocation> closestTo(Point2d point) const;
    /// The open paths before and after a place on this one.
    std::pair<BulgePath, BulgePath> splitAt(const PathLocation& location) const;
    /// The vertices and, on arcs, enough points between them to stay within `deviation`. A closed path ends at its
    /// start.
    std::vector<Point3d> sample(double deviation) const;

    /// Where the path meets the endless line through `line`, in path order. Segments along the line give nothing.
    std::vector<PathLocation> crossings(const Segment2d& line) const;
    /// Where the path meets another, in this path's order and at this path's elevations.
    std::vector<PathLocation> crossings(const BulgePath& other) const;

    bool operator==(const BulgePath&) const = default;

private:
    PathLocation locate(std::size_t index, double fraction) const;
    void measure();

    std::vector<PathVertex> vertices_;
    std::vector<double> distances_;
    bool closed_ = false;
};

}  // namespace qorv
