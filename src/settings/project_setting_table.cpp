/*
 * Describes the project settings in one constant table and answers questions about them. A row
 * ties a setting's name to its member in ProjectSettingValues and says which values are admitted,
 * how they are shown and which rule a change follows. Row is only a builder: its chained calls
 * fill a ProjectSetting at compile time, and what a row does not state keeps its default. The
 * methods below check a value against its row or put it into words, and the two free functions
 * give access to the rows, which live as long as the program.
 */
#include "settings/project_setting_table.h"

#include <algorithm>
#include <numbers>

#include <fmt/format.h>

#include "app/display_names.h"
#include "base/files.h"
#include "base/text.h"
#include "land/point_file_reader.h"
#include "storage/domain.h"

namespace qorv {
namespace {

using V = ProjectSettingValues;
using As = ProjectSetting::Shown;
using enum ProjectSetting::Rule;

// Upper bound of the five precision settings. A double carries 15 to 17 significant digits, so
// more decimals would add no information.
constexpr int kMaxDecimals = 16;

// The ranges of the values that the reduction and the checks work with. Every radius of curvature of an ellipsoid of
// the Earth lies between about 6,335 and 6,400 km; the range leaves room for a local radius. A scale factor of a grid
// or of a site lies near 1. No tolerance of a repeated observation is negative, or wider than a kilometer or half a
// circle. The scale factor is the one that a shot keeps.
constexpr double kLeastRadius = 6'000'000;
constexpr double kGreatestRadius = 7'000'000;
constexpr double kWidestLength = 1000;
// Pi is half a circle because the angle tolerances are kept in radians.
constexpr double kWidestAngle = std::numbers::pi;
constexpr double kGreatestClosureRatio = 1e9;
constexpr double kMostIterations = 1000;

/// Lets a row of the table state only where it departs from the usual.
class Row {
public:
    // The name is a view, not a copy, so it has to be a literal or other text that outlives the
    // table.
    constexpr Row(std::string_view name, SettingMember<V> member) : setting_{.name = name, .member = member} {}

    // `key` is for a setting whose text does not follow the usual pattern. Left empty, textKey()
    // builds the key from the name.
    constexpr Row& line(int number, std::string_view key = {}) {
        setting_.textLine = number;
        setting_.ownTextKey = key;
        return *this;
    }

    // Also sets the way of showing to Choice, so a row that wants another has to call shown()
    // after this, as OverwriteStatus does with Plain; the other way round, Choice would win. The
    // function that gives the names is stored, not called, which keeps the table constant. `first`
    // is the stored value of the first name.
    constexpr Row& choice(const std::vector<std::string>& (*names)(), std::int32_t first) {
        setting_.choices = {names, first};
        return shown(As::Choice);
    }

    // Integer settings use it too: a double holds every 32-bit integer exactly, so their bounds
    // lose nothing.
    constexpr Row& within(double min, double max) {
        setting_.range = {min, max};
        return *this;
    }
    /// That of the records that keep a copy of the value.
    constexpr Row& within(const ValueDomain& domain) { return within(domain.least, domain.most); }

    // Replaces what an earlier call set, including the Choice that choice() sets.
    constexpr Row& shown(As shown) {
        setting_.shown = shown;
        return *this;
    }

    // Makes admitsName() test the text. It belongs on settings that hold a bare file name; the
    // batch and output files have it, while LSIFileName does not and so takes any text.
    constexpr Row& fileInFolder() {
        setting_.namesFileInFolder = true;
        return *this;
    }

    // The rule is only recorded here. A row without this call keeps the default rule of
    // ProjectSetting.
    constexpr Row& rule(ProjectSetting::Rule rule) {
        setting_.rule = rule;
        return *this;
    }

    // Implicit on purpose, so that the array below can be filled from chains of calls. It returns
    // a copy, so no row refers to the temporary builder, which is gone once the element is made.
    constexpr operator ProjectSetting() const { return setting_; }

private:
    ProjectSetting setting_;
};

// Names must differ by more than letter case, because findProjectSetting() stops at the first
// match and a later row of the same name would never be found. The text line numbers need not
// follow the order of the rows. Where a row has both a range and choices, a value has to pass
// both, so the two must be changed together when a choice is added. NetworkAdjustmentType,
// ConfidenceInterval and OverwriteStatus state no range and rely on their list of names alone.
constexpr ProjectSetting kTable[] = {
    Row("Zone", &V::zone).line(2).shown(As::Zone).rule(OnChange),
    Row("DistanceUnit", &V::distanceUnit).line(3).choice(getDistanceUnitDisplayNames, 1).within(1, 3).rule(OnChange),
    Row("AngleUnit", &V::angleUnit).line(4).choice(getAngleUnitDisplayNames, 1).within(1, 5).rule(OnChange),
    Row("Azimuths", &V::azimuths).line(5, "SvDirectionUnit").rule(OnChange),
    Row("SouthAzimuths", &V::southAzimuths).rule(OnChange),
    Row("PressureUnit", &V::pressureUnit).line(7).choice(getPressureUnitDisplayNames, 1).within(1, 3).rule(OnChange),
    Row("TemperatureUnit", &V::temperatureUnit)
        .line(6)
        .choice(getTemperatureUnitDisplayNames, 1)
        .within(1, 3)
        .rule(OnChange),

    Row("AnglePrecision", &V::anglePrecision).line(8).within(0, kMaxDecimals).rule(OnChange),
    Row("LinearPrecision", &V::linearPrecision).line(9).within(0, kMaxDecimals).rule(OnChange),
    Row("ElevationPrecision", &V::elevationPrecision).line(10).within(0, kMaxDecimals).rule(OnChange),
    Row("CoordinatePrecision", &V::coordinatePrecision).line(11).within(0, kMaxDecimals).rule(OnChange),
    Row("LatLongPrecision", &V::latLongPrecision).line(12).within(0, kMaxDecimals).rule(OnChange),

    Row("AngleType", &V::angleType).line(13).choice(getAngleTypeDisplayNames, 0).within(0, 9).rule(OnChange),
    Row("DistanceType", &V::distanceType).line(14).choice(getDistanceTypeDisplayNames, 0).within(0, 2).rule(OnChange),
    Row("VerticalType", &V::verticalType).line(15).choice(getVerticalTypeDisplayNames, 0).within(0, 2).rule(OnChange),
    Row("TargetType", &V::targetType).line(16).choice(getTargetTypeDisplayNames, 0).within(0, 2).rule(OnChange),

    Row("RefractionCoefficient", &V::refractionCoefficient).within(-1, 1).shown(As::Ratio).rule(Correction),
    Row("CurvatureAndRefractionCorrection", &V::curvatureAndRefractionCorrection)
        .line(17, "SvCurvAndRefractCorrection")
        .rule(Correction),
    Row("SeaLevelCorrection", &V::seaLevelCorrection).line(18).rule(Correction),
    Row("AtmosphericConditionsCorrection", &V::atmosphericConditionsCorrection).line(19).rule(Correction),
    Row("HorizontalCollimationCorrection", &V::horizontalCollimationCorrection).line(20).rule(Correction),
    Row("VerticalCollimationCorrection", &V::verticalCollimationCorrection).line(21).rule(Correction),
    Row("ScaleFactorCorrection", &V::scaleFactorCorrection).line(22).rule(Correction),
    Row("EDMPrismEccentricityCorrection", &V::edmPrismEccentricityCorrection).line(23).rule(Correction),
    Row("ScaleFactor", &V::scaleFactor).within(Domain::ScaleFactor).shown(As::Ratio).rule(OnChange),
    Row("SpheroidRadius", &V::spheroidRadius).within(kLeastRadius, kGreatestRadius).shown(As::Radius).rule(Correction),

    Row("TraverseAnalysis", &V::traverseAnalysis).line(24, "SvDoTraverseAnalysis"),
    Row("BalanceAngles", &V::balanceAngles).line(25),
    Row("HorizontalAdjustmentMethod", &V::horizontalAdjustmentMethod)
        .line(26)
        .choice(getHorizontalAdjustmentMethodDisplayNames, 1)
        .within(1, 5)
        .rule(ResetIfInvalid),
    Row("VerticalAdjustmentMethod", &V::verticalAdjustmentMethod)
        .line(27)
        .choice(getVerticalAdjustmentMethodDisplayNames, 1)
        .within(1, 4)
        .rule(ResetIfInvalid),
    Row("HorizontalClosureLimit", &V::horizontalClosureLimit)
        .line(28)
        .within(1, kGreatestClosureRatio)
        .shown(As::Ratio),
    Row("VerticalClosureLimit", &V::verticalClosureLimit).line(29).within(1, kGreatestClosureRatio).shown(As::Ratio),
    Row("AngleError", &V::angleError).line(30).within(0, kWidestAngle).shown(As::Angle),

    Row("NetworkAdjustmentType", &V::networkAdjustmentType).line(31).choice(getNetworkAdjustmentTypeDisplayNames, 0),
    Row("MaxNumberOfIterations", &V::maxNumberOfIterations).line(32).within(1, kMostIterations),
    Row("CoordinateConvergence", &V::coordinateConvergence).line(33).within(0, kWidestLength).shown(As::Coordinate),
    Row("ConfidenceInterval", &V::confidenceInterval).line(34).choice(getConfidenceIntervalDisplayNames, 0),
    Row("PerformBlunderDetection", &V::performBlunderDetection).line(35),
    Row("UpdateSurveyDb", &V::updateSurveyDb),

    Row("DittoFeature", &V::dittoFeature).line(36),
    Row("PointCourseEcho", &V::pointCourseEcho).line(39),
    Row("FigureCourseEcho", &V::figureCourseEcho).line(40),
    Row("PointCoordinateEcho", &V::pointCoordinateEcho).line(41),
    Row("FigureCoordinateEcho", &V::figureCoordinateEcho).line(42),
    Row("UseBatchFile", &V::useBatchFile).line(43),
    Row("UseOutputFile", &V::useOutputFile).line(45),
    Row("BatchFileName", &V::batchFileName).line(44).fileInFolder(),
    Row("OutputFileName", &V::outputFileName).line(46).fileInFolder(),
    Row("CommandEcho", &V::commandEcho).line(47).rule(Unmarked),

    Row("OverwriteStatus", &V::overwriteStatus).line(48).choice(getOverwriteStatusDisplayNames, 0).shown(As::Plain),
    Row("DistanceDifference", &V::distanceDifference).line(50).within(0, kWidestLength).shown(As::Length),
    Row("AngularDifference", &V::angularDifference).line(52).within(0, kWidestAngle).shown(As::Angle),
    Row("ElevationDifference", &V::elevationDifference).line(54).within(0, kWidestLength).shown(As::Elevation),
    Row("CoordinateDifference", &V::coordinateDifference).line(56).within(0, kWidestLength).shown(As::Coordinate),
    Row("UseDistanceDifference", &V::useDistanceDifference).line(49),
    Row("UseAngularDifference", &V::useAngularDifference).line(51),
    Row("UseElevationDifference", &V::useElevationDifference).line(53),
    Row("UseCoordinateDifference", &V::useCoordinateDifference).line(55),

    Row("AutoPointNumbering", &V::autoPointNumbering).line(37),
    Row("AutoPointNumber", &V::autoPointNumber)
        .line(38, "SvAutoPointStartNumber")
        .within(1, PointFileReader::kLargestNumber),
    Row("AutoCreateNewDefinitions", &V::autoCreateNewDefinitions).line(58),
    Row("WarnForMissingProperties", &V::warnForMissingProperties).line(59),
    Row("IncludeToleranceErrorsInCalculations", &V::includeToleranceErrorsInCalculations).line(57),
    Row("LSIFileName", &V::lsiFileName).rule(Unmarked),

    Row("LoggingEnabled", &V::loggingEnabled).line(60, "SvLoggingEnabledforChangeReporting"),
    Row("LoggingVerboseMode", &V::loggingVerboseMode).line(61),
};

}  // namespace

// Turns a stored value into its name, or null when there is none. With `first` 1, the value 1
// gives index 0, while 0 gives -1 and so null. The subtraction is done in 64 bits, so no 32-bit
// value can overflow it. The pointer leads into the list that names() refers to and is not the
// caller's to free.
const std::string* ProjectSetting::Choices::nameOf(std::int64_t value) const {
    const auto& list = names();
    const std::int64_t index = value - first;
    return index >= 0 && index < std::ssize(list) ? &list[static_cast<std::size_t>(index)] : nullptr;
}

// Only a text that is not empty, in a setting that names a file, can fail here. Empty text is
// admitted and leaves the file unnamed; numbers pass because they are no names.
bool ProjectSetting::admitsName(const SettingValue& value) const {
    const auto* text = std::get_if<std::string>(&value);
    return !namesFileInFolder || !text || text->empty() || isPlainName(*text);
}

// Three tests in turn: the range, the file name and the choices. The last applies only to a value
// held as a 32-bit integer and needs a name for it: for OverwriteStatus, whose names start at 0, a
// -1 has index -1, finds no name and is refused.
bool ProjectSetting::admits(const SettingValue& value) const {
    if (!range.admits(value) || !admitsName(value)) return false;
    const auto* number = std::get_if<std::int32_t>(&value);
    return !choices || !number || choices.nameOf(*number);
}

// Puts a value into words for a message. Text is quoted, so that an empty one is still visible,
// and an empty zone adds "(no zone)". A choice gives the number with its name: for DistanceUnit, a
// 2 is followed by the second name in parentheses.
std::string ProjectSetting::describe(const SettingValue& value) const {
    if (const auto* text = std::get_if<std::string>(&value))
        return fmt::format("\"{}\"{}", quoteForMessage(*text),
                           shown == Shown::Zone && text->empty() ? " (no zone)" : "");
    // From here on `shown` is this text and hides the member of the same name, so the comparison
    // with Shown::Zone has to stay above.
    const std::string shown = std::visit([](const auto& held) { return fmt::format("{}", held); }, value);
    const auto* number = std::get_if<std::int32_t>(&value);
    const std::string* name = choices && number ? choices.nameOf(*number) : nullptr;
    // A number outside the choices has no name and is given bare, so a value that admits() refuses
    // can still be described.
    return name ? fmt::format("{} ({})", shown, *name) : shown;
}

// "Zone" gives "SvZone", while "Azimuths" has a key of its own and gives "SvDirectionUnit".
std::string ProjectSetting::textKey() const {
    return ownTextKey.empty() ? "Sv" + std::string(name) : std::string(ownTextKey);
}

// The span looks at the constant table itself, so it stays valid and callers need not copy it.
std::span<const ProjectSetting> projectSettingTable() {
    return kTable;
}

// Searches row by row without regard to letter case, so "loggingenabled" finds LoggingEnabled. The
// result points into the table and is never freed; it is null for an unknown name, which the
// caller has to test.
const ProjectSetting* findProjectSetting(std::string_view name) {
    const auto* found = std::ranges::find_if(kTable, [&](const auto& row) { return equalsNoCase(row.name, name); });
    return found == std::end(kTable) ? nullptr : found;
}

}  // namespace qorv
