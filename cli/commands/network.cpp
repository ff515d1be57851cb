#include <map>
#include <vector>

#include <fmt/ranges.h>

#include "cli/commands/commands.h"
#include "cli/hints.h"
#include "cli/namesakes.h"
#include "cli/networks.h"
#include "cli/records.h"
#include "cli/session.h"
#include "network/observation.h"
#include "network/setup.h"
#include "project/folder_changes.h"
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
    const std::string folder = network.getRecordedFolderPath().filename().string();
    if (folder == QorvSvNetwork::replaceInvalidFileNameChars(network.getName())) return network.getName();
    return fmt::format("{}; its files lie in the folder {}", network.getName(), folder);
}

/// Where the files of a network lie, when that is not the folder that its record names, or that they lie nowhere.
void warnOfWaitingFolder(Session& session, const QorvSvNetwork& network) {
    using State = FolderChanges::Whereabouts::State;
    const std::string recorded = network.getRecordedFolderPath().filename().string();
    const FolderChanges::Whereabouts where = network.getOwner()->folderChanges().whereabouts(recorded);
    const std::string holder = quoteForMessage(where.holder);
    const std::string next = quoteForMessage(where.next);
    std::string said;
    switch (where.state) {
    case State::InPlace: return;
    case State::Missing:
        // As once the folder whose rename waited was moved away, and the rename was forgotten.
        said = fmt::format(
            "the folder \"{}\" of the network {} is not in the project's folder, and no command makes it; put "
            "the network's files back there, if they are elsewhere",
            holder, network.getName());
        break;
    case State::MakeWaits:
        said = fmt::format(
            "the folder \"{}\" of the network {} is not made yet; the next command that changes the "
            "project makes it",
            holder, network.getName());
        break;
    case State::MoveWaits:
    case State::MoveBlocked:
        said = fmt::format("the files of the network {} lie in the folder \"{}\", whose rename to \"{}\" waits{}",
                           network.getName(), holder, next,
                           where.state == State::MoveBlocked
                               ? fmt::format(" until one of the two is moved away: another folder or file holds \"{}\"",
                                             quoteForMessage(where.blocker))
                               : std::string("; the next command that changes the project renames it"));
        break;
    case State::MoveByHand:
        said = fmt::format(
            "the files of the network {} lie in the folder \"{}\", whose rename to \"{}\" waits: it was "
            "recorded in another folder of the project, which this is a copy of, so no command renames "
            "it; rename the folder by hand to finish it",
            network.getName(), holder, next);
        break;
    case State::Lost:
        said = fmt::format(
            "the folder \"{}\" that held the files of the network {}, whose rename to \"{}\" waited, "
            "was moved away, or another took its place; the files are not in the project's folder, "
            "and the next command that changes the project forgets the rename",
            next, network.getName(), holder);
        break;
    }
    session.console().warn("Network", said);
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
        warnOfWaitingFolder(session, *network);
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
    Database* drawing = session.existingDrawing();
    // The network draws its own markers anew; the markers of the drawing's points that it moved follow them, so that
    // no point is shown at two places. No point is added to the drawing.
    check(network->updateDrawing(drawing, QorvSvNetwork::DrawingPoints::Follow),
          "update the network " + network->getName());
    warnOfTakenPoints(session, *network);
    session.console().say("Updated the network {}: {}", network->getName(),
                          counted(network->getSetupIds().size(), "setup"));
}

/// Lists what the shots of a network repeat: those that differ too much from the earlier ones, and, setup by setup,
/// the means of those that `network update` takes where it puts their point.
class RepetitionReport {
public:
    RepetitionReport(Session& session, const Arguments& arguments, QorvSvProject& project)
        : session_(session),
          project_(project),
          units_(session.units()),
          means_(session.console(), arguments,
                 {"Setup", "Station", "Backsight", "Point", "Shots", "Angle", "Azimuth", "Distance", "Rise", "Northing",
                  "Easting", "Elevation"}) {}

    void add(QorvSvSetup& setup) {
        const QorvSvObservationArray& shots = *checked(setup.loadObservations(Reload::Yes), "read the shots");
        for (const auto& shot : shots) addShot(setup, shots, *shot);
        addMeans(setup);
    }

    std::uint64_t errors() const { return errors_; }

    void printMeans() { means_.print(); }

private:
    void addShot(QorvSvSetup& setup, const QorvSvObservationArray& shots, QorvSvObservation& shot) {
        const ObservationTypes face =
            shot.getObservationType() & ObservationTypes{ObservationType::Face1, ObservationType::Face2};
        FacesRead& facesBefore = facesRead_[shot.getPoint()];
        const ToleranceResults& results = shot.getTolerances();
        // The angle and the distance are compared with the earlier shots of the point, the elevation and the position
        // with its first measurement.
        const auto report = [&](const Deviation& deviation, std::string_view what, const std::string& amount,
                                std::string_view compared) {
            if (!deviation.isError) return;
            ++errors_;
            session_.console().print("Shot {} from {} to {}: the {} differs by {}{}{}", shot.getId(),
                                     label(shot.getStationPoint()), describeSight(setup, shot, face), what, amount,
                                     compared, describeLeftOut(setup, shots, shot, face));
        };
        const std::string faces = describeFaces(facesBefore);
        // Circle readings are compared as they are reduced, after their collimation.
        const bool collimated =
            !face.empty() && !faces.empty() && project_.getSettings()->getHorizontalCollimationCorrection();
        report(results.angle, "angle", units_.formatAngleWithUnit(results.angle.value),
               collimated ? faces + ", each corrected for collimation" : faces);
        report(results.distance, "distance", withUnit(units_.formatLength(results.distance.value)), faces);
        report(results.elevation, "elevation", withUnit(units_.formatElevation(results.elevation.value)), "");
        report(results.coordinates, "position", withUnit(units_.formatLength(results.coordinates.value)), "");
        if (face.has(ObservationType::Face1)) ++facesBefore.face1;
        if (face.has(ObservationType::Face2)) ++facesBefore.face2;
    }

    void addMeans(QorvSvSetup& setup) {
        for (const auto& [number, mean] :
             setup.averageShots().value_or(std::map<PointNumber, QorvSvSetup::PointMean>{})) {
            if (mean.shots < 2) continue;
            means_.add({std::to_string(setup.getId()), label(setup.getStation()), label(setup.getBacksight()),
                        label(number),
                        mean.taken == mean.shots ? std::to_string(mean.shots)
                                                 : fmt::format("{} of {}", mean.taken, mean.shots),
                        units_.formatAngle(mean.angle), units_.formatAzimuth(mean.azimuth),
                        units_.formatLength(mean.horizontalDistance), units_.formatElevation(mean.heightDifference),
                        units_.formatCoordinate(mean.position.y), units_.formatCoordinate(mean.position.x),
                        units_.formatElevation(mean.position.z)});
        }
        facesRead_.clear();
    }

    std::string withUnit(const std::string& length) const { return fmt::format("{} {}", length, units_.lengthUnit()); }

    /// What the mean and the circle readings take of a shot that a tolerance leaves out of the mean: a reading of the
    /// backsight is still the zero of the circle readings near it, which this names.
    std::string describeLeftOut(QorvSvSetup& setup, const QorvSvObservationArray& shots, QorvSvObservation& shot,
                                ObservationTypes face) {
        if (!setup.isLeftOutByTolerance(shot)) return {};
        std::vector<std::string> turned;
        if (shot.getPoint() == setup.getBacksight() && !face.empty()) {
            for (const auto& other : shots) {
                const ObservationTypes otherFace =
                    other->getObservationType() & ObservationTypes{ObservationType::Face1, ObservationType::Face2};
                if (other->getId() == shot.getId() || otherFace.empty()) continue;
                const ObservationType read =
                    otherFace.has(ObservationType::Face2) ? ObservationType::Face2 : ObservationType::Face1;
                if (setup.getReferenceDirection(*other, read).shotId == shot.getId())
                    turned.push_back(std::to_string(other->getId()));
            }
        }
        if (turned.empty()) return "; it is left out of the mean";
        return fmt::format("; it is left out of the mean, but {} {} still turned from it",
                           turned.size() == 1 ? "shot " + turned.front() : "shots " + listed(turned),
                           turned.size() == 1 ? "is" : "are");
    }

    /// "7, 8 and 9".
    static std::string listed(const std::vector<std::string>& words) {
        if (words.size() < 2) return words.empty() ? "" : words.front();
        return fmt::format("{} and {}", fmt::join(words.begin(), words.end() - 1, ", "), words.back());
    }

    /// The point, and whether it is the backsight and on which face it was read.
    std::string describeSight(const QorvSvSetup& setup, const QorvSvObservation& shot, ObservationTypes face) const {
        std::string sight = label(shot.getPoint());
        const bool isBacksight = shot.getPoint() == setup.getBacksight();
        if (isBacksight) sight += ", the backsight";
        if (face.hasAny({ObservationType::Face1, ObservationType::Face2}))
            sight += fmt::format("{} on face {}", isBacksight ? "," : "", face.has(ObservationType::Face2) ? 2 : 1);
        return sight;
    }

    /// How many circle readings of a point a setup has taken on each face.
    struct FacesRead {
        unsigned face1 = 0;
        unsigned face2 = 0;
    };

    static std::string describeFaces(const FacesRead& faces) {
        if (faces.face1 > 0 && faces.face2 > 0) return " from its readings on both faces";
        const unsigned count = faces.face1 + faces.face2;
        if (count == 0) return "";
        return fmt::format(" from its {} on face {}", count == 1 ? "reading" : "readings", faces.face1 > 0 ? 1 : 2);
    }

    std::string label(PointNumber number) const { return project_.formatPointNumber(number); }

    Session& session_;
    QorvSvProject& project_;
    Units units_;
    Table means_;
    /// Of the current setup so far.
    std::map<PointNumber, FacesRead> facesRead_;
    std::uint64_t errors_ = 0;
};

void checkNetwork(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.project();
    const CurrentNetwork network(project, arguments.text("NAME"), &arguments);
    warnOfStrayShots(session, *network);
    warnOfRowsOfNoPoint(session, *network);
    RepetitionReport report(session, arguments, project);
    for (const RecordId setupId : network->getSetupIds()) report.add(*listedSetup(*network, setupId));
    report.printMeans();
    if (report.errors() > 0)
        throw Failure("{} has {}", network->getName(), counted(report.errors(), "tolerance error"));

    const QorvSvProjectSettings& settings = *project.getSettings();
    if (settings.getUseAngularDifference() || settings.getUseDistanceDifference() ||
        settings.getUseElevationDifference() || settings.getUseCoordinateDifference())
        session.console().say("No tolerance is exceeded");
    else
        session.console().say("No tolerance is in use; turn one on with {}",
                              commandToType("settings set UseDistanceDifference true"));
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
    group.command("list", "List the networks in their order", "network list")
        .csvFlag()
        .reads(RecordReading::Listing)
        .run(listNetworks);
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
        .reads(RecordReading::Deleting)
        .run(deleteNetwork);
}

}  // namespace qorv::cli
