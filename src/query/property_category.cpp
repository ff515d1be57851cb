#include "query/property_category.h"

#include <algorithm>
#include <array>

#include "base/flags.h"
#include "texts/queries.h"

namespace qorv {
namespace {

constexpr std::array kCategoryNames{Text::StandardProperties, Text::ExchangeProperties, Text::UserProperties};

}  // namespace

void QorvQssPropertyDefinitionMap::add(const QorvQssPropertyDefinition& definition) {
    try_emplace(definition.getIdentifier().normalizedText(), definition);
}

const QorvQssPropertyDefinition* QorvQssPropertyDefinitionMap::find(const QorvQssPropertyIdentifier& identifier) const {
    const auto entry = map::find(identifier.normalizedText());
    return entry == end() ? nullptr : &entry->second;
}

QorvQssPropertyCategory::QorvQssPropertyCategory(PropertyCategoryId id)
    : id_(static_cast<std::size_t>(id) < kCategoryNames.size() ? id : PropertyCategoryId::Standard) {}

std::string QorvQssPropertyCategory::getName() const {
    return loadText(kCategoryNames[toUnderlying(id_)]);
}

const QorvQssPropertyCategory* QorvQssPropertyCategoryList::findById(PropertyCategoryId id) const {
    const auto found = std::ranges::find(*this, id, &QorvQssPropertyCategory::getId);
    return found == end() ? nullptr : &*found;
}

const QorvQssPropertyDefinition* QorvQssPropertyCategoryList::findDefinition(
    const QorvQssPropertyIdentifier& identifier) const {
    const QorvQssPropertyCategory* category = findById(identifier.categoryId());
    return category ? category->find(identifier) : nullptr;
}

}  // namespace qorv
