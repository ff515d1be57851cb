#include "query/condition.h"

#include <algorithm>

#include "base/numbers.h"
#include "base/text.h"
#include "texts/queries.h"

namespace qorv {
namespace {

constexpr std::string_view kIdentifier = "identifier";
constexpr std::string_view kComparator = "comparator";
constexpr std::string_view kValue = "value";

/// Why a stored value starts with no number that a condition on a property of `type` compares with, where it would
/// compare as 0; empty when it is one. A condition compares the number that its value starts with, and a text as it
/// stands.
std::string_view whyNotCompared(QorvQssValueType type, std::string_view value) {
    const std::string_view number = trim(value);
    if (type == QorvQssValueType::Integer && !leadingNumber<std::int32_t>(number)) return "which is no whole number";
    if (!isNumeric(type)) return {};
    const std::optional<double> real = leadingNumber<double>(number);
    if (!real) return "which is no number";
    return std::abs(*real) <= kLargestMeasure ? "" : "which is out of the range -1e12 to 1e12";
}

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
    const QorvQssPropertyIdentifier identifier = getIdentifier();
    if (!identifier.hasKnownKinds())
        return UnknownQueryPart{.attribute = std::string(kIdentifier), .text = identifier.text()};
    const std::string value = getValue();
    if (testsPresence(getComparator()) || value.empty()) return std::nullopt;
    if (const std::string_view why = whyNotCompared(identifier.valueType(), value); !why.empty())
        return UnknownQueryPart{.attribute = std::string(kValue), .text = value, .why = why};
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
