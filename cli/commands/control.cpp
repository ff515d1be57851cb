/*
 * Enters, lists and deletes what is known beforehand about a network: control points with their
 * coordinates, and directions between two points. Both are stored as observation records of the
 * network, told apart by how they are marked, and are found again through the network's two lists
 * of record ids. The commands that write look for an existing record first, so that repeating one
 * changes the record and does not add a second. After a change each of them reminds the user that
 * the network needs an update.
 */
#include "cli/commands/commands.h"
#include "cli/networks.h"
#include "cli/records.h"
#include "cli/session.h"
#include "network/observation.h"
#include "points/point.h"
#include "project/project.h"

namespace qorv::cli {
namespace {

// Adds a control point or changes the one with the same number. The command line has the northing
// first while the point is built easting first: "1 5000 1000 100" is point 1 with N 5000 and E
// 1000, so the position becomes (1000, 5000, 100).
void addControl(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.writableProjectWithDrawing();
    const CurrentNetwork network(project, arguments);
    const Units units = session.units();
    const std::string& label = arguments.text("NUMBER");
    // A label that is not a plainly typed number is left to the project's own way of reading
    // numbers. A result of 0 means that the label is no number, and it then serves as the point's
    // name.
    const PointNumber number = typedPointNumber(label).value_or(project.parsePointNumber(label));
    QorvSvPoint point(&project, number,
                      {units.length(arguments, "E"), units.length(arguments, "N"), units.length(arguments, "Z")},
                      trim(arguments.text("--description")));
    if (number == 0) point.setName(label);

    // 0 stands for no record. A point known by name alone has no number to look up, so it gets a
    // new record here.
    const RecordId known = number == 0 ? 0 : network->findPointCoordinateRecordId(number);
    const Ref<QorvSvObservation> record =
        known ? listedObservation(*network, known) : makeRef<QorvSvObservation>(network.get());
    // Sets the coordinates and the control mark in one go, on a fresh record as on a found one;
    // write must follow for the change to be kept.
    record->setKnownPoint(point, CoordinateKind::Control);
    check(record->write(), "record control point " + label);
    // Read back after the write, because the working point can differ from what was typed. The
    // comparison is in plan, so a difference in elevation alone gives no warning.
    if (!record->getWorkingPoint()->position().plan().isEqualTo(point.position().plan())) {
        session.console().warn("control points",
                               fmt::format("point {} belongs to another network and stays where it is; "
                                           "setups on it use those coordinates",
                                           label));
    }
    session.console().say("{} control point {}", known ? "Changed" : "Added", label);
    remindOfUpdate(session, *network);
}

// Finds the recorded direction by its two ends, or gives null. The order counts: a direction from
// 1 to 2 is not found when asking for 2 to 1. The first match in the network's list wins.
Ref<QorvSvObservation> lookUpDirection(QorvSvNetwork& network, PointNumber from, PointNumber to) {
    for (const RecordId id : network.getDirectionReferenceIds()) {
        Ref<QorvSvObservation> record = listedObservation(network, id);
        if (record->getStationPoint() == from && record->getPoint() == to) return record;
    }
    return nullptr;
}

// Records, changes or deletes one direction. Both ends are resolved and compared before the
// network is searched, so a direction from a point to itself is refused before anything is
// written.
void setDirection(Session& session, const Arguments& arguments) {
    if (!arguments.oneOf({"--azimuth", "--delete"})) throw UsageError("give --azimuth ANGLE or --delete");
    QorvSvProject& project = session.writableProjectWithDrawing();
    const CurrentNetwork network(project, arguments);
    const PointNumber from = pointNumberOf(project, arguments.text("FROM"));
    const PointNumber to = pointNumberOf(project, arguments.text("TO"));
    if (from == to) throw UsageError("a direction needs two different points");
    // Worded so that it fits after "delete the", "record the" and the closing message alike.
    const std::string name = fmt::format("direction from {} to {}", arguments.text("FROM"), arguments.text("TO"));

    Ref<QorvSvObservation> record = lookUpDirection(*network, from, to);
    if (arguments.has("--delete")) {
        if (!record) throw NotFound("{} has no {}", network->getName(), name);
        check(network->deleteDirectionReferences({record->getId()}), "delete the " + name);
    } else {
        // Without a match a new record is bound to the network; with one, the fields below
        // overwrite it under its old id. That keeps a repeated command from piling up directions
        // for the same pair.
        if (!record) record = makeRef<QorvSvObservation>(network.get());
        record->setStationPoint(from);
        record->setPoint(to);
        // The mask makes the record a reference direction, and the angle type says how to read
        // data0. Both are set on a found record too, so it ends up the same as a new one.
        record->setMask(ObservationRole::DirectionReference);
        record->setData0(session.units().azimuth(arguments, "--azimuth"));
        record->setAngleType(AngleKind::Azimuth);
        check(record->write(), "record the " + name);
    }
    session.console().say("{} the {}", arguments.has("--delete") ? "Deleted" : "Recorded", name);
    remindOfUpdate(session, *network);
}

// Puts control points and directions in one table, points first. A point leaves To and Azimuth
// empty, and a direction leaves the three coordinates empty.
void listControl(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.project();
    const CurrentNetwork network(project, arguments);
    const Units units = session.units();
    Table table(session.console(), arguments, {"Point", "Northing", "Easting", "Elevation", "To", "Azimuth"});
    for (const RecordId id : network->getNetworkObservationIdMasksA()) {
        const Ref<QorvSvObservation> control = listedObservation(*network, id);
        // An id whose record cannot be had is left out, and the listing goes on with the next.
        if (!control) continue;
        // In a control record data0 is the northing, data1 the easting and data2 the elevation,
        // the reverse of the easting-first order of a point's position.
        const OBSERVATION_RECORD& record = control->values();
        table.add({project.formatPointNumber(record.point), units.formatCoordinate(record.data0),
                   units.formatCoordinate(record.data1), units.formatElevation(record.data2), "", ""});
    }
    for (const RecordId id : network->getDirectionReferenceIds()) {
        const Ref<QorvSvObservation> direction = listedObservation(*network, id);
        if (!direction) continue;
        // Here data0 holds the azimuth, and the two point fields are the ends: stationPoint where
        // it starts, point where it aims.
        const OBSERVATION_RECORD& record = direction->values();
        table.add({project.formatPointNumber(record.stationPoint), "", "", "", project.formatPointNumber(record.point),
                   units.formatAzimuth(record.data0)});
    }
    table.print();
}

// Looks up every label before deleting, so one unknown point stops the command with the others
// still in place.
void deleteControl(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.writableProjectWithDrawing();
    const CurrentNetwork network(project, arguments);
    QorvSvIdList ids;
    for (const std::string& label : arguments.texts("NUMBER")) {
        const RecordId id = network->findPointCoordinateRecordId(pointNumberOf(project, label));
        if (id == 0) throw NotFound("{} has no control point {}", network->getName(), label);
        // A point that is named twice goes in once, so "1 1" deletes and reports one control
        // point.
        ids.addUnique(id);
    }
    check(network->deleteCoordinateRecords(ids), "delete the control points");
    session.console().say("Deleted {}", counted(ids.size(), "control point"));
    remindOfUpdate(session, *network);
}

}  // namespace

void addControlCommands(Command& root) {
    const std::string example = "control add --network Main 1 5000 1000 100";
    Command& group = root.group("control", "Enter the known points and directions of a network", example);
    // The arguments are positional, so their order here is what makes the first coordinate the
    // northing. Z comes last because it may be left out.
    networkCommand(group, "add", "Add a control point, or give one new coordinates", example)
        .argument("NUMBER", "Its number or name")
        .argument("N", "Its northing")
        .argument("E", "Its easting")
        .optionalArgument("Z", "Its elevation")
        .option("--description", "TEXT", "Its description")
        .run(addControl);
    networkCommand(group, "direction", "Record the known direction between two points",
                   "control direction --network Main 1 2 --azimuth 45.3000")
        .argument("FROM", "The point that it starts at")
        .argument("TO", "The point that it aims at")
        .option("--azimuth", "ANGLE", "An azimuth, or a bearing such as N45.3000E")
        .flag("--delete", "Delete it")
        .run(setDirection);
    networkCommand(group, "list", "List the control points and directions", "control list --network Main")
        .csvFlag()
        .reads(RecordReading::Listing)
        .run(listControl);
    networkCommand(group, "delete", "Delete control points", "control delete --network Main 1")
        .arguments("NUMBER", "Their numbers or names")
        .reads(RecordReading::Deleting)
        .run(deleteControl);
}

}  // namespace qorv::cli
