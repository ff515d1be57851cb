/*
 * Checks a value against the domain of its property type, as a double or a widened integer; other
 * alternatives give an empty refusal.
 */
#include "engineering/property_type.h"

namespace qorv {

std::string refusalOf(PropertyType type, const AttributeValue& value) {
    const ValueDomain& domain = domainOf(type);
    if (const auto* real = std::get_if<double>(&value)) return domain.refusalOf(SqlValue(*real));
    if (const auto* whole = std::get_if<std::int32_t>(&value)) return domain.refusalOf(SqlValue(std::int64_t{*whole}));
    return {};
}

}  // namespace qorv
