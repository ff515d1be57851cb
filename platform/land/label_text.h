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

/// Each field becomes the text that `textOf` gives for its attribute; a field without one is left empty.
std::string fillFields(std::string_view text, const std::function<std::optional<std::string>(AttributeId)>& textOf);

/// Angles in degrees, minutes and seconds, other reals as measures, and references by their names.
std::string formatFieldValue(AttributeId id, const AttributeValue& value);
/// To a thousandth of the unit.
std::string formatMeasure(double value);

}  // namespace qorv
