/*
 * Grows a survey polyline vertex by vertex and keeps its running values (last point, azimuth,
 * distance and count) in step. addVertex() and addArc() build a record, link() places it at the
 * end or the front of the list, and advanceTo() moves the running values on. Azimuth and distance
 * are worked out before advanceTo(), which overwrites the point they are measured from. While a
 * multi-point curve of the same name is open, addVertex() hands the position to that curve, so the
 * count can exceed the number of vertices in the list.
 */
#include "figures/pline.h"

#include <cmath>

#include "base/text.h"
#include "figures/echo.h"
#include "figures/multi_point_curve.h"
#include "figures/survey_points.h"
#include "geometry/arc.h"
#include "project/util/angles.h"
#include "project/util/cogo.h"

namespace qorv {
namespace {

using enum FigureNodeCode;

/// Makes a record independent of the vertices before it.
void pinDown(SvPlineVertexRecord& record) {
    record.kind = record.point0 ? PT : NE;
    record.point1 = 0;
    record.double0 = record.position.x;
    record.double1 = record.position.y;
    record.double2 = record.double3 = 0;
}

// The kinds whose place depends on the azimuth at which the vertex before them was reached, so
// that they change when the order of travel does.
bool followsDirectionOfTravel(FigureNodeCode kind) {
    return kind == DD || kind == CRV_DELTA || kind == CRV_1PT || kind == CRV_DD || kind == CRV_DD_BULB;
}

// The order of the tests matters. The state of a multi-point curve overrides the numbers, and an
// end point of 0 gives CRV_DELTA even when a second point is known. kArcByChord also comes out as
// CRV_DELTA, which addArc() then turns into a chord kind.
FigureNodeCode arcKind(svPLINE::MultiCurveState state, PointNumber secondPoint, PointNumber endPoint) {
    if (state == svPLINE::MultiCurveState::FitPoint) return CRV_MULTI;
    if (state == svPLINE::MultiCurveState::Joint) return CRV_MULTI_EXTRA;
    if (endPoint == kUnnumberedArcPoint || secondPoint == kUnnumberedArcPoint) return CRV_3PT;
    if (endPoint == 0 || endPoint == kArcByChord) return CRV_DELTA;
    return secondPoint ? CRV_3PT : CRV_1PT;
}

}  // namespace

double endTangentAzimuth(Point2d from, Point2d to, double bulge, bool reversed) {
    // The tangent at the end differs from the chord by half the sweep. For a chord due east (90°)
    // and a bulge of 0.4142, a quarter circle, the result is 45° with `reversed` and 135° without.
    const double halfSweep = Arc2d{from, to, bulge}.sweep() / 2;
    return normalizeAngle(azimuthBetweenPoints(from, to) + (reversed ? -halfSweep : halfSweep));
}

const std::shared_ptr<PolylineRegistration::Addresses>& PolylineRegistration::liveAddresses() {
    static const auto addresses = std::make_shared<Addresses>();
    return addresses;
}

svPLINE::svPLINE(std::string_view figureName) : name(toUpper(figureName)) {}

std::unique_ptr<svPLINE> svPLINE::create(std::string_view figureName) {
    return std::make_unique<svPLINE>(figureName);
}

bool svPLINE::isRegistered(const svPLINE* polyline) {
    // The pointer is only looked up, never read through, so it may belong to an object that is
    // gone.
    return liveAddresses()->contains(polyline);
}

void svPLINE::copyFrom(const svPLINE* other) {
    *this = other ? *other : svPLINE();
}

void svPLINE::addVertex(double a, double b, double z, PointNumber number, FigureNodeCode kind) {
    // A vertex on a point needs a number; without one it is kept by its coordinates.
    if (kind == PT && number == 0) kind = NE;
    if (kind == DD && isUnset(lastAzimuth)) lastAzimuth = 0;
    // For DD the angle is added to the last azimuth: after a leg at 90°, an angle of 45° and a
    // distance of 10 lead 10 m along 135°.
    const Point2d position =
        kind == ZD || kind == DD ? pointAlongAzimuth(lastPoint, kind == DD ? lastAzimuth + a : a, b) : Point2d{a, b};

    // A curve that is committing adds its own vertices through here, and those must reach the
    // list.
    if (QorvSvMpcData* curve = getMpcDataArray().findByName(name); curve && !curve->isCommitting()) {
        curve->addPoint(position, number);
    } else {
        if (number != 0 && isUnset(z)) z = SurveyPoints().position(number).value_or(kNullPoint3d).z;
        // The values as entered are stored beside the position, so that the leg can be recomputed
        // from its angle and distance.
        link(0, {.position = atElevation(position, z),
                 .double0 = a,
                 .double1 = b,
                 .kind = kind,
                 .point0 = kind == PT ? number : 0});
    }

    // The count is tested, not the list, because vertices gathered by a curve also make legs. A
    // repeated position has no direction, so the last azimuth and distance stay.
    if (vertexCount != 0 && position != lastPoint) {
        lastAzimuth = azimuthBetweenPoints(lastPoint, position);
        lastDistance = distanceBetweenPoints(lastPoint, position);
    }
    advanceTo(position);
    printCurrentPolylineEcho();
}

void svPLINE::addVertex2d(double a, double b, PointNumber number, FigureNodeCode kind) {
    addVertex(a, b, kSvUnsetValue, number, kind);
}

void svPLINE::addPoint(Point3d position, PointNumber number) {
    addVertex(position.x, position.y, position.z, number, PT);
}

void svPLINE::addPoint2d(Point2d position, PointNumber number) {
    addPoint(point2dTo3dNoElevation(position), number);
}

void svPLINE::addAzimuthDistance(double azimuth, double distance) {
    addVertex2d(azimuth, distance, 0, ZD);
}

void svPLINE::addAngleDistance(double angle, double distance) {
    addVertex2d(angle, distance, 0, DD);
}

void svPLINE::addArc(const SvArc& arc, PointNumber secondPoint, PointNumber endPoint, PointNumber fallbackEndPoint) {
    if (vertexCount != 0) {
        const bool numbered = endPoint != 0 && endPoint != kArcByChord && endPoint != kUnnumberedArcPoint;
        SvPlineVertexRecord record{.position = atElevation(arc.end, arc.endZ),
                                   .kind = arcKind(multiCurveState, secondPoint, endPoint),
                                   .point0 = numbered ? endPoint : fallbackEndPoint,
                                   .point1 = secondPoint == kUnnumberedArcPoint ? 0 : secondPoint};
        // Such an arc is kept by the azimuth and length of its chord, its radius and its angle.
        // lastPoint is still the start of the arc here.
        if (record.kind == CRV_DELTA) {
            record.double0 = azimuthBetweenPoints(lastPoint, arc.end);
            record.double1 = distanceBetweenPoints(lastPoint, arc.end);
            record.double2 = arc.radius;
            record.double3 = std::abs(arc.delta);
            // A half circle is a minor arc, even when rounding has taken its angle a hair beyond.
            if (endPoint == kArcByChord) record.kind = record.double3 > kPi + kTolerance ? CRV_ZD_BULB : CRV_ZD;
        }
        link(arc.bulge(), record);
        lastAzimuth = arc.endAzimuth();
        lastDistance = arc.length;
    }
    // On an empty polyline no record is made, and the end of the arc becomes the first point.
    advanceTo(arc.end);
}

void svPLINE::addArcByBulge(double radius, double bulge, Point2d centre, Point3d end, PointNumber secondPoint,
                            PointNumber endPoint, PointNumber fallbackEndPoint) {
    // A positive bulge, counter-clockwise, is expressed by a negative radius. With radius 10 and
    // bulge 1 the radius becomes -10, the angle pi and the length about -31.4.
    SvArc arc{.centre = centre, .end = end.plan(), .radius = bulge > 0 ? -radius : radius, .endZ = end.z};
    arc.delta = 4 * std::atan(std::abs(bulge));
    arc.length = arc.delta * arc.radius;
    addArc(arc, secondPoint, endPoint ? endPoint : kArcByChord, fallbackEndPoint);
}

void svPLINE::appendVertexRecord(double bulge, SvPlineVertexRecord record, BuildDirection direction) {
    if (direction == BuildDirection::AtEnd) {
        // The bulge of a segment is stored on the vertex where it starts in list order, here the
        // vertex that was last until now. The first vertex has no segment before it, and the bulge
        // is dropped.
        if (!vertices.empty()) vertices.back().bulge = bulge;
        vertices.push_back(record);
    } else {
        // At the front the new record itself starts the segment, which was travelled against list
        // order, so the sense turns round: 0.5 is stored as -0.5. The test for 0 avoids a negative
        // zero.
        record.bulge = bulge == 0 ? 0 : -bulge;
        vertices.push_front(record);
    }
}

void svPLINE::addCurveMember(double bulge, const SvPlineVertexRecord& record) {
    // Members go on at the end of the list whatever buildAtEnd says.
    appendVertexRecord(bulge, record);
    if (vertexCount != 0 && record.plan() != lastPoint) {
        lastAzimuth = endTangentAzimuth(lastPoint, record.plan(), bulge);
        lastDistance = Arc2d{lastPoint, record.plan(), bulge}.length();
    }
    advanceTo(record.plan());
}

void svPLINE::link(double bulge, SvPlineVertexRecord record) {
    if (buildAtEnd) return appendVertexRecord(bulge, record);

    // Legs and curves are recomputed in list order. One that was entered backwards would then lead elsewhere, and so
    // would the old first segment if it relied on the azimuth at which the figure started.
    pinDown(record);
    // Index 1 is the end of the old first segment only until the new record is pushed to the
    // front, so this comes before the append.
    if (vertices.size() > 1 && followsDirectionOfTravel(vertices[1].kind)) pinDown(vertices[1]);
    appendVertexRecord(bulge, record, BuildDirection::AtStart);
}

void svPLINE::advanceTo(Point2d position) {
    pending = true;
    if (++vertexCount == 1) firstPoint = position;
    lastPoint = position;
}

bool svPLINE::setBuildDirection(BuildDirection direction) {
    buildAtEnd = direction == BuildDirection::AtEnd;
    // With a single vertex there is no segment to derive a direction from, and the running values
    // stay as they were.
    if (vertices.size() < 2) return !vertices.empty();

    // The neighbour of the last vertex, from which the final segment is travelled.
    const SvPlineVertexRecord& before = buildAtEnd ? vertices[vertices.size() - 2] : vertices[1];
    firstPoint = (buildAtEnd ? vertices.front() : vertices.back()).plan();
    lastPoint = (buildAtEnd ? vertices.back() : vertices.front()).plan();
    // At the front that segment's bulge sits on the front vertex and is travelled backwards;
    // passing buildAtEnd as `reversed` accounts for the sign. lastDistance and vertexCount are not
    // derived here.
    lastAzimuth =
        endTangentAzimuth(before.plan(), lastPoint, (buildAtEnd ? before : vertices.front()).bulge, buildAtEnd);
    return true;
}

void svPLINE::restoreForwardDirection() {
    setBuildDirection(BuildDirection::AtEnd);
    pending = true;
}

}  // namespace qorv
