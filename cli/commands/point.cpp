#include "points/point.h"

#include <optional>
#include <set>

#include "base/numbers.h"
#include "cli/commands/commands.h"
#include "cli/hints.h"
#include "cli/records.h"
#include "cli/session.h"
#include "drawing/database.h"
#include "points/import_event.h"
#include "points/import_scope.h"
#include "points/point_resolution.h"
#include "project/project.h"
#include "project/storage_guard.h"
#include "project/util/angle_units.h"

namespace qorv::cli {
namespace {

void rename(QorvSvPoint& point, std::string_view name) {
    QorvSvProject& project = *point.getProject();
    name = trim(name);
    if (name.empty() && QorvSvProject::isPointNameKey(point.getNumber()))
        throw Failure("point {} has no number, so it needs its name", labelOf(point));
    // Wherever a point is typed, such a name would be read as the number of another.
    if (parseInteger<PointNumber>(name)) throw UsageError("a point's name cannot be a number");
    if (const PointNumber holder = project.parsePointNumber(name); holder != 0 && holder != point.getNumber())
        throw Failure("there is already a point named {}", name);
    point.setName(name);
}

void listPoints(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.project();
    std::vector<QorvSvIdList> filters;
    if (arguments.has("NUMBER")) filters.push_back(findPoints(project, arguments.texts("NUMBER")));
    Ref<QorvSvGroup> group;
    QorvSvIdList members;
    if (arguments.has("--group")) {
        group = findGroup(project, GroupKind::Point, arguments.text("--group"));
        members = checked(group->getMemberObjects(), readingOf(*group));
        filters.push_back(members);
        warnOfStrayMembers(session, *group);
    }
    if (arguments.has("--event"))
        filters.push_back(checked(findEvent(project, arguments.text("--event"))->getPointIds(), "read the import"));

    const Units units = session.units();
    Table table = pointTable(session.console(), arguments);
    QorvSvPoint point(&project);
    const QorvSvIdList all = checked(project.getPointIdsByNumber(), "read the points");
    for (const RecordId id : all) {
        const bool wanted = std::ranges::all_of(filters, [id](const QorvSvIdList& ids) { return ids.contains(id); });
        if (!wanted) continue;
        if (!point.loadById(id)) {
            if (leavesOutUnreadableRecords()) continue;
            throw NotFound("cannot read the point with the id {}", id);
        }
        table.add(pointRow(point, units));
    }
    if (group) {
        for (const RecordId id : members)
            if (!all.contains(id)) warnOfMissingMember(session, *group, std::to_string(id));
    }
    table.print();
}

std::string_view roleOf(const QorvSvPoint& point) {
    if (point.isControlPoint()) return "control";
    if (point.isSetupPoint()) return "setup";
    return point.isNessPoint() ? "non-control" : "";
}

void showPoint(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.project();
    const auto point = findOnePoint(project, arguments);
    const auto event = findImportEventById(&project, point->getImportEventId()).value;
    const Units units = session.units();
    const auto show = [&](std::string_view label, std::string_view value) {
        if (!value.empty()) session.console().print("{:<13}{}", label, value);
    };

    show("Point", labelOf(*point));
    show("Name", point->getName());
    show("Northing", units.formatCoordinate(point->getNorthing()));
    show("Easting", units.formatCoordinate(point->getEasting()));
    show("Elevation", units.formatElevation(point->getElevation()));
    // As a property of either kind is shown and typed: south and west are negative.
    show("Latitude", units.formatLatLong(point->getGeoCoordinate2()));
    show("Longitude", units.formatLatLong(point->getGeoCoordinate1()));
    show("Description", point->getDescription());
    show("Role", roleOf(*point));
    if (!event) return;
    show("Import", event->getName());
    show("In its file",
         QorvSvImportConflictHandler::formatIdentifier(point->getOriginalNumber(), point->getOriginalName()));
}

void addPoint(Session& session, const Arguments& arguments) {
    const std::string_view label = trim(arguments.text("NUMBER"));
    const auto number = typedPointNumber(label);
    if (!number && arguments.has("--name"))
        throw UsageError("'{}' is the point's name already", quoteForMessage(label));
    QorvSvProject& project = session.writableProject();
    const Units units = session.units();
    QorvSvPoint point(&project, number.value_or(0),
                      {units.length(arguments, "E"), units.length(arguments, "N"), units.length(arguments, "Z")},
                      trim(arguments.text("--description")));
    if (project.pointNumberExists(project.parsePointNumber(label)))
        throw Failure("point {} already exists; {} changes it", label, commandToType("point edit {}", label));
    rename(point, number ? arguments.text("--name") : label);
    if (!point.saveNew()) check(QorvSvStatus::DatabaseError, fmt::format("add point {}", label));
    session.console().say("Added point {}", labelOf(point));
}

void editPoint(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.writableProject();
    const Units units = session.units();
    QorvSvPoint point = *findOnePoint(project, arguments);
    if (arguments.has("--northing")) point.setNorthing(units.length(arguments, "--northing"));
    if (arguments.has("--easting")) point.setEasting(units.length(arguments, "--easting"));
    if (arguments.oneOf({"--elevation", "--no-elevation"})) point.setElevation(units.length(arguments, "--elevation"));
    if (arguments.has("--description")) point.setDescription(arguments.text("--description"));
    if (arguments.has("--name")) rename(point, arguments.text("--name"));
    if (!point.isDirty()) return session.console().say("Point {} is unchanged", labelOf(point));
    check(point.commit(), "change point " + labelOf(point));
    session.console().say("Changed point {}", labelOf(point));
}

void deletePoints(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.writableProject();
    const QorvSvIdList ids = findPoints(project, arguments.texts("NUMBER"));
    const auto fate = arguments.has("--keep-in-drawing") ? DrawingPointFate::Keep : DrawingPointFate::Erase;
    session.existingDrawing();
    check(project.deletePoints(ids, fate, &workingDatabase()), "delete the points");
    session.console().say("Deleted {}", counted(ids.size(), "point"));
}

void takeFromDrawing(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.writableProject();
    QorvSvPoint point(&project);
    std::set<PointNumber> numbers;
    for (const std::string& text : arguments.texts("NUMBER")) {
        const auto number = parseInteger<PointNumber>(text);
        if (!(number ? point.readFromDrawingPoint(*number, &session.drawing())
                     : point.readFromDrawingPointByName(text, &session.drawing())))
            throw Failure("the drawing has no point {}", text);
        numbers.insert(point.getNumber());
    }

    const std::uint32_t before = checked(project.countPoints(), "count the points");
    QorvSvImportConflictHandler skipConflicts(&project);
    const QorvSvScopeImportEvent scope(&project, 0, &skipConflicts);
    project.resolvePointIdentities(numbers);
    const std::uint32_t taken = checked(project.countPoints(), "count the points") - before;
    session.console().say("Took {} from the drawing", counted(taken, "point"));
}

void printNextNumber(Session& session, const Arguments&) {
    const PointNumber next = session.project().getNextPointNumber();
    // A number offered by a command that then fails would be taken all the same.
    session.console().checkBeforeTable();
    session.console().print("{}", next);
}

}  // namespace

void addPointCommands(Command& root) {
    const std::string several = "Numbers, names, or ranges such as 100-199";
    Command& group = root.group("point", "List, add, change and delete survey points", "point add 7 5000 1000 101.5");
    group.command("list", "List the points by number", "point list 100-199 --csv")
        .optionalArguments("NUMBER", several)
        .option("--group", "NAME", "Only the points of this group")
        .option("--event", "ID", "Only the points of this import")
        .csvFlag()
        .reads(RecordReading::Listing)
        .run(listPoints);
    group.command("show", "Show all that is known of a point", "point show 7")
        .argument("NUMBER", "Its number or name")
        .option("--id", "ID", "Of points that an import kept under one number, the one with this id")
        .run(showPoint);
    group.command("add", "Add a point", "point add 7 5000 1000 101.5 --description TREE")
        .argument("NUMBER", "Its number, or a name")
        .argument("N", "Northing")
        .argument("E", "Easting")
        .optionalArgument("Z", "Elevation")
        .option("--description", "TEXT", "Its field codes")
        .option("--name", "NAME", "A name besides its number")
        .run(addPoint);
    group.command("edit", "Change a point", "point edit 7 --elevation 101.62")
        .argument("NUMBER", "Its number or name")
        .option("--id", "ID", "Of points that an import kept under one number, the one with this id")
        .option("--northing", "N", "Its new northing")
        .option("--easting", "E", "Its new easting")
        .option("--elevation", "Z", "Its new elevation")
        .flag("--no-elevation", "It has no elevation")
        .option("--description", "TEXT", "Its new field codes")
        .option("--name", "NAME", "Its new name")
        .run(editPoint);
    group.command("delete", "Delete points, in the drawing too", "point delete 7 BM1 100-199")
        .arguments("NUMBER", several)
        .flag("--keep-in-drawing", "Leave them in the drawing, no longer tied to the project")
        .reads(RecordReading::Deleting)
        .run(deletePoints);
    group.command("from-drawing", "Add points of the drawing to the project", "point from-drawing 7 8")
        .arguments("NUMBER", "Their numbers or names")
        .run(takeFromDrawing);
    group.command("next", "Print the next free point number", "point next").run(printNextNumber);
}

}  // namespace qorv::cli
