/*
 * Converts the types and values of extended properties between what a user types and what the
 * module holds. A type and its word are matched by position in one table, in both directions.
 * Reading picks the conversion by the property's type, while formatting goes by the alternative
 * that the value holds and asks the type just for a real number. The two switches over real types,
 * one for reading and one for formatting, have to be kept in step, or a value would not come back
 * as it was typed.
 */
#include "cli/property_values.h"

#include <array>

#include <fmt/format.h>

#include "base/flags.h"
#include "cli/failure.h"
#include "engineering/property_type.h"

namespace qorv::cli {
namespace {

/// In the order of the types' numbers, which start at 1.
constexpr std::array<std::string_view, toUnderlying(PropertyType::Volume)> kTypeWords{
    "angle", "area",  "azimuth", "boolean",  "coordinate", "dimension", "direction", "length", "number", "elevation",
    "grade", "slope", "integer", "latitude", "longitude",  "percent",   "station",   "text",   "volume"};

// A percentage is typed as 12.5 and held as the ratio 0.125.
constexpr double kPercentPerUnit = 100;

double readReal(const Arguments& arguments, std::string_view name, PropertyType type, const Units& units) {
    switch (type) {
    case PropertyType::Area: return units.area(arguments, name);
    case PropertyType::Volume: return units.volume(arguments, name);
    case PropertyType::Azimuth:
    case PropertyType::Direction: return units.azimuth(arguments, name);
    case PropertyType::Percent: return arguments.number(name) / kPercentPerUnit;
    default:
        // The module holds every value to the same domain; here a refusal can give its ends in the project's units.
        if (isAngular(type)) return units.angle(arguments, name, domainOf(type));
        // Dimension 1 is a length, converted from the project's units. What is left over is a
        // plain number and is taken as typed.
        return lengthDimensionOf(type) == 1 ? units.length(arguments, name, domainOf(type)) : arguments.number(name);
    }
}

std::string formatReal(double value, PropertyType type, const Units& units) {
    switch (type) {
    case PropertyType::Area: return units.formatArea(value);
    case PropertyType::Volume: return units.formatVolume(value);
    case PropertyType::Coordinate: return units.formatCoordinate(value);
    case PropertyType::Elevation: return units.formatElevation(value);
    case PropertyType::Azimuth:
    case PropertyType::Direction: return units.formatAzimuth(value);
    case PropertyType::Latitude:
    case PropertyType::Longitude: return units.formatLatLong(value);
    // Fifteen digits hide the rounding of the product: 0.07 * 100 gives 7.000000000000001, which
    // is shown as 7.
    case PropertyType::Percent: return fmt::format("{:.15g}", value * kPercentPerUnit);
    default:
        if (isAngular(type)) return units.formatAngle(value);
        return lengthDimensionOf(type) == 1 ? units.formatLength(value) : fmt::format("{}", value);
    }
}

}  // namespace

std::string_view wordOf(PropertyType type) {
    // The check comes first, so that an invalid number never becomes an index.
    return isValid(type) ? kTypeWords[toUnderlying(type) - 1] : "unknown";
}

std::string propertyTypeWords() {
    return fmt::format("{}", fmt::join(kTypeWords, ", "));
}

PropertyType propertyTypeOf(std::string_view word) {
    for (std::size_t i = 0; i < kTypeWords.size(); ++i) {
        // The inverse of `wordOf`, in any case: "Area" matches position 1 and gives type 2.
        if (equalsNoCase(word, kTypeWords[i])) return static_cast<PropertyType>(i + 1);
    }
    throw UsageError("there is no type '{}'; the types are {}", quoteForMessage(word), propertyTypeWords());
}

AttributeValue readPropertyValue(const Arguments& arguments, std::string_view name, PropertyType type,
                                 const Units& units) {
    switch (type) {
    case PropertyType::Text: return arguments.text(name);
    case PropertyType::Integer: return arguments.integer(name);
    case PropertyType::Boolean: return arguments.boolean(name);
    default: return readReal(arguments, name, type, units);
    }
}

std::string formatPropertyValue(const AttributeValue& value, PropertyType type, const Units& units) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* integer = std::get_if<std::int32_t>(&value)) return std::to_string(*integer);
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
    // A real is the last alternative tried; `std::get` throws if the value holds something else.
    return formatReal(std::get<double>(value), type, units);
}

}  // namespace qorv::cli
