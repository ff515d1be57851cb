#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "figures/figure.h"
#include "figures/pline.h"

// Enters a figure of the current project the way a surveyor does, leg by leg, into one module-wide current polyline.
// What needs that polyline answers false without one. Lengths are metres and angles radians.
//
// A polyline is finished when another takes its place: it is then committed if vertices were added. That saves a new
// figure. A continued figure only changes in memory, until `QorvSvProject::saveModifiedFigures`.

namespace qorv {

enum class FillElevations { No, Yes };

svPLINE* getCurrentPolyline();
/// Finishes the current polyline and makes `polyline`, which may be null, the current one. False when the commit
/// failed.
bool setCurrentPolyline(std::unique_ptr<svPLINE> polyline, FillElevations fill = FillElevations::Yes);
void beginCurrentPolyline(std::string_view name);
/// False, and no polyline is current, when there is no such figure.
bool continueCurrentPolylineAtStart(std::string_view figureName);
bool continueCurrentPolylineAtEnd(std::string_view figureName);

/// Makes `polyline` a new figure, or hands it to the figure that it continues. A failed save is told on the command
/// line.
bool commitPolyline(svPLINE& polyline, FillElevations fill);
/// Of all figures committed so far.
QorvSvIdList& getCommittedFigureIds();

bool addCurrentPolylineNE(double northing, double easting);
/// Does nothing before the first vertex.
bool addCurrentPolylineAzimuthDistance(double azimuth, double distance);
/// These two do nothing before the first leg. `angle` is turned clockwise from the backsight, so pi is straight on; an
/// offset is a right angle to the right.
bool addCurrentPolylineAngleDistance(double angle, double distance);
bool addCurrentPolylineOffset(double distance);

/// What the next points of `addCurrentPolylinePoint` stand for.
enum class CurveMode : std::int16_t {
    None = 0,
    ThreePoint = 1,  ///< The start, a middle point and the end of a curve.
    Tangent = 2,     ///< The start and the end of a curve that is tangent to the leg before.
};
bool setCurrentPolylineCurveMode(CurveMode mode);
/// Points that make no curve are joined straight. After a curve the mode is `None` again.
bool addCurrentPolylinePoint(Point2d position, PointNumber number);

/// The element that gives a curve its size.
enum class CurveElement : std::int32_t {
    Delta = 325,
    Length = 326,
    HalfDelta = 327,
    Tangent = 328,
    Chord = 329,
    MiddleOrdinate = 334,
    External = 335,
};
/// A curve tangent to the last leg, to the right for a positive radius; nothing before the first leg. A middle ordinate
/// or an external distance has the sign of the radius. False when no curve has these elements.
bool addCurrentPolylineCurve(CurveElement element, double radius, double value);

bool appendCurrentPolylineRecord(double bulge, const SvPlineVertexRecord& record, svPLINE::BuildDirection direction);
/// These two need three vertices and leave the running values as they are. Positions count from 1.
bool removeCurrentPolylineVertex(std::int32_t position);
/// Removes the vertex at the building end; true when the polyline also belongs to a stored figure.
bool removeCurrentPolylineClosingVertex();

/// Sets the layer that the polyline's name calls for; "0" when there is no prefix database.
void applyPolylineLayerDefault(svPLINE& polyline);

/// Copies of a figure's polyline, the last two ready to be built on. Null when there is no such figure.
std::unique_ptr<svPLINE> copyFigurePolylineById(RecordId figureId);
std::unique_ptr<svPLINE> findFigurePolylineByName(std::string_view figureName);
std::unique_ptr<svPLINE> continueFigurePolylineAtStart(RecordId figureId);
std::unique_ptr<svPLINE> continueFigurePolylineAtEnd(RecordId figureId);

}  // namespace qorv
