#pragma once

#include <string>
#include <string_view>

#include "cli/arguments.h"
#include "cli/units.h"
#include "engineering/property_type.h"

// The types and values of extended properties as a surveyor types and reads them.

namespace qorv::cli {

/// Such as "text" or "length".
std::string_view wordOf(PropertyType type);
/// All those words, with commas between them.
std::string propertyTypeWords();
/// A `UsageError` for any other word.
PropertyType propertyTypeOf(std::string_view word);

/// The value typed for the argument `name`, in the module's units. A `UsageError` when it is not of the type.
AttributeValue readPropertyValue(const Arguments& arguments, std::string_view name, PropertyType type,
                                 const Units& units);
/// In the form that `readPropertyValue` takes.
std::string formatPropertyValue(const AttributeValue& value, PropertyType type, const Units& units);

}  // namespace qorv::cli
