#include "query/condition.h"

#include <algorithm>

#include "texts/queries.h"

namespace qorv {
namespace {

constexpr std::string_view kIdentifier = "identifier";
constexpr std::string_view kComparator = "comparator";
constexpr std::string_view kValue = "value";

}  // namespace

QorvQssPropertyIdentifier QorvQssCondition::getIdentifier() const {
    return QorvQssPropertyIdentifier(getElement().attribute(kIdentifier));
}

QueryStatus QorvQssCondition::setIdentifier(const QorvQssPropertyIdentifier& identifier) {
    const QueryStatus status = write(kIdentifier, identifier.text(), identifier != getIdentifier());
    return failed(status) ? status : resetValue();
}

std::optional<UnknownQueryPart> QorvQssCondition::findUnknownPart() const {
    if (auto code = unknownCode(kComparator, QorvQssComparator::NotEndsWith))
        return UnknownQueryPart{.attribute = std::string(kComparator), .text = std::move(*code)};
    if (const QorvQssPropertyIdentifier identifier = getIdentifier(); !identifier.hasKnownKinds())
        return UnknownQueryPart{.attribute = std::string(kIdentifier), .text = identifier.text()};
    return std::nullopt;
}

QorvQssComparator QorvQssCondition::getComparator() const {
    return readCode(kComparator, QorvQssComparator::NotEndsWith, QorvQssComparator::Equal);
}

QueryStatus QorvQssCondition::setComparator(QorvQssComparator comparator) {
    return writeCode(kComparator, comparator, getComparator());
}

std::string QorvQssCondition::getValue() const {
    return getElement().attribute(kValue);
}

QueryStatus QorvQssCondition::setValue(std::string_view value) {
    return write(kValue, value, value != getValue());
}

QueryStatus QorvQssCondition::resetValue() {
    switch (const QorvQssValueType type = getIdentifier().valueType()) {
    case QorvQssValueType::Boolean: return setValue("1");
    case QorvQssValueType::Integer: return setValue("0");
    case QorvQssValueType::Text:
        if (const QueryStatus status = setValue(""); failed(status)) return status;
        return setComparator(QorvQssComparator::Contains);
    default: return isNumeric(type) ? setValue("0.0") : QueryStatus::Ok;
    }
}

bool QorvQssCondition::isValid() const {
    const QorvQssPropertyIdentifier identifier = getIdentifier();
    const QorvQssComparator comparator = getComparator();
    if (identifier.isEmpty()) return false;
    if (testsPresence(comparator)) return identifier.isExtended();
    return !getValue().empty() || (identifier.valueType() == QorvQssValueType::Text && !searchesText(comparator));
}

const std::vector<std::string>& QorvQssCondition::getComparatorNames() {
    using namespace Text;
    static const std::vector<std::string> names{
        loadText(CompareEqual),         loadText(CompareNotEqual),    loadText(CompareLess),
        loadText(CompareGreater),       loadText(CompareLessOrEqual), loadText(CompareGreaterOrEqual),
        loadText(CompareContains),      loadText(CompareNotContains), loadText(CompareBeginsWith),
        loadText(CompareNotBeginsWith), loadText(CompareHasValue),    loadText(CompareHasNoValue),
        loadText(CompareEndsWith),      loadText(CompareNotEndsWith)};
    return names;
}

void QorvQssConditionCollator::add(const QorvQssCondition& condition) {
    const std::string key = condition.getIdentifier().normalizedText();
    ConditionGroup& group = (*this)[key];
    group.identifier.setText(key);
    if (std::ranges::count(group.conditions, &condition) == 0) group.conditions.push_back(&condition);
}

const ConditionGroup* QorvQssConditionCollator::find(const QorvQssPropertyIdentifier& identifier) const {
    const auto entry = map::find(identifier.normalizedText());
    return entry == end() ? nullptr : &entry->second;
}

}  // namespace qorv
