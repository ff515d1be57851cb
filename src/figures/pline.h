#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "figures/vertex_record.h"
#include "geometry/point.h"
#include "project/records.h"
#include "project/util/segment_list.h"
#include "project/util/unset.h"

namespace qorv {

class BulgePath;
class Database;
struct SegmentRun;

/// In place of the end point of an arc: it has no survey point and is kept by its chord and radius.
inline constexpr PointNumber kArcByChord = 0xFFFFFFFF;
/// In place of either point of an arc: a three-point curve whose point has no number.
inline constexpr PointNumber kUnnumberedArcPoint = 0xFFFFFFFE;

/// Keeps the addresses of all objects of the classes derived from it.
class PolylineRegistration {
protected:
    PolylineRegistration() { live_->insert(this); }
    PolylineRegistration(const PolylineRegistration&) : PolylineRegistration() {}
    PolylineRegistration& operator=(const PolylineRegistration&) { return *this; }
    ~PolylineRegistration() { live_->erase(this); }

    using Addresses = std::unordered_set<const PolylineRegistration*>;
    static const std::shared_ptr<Addresses>& liveAddresses();

private:
    /// Shared, because a polyline may outlive the statics of this module.
    std::shared_ptr<Addresses> live_ = liveAddresses();
};

/// The survey polyline: the vertices of a figure, and the running values with which a surveyor enters it leg by leg.
///
/// It grows at its end or, when a figure is continued backwards, at its front. "Last" means the vertex entered last,
/// either way. Lengths are metres, azimuths radians.
class svPLINE : PolylineRegistration {
public:
    enum class BuildDirection { AtStart, AtEnd };
    /// Which member of a multi-point curve the arcs that are added end at.
    enum class MultiCurveState { None = 0, FitPoint = 1, Joint = 2 };

    svPLINE() = default;
    /// The name is put in upper case.
    explicit svPLINE(std::string_view figureName);
    static std::unique_ptr<svPLINE> create(std::string_view figureName);
    /// Tells a live polyline from a stale pointer.
    static bool isRegistered(const svPLINE* polyline);

    /// Null gives the state of a new polyline.
    void copyFrom(const svPLINE* other);

    /// A vertex of the kind NE or PT at (a, b), or of the kind ZD or DD at the angle a and the distance b. An unset
    /// elevation is taken from the point `number` of the current project. While a multi-point curve of this polyline's
    /// name is open, the vertex goes there and only the running values advance.
    void addVertex(double a, double b, double z, PointNumber number, FigureNodeCode kind);
    void addVertex2d(double a, double b, PointNumber number, FigureNodeCode kind);
    /// `number` is 0 for a vertex that belongs to no survey point.
    void addPoint(Point3d position, PointNumber number);
    void addPoint2d(Point2d position, PointNumber number);
    void addAzimuthDistance(double azimuth, double distance);
    /// `angle` is turned right from the last azimuth, or from north when there is none.
    void addAngleDistance(double angle, double distance);

    /// An arc from the last vertex. The numbers decide its kind: CRV_3PT with both, CRV_1PT with an end point alone,
    /// CRV_DELTA without one, CRV_ZD with `kArcByChord`. On an empty polyline it only sets the running values.
    void addArc(const SvArc& arc, PointNumber secondPoint, PointNumber endPoint, PointNumber fallbackEndPoint = 0);
    /// `radius` is a magnitude; the bulge gives the sense. Without an end point the arc is kept by its chord.
    void addArcByBulge(double radius, double bulge, Point2d centre, Point3d end, PointNumber secondPoint,
                       PointNumber endPoint, PointNumber fallbackEndPoint = 0);

    /// Links a finished record on by a segment of `bulge`, as seen travelling outwards. No running value changes.
    void appendVertexRecord(double bulge, SvPlineVertexRecord record, BuildDirection direction = BuildDirection::AtEnd);
    /// Appends a member of a multi-point curve and advances the running values to it.
    void addCurveMember(double bulge, const SvPlineVertexRecord& record);

    /// Chooses the end to build at and derives the running values for it. False without a vertex.
    bool setBuildDirection(BuildDirection direction);
    /// Makes a polyline that was built at its front run in list order again.
    void restoreForwardDirection();

    void loadFromSegmentList(const SvPlineSegmentList& list);
    /// Empty without a vertex, and when an arc cannot be built.
    std::optional<SvPlineSegmentList> toSegmentList() const;

    /// The vertices as they are, unset elevations included. It is closed when a closing segment is missing among them.
    BulgePath toPath() const;
    /// The shape to draw, in the coordinates of `drawing` when there is one: without repeated vertices, with the middle
    /// points of three-point curves, and with an elevation everywhere, from the points of `project` (the current one
    /// when null) or else carried along. It can be drawn when it `isValid`.
    BulgePath fillDrawingPolyline(QorvSvProject* project = nullptr, Database* drawing = nullptr) const;
    /// The multi-point curves on `drawn`, each as the run of the segments that its arcs are drawn as, in order along
    /// the path. Two curves that meet at a shot coded as the end of one stay apart. None when `drawn` is not the path
    /// that `fillDrawingPolyline` gives, as when the polyline was changed after it was drawn.
    std::vector<SegmentRun> multiPointCurveRuns(const BulgePath& drawn, QorvSvProject* project = nullptr,
                                                Database* drawing = nullptr) const;

    std::string name;
    std::string layer = "0";
    VertexList vertices;
    RecordId figureId = 0;

    Point2d firstPoint;
    Point2d lastPoint;
    double lastAzimuth = kSvUnsetValue;  ///< The direction of travel; unset until there is a leg.
    double lastDistance = 0;             ///< Negative after a counter-clockwise `addArcByBulge`.
    std::int32_t vertexCount = 0;        ///< Of the vertices entered, which need not all be in the list.
    MultiCurveState multiCurveState = MultiCurveState::None;

    bool closed = false;
    bool buildAtEnd = true;
    bool committed = false;
    bool pending = false;  ///< Vertices were added since the last commit.

private:
    /// With `segmentSources`, also gives for each vertex of the path the index of the vertex whose segment it leaves
    /// by.
    BulgePath fillDrawingPolyline(QorvSvProject* project, Database* drawing,
                                  std::vector<std::size_t>* segmentSources) const;
    void link(double bulge, SvPlineVertexRecord record);
    void advanceTo(Point2d position);
};

/// The azimuth of travel at `to`, coming from `from` along an arc. With `reversed` the bulge is a stored one, positive
/// counter-clockwise; without, it is positive clockwise, as is that of a segment travelled against its list order.
double endTangentAzimuth(Point2d from, Point2d to, double bulge, bool reversed = true);

}  // namespace qorv
