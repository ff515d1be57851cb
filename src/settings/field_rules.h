#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/resource_text.h"
#include "settings/field_pairs.h"
#include "settings/unit_codes.h"

// What the field formatters are made of.

namespace qorv::field_rules {

/// How lengths and angles are worded.
struct DisplayUnits {
    QorvSvDistanceUnit distanceUnit = QorvSvDistanceUnit::Meter;
    QorvSvAngleUnit angleUnit = QorvSvAngleUnit::Dms;
    int anglePrecision = 0;
    int linearPrecision = 0;
    int elevationPrecision = 0;
    int coordinatePrecision = 0;
    QorvSvTemperatureUnit temperatureUnit = QorvSvTemperatureUnit::Celsius;
    QorvSvPressureUnit pressureUnit = QorvSvPressureUnit::MillimetersOfMercury;

    std::string distance(double meters, int decimals) const;
    std::string length(double meters) const { return distance(meters, linearPrecision); }
    std::string elevation(double meters) const { return distance(meters, elevationPrecision); }
    std::string coordinate(double meters) const { return distance(meters, coordinatePrecision); }

    /// Reduced to a full turn; DMS is packed.
    std::string angle(double radians) const;
};

/// A code or a set of bits; 0 when the field is missing.
std::uint32_t integerField(const QorvSvLoggerFieldPairCollection& record, std::string_view name);

/// A numeric field that is set, with all that a rule may go by.
struct Field {
    double value;
    const QorvSvLoggerFieldPairCollection& record;
    const DisplayUnits& units;

    std::int64_t integer() const;
    std::string plain() const;

    /// Another field of the record.
    std::uint32_t sibling(std::string_view name) const { return integerField(record, name); }
};

struct FieldRule {
    std::string_view field;
    std::string (*format)(const Field&);
};

/// Nothing for NULL and for a text that is no number.
std::optional<double> numberOf(const SqlValue& value);

/// Whether `record` exists and has a number under each of `names`.
bool hasNumbers(const QorvSvLoggerFieldPairCollection* record, std::initializer_list<std::string_view> names);

/// Formats a field by its rule, in the units of the current project. The unset value gives the empty text; a field
/// without a rule or a number, and every field without a record or a current project, its plain text.
std::string formatByRules(std::span<const FieldRule> rules, const QorvSvLoggerFieldPairCollection* record,
                          std::string_view field, const SqlValue& value);

std::string decimal(double value, int decimals);

/// "text (label)".
std::string labelled(std::string_view text, std::string_view label);
std::string labelled(std::string_view text, ResourceText label);

/// The empty text for an index outside the list.
std::string nameAt(std::span<const std::string> names, std::int64_t index);

// The rules that many tables share.
std::string yesNo(const Field& field);
std::string hexadecimal(const Field& field);
std::string coordinate(const Field& field);
std::string elevation(const Field& field);
std::string length(const Field& field);
std::string angle(const Field& field);

}  // namespace qorv::field_rules
