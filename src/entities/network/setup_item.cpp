/*
 * Fills one instrument setup of a network snapshot and answers the listing, extents and object
 * snap requests for it. A setup stores only snapshot ids; the points themselves live in the
 * geometry, which every method therefore takes as an argument and looks them up in. The setup's
 * own id must be set before points are added, because it is passed along with each of them.
 */
#include <algorithm>

#include <fmt/printf.h>

#include "base/messages.h"
#include "entities/network/geometry.h"
#include "points/point.h"
#include "texts/network_entity.h"

namespace qorv {
namespace {

using Kind = SvNetworkGsMarkerKind;

void listRow(const QorvDbSvCoordinate* coordinate) {
    if (!coordinate) return;
    // A zero number, or one with the name key bit set, is not a plain point number, so its column
    // stays blank but keeps its width.
    const bool hasNumber = coordinate->number != 0 && (coordinate->number & kPointNameKeyBit) == 0;
    const Point3d position = coordinate->position;
    std::string row =
        fmt::sprintf("%8s %10.3f %10.3f", hasNumber ? std::to_string(coordinate->number) : "", position.x, position.y);
    if (isSet(position.z)) row += fmt::sprintf(" %10.3f", position.z);
    writeCommandLine(row + '\n');
}

/// The point of `line` that lies nearest to the pick point as the viewer sees them.
Point3d nearestInView(const Segment3d& line, const OsnapQuery& query) {
    const Plane screen{query.pickPoint, query.viewDirection};
    // Only the fraction is measured on the projected line. It is then applied to the real one, so
    // the result lies on the line in space, and clamping keeps it between the ends.
    const Segment3d seen{screen.project(line.start), screen.project(line.end)};
    return line.pointAt(std::clamp(seen.fractionOf(query.pickPoint), 0.0, 1.0));
}

enum class LineStart { Included, Excluded };

void snapSegment(const Segment3d& line, LineStart start, const OsnapQuery& query, std::vector<Point3d>& points) {
    switch (query.mode) {
    case OsnapMode::End:
        if (start == LineStart::Included) points.push_back(line.start);
        return points.push_back(line.end);
    case OsnapMode::Middle: return points.push_back(line.pointAt(0.5));
    // Not clamped, so the foot of the perpendicular may fall beyond either end of the line.
    case OsnapMode::Perpendicular: return points.push_back(line.pointAt(line.fractionOf(query.lastPoint)));
    case OsnapMode::Nearest: return points.push_back(nearestInView(line, query));
    default: return;
    }
}

}  // namespace

void QorvDbSvSetup::setStation(QorvDbSvNetworkGeometry& geometry, const NetworkPoint& point) {
    // A point of no known class leaves the station as it was, whereas setBacksight clears its id
    // in that case.
    const PointClass known = geometry.extendedData.classOf(point.number);
    if (known != PointClass::None) stationId = geometry.addPoint(id, Kind::Station, point, known);
}

void QorvDbSvSetup::setBacksight(QorvDbSvNetworkGeometry& geometry, const NetworkPoint& point) {
    PointClass known = geometry.extendedData.classOf(point.number);
    // A backsight shot to a point without a class is still kept, as unplaced, so that its
    // direction is not lost.
    if (known == PointClass::None && point.type == SvAuxCode::Backsight) known = PointClass::Unplaced;
    backsightId = known == PointClass::None ? kNoSnapshotId : geometry.addPoint(id, Kind::Backsight, point, known);
}

void QorvDbSvSetup::addObservedPoint(QorvDbSvNetworkGeometry& geometry, const NetworkPoint& point) {
    const PointClass pointClass = point.type == SvAuxCode::Backsight ? PointClass::Unplaced : PointClass::Sideshot;
    const SnapshotId added = geometry.addPoint(id, Kind::ObservedPoint, point, pointClass);
    // Points that the geometry did not add are left out, so the list holds no empty ids from here.
    if (added != kNoSnapshotId) observedIds.push_back(added);
}

void QorvDbSvSetup::list(const QorvDbSvNetworkGeometry& geometry) const {
    writeCommandLine(loadText(Text::ListStation));
    listRow(geometry.coordinateAt(stationId));
    writeCommandLine(loadText(Text::ListBacksight));
    listRow(geometry.coordinateAt(backsightId));
    writeCommandLine(loadText(Text::ListObservedPoints));
    for (const SnapshotId observed : observedIds) listRow(geometry.coordinateAt(observed));
}

void QorvDbSvSetup::addToExtents(const QorvDbSvNetworkGeometry& geometry, Extents& extents) const {
    const auto add = [&](SnapshotId point) {
        // Ids without a coordinate are passed over, and display positions are used so that the
        // extents match what is drawn.
        if (const QorvDbSvCoordinate* at = geometry.coordinateAt(point)) extents.add(at->getDisplayPosition());
    };
    add(stationId);
    add(backsightId);
    std::ranges::for_each(observedIds, add);
}

void QorvDbSvSetup::getOsnapPoints(const QorvDbSvNetworkGeometry& geometry, const OsnapQuery& query,
                                   std::vector<Point3d>& points) const {
    if (const auto line = geometry.lineBetween(stationId, backsightId)) {
        snapSegment(*line, LineStart::Included, query, points);
    }
    for (const SnapshotId observed : observedIds) {
        const auto line = geometry.lineBetween(stationId, observed);
        if (!line) return;
        // Leaving out the start avoids offering the station again for every shot: a backsight and
        // three observed points give five end points, not eight.
        snapSegment(*line, LineStart::Excluded, query, points);
    }
}

}  // namespace qorv
