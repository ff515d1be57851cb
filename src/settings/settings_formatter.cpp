/*
 * Turns one field of a project settings record into display text. The table row of the setting
 * says how to show it, while units and precisions come from the record itself and not from the
 * current project. Where the row or those units are missing, the value appears as plain text.
 */
#include "coordsys/coord_sys.h"
#include "project/util/unset.h"
#include "settings/field_formatters.h"
#include "settings/field_rules.h"
#include "settings/project_setting_table.h"
#include "texts/names.h"

namespace qorv {
namespace {

using namespace field_rules;

/// Nothing when the record lacks one of them.
std::optional<DisplayUnits> unitsOf(const QorvSvLoggerFieldPairCollection* record) {
    // All six are required together, because a DisplayUnits with a gap could not format every kind
    // of field.
    if (!hasNumbers(record, {"DistanceUnit", "AngleUnit", "AnglePrecision", "LinearPrecision", "ElevationPrecision",
                             "CoordinatePrecision"}))
        return std::nullopt;

    const auto number = [&](std::string_view name) { return static_cast<int>(integerField(*record, name)); };
    return DisplayUnits{QorvSvDistanceUnit{number("DistanceUnit")},
                        QorvSvAngleUnit{number("AngleUnit")},
                        number("AnglePrecision"),
                        number("LinearPrecision"),
                        number("ElevationPrecision"),
                        number("CoordinatePrecision")};
}

std::string zone(const std::string& code) {
    if (code.empty()) return loadText(Text::None);
    const auto system = getCoordSysService().getCoordSys(code);
    // A code that the service does not know is still shown, with an empty description.
    return labelled(code, system ? system->description() : std::string());
}

std::string numericSetting(const ProjectSetting& setting, const Field& field) {
    // Flags are told by their member type, so the `shown` of a bool row has no effect.
    if (std::holds_alternative<bool ProjectSettingValues::*>(setting.member)) return yesNo(field);

    constexpr int kRatioDecimals = 8;
    using enum ProjectSetting::Shown;
    switch (setting.shown) {
    case Choice: {
        const std::string* name = setting.choices.nameOf(field.integer());
        // A code without a name appears as its plain number.
        return name ? *name : field.plain();
    }
    case Ratio: return decimal(field.value, kRatioDecimals);
    // The radius stays in metres whatever the record's distance unit; only the precision is taken
    // from the record.
    case Radius: return labelled(decimal(field.value, field.units.linearPrecision), Text::Meter);
    case Length: return length(field);
    case Elevation: return elevation(field);
    case Coordinate: return coordinate(field);
    case Angle: return angle(field);
    default: return field.plain();
    }
}

}  // namespace

std::string QorvSvProjectSettingsFieldFormatter::format(const QorvSvLoggerFieldPairCollection* record,
                                                        std::string_view field, const SqlValue& value) const {
    const ProjectSetting* setting = findProjectSetting(field);
    const auto units = unitsOf(record);
    // The row must carry exactly this name. One found under a different spelling is treated as no
    // match.
    if (!setting || setting->name != field || !units) return plainFieldText(value);
    // Handled before the number test, since a zone is text and an empty one has its own wording.
    if (setting->shown == ProjectSetting::Shown::Zone) return zone(plainFieldText(value));

    const bool isText = std::holds_alternative<std::string ProjectSettingValues::*>(setting->member);
    // Text settings skip numberOf, so a text such as `007` is not reformatted as a number.
    const auto number = isText ? std::nullopt : numberOf(value);
    if (!number) return plainFieldText(value);
    return isUnset(*number) ? std::string() : numericSetting(*setting, {*number, *record, *units});
}

}  // namespace qorv
