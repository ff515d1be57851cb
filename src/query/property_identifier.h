#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engineering/property_type.h"

namespace qorv {

enum class QueryFeatureType : std::int32_t { Point = 0, Figure = 1 };

enum class PropertyCategoryId : std::int32_t {
    /// The columns of the table.
    Standard = 0,
    /// The extended properties that an exchange format defines.
    Exchange = 1,
    UserDefined = 2,
};

using QorvQssValueType = PropertyType;

/// Whether values of the type are real numbers.
constexpr bool isNumeric(QorvQssValueType type) {
    return isValid(type) && storageOf(type) == AttributeType::Real;
}

/// Names a property that a query can test, as "feature type:category:value type:column:display name".
/// Two are equal when all but their display names are, ignoring case.
class QorvQssPropertyIdentifier {
public:
    struct Fields {
        QueryFeatureType featureType = QueryFeatureType::Point;
        PropertyCategoryId categoryId = PropertyCategoryId::Standard;
        QorvQssValueType valueType = QorvQssValueType::None;
        std::string columnName;
        std::string displayName;
    };

    QorvQssPropertyIdentifier() = default;
    explicit QorvQssPropertyIdentifier(std::string text) { setText(std::move(text)); }
    QorvQssPropertyIdentifier(QueryFeatureType feature, PropertyCategoryId category, QorvQssValueType type,
                              std::string_view column, std::optional<std::string_view> displayName = {})
        : QorvQssPropertyIdentifier(formatText(feature, category, type, column, displayName)) {}

    const std::string& text() const { return text_; }
    void setText(std::string text);
    bool isEmpty() const { return text_.empty(); }
    /// The text without the display name.
    std::string normalizedText() const;

    // A field that the text lacks is 0 or empty.
    QueryFeatureType featureType() const { return fields_.featureType; }
    PropertyCategoryId categoryId() const { return fields_.categoryId; }
    QorvQssValueType valueType() const { return fields_.valueType; }
    const std::string& columnName() const { return fields_.columnName; }
    const std::string& displayName() const { return fields_.displayName; }

    bool isNumeric() const { return qorv::isNumeric(valueType()); }
    bool isExtended() const { return categoryId() != PropertyCategoryId::Standard; }
    std::string formatValue(std::string_view value) const { return formatPropertyValue(valueType(), value); }

    bool operator==(const QorvQssPropertyIdentifier& other) const;

    /// Whether each kind that the text names, of feature, category and value, is one that this program knows. An empty
    /// text names none.
    bool hasKnownKinds() const;

    /// Skips empty fields. False when the text ends before the column; the fields before that are filled all the same.
    static bool parse(std::string_view text, Fields& fields);
    /// Without a display name the column serves as one.
    static std::string formatText(QueryFeatureType feature, PropertyCategoryId category, QorvQssValueType type,
                                  std::string_view column, std::optional<std::string_view> displayName = {});
    /// The decimals that the current project shows; 0 without one.
    static int precisionForValueType(QorvQssValueType type);
    /// A condition's value, which is in meters or radians, in the units of the current project; empty without one.
    static std::string formatPropertyValue(QorvQssValueType type, std::string_view value);

private:
    std::string text_;
    Fields fields_;
};

using QorvQssPropertyIdentifierMap = std::map<std::int32_t, QorvQssPropertyIdentifier>;

}  // namespace qorv
