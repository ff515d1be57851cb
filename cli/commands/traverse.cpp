/*
 * Adds, lists and deletes the traverses of one network from the command line. A registration
 * function at the end binds each subcommand to a handler, which takes the project from the
 * session, picks the network from the arguments and works on the traverses that the network
 * returns. Names are compared without regard to case. Failures leave a handler as exceptions,
 * while success is told through the session's console, which holds the line of a change until that
 * change is saved.
 */
#include "network/traverse.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/text.h"
#include "cli/commands/commands.h"
#include "cli/namesakes.h"
#include "cli/networks.h"
#include "cli/records.h"
#include "cli/session.h"
#include "points/point.h"
#include "project/project.h"

namespace qorv::cli {
namespace {

// Returns the first traverse whose name matches, so "loop" finds "Loop", or null when none does.
// `addTraverse` relies on the null to know that a name is free.
Ref<QorvSvTraverse> lookUpTraverse(QorvSvNetwork& network, std::string_view name) {
    for (const auto& traverse : *checked(network.getTraverses(), "read the traverses"))
        if (equalsNoCase(traverse->getName(), name)) return traverse;
    return nullptr;
}

void addTraverse(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.writableProjectWithDrawing();
    const CurrentNetwork network(project, arguments);
    // Trimmed before the test for emptiness, so a name of blanks alone is refused and " Loop " is
    // stored as "Loop".
    const std::string_view name = trim(arguments.text("NAME"));
    if (name.empty()) throw UsageError("a traverse needs a name");
    if (lookUpTraverse(*network, name)) throw Failure("{} already has a traverse {}", network->getName(), name);

    // Filled in step by step and handed over only by `commit` below, so an argument that is
    // refused on the way ends the command before `commit` is called.
    QorvSvTraverse traverse(network.get());
    traverse.setName(name);
    traverse.setDescription(arguments.text("--description"));
    traverse.setInitialBacksight(pointNumberOf(project, arguments.text("--backsight")));
    traverse.setInitialStation(findPoint(project, arguments.text("--start"))->getNumber());
    traverse.setStationsText(arguments.text("--stations"));
    traverse.setFinalForesight(findPoint(project, arguments.text("--foresight"))->getNumber());
    const auto exists = [&](PointNumber station) { return project.pointNumberExists(station); };
    // `all_of` is true of an empty list, so a station text that yields no stations has to be
    // refused separately.
    if (traverse.getStationIds().empty() || !std::ranges::all_of(traverse.getStationIds(), exists))
        throw Failure("not all of the stations '{}' are points of the project",
                      quoteForMessage(arguments.text("--stations")));
    check(traverse.commit(), "add the traverse");
    session.console().say("Added the traverse {} through {}", name, counted(traverse.getSetupIds().size(), "setup"));
}

void listTraverses(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.project();
    const CurrentNetwork network(project, arguments);
    Table table(session.console(), arguments,
                {"Name", "Backsight", "Start", "Stations", "Foresight", "Setups", "Description"});
    for (const auto& traverse : *checked(network->getTraverses(), "read the traverses")) {
        table.add({traverse->getName(), project.formatPointNumber(traverse->getInitialBacksight()),
                   project.formatPointNumber(traverse->getInitialStation()), traverse->getStationsText(),
                   project.formatPointNumber(traverse->getFinalForesight()),
                   std::to_string(traverse->getSetupIds().size()), traverse->getDescription()});
        // Another writer may have stored stations that name nothing, which would be listed as if they were a route.
        const auto exists = [&](PointNumber station) { return project.pointNumberExists(station); };
        // The row is already in the table by now, so a traverse with bad stations is listed as
        // well as warned of. The console shows the first 20 warnings of the kind "Traverse" and
        // only counts the rest.
        if (const auto& stations = traverse->getStationIds();
            stations.empty() || !traverse->hasWellFormedStations() || !std::ranges::all_of(stations, exists))
            session.console().warn(
                "Traverse",
                fmt::format("not all of the stations \"{}\" of the traverse {} are points of the project",
                            quoteForMessage(traverse->getStationsText()), quoteForMessage(traverse->getName())));
    }
    table.print();
    // A traverse that names no network is one of none, and would go unseen.
    warnOfRowsOfNoNetwork(session, project, "Traverse");
}

void deleteTraverse(Session& session, const Arguments& arguments) {
    const CurrentNetwork network(session.writableProjectWithDrawing(), arguments);
    const std::string& name = arguments.text("NAME");
    std::vector<RecordId> ids;
    // Gathers every match instead of stopping at the first, since stored names may coincide, and
    // leaves the choice among them to `chooseNamesake`.
    for (const auto& traverse : *checked(network->getTraverses(), "read the traverses"))
        if (equalsNoCase(traverse->getName(), trim(name))) ids.push_back(traverse->getId());
    const RecordId id = chooseNamesake(&arguments, "traverse", name, ids);
    if (id == 0) throw NotFound("{} has no traverse {}", network->getName(), name);
    // The list holds the one chosen id, so other traverses of the same name stay.
    check(network->deleteTraverses({id}), "delete the traverse");
    session.console().say("Deleted the traverse {}", name);
}

}  // namespace

// The handlers fetch their values by the strings given here, such as "NAME" and "--stations", so
// renaming one means changing both places.
void addTraverseCommands(Command& root) {
    // Here "Main" is the value of --network and "Loop" is the NAME argument.
    const std::string example =
        "traverse add --network Main Loop --backsight 2 --start 1 --stations 10-12 --foresight 1";
    Command& group = root.group("traverse", "Name routes through the setups of a network", example);
    networkCommand(group, "add", "Add a traverse", example)
        .argument("NAME", "Its name")
        .requiredOption("--backsight", "POINT", "What its first station is oriented on")
        .requiredOption("--start", "POINT", "Its first station")
        .requiredOption("--stations", "LIST", "The further stations, such as 10-12,CP1")
        .requiredOption("--foresight", "POINT", "What its last station sights")
        .option("--description", "TEXT", "What it is for")
        .run(addTraverse);
    networkCommand(group, "list", "List the traverses", "traverse list --network Main")
        .csvFlag()
        .reads(RecordReading::Listing)
        .run(listTraverses);
    // `deleteTraverse` never reads --id itself; it passes all its arguments on to
    // `chooseNamesake`.
    networkCommand(group, "delete", "Delete a traverse; its setups stay", "traverse delete --network Main Loop")
        .argument("NAME", "Its name")
        .option("--id", "ID", std::string(kNamesakeIdHelp))
        .reads(RecordReading::Deleting)
        .run(deleteTraverse);
}

}  // namespace qorv::cli
