#pragma once

#include <cstdint>

#include "geometry/point.h"
#include "project/records.h"
#include "project/util/c_list.h"

namespace qorv {

/// How a vertex of a figure is defined, and so how it follows when survey points move. The numbers are stored.
///
/// "Previous" is the vertex before. A signed radius is positive for a curve to the right.
enum class FigureNodeCode : std::int32_t {
    None = 0,
    NE = 1,                ///< By its coordinates.
    PT = 2,                ///< At the point `point0`.
    ZD = 3,                ///< At the azimuth `double0` and the distance `double1` from the previous.
    DD = 4,                ///< The same, but `double0` is turned right from the direction of travel.
    CRV_DELTA = 5,         ///< A tangent curve of chord `double1`, signed radius `double2` and the previous bulge.
    CRV_3PT = 6,           ///< A curve over the point `point1` to the point `point0`.
    CRV_1PT = 7,           ///< A tangent curve to the point `point0`.
    CRV_DD = 8,            ///< A minor arc of signed radius `double2`, whose chord is given as for DD.
    CRV_ZD = 9,            ///< The same with a chord given as for ZD.
    CRV_PTS = 10,          ///< A curve about the point `point1` to the point `point0`; `double3` is its signed radius.
    CRV_DD_BULB = 11,      ///< The major arc of CRV_DD.
    CRV_ZD_BULB = 12,      ///< The major arc of CRV_ZD.
    CRV_MULTI = 13,        ///< A point that a multi-point curve passes through.
    CRV_MULTI_EXTRA = 14,  ///< A joint that the fit of such a curve added.
};
constexpr bool isKnownChoice(FigureNodeCode code) {
    return code >= FigureNodeCode::None && code <= FigureNodeCode::CRV_MULTI_EXTRA;
}

using SvPlineVertexKind = FigureNodeCode;

constexpr bool isMultiPointCurve(FigureNodeCode code) {
    return code == FigureNodeCode::CRV_MULTI || code == FigureNodeCode::CRV_MULTI_EXTRA;
}

/// Whether recomputing a figure puts a vertex of this code on its survey point `point0`, the figure's first vertex
/// (`first`) or another.
constexpr bool followsItsPoint(FigureNodeCode code, bool first) {
    using enum FigureNodeCode;
    if (code == PT || code == CRV_3PT) return true;
    return !first && (code == CRV_1PT || code == CRV_PTS || code == CRV_MULTI);
}

/// A segment whose bulge is no larger than this is taken as straight when a figure is built from other geometry.
inline constexpr double kStraightBulge = 1e-5;

constexpr bool isArcBulge(double bulge) {
    return bulge > kStraightBulge || bulge < -kStraightBulge;
}

/// A figure whose ends lie this close in plan is closed, whatever its flag says.
inline constexpr double kClosingDistance = 0.001;

/// One vertex of a survey polyline, and the content of one figure node.
struct SvPlineVertexRecord {
    Point3d position;  ///< z is unset without an elevation.
    double bulge = 0;  ///< Of the segment to the next vertex; positive counter-clockwise.
    double double0 = 0;
    double double1 = 0;
    double double2 = 0;
    double double3 = 0;  ///< On a first vertex, the azimuth at which the figure starts.
    FigureNodeCode kind = FigureNodeCode::None;
    PointNumber point0 = 0;
    PointNumber point1 = 0;
    /// The code flags and the flag word of the linework vertex that this one stands for.
    std::uint32_t codesEx = 0;
    std::uint32_t flagsEx = 0;

    Point2d plan() const { return position.plan(); }
    /// Keeps the elevation.
    void moveTo(Point2d point) { position = atElevation(point, position.z); }

    bool operator==(const SvPlineVertexRecord&) const = default;
};

using VertexList = SvCList<SvPlineVertexRecord>;

}  // namespace qorv
