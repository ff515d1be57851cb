/*
 * Manages the survey instruments of an equipment database and the choice of the one that new
 * setups take. A table of constants drives the options, the parsing, the range check and the
 * display, so that one row serves them all. Lengths are stored in metres and angles in radians,
 * and the instrument's own units apply where a value is typed or shown. For that reason the units
 * are set before any constant is read. The default is kept in the user settings by name, so
 * commands that rename or delete an instrument test for it first.
 */
#include <algorithm>

#include "base/units.h"
#include "cli/catalogs.h"
#include "cli/commands/commands.h"
#include "cli/hints.h"
#include "cli/session.h"
#include "cli/table.h"
#include "network/equipment_user.h"
#include "project/util/angle_text.h"
#include "project/util/angle_units.h"
#include "settings/project_settings.h"
#include "settings/user_settings.h"
#include "storage/domain.h"

namespace qorv::cli {
namespace {

using Equipment = QorvSvEquipmentRecord;
using Values = SvEquipmentValues;

// In packed degrees, minutes and seconds, six decimals reach a hundredth of a second: 0.001525 is
// 15.25 seconds.
constexpr int kDecimals = 6;
// Radians need more places, since one second of arc is about 0.000004848; nine decimals still
// resolve it to a few ten-thousandths.
constexpr int kRadianDecimals = 9;

// Decides how a constant is converted: a Length between the instrument's unit and metres, an Angle
// between its unit and radians, a Number not at all.
enum class Quantity { Length, Angle, Number };

// The member pointer identifies the constant wherever it is read, set or checked. The order of the
// fields matters to the rows of kConstants and to the structured binding in withValues.
struct ConstantOption {
    double Values::*constant;
    Quantity quantity;
    const char* option;
    const char* label;
    const char* help = nullptr;  ///< For `--help`, where the label alone would not say enough.
};

// The order of the rows is the order in the help and in the output of show. A new constant needs a
// row here to be typed and displayed; applyOptions, showEquipment and withValues pick it up by
// looping.
constexpr ConstantOption kConstants[] = {
    {&Values::prismConstant, Quantity::Length, "--prism-constant", "Prism constant",
     "Added to slope distances, and to horizontal ones as the slope distance that they give, while "
     "EDMPrismEccentricityCorrection is on; a distance that the instrument has corrected already needs 0"},
    {&Values::prismOffset, Quantity::Length, "--prism-offset", "Prism offset",
     "Prism offset; its eccentricity is corrected while EDMPrismEccentricityCorrection is on"},
    {&Values::edmOffset, Quantity::Length, "--edm-offset", "EDM offset",
     "EDM offset; its eccentricity is corrected while EDMPrismEccentricityCorrection is on"},
    {&Values::horizontalCollimation, Quantity::Angle, "--horizontal-collimation", "Horizontal collimation",
     "The correction c: c / sin z is added to a face-1 reading at zenith z, and taken from a face-2 one, while "
     "HorizontalCollimationCorrection is on. From the two faces of a level sight, c = (h2 - 180° - h1) / 2: "
     "10.0000 and 190.0040 give 0.0020"},
    {&Values::verticalCollimation, Quantity::Angle, "--vertical-collimation", "Vertical collimation",
     "The correction -i of the index error i = (z1 + z2 - 360°) / 2, added to the zenith of a circle reading on "
     "either face (taken from a face-2 one that --vertical gives) while VerticalCollimationCorrection is on: "
     "85.3015 and 274.3015 give i = 15\", so -0.0015"},
    {&Values::carrierWaveConstant, Quantity::Number, "--carrier-wave", "Carrier wave constant",
     "C of ppm = N - C x P / (273.15 + T), with P in mmHg and T in °C (a C for hPa times 1.333158), for the "
     "slope and horizontal distances of shots entered while AtmosphericConditionsCorrection is on"},
    {&Values::frequencyRefractiveIndex, Quantity::Number, "--refractive-index", "Refractive index",
     "N of that formula: N 287.96 and C 105.45 give 14.58 ppm at 760 mmHg and 20 °C"},
    {&Values::edmMm, Quantity::Length, "--edm-error", "Standard error: EDM"},
    {&Values::edmPpm, Quantity::Number, "--edm-ppm", "Standard error: EDM ppm"},
    {&Values::centerStd, Quantity::Length, "--centering-error", "Standard error: centering"},
    {&Values::targetStd, Quantity::Length, "--target-error", "Standard error: target"},
    {&Values::prismStd, Quantity::Length, "--prism-error", "Standard error: prism"},
    {&Values::theodoliteStd, Quantity::Length, "--theodolite-error", "Standard error: theodolite"},
    {&Values::pointingStd, Quantity::Angle, "--pointing-error", "Standard error: pointing"},
    {&Values::circleStd, Quantity::Angle, "--circle-error", "Standard error: horizontal circle"},
    {&Values::verticalCircleStd, Quantity::Angle, "--vertical-circle-error", "Standard error: vertical circle"},
    {&Values::azimuthStd, Quantity::Angle, "--azimuth-error", "Standard error: azimuth"},
    {&Values::coordinateStd, Quantity::Length, "--coordinate-error", "Standard error: coordinate"},
    {&Values::elevationStd, Quantity::Length, "--elevation-error", "Standard error: elevation"},
};

/// The words by which a setting is typed and shown.
template <class Value>
using Words = std::initializer_list<std::pair<std::string_view, Value>>;

// These lists keep their entries in arrays that live as long as the named constants do. Passing a
// list on by value copies a mere reference to that array, which is cheap and valid here, but a
// list built inside a function must not be returned from it.
const Words<QorvSvDistanceUnit> kDistanceUnits{{"meter", QorvSvDistanceUnit::Meter},
                                               {"foot", QorvSvDistanceUnit::Foot},
                                               {"us-foot", QorvSvDistanceUnit::UsSurveyFoot}};
const Words<QorvSvAngleUnit> kAngleUnits{{"dms", QorvSvAngleUnit::Dms},
                                         {"grads", QorvSvAngleUnit::Grads},
                                         {"degrees", QorvSvAngleUnit::DecimalDegrees},
                                         {"mils", QorvSvAngleUnit::Mils},
                                         {"radians", QorvSvAngleUnit::Radians}};
const Words<EdmMounting> kMountings{{"no-offset", EdmMounting::NoOffset},
                                    {"on-scope", EdmMounting::OnScope},
                                    {"not-on-scope", EdmMounting::NotOnScope}};
const Words<VerticalAngleType> kVerticalAngles{{"zenith", VerticalAngleType::Zenith},
                                               {"horizon", VerticalAngleType::Horizon},
                                               {"nadir", VerticalAngleType::Nadir}};
// True means left, matching setLeftAngles and getLeftAngles. Right stands first, which also makes
// it the fallback of wordFor.
const Words<bool> kLeftAngles{{"right", false}, {"left", true}};

/// A code without a word works like the first one of its list, and is shown so.
template <class Value>
std::string wordFor(Value value, Words<Value> words) {
    // The fallback takes the first entry, so the lists must not be empty and their first word must
    // be the one that fits an unknown code.
    const auto found = std::find_if(words.begin(), words.end(), [&](const auto& word) { return word.second == value; });
    return std::string((found == words.end() ? words.begin() : found)->first);
}

template <class Value>
std::string alternatives(Words<Value> words) {
    // Joins the words for the help, so that kDistanceUnits gives "meter|foot|us-foot" and a word
    // added to a list appears there by itself.
    std::string text;
    for (const auto& word : words) text.append(text.empty() ? "" : "|").append(word.first);
    return text;
}

// Follows the instrument's current setting, so a unit changed earlier in the same command already
// counts.
HostUnit lengthUnitOf(const Equipment& equipment) {
    return linearUnitToHostUnit(equipment.getDistanceUnit());
}

// Returns the value as it is stored. Its result depends on the units that the equipment has at
// this moment, so --units and --angle-units must have been applied before. With feet, a typed 1 is
// stored as 0.3048.
double typedConstant(const Equipment& equipment, const ConstantOption& entry, const Arguments& arguments) {
    const double typed = arguments.number(entry.option);
    if (entry.quantity == Quantity::Number) return typed;
    if (entry.quantity == Quantity::Length) return convertUnit(typed, lengthUnitOf(equipment), HostUnit::Meter);
    // The angle unit decides how the digits are read: in dms, 0.0020 is 20 seconds and not a
    // decimal fraction of a degree. Digits that form no angle in that unit are reported with the
    // text as it was typed.
    const CheckedAngle angle = typedAngleToRadians(typed, equipment.getAngleUnit());
    if (angle.validity != AngleValidity::Valid)
        throw UsageError("{} is not an angle in {}", arguments.text(entry.option),
                         wordFor(equipment.getAngleUnit(), kAngleUnits));
    return angle.radians;
}

/// Held to what a setup keeps of it.
double readConstant(const Equipment& equipment, const ConstantOption& entry, const Arguments& arguments) {
    const double stored = typedConstant(equipment, entry, arguments);
    const ValueDomain& domain = equipmentDomain(entry.constant);
    // The range is tested on the stored value, in metres or radians, so the limits are the same in
    // whatever unit it was typed. The message quotes the typed text, as that is what the user
    // recognises.
    if (domain.holds(stored)) return stored;
    throw UsageError("{} {} is {}", entry.option, quoteForMessage(arguments.text(entry.option)), domain.outsideText());
}

// The reverse of typedConstant. A prism constant stored as -0.0344 shows as -0.0344 in metres and
// as -0.1129 in feet.
std::string constantText(const Equipment& equipment, double Values::*constant, Quantity quantity) {
    const double value = equipment.getConstant(constant);
    // The plain format prints the shortest digits that read back as the same number, so nothing of
    // a ppm or an index is lost.
    if (quantity == Quantity::Number) return fmt::format("{}", value);
    if (quantity == Quantity::Length)
        return fmt::format("{:.4f}", convertUnit(value, HostUnit::Meter, lengthUnitOf(equipment)));
    const QorvSvAngleUnit unit = equipment.getAngleUnit();
    // The packed form is the one in which angles are typed, so a shown value can be typed back.
    return formatAngleDmsText(value, unit, unit == QorvSvAngleUnit::Radians ? kRadianDecimals : kDecimals,
                              AngleForm::Packed);
}

void applyOptions(Equipment& equipment, const Arguments& arguments) {
    // Calls the given setter if the option is present; otherwise the equipment keeps its value.
    // The parameters are auto because the word lists and setters differ in their value type.
    const auto choose = [&](const char* option, auto words, auto setter) {
        if (arguments.has(option)) (equipment.*setter)(arguments.choice(option, words));
    };
    // The units come before the constants further down, which are converted by them. In
    // "--prism-constant 1 --units foot" the 1 is therefore a foot, whatever the order in which the
    // options were typed.
    choose("--units", kDistanceUnits, &Equipment::setDistanceUnit);
    choose("--angle-units", kAngleUnits, &Equipment::setAngleUnit);
    choose("--angles", kLeftAngles, &Equipment::setLeftAngles);
    choose("--vertical-angles", kVerticalAngles, &Equipment::setVerticalAngleType);
    choose("--edm", kMountings, &Equipment::setEdm);
    if (arguments.has("--description")) equipment.setDesc(arguments.line("--description"));
    if (arguments.has("--tilted-prism")) equipment.setTiltedPrism(arguments.boolean("--tilted-prism"));
    // A constant out of range throws in readConstant. Constants set before it are by then changed
    // in this record, but the callers save only after applyOptions has returned.
    for (const ConstantOption& entry : kConstants)
        if (arguments.has(entry.option))
            equipment.setConstant(entry.constant, readConstant(equipment, entry, arguments));
}

/// Of instruments of one name, the one that `--id` of `arguments` gives; without `arguments` such a name is refused.
Equipment findEquipment(QorvSvEquipmentMemDb& database, const std::string& name, const Arguments* arguments) {
    // The advice depends on whether this command could have taken --id. Where it could not, as
    // with --from of add, renaming one of the namesakes is the way out. It is a lambda so that the
    // text is built on demand.
    const auto howToChoose = [&]() -> std::string {
        if (arguments) return "name one of them with --id ID";
        return "give one another name with " + commandToType("equipment edit {} --id ID --name NAME", name);
    };
    Equipment equipment = findCatalogRecord(database, "instrument", name, arguments, howToChoose);
    // A record that is not bound is how a name without a match comes back, and the callers rely on
    // never receiving one.
    if (!equipment.isBound()) throw Failure("the equipment database {} has no equipment {}", database.getName(), name);
    return equipment;
}

/// The one that new setups take: of instruments of its name, the first. A file made by hand may give another
/// instrument its id, which does not make that one the default.
bool isDefault(QorvSvEquipmentMemDb& database, const Equipment& equipment) {
    const QorvSvUserSettings& settings = *QorvSvUserSettings::getCurrent();
    // The same name in another database is another instrument, so the database has to be the
    // chosen one first.
    if (!equalsNoCase(database.getName(), settings.getEquipmentDbName())) return false;
    const Equipment chosen = database.findRecordByName(settings.getDefaultEquipmentName());
    // The id alone is not enough, for the reason given above; the name must agree too, regardless
    // of case.
    return chosen.getId() == equipment.getId() && equalsNoCase(chosen.getName(), equipment.getName());
}

// Both names are written, because the default is found by database and then by instrument. Saving
// is part of the step, so a choice that could not be kept raises an error instead of lasting just
// for this run.
void makeDefault(const Equipment& equipment) {
    QorvSvUserSettings& settings = *QorvSvUserSettings::getCurrent();
    settings.setEquipmentDbName(equipment.getDatabase()->getName());
    settings.setDefaultEquipmentName(equipment.getName());
    check(settings.save(), "save the user settings");
}

void listEquipment(Session& session, const Arguments& arguments) {
    const auto database = openEquipmentDatabase(arguments.text("--database"));
    Table table(session.console(), arguments, {"Name", "Default", "Units", "Prism constant", "Description"});
    for (const QorvSvMemoryDbRecordPtr& row : database->records()) {
        const Equipment equipment = database->makeRecord(*row);
        // The constant is shown in the unit of its own row, so the Units column is needed to read
        // it; two instruments may show different numbers for the same constant.
        table.add({equipment.getName(), isDefault(*database, equipment) ? "yes" : "",
                   wordFor(equipment.getDistanceUnit(), kDistanceUnits),
                   constantText(equipment, &Values::prismConstant, Quantity::Length), equipment.getDesc()});
    }
    table.print();
}

void showEquipment(Session& session, const Arguments& arguments) {
    const auto database = openEquipmentDatabase(arguments.text("--database"));
    // Without NAME the name comes from the settings, yet it is looked up in the database chosen
    // here, which with --database may be another than that of the default.
    const Equipment equipment = findEquipment(
        *database, arguments.textOr("NAME", QorvSvUserSettings::getCurrent()->getDefaultEquipmentName()), &arguments);
    Table table(session.console(), arguments, {"Property", "Value"});
    table.add({"Name", equipment.getName()});
    table.add({"Description", equipment.getDesc()});
    table.add({"Units", wordFor(equipment.getDistanceUnit(), kDistanceUnits)});
    table.add({"Angle units", wordFor(equipment.getAngleUnit(), kAngleUnits)});
    table.add({"Angles", wordFor(equipment.getLeftAngles(), kLeftAngles)});
    table.add({"Vertical angles", wordFor(equipment.getVerticalAngleType(), kVerticalAngles)});
    table.add({"EDM", wordFor(equipment.getEdm(), kMountings)});
    table.add({"Tilted prism", yesOrNo(equipment.getTiltedPrism())});
    for (const ConstantOption& entry : kConstants)
        table.add({entry.label, constantText(equipment, entry.constant, entry.quantity)});
    table.print();
    // A stored value can lie outside what a setup keeps, although readConstant would refuse it
    // when typed. It is shown all the same, with a warning, so that it can be found and changed.
    if (const std::string why = equipment.findValueNotKept(); !why.empty()) session.console().warn("equipment", why);
}

void addEquipment(Session& session, const Arguments& arguments) {
    const auto database = openEquipmentDatabase(arguments.text("--database"));
    Equipment equipment(*database, *database->addEquipment());
    // The copy comes first, so that the name and the options typed below override it. Null is
    // passed because this command has no --id to tell namesakes apart.
    if (arguments.has("--from")) equipment.copyValuesFrom(findEquipment(*database, arguments.text("--from"), nullptr));
    equipment.setName(arguments.line("NAME"));
    applyOptions(equipment, arguments);
    const std::string action = fmt::format("add '{}'", equipment.getName());
    // Nothing is saved until every option has been accepted, so a wrong value ends the command
    // before this point.
    check(equipment.save(), action);
    check(database->save(), action);
    session.console().say("Added equipment {} to {}", equipment.getName(), database->getName());
}

void editEquipment(Session& session, const Arguments& arguments) {
    const auto database = openEquipmentDatabase(arguments.text("--database"));
    Equipment equipment = findEquipment(*database, arguments.text("NAME"), &arguments);
    // Asked before the rename, because isDefault looks the instrument up by the name in the
    // settings, and a new name would no longer match it.
    const bool wasDefault = isDefault(*database, equipment);
    if (arguments.has("--name")) equipment.setName(arguments.line("--name"));
    applyOptions(equipment, arguments);
    check(equipment.save(), "change " + arguments.text("NAME"));
    // The settings still hold the old name after a rename, so they are written again; otherwise
    // new setups would look for a name that is gone.
    if (wasDefault) makeDefault(equipment);
    session.console().say("Changed equipment {}", equipment.getName());
}

void deleteEquipment(Session& session, const Arguments& arguments) {
    const auto database = openEquipmentDatabase(arguments.text("--database"));
    const std::string& name = arguments.text("NAME");
    Equipment equipment = findEquipment(*database, name, &arguments);
    // Has to be known before the removal, since the lookup inside isDefault needs the record to be
    // there.
    const bool wasDefault = isDefault(*database, equipment);
    check(equipment.remove(), "delete " + name);
    session.console().say("Deleted equipment {} from {}", name, database->getName());
    // The settings are left as they are: no replacement is chosen, and the warning names the
    // command that does so.
    if (wasDefault)
        session.console().warn(
            "equipment", "that was the default equipment; choose another with " + commandToType("equipment use NAME"));
}

void useEquipment(Session& session, const Arguments& arguments) {
    const auto database = openEquipmentDatabase(arguments.text("--database"));
    const Equipment equipment = findEquipment(*database, arguments.text("NAME"), &arguments);
    makeDefault(equipment);
    session.console().say("The default equipment is {} of {}", equipment.getName(), database->getName());
}

// The with... helpers and named each add a set of options and return the same command, so they can
// be nested and chained.
Command& withDatabase(Command& command) {
    return command.option("--database", "NAME", "Another equipment database than the current one");
}

Command& withName(Command& command) {
    return withDatabase(command).argument("NAME", "The equipment's name");
}

/// A command on an instrument that is there.
Command& named(Command& command) {
    // Separate from withName because add creates an instrument and has no namesake to pick by id.
    return withName(command).option("--id", "ID", std::string(kNamesakeIdHelp));
}

Command& withValues(Command& command) {
    command.option("--description", "TEXT", "What it is")
        .option("--units", alternatives(kDistanceUnits), "The unit in which its lengths are typed and shown")
        .option("--angle-units", alternatives(kAngleUnits), "The unit in which its angles are typed and shown")
        .option("--angles", alternatives(kLeftAngles), "Which way horizontal angles are turned")
        .option("--vertical-angles", alternatives(kVerticalAngles),
                "Where the vertical circle reads zero. A sight 4°30' up reads 85.3000 on face 1 and 274.3000 on "
                "face 2 from the zenith, 4.3000 and 175.3000 from the horizon, 265.3000 and 94.3000 from the nadir")
        .option("--edm", alternatives(kMountings), "How the distance meter is mounted")
        .option("--tilted-prism", "yes|no", "Whether the prism is aimed at the instrument");
    // The binding is by position and must list the fields in the order of ConstantOption. The
    // options come straight from the table, so one that applyOptions understands is also one that
    // the parser accepts.
    for (const auto& [constant, quantity, option, label, help] : kConstants)
        command.option(option,
                       quantity == Quantity::Length  ? "LENGTH"
                       : quantity == Quantity::Angle ? "ANGLE"
                                                     : "NUMBER",
                       help ? help : label);
    return command;
}

}  // namespace

// Show declares its own optional NAME and --id rather than using named, because without a name it
// falls back to the default instrument.
void addEquipmentCommands(Command& root) {
    Command& group = root.command("equipment", "Instruments: their constants and standard errors", "equipment list");
    withDatabase(group.command("list", "List the equipment", "equipment list")).csvFlag().run(listEquipment);
    withDatabase(group.command("show", "Show all values of one instrument", "equipment show Robot"))
        .optionalArgument("NAME", "The equipment; by default the one that new setups take")
        .option("--id", "ID", std::string(kNamesakeIdHelp))
        .csvFlag()
        .run(showEquipment);
    withValues(withName(group.command("add", "Add an instrument", "equipment add Robot --prism-constant -0.0344"))
                   .option("--from", "NAME", "Start from this equipment's values"))
        .run(addEquipment);
    withValues(named(group.command("edit", "Change an instrument", "equipment edit Robot --edm-ppm 2"))
                   .option("--name", "NAME", "Its new name"))
        .run(editEquipment);
    named(group.command("delete", "Delete an instrument", "equipment delete Robot")).run(deleteEquipment);
    named(group.command("use", "Choose the equipment that new setups take", "equipment use Robot")).run(useEquipment);
    addEquipmentDatabaseCommands(group);
}

}  // namespace qorv::cli
