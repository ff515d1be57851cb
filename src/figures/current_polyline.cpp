/*
 * Holds the one polyline that is being entered, with its curve mode and the points collected for a
 * curve, in a static entry that the functions here share. Putting another polyline in its place
 * first commits a pending one: a new figure is saved in a transaction and cached, an existing one
 * is handed the polyline, and the id joins the committed list. The functions that add a leg by
 * angle or azimuth answer whether there is a polyline, not whether a leg was added.
 */
#include "figures/current_polyline.h"

#include <cmath>
#include <utility>
#include <vector>

#include "app/services.h"
#include "figures/curves.h"
#include "figures/prefix_defaults.h"
#include "figures/survey_points.h"
#include "network/network.h"
#include "project/project.h"
#include "project/project_collection.h"
#include "project/record_cache.h"
#include "project/storage_guard.h"
#include "project/util/angles.h"
#include "project/util/cogo.h"

namespace qorv {
namespace {

struct Entry {
    std::unique_ptr<svPLINE> polyline;
    CurveMode curveMode = CurveMode::None;
    std::vector<BoundPosition> curvePoints;
};

Entry& entry() {
    static Entry current;
    return current;
}

QorvSvFigure* findFigure(RecordId id) {
    QorvSvProject* project = QorvSvProjectCol::getCurrentProject();
    return project ? project->findFigureById(id) : nullptr;
}

bool saveAsNewFigure(QorvSvProject& project, svPLINE& polyline, FillElevations fill) {
    const auto figure = makeRef<QorvSvFigure>(&project);
    figure->setNetworkId(QorvSvNetwork::getCurrentNetworkId());
    figure->setPolyline(polyline);
    // The first step that fails ends the work, and its status is what transact receives.
    const QorvSvStatus status = project.transact([&] {
        if (const QorvSvStatus defaulted = figure->applyPrefixDefaults(); failed(defaulted)) return defaulted;
        const QorvSvStatus filled =
            fill == FillElevations::Yes ? figure->fillMissingElevations(ZeroIsUnset::Yes) : QorvSvStatus::Ok;
        return failed(filled) ? filled : figure->save(UpdateDrawing::No);
    });
    if (failed(status)) {
        QorvSv::printCommandLine(failedStatusMessage(status));
        return false;
    }
    // Brings back what the defaults and the save set. commitPolyline needs the figureId from here
    // to find the new figure.
    polyline = figure->polyline();
    project.getFigureCache().addObject(figure->getId(), figure);
    return true;
}

std::unique_ptr<svPLINE> readyToBuild(std::unique_ptr<svPLINE> polyline, svPLINE::BuildDirection direction) {
    if (polyline) polyline->setBuildDirection(direction);
    return polyline;
}

bool continueFigure(std::string_view name, svPLINE::BuildDirection direction) {
    // The figure to continue may be the very one that is being entered.
    setCurrentPolyline(nullptr);
    // Looked up only after the commit, so the clone contains the vertices just entered. When no
    // figure has the name, the entry stays empty.
    setCurrentPolyline(readyToBuild(findFigurePolylineByName(name), direction));
    return getCurrentPolyline() != nullptr;
}

bool addTurnedLeg(double deflection, double distance) {
    svPLINE* polyline = getCurrentPolyline();
    // A turn is measured from an earlier leg, which takes two vertices; with fewer, nothing is
    // added.
    if (polyline && polyline->vertexCount >= 2) polyline->addAngleDistance(deflection, distance);
    return polyline != nullptr;
}

/// False when the arc has no curvature.
bool addArc(svPLINE& polyline, const Arc2d& arc, PointNumber middlePoint, PointNumber endPoint) {
    if (arc.isStraight()) return false;
    auto record =
        arcBy3Points(arc.start, arc.centre(), arc.end, arc.isClockwise() ? Turn::Clockwise : Turn::CounterClockwise);
    if (!record) return false;
    // The angle between two radii loses digits on a flat arc.
    record->delta = std::abs(arc.sweep());
    polyline.addArc(*record, middlePoint, endPoint);
    return true;
}

// Takes two points for a tangent arc or three for an arc through the middle one. The first is
// already the polyline's last vertex.
void addCollectedCurve(svPLINE& polyline, const std::vector<BoundPosition>& points) {
    const Point2d start = points.front().position.plan();
    const BoundPosition& end = points.back();
    const bool threePoint = points.size() == 3;
    const auto arc = threePoint ? threePointArc(start, points[1].position.plan(), end.position.plan())
                                : tangentArc(start, valueOr(polyline.lastAzimuth, 0), end.position.plan());
    if (arc && addArc(polyline, *arc, threePoint ? points[1].number : 0, end.number)) return;
    // Points that make no arc, such as three in a line, are joined by straight legs. Index 0 is
    // left out because it is a vertex already.
    for (std::size_t i = 1; i < points.size(); ++i) polyline.addPoint(points[i].position, points[i].number);
}

/// Not finite when the elements make no curve.
double includedAngle(CurveElement element, double radius, double value) {
    // With a radius of 100, a length of 50 gives 0.5 and a chord of 100 gives 2 * asin(0.5), about
    // 1.047. A chord longer than twice the radius makes asin return NaN, which the caller tests
    // for.
    const double ratio = value / radius;
    switch (element) {
    case CurveElement::Delta: return value;
    case CurveElement::Length: return ratio;
    case CurveElement::HalfDelta: return 2 * value;
    case CurveElement::Tangent: return 2 * std::atan(ratio);
    case CurveElement::Chord: return 2 * std::asin(ratio / 2);
    case CurveElement::MiddleOrdinate: return 2 * std::acos(1 - ratio);
    case CurveElement::External: return 2 * std::acos(1 / (ratio + 1));
    }
    return 0;
}

}  // namespace

svPLINE* getCurrentPolyline() {
    return entry().polyline.get();
}

bool setCurrentPolyline(std::unique_ptr<svPLINE> polyline, FillElevations fill) {
    // Empties the whole entry, so a half-collected curve and its mode go too. The old polyline
    // lives on in `finished` until the function returns.
    const std::unique_ptr<svPLINE> finished = std::exchange(entry(), {}).polyline;
    // No polyline, or one that is not pending, counts as committed. The new polyline moves in
    // whatever the result.
    const bool committed = !finished || !finished->pending || commitPolyline(*finished, fill);
    entry().polyline = std::move(polyline);
    return committed;
}

void beginCurrentPolyline(std::string_view name) {
    setCurrentPolyline(svPLINE::create(name));
}

bool continueCurrentPolylineAtStart(std::string_view figureName) {
    return continueFigure(figureName, svPLINE::BuildDirection::AtStart);
}

bool continueCurrentPolylineAtEnd(std::string_view figureName) {
    return continueFigure(figureName, svPLINE::BuildDirection::AtEnd);
}

bool commitPolyline(svPLINE& polyline, FillElevations fill) {
    QorvSvProject* project = QorvSvProjectCol::getCurrentProject();
    if (!project || polyline.name.empty()) return false;
    // Done before the figure gets the polyline, so that it receives the vertices in forward order.
    if (!polyline.buildAtEnd) polyline.restoreForwardDirection();
    // Set ahead of the hand-over, so that what the figure receives is no longer pending.
    polyline.pending = false;
    polyline.committed = true;

    // Id 0 means that no figure has been saved for the polyline yet.
    const bool isNew = polyline.figureId == 0;
    if (isNew && !saveAsNewFigure(*project, polyline, fill)) return false;
    QorvSvFigure* figure = project->findFigureById(polyline.figureId);
    if (!figure) return false;
    // `fill` has no effect on this path; missing elevations are filled for a new figure only.
    if (!isNew) figure->setPolyline(polyline);
    getCommittedFigureIds().addUnique(figure->getId());
    return true;
}

QorvSvIdList& getCommittedFigureIds() {
    static QorvSvIdList ids;
    return ids;
}

bool addCurrentPolylineNE(double northing, double easting) {
    svPLINE* polyline = getCurrentPolyline();
    // A point takes x first, so the easting goes before the northing.
    if (polyline) polyline->addPoint2d({easting, northing}, 0);
    return polyline != nullptr;
}

bool addCurrentPolylineAzimuthDistance(double azimuth, double distance) {
    svPLINE* polyline = getCurrentPolyline();
    if (polyline && polyline->vertexCount > 0) polyline->addAzimuthDistance(azimuth, distance);
    return polyline != nullptr;
}

bool addCurrentPolylineAngleDistance(double angle, double distance) {
    // The angle is measured from the line back to the previous vertex and the deflection from the
    // leg's extension, half a turn apart. An angle of pi therefore goes straight on.
    return addTurnedLeg(angle + kPi, distance);
}

bool addCurrentPolylineOffset(double distance) {
    return addTurnedLeg(kHalfPi, distance);
}

bool setCurrentPolylineCurveMode(CurveMode mode) {
    if (!getCurrentPolyline()) return false;
    entry().curveMode = mode;
    // Points gathered under the former mode would otherwise count towards the new curve.
    entry().curvePoints.clear();
    return true;
}

bool addCurrentPolylinePoint(Point2d position, PointNumber number) {
    constexpr double kSamePoint = 1e-9;
    auto& [polyline, mode, curvePoints] = entry();
    if (!polyline) return false;

    const Vector2d step = position - polyline->lastPoint;
    // Without a vertex, lastPoint says nothing about the polyline, so the count is tested first.
    const bool alreadyThere =
        polyline->vertexCount > 0 && std::abs(step.x) < kSamePoint && std::abs(step.y) < kSamePoint;
    // Outside a curve each point becomes a vertex at once. Within one, only the first does, unless
    // the polyline already ends there; the others wait in curvePoints.
    if (mode == CurveMode::None || (curvePoints.empty() && !alreadyThere)) polyline->addPoint2d(position, number);
    if (mode == CurveMode::None) return true;

    curvePoints.push_back({point2dTo3dNoElevation(position), number});
    // The start counts: in ThreePoint mode A and B are only collected, and C completes the arc
    // from A through B.
    if (curvePoints.size() < (mode == CurveMode::ThreePoint ? 3U : 2U)) return true;
    addCollectedCurve(*polyline, curvePoints);
    // Back to single points, with curvePoints emptied for the next curve.
    return setCurrentPolylineCurveMode(CurveMode::None);
}

bool addCurrentPolylineCurve(CurveElement element, double radius, double value) {
    svPLINE* polyline = getCurrentPolyline();
    if (!polyline) return false;
    // No leg exists to be tangent to, so nothing is added and the answer is still true.
    if (polyline->vertexCount < 2) return true;
    const double given = std::abs(includedAngle(element, radius, value));
    // The radius needs its own test because Delta and HalfDelta do not use it in includedAngle.
    if (radius == 0 || !std::isfinite(radius) || !std::isfinite(given)) return false;

    polyline->lastAzimuth = valueOr(polyline->lastAzimuth, 0);
    // The sign of the radius chooses the side: a positive one increases the azimuth.
    const double turn = std::copysign(normalizeAngle(given), radius);
    const Point2d start = polyline->lastPoint;
    // The chord runs at the azimuth plus half the turn. A radius of 100 and a turn of pi/2 give a
    // length of 200 * sin(pi/4), about 141.4. For a negative radius the sine is negative too, so
    // the length stays positive.
    const Point2d end = pointAlongAzimuth(start, polyline->lastAzimuth + turn / 2, 2 * radius * std::sin(turn / 2));
    // Azimuths grow clockwise while a positive bulge turns counter-clockwise, hence the minus
    // sign.
    addArc(*polyline, {start, end, bulgeOfSweep(-turn)}, 0, 0);
    return true;
}

bool appendCurrentPolylineRecord(double bulge, const SvPlineVertexRecord& record, svPLINE::BuildDirection direction) {
    svPLINE* polyline = getCurrentPolyline();
    if (polyline) polyline->appendVertexRecord(bulge, record, direction);
    return polyline != nullptr;
}

bool removeCurrentPolylineVertex(std::int32_t position) {
    svPLINE* polyline = getCurrentPolyline();
    // Asks for three vertices so that at least two remain.
    return polyline && polyline->vertexCount >= 3 && cListRemoveAt(polyline->vertices, position);
}

bool removeCurrentPolylineClosingVertex() {
    const svPLINE* polyline = getCurrentPolyline();
    if (!polyline) return false;
    // Positions count from 1, so the end being built is the last vertex, number size(), or the
    // first, number 1.
    const auto buildingEnd = polyline->buildAtEnd ? static_cast<std::int32_t>(polyline->vertices.size()) : 1;
    // The vertex goes first and the figure is looked up afterwards, so false can also mean that it
    // was removed from a polyline without a stored figure.
    return removeCurrentPolylineVertex(buildingEnd) && findFigure(polyline->figureId);
}

void applyPolylineLayerDefault(svPLINE& polyline) {
    const auto defaults = polyline.name.empty() ? FigureDefaults() : figureDefaultsFor(polyline.name);
    // Layer 0 serves an unnamed polyline, a name without defaults and a prefix database that was
    // not opened.
    polyline.layer = defaults && defaults->prefixDatabaseOpened ? defaults->layer : "0";
}

// The caller owns the clone; its changes reach the figure through commitPolyline.
std::unique_ptr<svPLINE> copyFigurePolylineById(RecordId figureId) {
    QorvSvFigure* figure = findFigure(figureId);
    return figure ? figure->clonePolyline() : nullptr;
}

std::unique_ptr<svPLINE> findFigurePolylineByName(std::string_view figureName) {
    QorvSvProject* project = QorvSvProjectCol::getCurrentProject();
    QorvSvFigure* figure = project ? project->findFigureByName(figureName) : nullptr;
    // A figure with id 0 is passed over, because commitPolyline would take its polyline for a new
    // figure.
    return figure && figure->getId() != 0 ? figure->clonePolyline() : nullptr;
}

// Leaves the current entry alone, unlike continueCurrentPolylineAtStart, and gives null for an
// unknown id.
std::unique_ptr<svPLINE> continueFigurePolylineAtStart(RecordId figureId) {
    return readyToBuild(copyFigurePolylineById(figureId), svPLINE::BuildDirection::AtStart);
}

std::unique_ptr<svPLINE> continueFigurePolylineAtEnd(RecordId figureId) {
    return readyToBuild(copyFigurePolylineById(figureId), svPLINE::BuildDirection::AtEnd);
}

}  // namespace qorv
