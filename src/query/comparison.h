#pragma once

#include <cstdint>
#include <string>

#include "engineering/attribute.h"
#include "query/property_identifier.h"

namespace qorv {

/// The numbers are stored.
enum class QorvQssComparator : std::int32_t {
    Equal = 0,
    NotEqual = 1,
    Less = 2,
    Greater = 3,
    LessOrEqual = 4,
    GreaterOrEqual = 5,
    Contains = 6,
    NotContains = 7,
    BeginsWith = 8,
    NotBeginsWith = 9,
    HasValue = 10,
    HasNoValue = 11,
    EndsWith = 12,
    NotEndsWith = 13,
};

/// Asks whether an extended property has a value at all.
constexpr bool testsPresence(QorvQssComparator comparator) {
    return comparator == QorvQssComparator::HasValue || comparator == QorvQssComparator::HasNoValue;
}

/// Looks for the value within a text.
constexpr bool searchesText(QorvQssComparator comparator) {
    return comparator >= QorvQssComparator::Contains && !testsPresence(comparator);
}

/// Real numbers that differ by less are equal.
double equalityTolerance(QorvQssValueType type);
bool equalWithinTolerance(QorvQssValueType type, double a, double b);

/// What a condition asks of a value, read once for any number of records. Texts compare ignoring case.
class Comparison {
public:
    Comparison(QorvQssValueType type, QorvQssComparator comparator, std::string_view value);

    /// False for the comparators that test presence.
    bool matches(const AttributeValue& stored) const;
    /// A missing value satisfies `HasNoValue` and nothing else, not even `NotEqual`.
    bool isSatisfiedBy(const std::optional<AttributeValue>& stored) const;

private:
    bool matchesText(std::string_view stored) const;

    QorvQssValueType type_;
    QorvQssComparator comparator_;
    std::string upperText_;
    double real_;
    std::int32_t integer_;
};

}  // namespace qorv
