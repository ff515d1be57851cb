#include <algorithm>

#include "cli/commands/commands.h"
#include "cli/hints.h"
#include "cli/networks.h"
#include "cli/records.h"
#include "cli/session.h"
#include "network/observation.h"
#include "network/reduction.h"
#include "network/setup.h"
#include "points/point.h"
#include "points/point_cache.h"
#include "project/project.h"
#include "storage/schema.h"

namespace qorv::cli {
namespace {

/// One way to give a value of a shot: the option is the word with two dashes.
struct Reading {
    std::string_view word;
    ObservationType type;
    std::string_view help;

    std::string option() const { return fmt::format("--{}", word); }
};

constexpr Reading kAngles[] = {
    {"angle", ObservationType::Angle,
     "Turned from the backsight, or the circle reading when the setup has an --orientation"},
    {"deflection", ObservationType::Deflection,
     "From the backsight's line carried on, less the setup's --orientation when it has one; negative to the left"},
    {"azimuth", ObservationType::Azimuth, "The direction itself"},
    {"bearing", ObservationType::Bearing, "The direction as a quadrant bearing, such as N45.3000E"},
    {"face1", ObservationType::Face1, "The circle reading on face 1"},
    {"face2", ObservationType::Face2, "The circle reading on face 2"},
};

void takeAngle(QorvSvObservation& shot, const Arguments& arguments, const Units& units) {
    const auto option = arguments.oneOf({"--angle", "--deflection", "--azimuth", "--bearing", "--face1", "--face2"});
    if (!option) return;
    const ObservationTypes type = std::ranges::find(kAngles, *option, &Reading::option)->type;
    shot.setData0(type.hasAny(kAzimuthTypes) ? units.azimuth(arguments, *option) : units.angle(arguments, *option));
    shot.setObservationType(shot.getObservationType().without(kAngleTypes) | type);
}

void takeDistance(QorvSvObservation& shot, const Arguments& arguments, const Units& units) {
    const auto option = arguments.oneOf({"--slope", "--horizontal", "--stadia"});
    if (!option) return;
    const ObservationType kind =
        option == "--horizontal" ? ObservationType::HorizontalDistance : ObservationType::SlopeDistance;
    shot.setData1(units.length(arguments, *option, shotValueDomain(kind)));
    shot.setDistanceType(option == "--horizontal" ? DistanceKind::Horizontal : DistanceKind::Slope);
    if (option == "--stadia")
        shot.setTargetType(TargetKind::Stadia);
    else if (shot.getObservationType().has(ObservationType::Stadia))
        shot.setTargetType(TargetKind::Height);
}

/// A target kind stands only with the height it is the kind of.
void takeTarget(QorvSvObservation& shot, const Arguments& arguments, const Units& units) {
    if (arguments.has("--target"))
        shot.setData3(units.length(arguments, "--target", shotValueDomain(ObservationType::TargetHeight)));
    const ObservationTypes type = shot.getObservationType();
    if (isSet(shot.getData3())) {
        if (!type.hasAny(kTargetTypes)) shot.setTargetType(TargetKind::Height);
    } else if (type.has(ObservationType::Stadia)) {
        throw UsageError("give the rod reading of --stadia with --target");
    } else {
        shot.setObservationType(type.without(kTargetTypes));
    }
}

void takeVertical(QorvSvObservation& shot, const Arguments& arguments, const Units& units) {
    const auto option = arguments.oneOf({"--zenith", "--vertical"});
    if (!option) return;
    const bool isAngle = option == "--zenith";
    shot.setData2(isAngle ? units.angle(arguments, *option) : units.length(arguments, *option));
    shot.setVerticalType(isAngle ? VerticalKind::Angle : VerticalKind::Distance);
}

void takeReadings(QorvSvObservation& shot, const Arguments& arguments, const Units& units) {
    takeAngle(shot, arguments, units);
    takeDistance(shot, arguments, units);
    takeVertical(shot, arguments, units);
    takeTarget(shot, arguments, units);
    if (arguments.has("--description")) shot.setPointDescription(trim(arguments.text("--description")));
}

/// A new shot takes the weather and the prism from the network.
void takeConditions(QorvSvNetwork& network, const QorvSvSetup& setup, const Arguments& arguments, const Units& units) {
    network.getReferencePair() = {units.temperature(arguments, "--temperature"),
                                  units.pressure(arguments, "--pressure")};
    SvEquipmentValues& equipment = network.getDefaultEquipment() = setup.getEquipmentRecord();
    equipment.prismConstant =
        valueOr(units.length(arguments, "--prism-constant", SvDb::Observation.domainOf("EquipmentPrismConstant")),
                equipment.prismConstant);
    equipment.prismOffset =
        valueOr(units.length(arguments, "--prism-offset", SvDb::Observation.domainOf("EquipmentPrismOffset")),
                equipment.prismOffset);
}

/// Half the weather would be kept and never applied. Thrown after the shot was written, which then is undone with the
/// command.
void requireWholeWeather(const QorvSvObservation& shot, const Arguments& arguments) {
    if (!arguments.has("--temperature") && !arguments.has("--pressure")) return;
    const auto missing = shot.getMissingWeatherHalf();
    if (!missing) return;
    const bool lacksPressure = missing == QorvSvObservation::WeatherHalf::Pressure;
    throw UsageError("the shot would have a {} and no {}, and the atmospheric correction needs both: give {} too",
                     lacksPressure ? "temperature" : "pressure", lacksPressure ? "pressure" : "temperature",
                     lacksPressure ? "--pressure" : "--temperature");
}

Ref<QorvSvSetup> chosenSetup(QorvSvNetwork& network, const Arguments& arguments) {
    if (arguments.has("--setup")) return findSetup(network, arguments.text("--setup"));
    if (Ref<QorvSvSetup> latest = network.getSetup(network.getLastSetupId())) return latest;
    throw NotFound("{} has no setup yet; {} makes one", network.getName(),
                   commandToType("setup add --network {} STATION --backsight POINT", network.getName()));
}

/// The stored point that a shot names, as it was before the shot was written.
struct PointBefore {
    Point3d position;
    /// No shot made it, such as an imported point, and the shot's network may move it: its update will.
    bool isTaken = false;
};

/// What the line of a written shot compares with what it found.
struct FoundBefore {
    std::optional<PointBefore> point;
    /// The description that the shot's `--description` is to replace; none for a new point or without the option.
    std::optional<std::string> description;
};

/// Taken before the shot's values change. The shot holds its point from the moment it was given its number.
FoundBefore foundBefore(const QorvSvObservation& shot, const Arguments& arguments) {
    const QorvSvPoint& point = *shot.getWorkingPoint();
    if (point.getId() == 0) return {};
    const bool isOwn = point.getNetworkId() == 0 || point.getNetworkId() == shot.getNetworkId();
    return {PointBefore{point.position(), isOwn && point.getInitialObservationId() == 0 && !point.isControlPoint()},
            arguments.has("--description") ? std::optional(point.getDescription()) : std::nullopt};
}

/// The end of the shot's line when it gave a stored point another description, which would otherwise go unnoticed.
std::string describeReplacedDescription(QorvSvProject& project, const QorvSvPoint& now, const FoundBefore& before) {
    if (!before.description || now.getDescription() == *before.description) return {};
    const std::string said = now.getDescription().empty() ? "empty" : quoteForMessage(now.getDescription());
    const std::string label = project.formatPointNumber(now.getNumber());
    if (before.description->empty()) return fmt::format("; the description of point {} is now {}", label, said);
    return fmt::format("; the description of point {}, {}, is now {}", label, quoteForMessage(*before.description),
                       said);
}

/// The end of the shot's line when its stored point moved, or will move at the next update, since a shot's line
/// otherwise says where the shot alone puts it. A shot moves a point that exists only where it is the station of a
/// later setup, whose own shots stay until the update.
std::string describeMovedPoint(QorvSvProject& project, const QorvSvNetwork& network, const QorvSvObservation& shot,
                               const QorvSvPoint& now, const PointBefore& before, const Units& units) {
    const std::string label = project.formatPointNumber(now.getNumber());
    const std::string update = commandToType("network update {}", network.getName());
    if (!now.position().isEqualTo(before.position)) {
        // Not always to where the shot alone puts it: a station takes the mean of its setup's shots to it.
        std::string said = fmt::format("; point {} moved from {} to {}", label, formatPosition(before.position, units),
                                       formatPosition(now.position(), units));
        if (now.isSetupPoint() && network.getNeedsUpdate())
            said += fmt::format(", and the points shot from it move at {}", update);
        return said;
    }
    if (!before.isTaken || !shot.isReducible()) return {};
    return fmt::format("; point {}, which no shot made, stays at {} until {} moves it to where its shots place it",
                       label, formatPosition(now.position(), units), update);
}

/// What a written shot and its point are once the write is done, not as the shot was computed when it was written: the
/// write carries on to the setup, and a shot to the backsight may give it the zero that the shot itself is then turned
/// from. So the shot is reduced again and its point read back, and the line tells what `shot list` and `point list`
/// show next.
std::string describeWrittenShot(QorvSvProject& project, QorvSvNetwork& network, QorvSvObservation& shot,
                                const FoundBefore& before, const Units& units) {
    const Point3d position = shot.reduceObservation().position;
    std::string said =
        shot.isReducible() && hasPlanPosition(position) ? formatPosition(position, units) : "no position";
    // A point that the shot made lies where the shot puts it.
    if (!before.point) return said;
    const Ref<QorvSvPoint> point = project.getPointCache().findByNumber(shot.getPoint());
    if (!point) return said;
    return said + describeReplacedDescription(project, *point, before) +
           describeMovedPoint(project, network, shot, *point, *before.point, units);
}

/// The description is the point's, and a shot that gives no position makes no point to keep it. Thrown after the
/// shot was written, which then is undone with the command.
void requirePointForDescription(QorvSvProject& project, const QorvSvObservation& shot, const Arguments& arguments,
                                std::string_view label) {
    if (trim(arguments.text("--description")).empty()) return;
    if (QorvSvPoint point(&project); point.loadByNumber(shot.getPoint())) return;
    throw Failure(
        "the shot to {0} gives it no position, so no point keeps --description {1}; give the description "
        "with a shot that measures the distance to {0}",
        label, quoteForMessage(arguments.text("--description")));
}

/// Of a zenith in the form of the other face, the horizontal reading is taken as the face option says, but the
/// curvature and the eccentricity as the half of the circle in which the zenith lies, and the index correction lands
/// twice the index error off.
void warnOfZenithOfOtherFace(Session& session, const QorvSvObservation& shot, std::string_view label,
                             const Units& units) {
    using enum ObservationType;
    const ObservationTypes type = shot.getObservationType();
    if (!type.has(VerticalAngle) || !type.hasAny({Face1, Face2})) return;
    const SvEquipmentValues& equipment = shot.getEquipmentRecord();
    const std::optional<ObservationType> read = faceOfVerticalAngle(shot.getData2(), equipment);
    if (!read || type.has(*read)) return;
    const std::string_view zero = equipment.verticalAngleType == VerticalAngleType::Horizon ? "horizon"
                                  : equipment.verticalAngleType == VerticalAngleType::Nadir ? "nadir"
                                                                                            : "zenith";
    const int face = type.has(Face2) ? 2 : 1;
    session.console().warn(
        "Shot",
        fmt::format("shot {} to {} is read on face {}, but a vertical circle counted from the {} reads its "
                    "zenith {} on face {}; its horizontal reading is taken as face {} reads it, but the "
                    "curvature and the eccentricity of the distance meter as face {} turns them: type a "
                    "zenith as the circle reads it",
                    shot.getId(), label, face, zero, units.formatAngle(shot.getData2()), 3 - face, face, 3 - face));
}

void addShot(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.writableProjectWithDrawing();
    const CurrentNetwork network(project, arguments);
    const Units units = session.units();
    const Ref<QorvSvSetup> setup = chosenSetup(*network, arguments);
    const std::string& label = arguments.text("POINT");
    const PointNumber number = typedPointNumber(label).value_or(project.parsePointNumber(label));
    if (number == setup->getStation()) throw Failure("the instrument stands on {}", label);
    takeConditions(*network, *setup, arguments, units);

    QorvSvObservation shot(setup.get());
    shot.setPoint(number);
    const FoundBefore before = foundBefore(shot, arguments);
    if (number == 0) shot.setPointName(label);
    takeReadings(shot, arguments, units);
    if (!shot.getObservationType().hasAny(kAngleTypes))
        throw UsageError("give one of --angle, --deflection, --azimuth, --bearing, --face1 and --face2");
    check(shot.write(), "add the shot");
    requireWholeWeather(shot, arguments);
    requirePointForDescription(project, shot, arguments, label);
    warnOfZenithOfOtherFace(session, shot, label, units);
    session.console().say("Added shot {} to {}: {}", shot.getId(), label,
                          describeWrittenShot(project, *network, shot, before, units));
}

/// For this shot alone. Its setters also change the setup's equipment, and do not mark the shot for writing.
void changePrism(QorvSvObservation& shot, const Arguments& arguments, const Units& units) {
    if (!arguments.has("--prism-constant") && !arguments.has("--prism-offset")) return;
    const SvEquipmentValues ofSetup = shot.getEquipmentRecord();
    shot.setEquipmentPrismConstant(
        valueOr(units.length(arguments, "--prism-constant", SvDb::Observation.domainOf("EquipmentPrismConstant")),
                shot.getEquipmentPrismConstant()));
    shot.setEquipmentPrismOffset(
        valueOr(units.length(arguments, "--prism-offset", SvDb::Observation.domainOf("EquipmentPrismOffset")),
                shot.getEquipmentPrismOffset()));
    shot.setEquipmentRecord(ofSetup);
    shot.setDirty();
}

std::optional<bool> switchOf(const Arguments& arguments, std::string_view option) {
    return arguments.has(option) ? std::optional(arguments.boolean(option)) : std::nullopt;
}

/// The corrections that shots keep from the time they were entered, set on all shots of a setup or network at once.
void editKeptCorrections(Session& session, const Arguments& arguments, QorvSvNetwork& network) {
    constexpr std::string_view kOthers[] = {
        "--slope",       "--horizontal",  "--stadia",   "--zenith",         "--vertical",     "--target",
        "--description", "--temperature", "--pressure", "--prism-constant", "--prism-offset", "--angle",
        "--deflection",  "--azimuth",     "--bearing",  "--face1",          "--face2"};
    for (const std::string_view other : kOthers) {
        if (arguments.has(other)) throw UsageError("{} is given shot by shot: name the shot's ID", other);
    }
    if (!arguments.has("--curvature") && !arguments.has("--atmosphere"))
        throw UsageError("give --curvature or --atmosphere, or the ID of one shot");
    const Ref<QorvSvSetup> setup = arguments.has("--setup") ? findSetup(network, arguments.text("--setup")) : nullptr;
    const std::size_t changed =
        checked(network.setKeptCorrections(setup ? setup->getId() : 0, switchOf(arguments, "--curvature"),
                                           switchOf(arguments, "--atmosphere")),
                "change the shots");
    session.console().say("Changed {} of {}", counted(changed, "shot"),
                          setup ? "setup " + arguments.text("--setup") : network.getName());
    if (changed > 0) remindOfUpdate(session, network);
}

void editShot(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.writableProjectWithDrawing();
    const CurrentNetwork network(project, arguments);
    const Units units = session.units();
    if (arguments.has("ID") == (arguments.has("--all") || arguments.has("--setup")))
        throw UsageError("give either the ID of one shot, or --all or --setup ID");
    if (!arguments.has("ID")) return editKeptCorrections(session, arguments, *network);

    const Ref<QorvSvObservation> shot = findShot(*network, arguments.text("ID"));
    const FoundBefore before = foundBefore(*shot, arguments);
    takeReadings(*shot, arguments, units);
    static_cast<void>(
        shot->changeKeptCorrections(switchOf(arguments, "--curvature"), switchOf(arguments, "--atmosphere")));
    if (arguments.has("--temperature")) shot->setCorrectionTemperature(units.temperature(arguments, "--temperature"));
    if (arguments.has("--pressure")) shot->setCorrectionPressure(units.pressure(arguments, "--pressure"));
    changePrism(*shot, arguments, units);
    check(shot->write(), "change the shot");
    requireWholeWeather(*shot, arguments);
    requirePointForDescription(project, *shot, arguments, project.formatPointNumber(shot->getPoint()));
    warnOfZenithOfOtherFace(session, *shot, project.formatPointNumber(shot->getPoint()), units);
    session.console().say("Changed shot {}: {}", shot->getId(),
                          describeWrittenShot(project, *network, *shot, before, units));
    remindOfUpdate(session, *network);
}

std::string formatAngleOf(const OBSERVATION_RECORD& shot, const Units& units) {
    for (const Reading& reading : kAngles) {
        if (!shot.type.has(reading.type)) continue;
        const bool isDirection = shot.type.hasAny(kAzimuthTypes);
        return fmt::format("{} {}", reading.word,
                           isDirection ? units.formatAzimuth(shot.data0) : units.formatAngle(shot.data0));
    }
    return {};
}

std::string formatDistanceOf(const OBSERVATION_RECORD& shot, const Units& units) {
    if (isUnset(shot.data1)) return {};
    const std::string_view word = shot.type.has(ObservationType::Stadia)          ? "stadia"
                                  : shot.type.has(ObservationType::SlopeDistance) ? "slope"
                                                                                  : "horizontal";
    return fmt::format("{} {}", word, units.formatLength(shot.data1));
}

std::string formatVerticalOf(const OBSERVATION_RECORD& shot, const Units& units) {
    if (isUnset(shot.data2)) return {};
    return shot.type.has(ObservationType::VerticalAngle) ? "zenith " + units.formatAngle(shot.data2)
                                                         : "vertical " + units.formatLength(shot.data2);
}

/// The corrections that the shot applies whatever the settings say now. The atmospheric one needs the whole weather,
/// which a shot that another program wrote may lack half of.
std::string keptCorrections(const QorvSvObservation& shot) {
    std::string kept = shot.getFlagCurvatureAndRefraction() ? "curvature" : "";
    if (!shot.getFlagAtmosphericConditionsCorrection()) return kept;
    if (!kept.empty()) kept += ' ';
    const auto missing = shot.getMissingWeatherHalf();
    if (!missing) return kept + "atmosphere";
    return kept + (missing == QorvSvObservation::WeatherHalf::Pressure ? "atmosphere lacks pressure"
                                                                       : "atmosphere lacks temperature");
}

void listShots(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.project();
    const CurrentNetwork network(project, arguments);
    const Units units = session.units();
    const QorvSvIdList setups = arguments.has("--setup")
                                    ? QorvSvIdList{findSetup(*network, arguments.text("--setup"))->getId()}
                                    : network->getSetupIds();
    Table table(session.console(), arguments,
                {"Id", "Station", "Point", "Angle", "Distance", "Vertical", "Target", "Northing", "Easting",
                 "Elevation", "Keeps"});
    for (const RecordId setupId : setups) {
        const Ref<QorvSvSetup> setup = listedSetup(*network, setupId);
        if (!setup) continue;
        for (const RecordId id : setup->getObservationIds()) {
            const Ref<QorvSvObservation> shot = listedObservation(*network, id);
            if (!shot) continue;
            const Point3d position = shot->reduceObservation().position;
            const OBSERVATION_RECORD& values = shot->values();
            table.add({std::to_string(id), project.formatPointNumber(values.stationPoint),
                       project.formatPointNumber(values.point), formatAngleOf(values, units),
                       formatDistanceOf(values, units), formatVerticalOf(values, units),
                       units.formatLength(values.data3), units.formatCoordinate(position.y),
                       units.formatCoordinate(position.x), units.formatElevation(position.z), keptCorrections(*shot)});
        }
    }
    if (!arguments.has("--setup")) warnOfStrayShots(session, *network);
    warnOfRowsOfNoPoint(session, *network);
    table.print();
}

void deleteShots(Session& session, const Arguments& arguments) {
    const CurrentNetwork network(session.writableProjectWithDrawing(), arguments);
    QorvSvIdList ids;
    for (const std::string& id : arguments.texts("ID")) ids.addUnique(findShot(*network, id)->getId());
    check(network->deleteGivenObservations(ids), "delete the shots");
    session.console().say("Deleted {}", counted(ids.size(), "shot"));
    remindOfUpdate(session, *network);
}

Command& addReadingOptions(Command& command) {
    for (const Reading& angle : kAngles) command.option(angle.option(), "ANGLE", std::string(angle.help));
    return command.option("--slope", "D", "The slope distance")
        .option("--horizontal", "D",
                "The horizontal distance; the prism constant and the weather correct it as the slope distance that "
                "it gives, so one that the instrument has corrected needs --prism-constant 0 and no weather")
        .option("--stadia", "D", "The stadia distance; --target is then the rod reading")
        .option("--zenith", "ANGLE",
                "The vertical circle's reading as it reads, on face 2 too: 274.3000, not its face-1 form 85.3000")
        .option("--vertical", "D", "How far the target lies above the instrument")
        .option("--target", "H",
                "The target's height, within a kilometre either way; without it the point gets no elevation")
        .option("--description", "TEXT", "The point's field code")
        .option("--temperature", "T",
                "For the atmospheric correction; in the TemperatureUnit setting, at first Fahrenheit")
        .option("--pressure", "P", "Likewise; in the PressureUnit setting, at first inches of mercury")
        .option("--prism-constant", "D", "In place of that of the setup's equipment; within a metre either way")
        .option("--prism-offset", "D", "Likewise; within 100 m either way");
}

}  // namespace

void addShotCommands(Command& root) {
    const std::string example =
        "shot add --network Main 10 --angle 92.1530 --slope 48.215 --zenith 89.4210 --target 1.8";
    Command& group = root.group("shot", "Enter what the instrument measured", example);
    addReadingOptions(networkCommand(group, "add", "Add a shot, and its point when that is new", example))
        .argument("POINT", "The number or name of the point")
        .option("--setup", "ID", "By default the network's latest")
        .run(addShot);
    addReadingOptions(networkCommand(group, "edit", "Change a shot, or the corrections that shots keep",
                                     "shot edit --network Main 7 --slope 48.251\n"
                                     "  velmora shot edit --network Main --all --curvature on"))
        .optionalArgument("ID", "Its id in the list")
        .flag("--all", "Every shot of the network, for --curvature and --atmosphere")
        .option("--setup", "ID", "Every shot of that setup, for --curvature and --atmosphere")
        .option("--curvature", "on|off", "Whether curvature and refraction are corrected for the shot")
        .option("--atmosphere", "on|off", "Whether the atmospheric correction applies to the shot")
        .run(editShot);
    networkCommand(group, "list", "List the shots with the coordinates that they give", "shot list --network Main")
        .option("--setup", "ID", "Only those of one setup")
        .csvFlag()
        .reads(RecordReading::Listing)
        .run(listShots);
    networkCommand(group, "delete", "Delete shots", "shot delete --network Main 7")
        .arguments("ID", "Their ids in the list")
        .reads(RecordReading::Deleting)
        .run(deleteShots);
}

}  // namespace qorv::cli
