#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engineering/attribute.h"

// The text of a label style holds fields, "<[...]>", which stand for attributes of the labelled feature.

namespace qorv {

/// The field of an attribute: its id in hexadecimal, or the full name of a user attribute.
std::string fieldOf(AttributeId id);

/// A field without a value is left empty.
std::string fillFields(std::string_view text, const std::function<std::optional<AttributeValue>(AttributeId)>& valueOf);

/// Angles in degrees, minutes and seconds, other reals as measures, and references by their names.
std::string formatFieldValue(AttributeId id, const AttributeValue& value);
/// To a thousandth of the unit.
std::string formatMeasure(double value);

}  // namespace qorv
