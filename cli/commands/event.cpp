/*
 * Offers the commands that list, rename, reorder and delete the imports of a project. Listing
 * reads through session.project(), while the other handlers take session.writableProject() and
 * turn typed ids into events with findEvent. Statuses go through check or checked with a phrase
 * for the action under way, and each changing handler speaks to the console only after its last
 * check. The registration at the end ties each handler to its arguments and flags by name.
 */
#include "cli/commands/commands.h"
#include "cli/records.h"
#include "cli/session.h"
#include "points/import_event.h"
#include "project/project.h"

namespace qorv::cli {
namespace {

// The number is the member count of the import's primary point group, so an import without such a
// group shows 0.
std::string countPoints(const QorvSvImportEvent& event) {
    const Ref<QorvSvGroup> group = event.getPrimaryPointGroup().value;
    return std::to_string(group ? group->getMemberCount() : 0);
}

void listEvents(Session& session, const Arguments& arguments) {
    Table table(session.console(), arguments,
                {"Id", "Name", "Points", "Figures", "Format", "Offset", "Date", "User", "File"});
    for (const auto& event : *checked(session.project().getImportEvents(), "read the import events")) {
        // The nine cells must stay in the order of the nine headings above. Offset is left blank
        // when the import uses none, which keeps it apart from an offset in use whose value is 0.
        table.add({std::to_string(event->getId()), event->getName(), countPoints(*event),
                   std::to_string(event->getFigureIds().value.size()), event->getPointFormatName(),
                   event->getUsePointIdOffset() ? std::to_string(event->getPointIdOffset()) : "",
                   formatLocalTime(event->getDateTimeStamp()), event->getUserName(), event->getFilePath()});
    }
    table.print();
}

void renameEvent(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.writableProject();
    const auto event = findEvent(project, arguments.text("ID"));
    // Built before setName, so a failure in validation or in the commit names the import by its
    // old name.
    const std::string action = "rename the import " + event->getName();
    // The name is validated before setName, so a refused name never reaches the event.
    check(QorvSvImportEvent::validateName(&project, arguments.text("NAME"), event->getId()), action);
    event->setName(arguments.text("NAME"));
    check(event->commit(), action);
    session.console().say("Renamed import {} to {}", event->getId(), event->getName());
}

void moveEvent(Session& session, const Arguments& arguments) {
    if (!arguments.oneOf({"--after", "--first"})) throw UsageError("say where to: --after ID or --first");
    QorvSvProject& project = session.writableProject();
    const auto event = findEvent(project, arguments.text("ID"));
    // A null `before` stands for the front of the order; it is passed on to moveImportEvent as a
    // null pointer and picks the wording of the report.
    const auto before = arguments.has("--after") ? findEvent(project, arguments.text("--after")) : nullptr;
    // With --first `before` is null, so this catches only an import told to follow itself, as in
    // "event move 12 --after 12".
    if (before == event) throw UsageError("an import cannot follow itself");
    check(project.moveImportEvent(*event, before.get()), "move the import " + event->getName());
    session.console().say("Moved the import {} {}", event->getName(),
                          before ? "after " + before->getName() : "to the front");
}

void deleteEvents(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.writableProject();
    std::vector<Ref<QorvSvImportEvent>> events;
    // Every id is looked up before the first erase, so an id that findEvent refuses ends the
    // command with nothing deleted. An import typed twice is kept once, as "event delete 12 12"
    // would otherwise erase it a second time.
    for (const std::string& id : arguments.texts("ID"))
        if (const auto event = findEvent(project, id); std::ranges::count(events, event) == 0) events.push_back(event);
    session.existingDrawing();

    // The report subtracts the counts after the deletion from these, so they must be taken before
    // the loop: 500 points before and 380 after are reported as 120.
    const std::uint32_t points = checked(project.countPoints(), "count the points");
    const std::uint32_t figures = checked(project.countFigures(), "count the figures");
    for (const auto& event : events) {
        const std::string action = "delete the import " + event->getName();
        check(event->eraseImportedData(arguments.has("--keep-networks") ? CreatedNetworks::Keep
                                                                        : CreatedNetworks::Delete),
              action);
        // The event goes last, because its imported data is erased through it.
        check(event->erase(), action);
    }
    session.console().say("Deleted {} with {} and {}",
                          events.size() == 1 ? "the import " + events[0]->getName() : counted(events.size(), "import"),
                          counted(points - project.countPoints().value, "point"),
                          counted(figures - project.countFigures().value, "figure"));
}

}  // namespace

// The names given here are the keys by which the handlers ask for their values, so a name must be
// changed in both places.
void addEventCommands(Command& root) {
    Command& group = root.group("event", "List, order and delete the imports of the project", "event list");
    group.command("list", "List the imports in their order", "event list")
        .csvFlag()
        .reads(RecordReading::Listing)
        .run(listEvents);
    group.command("rename", "Rename an import", "event rename 12 \"Day 2\"")
        .argument("ID", "Its id in the list")
        .argument("NAME", "Its new name")
        .run(renameEvent);
    group.command("move", "Move an import in the order", "event move 12 --after 7")
        .argument("ID", "Its id in the list")
        .option("--after", "ID", "The import that it is to follow")
        .flag("--first", "It is to come before all others")
        .run(moveEvent);
    group.command("delete", "Delete imports with all that they brought", "event delete 12")
        .arguments("ID", "Their ids in the list")
        .flag("--keep-networks", "Keep a network that an import made, even when it is left empty")
        .reads(RecordReading::Deleting)
        .run(deleteEvents);
}

}  // namespace qorv::cli
