#include <map>

#include "cli/commands/commands.h"
#include "cli/namesakes.h"
#include "cli/networks.h"
#include "cli/records.h"
#include "cli/session.h"
#include "network/means.h"
#include "network/observation.h"
#include "network/setup.h"
#include "project/project.h"
#include "settings/project_settings.h"

namespace qorv::cli {
namespace {

void rename(QorvSvNetwork& network, std::string_view name) {
    name = trim(name);
    if (name.empty()) throw UsageError("a network needs a name");
    const auto holder = QorvSvNetwork::findByName(*network.getOwner(), name);
    if (holder && holder->getId() != network.getId()) throw Failure("there is already a network {}", holder->getName());
    if (const std::string problem = network.folderProblem(name); !problem.empty())
        throw Failure("cannot name a network {}: {}", name, problem);
    check(network.setName(name), fmt::format("name a network {}", name));
}

/// What a command that made or renamed a network says: the folder too, when it is not named after the network.
std::string namedWithFolder(const QorvSvNetwork& network) {
    const std::string folder = network.getFolderPath().filename().string();
    if (folder == QorvSvNetwork::replaceInvalidFileNameChars(network.getName())) return network.getName();
    return fmt::format("{}; its files lie in the folder {}", network.getName(), folder);
}

void createNetwork(Session& session, const Arguments& arguments) {
    QorvSvNetwork network(&session.writableProject());
    rename(network, arguments.text("NAME"));
    network.setDescription(arguments.text("--description"));
    check(network.write(), "create the network " + network.getName());
    network.setAutomaticUpdate(arguments.has("--auto-update"));
    session.console().say("Created the network {}", namedWithFolder(network));
}

void listNetworks(Session& session, const Arguments& arguments) {
    // The folder last: it is not always named after the network, and scripts may read the columns before it.
    Table table(session.console(), arguments,
                {"Name", "Setups", "Traverses", "Update", "State", "Description", "Folder"});
    for (const auto& network : *checked(session.project().getNetworks(Reload::Yes), "read the networks")) {
        table.add({network->getName(), std::to_string(network->getSetupIds().size()),
                   std::to_string(network->getTraverseIds().size()),
                   network->getAutomaticUpdate() ? "automatic" : "manual",
                   network->getNeedsUpdate() ? "needs update" : "up to date", network->getDescription(),
                   network->getFolderPath().filename().string()});
        warnOfStrayShots(session, *network);
    }
    warnOfRowsOfNoNetwork(session, session.project());
    table.print();
}

void editNetwork(Session& session, const Arguments& arguments) {
    QorvSvProject& project =
        arguments.has("--name") ? session.writableProjectToChangeNetworks() : session.writableProjectWithDrawing();
    const CurrentNetwork network(project, arguments.text("NAME"), &arguments);
    const std::string action = "change the network " + network->getName();
    if (arguments.has("--name")) {
        rename(*network, arguments.text("--name"));
    } else if (const std::string problem = network->folderProblem(network->getName()); !problem.empty()) {
        throw Failure("cannot {}: {}", action, problem);
    }
    if (arguments.has("--description")) network->setDescription(arguments.text("--description"));
    check(network->write(), action);
    if (arguments.has("--auto-update")) network->setAutomaticUpdate(arguments.boolean("--auto-update"));
    if (arguments.has("--after"))
        check(network->moveToOrder(findNetwork(project, arguments.text("--after"))->getOrder()), action);
    session.console().say("Changed the network {}",
                          arguments.has("--name") ? namedWithFolder(*network) : network->getName());
}

void updateNetwork(Session& session, const Arguments& arguments) {
    const CurrentNetwork network(session.writableProject(), arguments.text("NAME"), &arguments);
    warnOfStrayShots(session, *network);
    warnOfRowsOfNoPoint(session, *network, true);
    check(network->updateDrawing(session.existingDrawing()), "update the network " + network->getName());
    warnOfTakenPoints(session, *network);
    session.console().say("Updated the network {}: {}", network->getName(),
                          counted(network->getSetupIds().size(), "setup"));
}

/// Lists what the shots of a network repeat: their means, and those that differ too much from the earlier ones.
class RepetitionReport {
public:
    RepetitionReport(Session& session, QorvSvNetwork& network)
        : session_(session), network_(network), project_(*network.getOwner()), units_(session.units()) {}

    void add(QorvSvObservation& shot) {
        ++repetitions_[{shot.getStationPoint(), shot.getBacksightPoint(), shot.getPoint()}];
        const ToleranceResults& results = shot.getTolerances();
        const auto report = [&](const Deviation& deviation, std::string_view what, const std::string& amount) {
            if (!deviation.isError) return;
            ++errors_;
            session_.console().print("Shot {} from {} to {}: the {} differs by {}", shot.getId(),
                                     label(shot.getStationPoint()), label(shot.getPoint()), what, amount);
        };
        report(results.angle, "angle", units_.formatAngle(results.angle.value));
        report(results.distance, "distance", units_.formatLength(results.distance.value));
        report(results.elevation, "elevation", units_.formatElevation(results.elevation.value));
        report(results.coordinates, "position", units_.formatLength(results.coordinates.value));
    }

    std::uint64_t errors() const { return errors_; }

    void printMeans(const Arguments& arguments) const {
        Table table(session_.console(), arguments,
                    {"Station", "Backsight", "Point", "Shots", "Angle", "Azimuth", "Distance", "Rise"});
        for (const auto& [sight, count] : repetitions_) {
            if (count == 1) continue;
            const SvObservationMean mean = checked(
                AverageObservations(network_, sight.station, sight.backsight, sight.point), "average the shots");
            table.add({label(sight.station), label(sight.backsight), label(sight.point), std::to_string(count),
                       mean.angleCount ? units_.formatAngle(mean.angle) : "",
                       mean.azimuthCount ? units_.formatAzimuth(mean.azimuth) : "",
                       mean.horizontalDistanceCount ? units_.formatLength(mean.horizontalDistance) : "",
                       mean.heightDifferenceCount ? units_.formatElevation(mean.heightDifference) : ""});
        }
        table.print();
    }

private:
    struct Sight {
        PointNumber station;
        PointNumber backsight;
        PointNumber point;

        // NOLINTNEXTLINE(modernize-use-nullptr): the 0 is the compiler's own.
        auto operator<=>(const Sight&) const = default;
    };

    std::string label(PointNumber number) const { return project_.formatPointNumber(number); }

    Session& session_;
    QorvSvNetwork& network_;
    QorvSvProject& project_;
    Units units_;
    std::map<Sight, unsigned> repetitions_;
    std::uint64_t errors_ = 0;
};

void checkNetwork(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.project();
    const CurrentNetwork network(project, arguments.text("NAME"), &arguments);
    warnOfStrayShots(session, *network);
    warnOfRowsOfNoPoint(session, *network);
    RepetitionReport report(session, *network);
    for (const RecordId setupId : network->getSetupIds()) {
        for (const auto& shot :
             *checked(listedSetup(*network, setupId)->loadObservations(Reload::Yes), "read the shots"))
            report.add(*shot);
    }
    report.printMeans(arguments);
    if (report.errors() > 0)
        throw Failure("{} has {}", network->getName(), counted(report.errors(), "tolerance error"));

    const QorvSvProjectSettings& settings = *project.getSettings();
    if (settings.getUseAngularDifference() || settings.getUseDistanceDifference() ||
        settings.getUseElevationDifference() || settings.getUseCoordinateDifference())
        session.console().say("No tolerance is exceeded");
    else
        session.console().say(
            "No tolerance is in use; turn one on with 'velmora settings set UseDistanceDifference true'");
}

void clearNetwork(Session& session, const Arguments& arguments) {
    const CurrentNetwork network(session.writableProjectWithDrawing(), arguments.text("NAME"), &arguments);
    check(network->clearNetwork(true), "clear the network " + network->getName());
    session.console().say("Cleared the network {}", network->getName());
}

void deleteNetwork(Session& session, const Arguments& arguments) {
    const CurrentNetwork network(session.writableProjectToChangeNetworks(), arguments.text("NAME"), &arguments);
    const std::string name = network->getName();
    const QorvSvStatus status = network->erase();
    // As a read-only project's folder is, a read-only folder of the network is left whole, and the network with it.
    if (status == QorvSvStatus::NotWritable && isReadOnly(network->getFolderPath()))
        throw Failure(
            "cannot delete the network {}: its folder {} is read-only; make it writable to delete the network "
            "with its files",
            name, network->getFolderPath().string());
    check(status, "delete the network " + name);
    session.console().say("Deleted the network {}", name);
}

}  // namespace

void addNetworkCommands(Command& root) {
    Command& group = root.group("network", "Keep networks of control points, setups and shots", "network create Main");
    group.command("create", "Create a network", "network create Main")
        .argument("NAME", "Its name")
        .option("--description", "TEXT", "What it is for")
        .flag("--auto-update", "Update it after every change")
        .run(createNetwork);
    group.command("list", "List the networks in their order", "network list").csvFlag().run(listNetworks);
    group.command("edit", "Change a network", "network edit Main --auto-update on")
        .argument("NAME", "The network")
        .option("--id", "ID", std::string(kNamesakeIdHelp))
        .option("--name", "NAME", "Its new name")
        .option("--description", "TEXT", "What it is for")
        .option("--auto-update", "on|off", "Whether it is updated after every change")
        .option("--after", "NAME", "The network that it is to follow in the order")
        .run(editNetwork);
    group.command("update", "Compute its setups and shots anew, and move their points", "network update Main")
        .argument("NAME", "The network")
        .option("--id", "ID", std::string(kNamesakeIdHelp))
        .run(updateNetwork);
    group.command("check", "Report tolerance errors and the means of repeated shots", "network check Main")
        .argument("NAME", "The network")
        .option("--id", "ID", std::string(kNamesakeIdHelp))
        .run(checkNetwork);
    group.command("clear", "Delete all that a network holds, and keep it", "network clear Main")
        .argument("NAME", "The network")
        .option("--id", "ID", std::string(kNamesakeIdHelp))
        .run(clearNetwork);
    group.command("delete", "Delete a network with its points and figures", "network delete Main")
        .argument("NAME", "The network")
        .option("--id", "ID", std::string(kNamesakeIdHelp))
        .run(deleteNetwork);
}

}  // namespace qorv::cli
