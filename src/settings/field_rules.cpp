/*
 * Provides the shared machinery by which a table of field names and functions words database
 * values in the units of the current project. `formatByRules` finds the rule, reads the value as a
 * number, drops the unset value and hands the rule a `Field` with the number, its record and the
 * units. The rules at the end are thin wrappers that pick a unit and a precision, and a rule can
 * look at other fields of the record through `integerField`.
 */
#include "settings/field_rules.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/numbers.h"
#include "project/util/angle_text.h"
#include "project/util/angles.h"
#include "project/util/unset.h"
#include "settings/project_settings.h"

namespace qorv::field_rules {
namespace {

/// A damaged row may hold any number, and converting one that does not fit is undefined.
std::int64_t truncate(double value) {
    // The limit lies below the largest 64-bit integer, about 9.22e18. NaN fails the comparison and
    // so gives 0 too; -2.7 becomes -2.
    constexpr double kLimit = 1e18;
    return std::abs(value) < kLimit ? static_cast<std::int64_t>(value) : 0;
}

DisplayUnits unitsOf(const QorvSvProjectSettings& settings) {
    return {settings.getDistanceUnit(),    settings.getAngleUnit(),          settings.getAnglePrecision(),
            settings.getLinearPrecision(), settings.getElevationPrecision(), settings.getCoordinatePrecision(),
            settings.getTemperatureUnit(), settings.getPressureUnit()};
}

}  // namespace

std::string DisplayUnits::distance(double meters, int decimals) const {
    return decimal(QorvSvProjectSettings::metersToDistanceUnit(meters, distanceUnit), decimals);
}

std::string DisplayUnits::angle(double radians) const {
    // Normalizing comes first, so -π/2 is worded as 3π/2, that is 270 degrees.
    return formatAngleDmsText(normalizeAngle0To2Pi(radians), angleUnit, anglePrecision, AngleForm::Packed);
}

std::int64_t Field::integer() const {
    return truncate(value);
}

std::string Field::plain() const {
    return plainFieldText(value);
}

std::uint32_t integerField(const QorvSvLoggerFieldPairCollection& record, std::string_view name) {
    const QorvSvLoggerFieldPair* pair = record.findField(name);
    // A missing field and one that is no number both read as 0, so callers that must tell these
    // apart check `hasNumbers` first. The cast keeps the low 32 bits: -1 becomes 4294967295.
    return static_cast<std::uint32_t>(truncate(pair ? numberOf(pair->getValue()).value_or(0) : 0));
}

std::optional<double> numberOf(const SqlValue& value) {
    if (const auto* number = std::get_if<double>(&value)) return *number;
    // Integers beyond 2^53 may lose their last digits here.
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return static_cast<double>(*integer);
    if (const auto* text = std::get_if<std::string>(&value)) return parseDouble(*text);
    return std::nullopt;
}

bool hasNumbers(const QorvSvLoggerFieldPairCollection* record, std::initializer_list<std::string_view> names) {
    return record && std::ranges::all_of(names, [&](std::string_view name) {
               const QorvSvLoggerFieldPair* pair = record->findField(name);
               return pair && numberOf(pair->getValue());
           });
}

std::string formatByRules(std::span<const FieldRule> rules, const QorvSvLoggerFieldPairCollection* record,
                          std::string_view field, const SqlValue& value) {
    const auto rule = std::ranges::find(rules, field, &FieldRule::field);
    const QorvSvProjectSettings* settings = QorvSvProjectSettings::getCurrent();
    // The number is read only if rule, record and settings all exist, so the single test below
    // covers every fallback, and `rule` and `settings` can be dereferenced after it.
    const auto number = rule != rules.end() && record && settings ? numberOf(value) : std::nullopt;
    if (!number) return plainFieldText(value);
    if (isUnset(*number)) return {};
    // `Field` refers to the temporary units and to the record, so a rule must not keep it beyond
    // the call.
    return rule->format({*number, *record, unitsOf(*settings)});
}

std::string decimal(double value, int decimals) {
    // Stored precisions are loaded unchecked.
    constexpr int kMostDecimals = 32;
    // fmt throws on a negative precision; -1 is raised to 0 and 50 lowered to 32.
    return fmt::format("{:.{}f}", value, std::clamp(decimals, 0, kMostDecimals));
}

std::string labelled(std::string_view text, std::string_view label) {
    return fmt::format("{} ({})", text, label);
}

std::string labelled(std::string_view text, ResourceText label) {
    return labelled(text, loadText(label));
}

std::string nameAt(std::span<const std::string> names, std::int64_t index) {
    // `std::ssize` is signed, which keeps the comparison with a signed index free of wraparound.
    return index >= 0 && index < std::ssize(names) ? names[static_cast<std::size_t>(index)] : std::string();
}

std::string yesNo(const Field& field) {
    return getBooleanDisplayText(field.value != 0);
}

std::string hexadecimal(const Field& field) {
    // Always eight digits: 255 gives 0x000000FF, and -1 gives 0xFFFFFFFF.
    return fmt::format("0x{:08X}", static_cast<std::uint32_t>(field.integer()));
}

std::string coordinate(const Field& field) {
    return field.units.coordinate(field.value);
}

std::string elevation(const Field& field) {
    return field.units.elevation(field.value);
}

std::string length(const Field& field) {
    return field.units.length(field.value);
}

std::string angle(const Field& field) {
    return field.units.angle(field.value);
}

}  // namespace qorv::field_rules
