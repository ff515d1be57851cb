#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "drawing/object_id.h"
#include "geometry/line.h"

// Picking an entity's pieces, snapping to them and crossing them.

namespace qorv {

class BulgePath;

/// The number under which an entity draws one selectable piece. 0 is none.
using GsMarker = std::uint64_t;
using ViewportId = std::uint64_t;
inline constexpr ViewportId kNoViewport = 0x7FFF'FFFF;

enum class SubentType { None = 0, Face = 1, Edge = 2, Vertex = 3, Projection = 4, Piece = 4096, Other = 4097 };

/// Names one piece of one entity.
struct SubentPath {
    ObjectId entity;
    SubentType type = SubentType::None;
    GsMarker index = 0;

    bool operator==(const SubentPath&) const = default;
};

enum class OsnapMode { End = 1, Middle = 2, Centre = 3, Node = 4, Quadrant = 5, Perpendicular = 8, Nearest = 10 };

struct OsnapQuery {
    OsnapMode mode = OsnapMode::End;
    GsMarker marker = 0;
    Point3d pickPoint = {};
    /// Where the user's previous input lies; a perpendicular is dropped from it.
    Point3d lastPoint = {};
    /// Points at the viewer.
    Vector3d viewDirection{0, 0, 1};
};

struct IntersectQuery {
    GsMarker ownMarker = 0;
    GsMarker otherMarker = 0;
    /// Crossings are found in plan. With a plane, they are then projected onto it.
    std::optional<Plane> projection = {};
};

/// The snap points of a chain of lines and arcs.
std::vector<Point3d> snapToPath(const BulgePath& path, const OsnapQuery& query);

}  // namespace qorv
