/*
 * Turns a property's colon-separated text into fields and back, and renders values for display
 * under the current project's settings. `setText` keeps the text as given and fills the fields
 * from it through `parse`; `normalizedText` rebuilds a text from the fields, and equality compares
 * two such rebuilt texts.
 */
#include "query/property_identifier.h"

#include <fmt/format.h>

#include "base/flags.h"
#include "base/numbers.h"
#include "base/text.h"
#include "settings/project_settings.h"
#include "texts/names.h"

namespace qorv {
namespace {

using Identifier = QorvQssPropertyIdentifier;
using Settings = QorvSvProjectSettings;

constexpr int kPlainRealDecimals = 8;
constexpr int kPercentDecimals = 2;

std::string formatReal(QorvQssValueType type, double value) {
    // The number of the value type is taken over as the precision kind, so the two enumerations
    // must agree for angles and coordinates.
    const PrecisionKind kind{toUnderlying(type)};
    std::string text;
    if (isAngular(type))
        Settings::convertAngleText(value, text, kind, Convert::ToText);
    else if (lengthDimensionOf(type) == 1)
        Settings::convertCoordinateText(value, text, kind, Convert::ToText);
    else if (type == QorvQssValueType::Area)
        Settings::convertAreaText(value, text, Convert::ToText);
    else if (type == QorvQssValueType::Volume)
        Settings::convertVolumeText(value, text, Convert::ToText);
    else if (type == QorvQssValueType::Percent)
        formatPercentValue(value, text, Convert::ToText);
    else
        text = fmt::format("{:.{}f}", value, kPlainRealDecimals);
    return text;
}

}  // namespace

void Identifier::setText(std::string text) {
    text_ = std::move(text);
    parse(text_, fields_);
}

std::string Identifier::normalizedText() const {
    // Passes an empty display name rather than none: without one, `formatText` would repeat the
    // column after the last colon.
    return formatText(featureType(), categoryId(), valueType(), columnName(), "");
}

bool Identifier::operator==(const Identifier& other) const {
    return equalsNoCase(normalizedText(), other.normalizedText());
}

bool Identifier::parse(std::string_view text, Fields& fields) {
    std::vector<std::string_view> words = splitWords(text, ":");
    // Pads a short text with empty words and drops those past the fifth, so the indexes below
    // always exist. Since empty fields are skipped, later words move up: "0::5:Name" puts 5 into
    // the category, leaves the column empty and returns false.
    words.resize(5);
    fields = {.featureType = QueryFeatureType{leadingInteger(words[0])},
              .categoryId = PropertyCategoryId{leadingInteger(words[1])},
              .valueType = QorvQssValueType{leadingInteger(words[2])},
              .columnName = std::string(words[3]),
              .displayName = std::string(words[4])};
    return !fields.columnName.empty();
}

bool Identifier::hasKnownKinds() const {
    if (isEmpty()) return true;
    std::vector<std::string_view> words = splitWords(text_, ":");
    words.resize(3);
    const auto within = [](std::string_view word, std::int32_t last) {
        const auto code = leadingNumber<std::int32_t>(word);
        // A word without a number names no kind and passes. For the feature type, whose last code
        // is 1, "1" passes while "2" and "-1" do not.
        return !code || (*code >= 0 && *code <= last);
    };
    return within(words[0], toUnderlying(QueryFeatureType::Figure)) &&
           within(words[1], toUnderlying(PropertyCategoryId::UserDefined)) && qorv::isValid(valueType());
}

std::string Identifier::formatText(QueryFeatureType feature, PropertyCategoryId category, QorvQssValueType type,
                                   std::string_view column, std::optional<std::string_view> displayName) {
    return fmt::format("{}:{}:{}:{}:{}", toUnderlying(feature), toUnderlying(category), toUnderlying(type), column,
                       displayName.value_or(column));
}

int Identifier::precisionForValueType(QorvQssValueType type) {
    const Settings* settings = Settings::getCurrent();
    if (!settings || !qorv::isNumeric(type)) return 0;
    switch (type) {
    case QorvQssValueType::Coordinate: return settings->getCoordinatePrecision();
    case QorvQssValueType::Elevation: return settings->getElevationPrecision();
    case QorvQssValueType::Latitude:
    case QorvQssValueType::Longitude: return settings->getLatLongPrecision();
    case QorvQssValueType::Percent: return kPercentDecimals;
    default:
        if (isAngular(type)) return settings->getAnglePrecision();
        // Any positive length dimension takes the linear precision, not just plain lengths; the
        // real types left over get eight decimals.
        return lengthDimensionOf(type) > 0 ? settings->getLinearPrecision() : kPlainRealDecimals;
    }
}

std::string Identifier::formatPropertyValue(QorvQssValueType type, std::string_view value) {
    if (!Settings::getCurrent() || !isValid(type)) return {};
    switch (type) {
    // Only the exact text "0" shows as false, so "1" and "-1" both show as true.
    case QorvQssValueType::Boolean: return loadText(value == "0" ? Text::False : Text::True);
    case QorvQssValueType::Integer: return std::to_string(leadingInteger(value));
    case QorvQssValueType::Text: return std::string(value);
    default: return formatReal(type, leadingDouble(value));
    }
}

}  // namespace qorv
