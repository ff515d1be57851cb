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

/// The open interval of the values that equal `value` as a condition of `type` compares them: within the type's
/// tolerance, widened by a few units of the last place where the number is too large for it, so that the value itself
/// always lies inside. Columns and extended properties alike are compared by it.
struct EqualityBounds {
    double low;
    double high;
    bool contains(double stored) const { return low < stored && stored < high; }
};
EqualityBounds equalityBounds(QorvQssValueType type, double value);
bool equalWithinTolerance(QorvQssValueType type, double stored, double value);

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
