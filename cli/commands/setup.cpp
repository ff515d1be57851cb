/*
 * Adds the `setup` commands to the command line and carries them out: each handler opens the
 * project, picks the network, changes or reads setups and reports on the console. Adding and
 * editing share one path for the backsight, azimuth, orientation and height, which throws before
 * the write when the setup has no usable direction. Equipment named by an option is checked and
 * copied out of its own database; a new setup gets it through the network's default, an existing
 * one directly. Listing warns of stray rows before it prints its table.
 */
#include "network/setup.h"

#include "cli/catalogs.h"
#include "cli/commands/commands.h"
#include "cli/hints.h"
#include "cli/networks.h"
#include "cli/records.h"
#include "cli/session.h"
#include "points/point.h"
#include "project/project.h"
#include "settings/user_settings.h"
#include "storage/schema.h"

namespace qorv::cli {
namespace {

/// A setup keeps a copy of its equipment's values, and takes none that it could not keep.
SvEquipmentValues takenValues(const QorvSvEquipmentRecord& record) {
    // An empty text means that every value can be kept. Otherwise the text says what is wrong, and
    // the command stops before any value is copied.
    if (const std::string why = record.findValueNotKept(); !why.empty())
        throw Failure("{}; change it with {}", why, commandToType("equipment edit {}", record.getName()));
    return record.getValues();
}

/// The values of the equipment that `--equipment` names, as they are now in its database.
SvEquipmentValues namedEquipment(const Arguments& arguments) {
    const auto database = openEquipmentDatabase();
    const std::string& name = arguments.text("--equipment");
    // The advice edits by id, because a shared name would not tell two records apart.
    const auto record = findCatalogRecord(*database, "instrument", name, nullptr, [&] {
        return "give one another name with " + commandToType("equipment edit {} --id ID --name NAME", name);
    });
    // An unbound record stands for a name that was not found, so this comes before its values are
    // read.
    if (!record.isBound())
        throw Failure("there is no equipment {}; {} shows what there is", arguments.text("--equipment"),
                      commandToType("equipment list"));
    return takenValues(record);
}

/// A new setup takes its equipment from the network.
void chooseEquipment(QorvSvNetwork& network, const Arguments& arguments) {
    if (!arguments.has("--equipment")) {
        // Without the option the network fetches the default itself and gives back only a status,
        // so the reason for a failure has to be found below.
        const QorvSvStatus status = network.resetDefaultEquipment();
        if (status != QorvSvStatus::Ok) {
            // Opening the database again names the file and what is wrong with it, or the instrument's value.
            const auto database = openEquipmentDatabase();
            // Called for the exception alone: takenValues names the value and the command that
            // changes it, and its result is dropped.
            if (status == QorvSvStatus::EquipmentValueNotKept)
                takenValues(database->findRecordByName(QorvSvUserSettings::getCurrent()->getDefaultEquipmentName()));
        }
        // A failure that neither step above explained by throwing is reported here in general
        // words; Ok passes through.
        return check(status, "read the default equipment");
    }
    // Assigns through the getter, so the network itself holds the values when the setup is made
    // from it.
    network.getDefaultEquipment() = namedEquipment(arguments);
}

/// The direction to the former backsight says nothing of a new one.
void sight(QorvSvSetup& setup, PointNumber backsight) {
    // Naming the same backsight again keeps even a typed azimuth. With backsight 2 at a typed 45
    // degrees, `--backsight 2` changes nothing, while `--backsight 3` clears the azimuth and its
    // user flag.
    if (backsight == setup.getBacksight()) return;
    setup.setUserAzimuth(false);
    setup.setAzimuth(kSvUnsetValue);
    setup.setBacksight(backsight);
}

// Options that are not given leave the setup's values as they are. The backsight must come before
// the azimuth: sight clears the old direction, and would wipe out one just typed.
void orient(QorvSvSetup& setup, const Arguments& arguments, const Units& units) {
    if (arguments.has("--backsight"))
        sight(setup, pointNumberOf(*setup.getDataSource(), arguments.text("--backsight")));
    // Tested whether or not `--backsight` was given, so an edit of the height alone also refuses a
    // setup that sights its own station.
    if (setup.getBacksight() == setup.getStation()) throw UsageError("the backsight cannot be the station itself");
    if (arguments.has("--azimuth")) {
        setup.setUserAzimuth(true);
        setup.setAzimuth(units.azimuth(arguments, "--azimuth"));
    }
    if (arguments.has("--orientation")) setup.setOrientation(units.angle(arguments, "--orientation"));
    if (arguments.has("--height"))
        setup.setTheodolite(units.length(arguments, "--height", SvDb::Setup.domainOf("Theodolite")));
    // Runs once all the inputs are in place; the azimuth tested next is the one that stands after
    // it.
    setup.updateInstrument();
    // Still unset means that the direction was neither typed nor found from coordinates. The two
    // messages tell a point that does not exist from one that has no plan position.
    if (isUnset(setup.getAzimuth())) {
        QorvSvProject& project = *setup.getDataSource();
        const std::string backsight = project.formatPointNumber(setup.getBacksight());
        const std::string add =
            commandToType("control add --network {} {} N E", setup.getNetwork()->getName(), backsight);
        if (!project.pointNumberExists(setup.getBacksight()))
            throw NotFound("there is no point {}; add it with {}, or give --azimuth", backsight, add);
        throw NotFound("the backsight {} has no coordinates; give them with {}, or give --azimuth", backsight, add);
    }
}

void addSetup(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.writableProjectWithDrawing();
    const CurrentNetwork network(project, arguments);
    const Units units = session.units();
    const std::string& station = arguments.text("STATION");
    // Comes before the setup is made, since the setup takes its equipment from the network's
    // default.
    chooseEquipment(*network, arguments);

    QorvSvSetup setup(network.get());
    setup.setStation(pointNumberOf(project, station));
    if (arguments.has("--at")) setup.setStationCoordinates(units.position3d(arguments, "--at"));
    // Only the plan position is required, so `--at 5000,2000` is enough without an elevation.
    if (!hasPlanPosition(setup.getStationCoordinates())) {
        const std::string add = commandToType("control add --network {} {} N E", network->getName(), station);
        if (!project.pointNumberExists(setup.getStation()))
            throw NotFound("there is no point {}; add it with {}, or give --at", station, add);
        throw NotFound("the station {} has no coordinates; give them with {} or --at", station, add);
    }
    orient(setup, arguments, units);
    check(setup.write(), "add the setup");
    // The azimuth is set by now, because orient throws otherwise.
    session.console().say("Added setup {} on {}; the backsight lies at azimuth {}", setup.getId(), station,
                          units.formatAzimuth(setup.getAzimuth()));
}

void editSetup(Session& session, const Arguments& arguments) {
    const CurrentNetwork network(session.writableProjectWithDrawing(), arguments);
    const Ref<QorvSvSetup> setup = findSetup(*network, arguments.text("ID"));
    // Runs even when only `--equipment` is given, so a setup left without a direction cannot be
    // changed until it gets one.
    orient(*setup, arguments, session.units());
    // A setup keeps a copy of its equipment, which a later change of the database leaves as it was.
    if (arguments.has("--equipment")) setup->setEquipmentRecord(namedEquipment(arguments));
    check(setup->write(), "change the setup");
    session.console().say("Changed setup {}", setup->getId());
    remindOfUpdate(session, *network);
}

void listSetups(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.project();
    const CurrentNetwork network(project, arguments);
    warnOfStrayShots(session, *network);
    warnOfRowsOfNoPoint(session, *network);
    // A setup that names no network is one of none, and would go unseen.
    warnOfRowsOfNoNetwork(session, project, "Setup");
    const Units units = session.units();
    Table table(session.console(), arguments,
                {"Id", "Station", "Backsight", "Azimuth", "Orientation", "Height", "Shots", "Equipment"});
    for (const RecordId id : network->getSetupIds()) {
        const Ref<QorvSvSetup> setup = listedSetup(*network, id);
        // An id whose setup cannot be had gets no row, and the list goes on with the next.
        if (!setup) continue;
        // The cells follow the order of the headings above. Shots are counted by their ids,
        // without loading them.
        table.add({std::to_string(id), project.formatPointNumber(setup->getStation()),
                   project.formatPointNumber(setup->getBacksight()), units.formatAzimuth(setup->getAzimuth()),
                   units.formatAngle(setup->getOrientation()), units.formatLength(setup->getTheodolite()),
                   std::to_string(setup->getObservationIds().size()), setup->getEquipmentRecord().name});
    }
    table.print();
}

void deleteSetups(Session& session, const Arguments& arguments) {
    const CurrentNetwork network(session.writableProjectWithDrawing(), arguments);
    QorvSvIdList ids;
    // Every id is looked up before anything is deleted. A repeated id counts once: `3 3 4` deletes
    // two setups and reports two.
    for (const std::string& id : arguments.texts("ID")) ids.addUnique(findSetup(*network, id)->getId());
    check(network->deleteSetups(ids), "delete the setups");
    session.console().say("Deleted {}", counted(ids.size(), "setup"));
    remindOfUpdate(session, *network);
}

// Leaves out `--backsight`, which `add` requires and `edit` does not.
Command& addOrientationOptions(Command& command) {
    return command
        .option("--orientation", "ANGLE",
                "The circle reading to the backsight, free of collimation, which --angle and --deflection of its "
                "shots are read against, and circle readings where the setup has no reading of the backsight")
        .option("--azimuth", "ANGLE", "The direction to the backsight; by default from the coordinates")
        .option("--height", "H", "The instrument's height above the station, within a kilometre either way");
}

}  // namespace

void addSetupCommands(Command& root) {
    const std::string example = "setup add --network Main 1 --backsight 2 --height 1.55";
    Command& group = root.group("setup", "Enter where the instrument stood", example);
    addOrientationOptions(networkCommand(group, "add", "Set up on a point", example)
                              .argument("STATION", "The point that it stands on")
                              .requiredOption("--backsight", "POINT", "The point that it is oriented on"))
        .option("--at", "N,E[,Z]", "The coordinates of a station that has none")
        .option("--equipment", "NAME",
                "From the equipment database, by default the current one; the setup keeps a copy of its values")
        .run(addSetup);
    // There is no option for the station: an edit keeps the point that the setup stands on.
    addOrientationOptions(networkCommand(group, "edit", "Change a setup", "setup edit --network Main 3 --height 1.6")
                              .argument("ID", "Its id in the list")
                              .option("--backsight", "POINT", "The point that it is oriented on"))
        .option("--equipment", "NAME",
                "Copies that equipment's values anew, as they are now in the database; the shots keep their prism")
        .run(editSetup);
    networkCommand(group, "list", "List the setups in their order", "setup list --network Main")
        .csvFlag()
        .reads(RecordReading::Listing)
        .run(listSetups);
    networkCommand(group, "delete", "Delete setups with their shots", "setup delete --network Main 3")
        .arguments("ID", "Their ids in the list")
        .reads(RecordReading::Deleting)
        .run(deleteSetups);
}

}  // namespace qorv::cli
