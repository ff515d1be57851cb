#include "query/comparison.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>

#include <fmt/format.h>

#include "base/numbers.h"
#include "base/text.h"

namespace qorv {
namespace {

using Comparator = QorvQssComparator;

constexpr double kAngleTolerance = 5e-12;
constexpr double kPercentTolerance = 0.005;
constexpr double kDefaultTolerance = 5e-9;
constexpr double kRelativeTolerance = 4 * std::numeric_limits<double>::epsilon();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool holds(Comparator comparator, std::partial_ordering order) {
    switch (comparator) {
    case Comparator::Equal: return std::is_eq(order);
    case Comparator::NotEqual: return std::is_neq(order);
    case Comparator::Less: return std::is_lt(order);
    case Comparator::Greater: return std::is_gt(order);
    case Comparator::LessOrEqual: return std::is_lteq(order);
    case Comparator::GreaterOrEqual: return std::is_gteq(order);
    default: return false;
    }
}

/// Zero or false for a value of another type.
template <class T>
T valueAs(const AttributeValue& value) {
    const T* held = std::get_if<T>(&value);
    return held ? *held : T();
}

std::string textOf(const AttributeValue& value) {
    return std::visit(
        []<class T>(const T& held) -> std::string {
            if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>)
                return fmt::to_string(held);
            else
                return {};
        },
        value);
}

}  // namespace

EqualityBounds equalityBounds(QorvQssValueType type, double value) {
    const double absolute = isAngular(type)                     ? kAngleTolerance
                            : type == QorvQssValueType::Percent ? kPercentTolerance
                                                                : kDefaultTolerance;
    // From 2^26 m up the neighbouring doubles lie further apart than the absolute tolerance, which would leave nothing
    // between its bounds: there a few units of the last place count as equal instead.
    const double tolerance = std::max(absolute, std::abs(value) * kRelativeTolerance);
    return {std::min(value - tolerance, std::nextafter(value, -kInfinity)),
            std::max(value + tolerance, std::nextafter(value, kInfinity))};
}

bool equalWithinTolerance(QorvQssValueType type, double stored, double value) {
    return stored == value || equalityBounds(type, value).contains(stored);
}

Comparison::Comparison(QorvQssValueType type, Comparator comparator, std::string_view value)
    : type_(type),
      comparator_(comparator),
      upperText_(toUpper(value)),
      real_(leadingDouble(value)),
      integer_(leadingInteger(value)) {}

bool Comparison::matches(const AttributeValue& stored) const {
    const bool testsEquality = comparator_ == Comparator::Equal || comparator_ == Comparator::NotEqual;
    switch (type_) {
    case QorvQssValueType::Text: return matchesText(toUpper(textOf(stored)));
    case QorvQssValueType::Boolean:
        return testsEquality && holds(comparator_, valueAs<bool>(stored) <=> (integer_ != 0));
    case QorvQssValueType::Integer:
        return holds(comparator_, (valueAs<bool>(stored) ? 1 : valueAs<std::int32_t>(stored)) <=> integer_);
    default:
        if (!isNumeric(type_)) return false;
        const double real = valueAs<double>(stored);
        if (testsEquality) return equalWithinTolerance(type_, real, real_) == (comparator_ == Comparator::Equal);
        return holds(comparator_, real <=> real_);
    }
}

bool Comparison::matchesText(std::string_view stored) const {
    switch (comparator_) {
    case Comparator::Contains: return stored.find(upperText_) != stored.npos;
    case Comparator::NotContains: return stored.find(upperText_) == stored.npos;
    case Comparator::BeginsWith: return stored.starts_with(upperText_);
    case Comparator::NotBeginsWith: return !stored.starts_with(upperText_);
    case Comparator::EndsWith: return stored.ends_with(upperText_);
    case Comparator::NotEndsWith: return !stored.ends_with(upperText_);
    default: return holds(comparator_, compareNoCase(stored, upperText_) <=> 0);
    }
}

bool Comparison::isSatisfiedBy(const std::optional<AttributeValue>& stored) const {
    if (!stored) return comparator_ == Comparator::HasNoValue;
    return comparator_ == Comparator::HasValue || matches(*stored);
}

}  // namespace qorv
