#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "query/comparison.h"
#include "query/query_element.h"

namespace qorv {

/// Compares one property of a point or figure with a value, which is in meters or radians.
class QorvQssCondition : public QueryElement {
public:
    static constexpr std::string_view kElementName = "condition";

    QorvQssCondition(QorvQssHighLevelQuery* query, XmlElement element) : QueryElement(query, element) {}

    QorvQssPropertyIdentifier getIdentifier() const;
    /// Also calls `resetValue`, so set it before the comparator and the value.
    QueryStatus setIdentifier(const QorvQssPropertyIdentifier& identifier);
    QorvQssComparator getComparator() const;
    QueryStatus setComparator(QorvQssComparator comparator);
    std::string getValue() const;
    QueryStatus setValue(std::string_view value);
    /// Gives the condition the default value of its property's type, and one on a text the comparator `Contains`.
    QueryStatus resetValue();

    bool isEmpty() const { return getIdentifier().isEmpty(); }
    /// Its comparator or the kinds of its property, when this program does not know them.
    std::optional<UnknownQueryPart> findUnknownPart() const;
    /// One that is not valid takes no part in its query.
    bool isValid() const;

    Comparison comparison() const { return {getIdentifier().valueType(), getComparator(), getValue()}; }
    bool evaluate(const AttributeValue& stored) const { return comparison().matches(stored); }

    /// In the order of the comparators' numbers.
    static const std::vector<std::string>& getComparatorNames();
};

using QorvQssConditionList = std::vector<std::unique_ptr<QorvQssCondition>>;

/// Conditions on one property. A record has to satisfy one of them.
struct ConditionGroup {
    QorvQssPropertyIdentifier identifier;
    std::vector<const QorvQssCondition*> conditions;
};

/// Groups conditions by the normalized texts of their identifiers, which puts columns before extended properties.
class QorvQssConditionCollator : public std::map<std::string, ConditionGroup> {
public:
    void add(const QorvQssCondition& condition);
    const ConditionGroup* find(const QorvQssPropertyIdentifier& identifier) const;
};

}  // namespace qorv
