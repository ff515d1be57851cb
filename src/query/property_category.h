#pragma once

#include <map>
#include <string>
#include <vector>

#include "query/property_identifier.h"
#include "surveytree/attribute_definition.h"

namespace qorv {

/// A property that a query can test.
class QorvQssPropertyDefinition {
public:
    /// A column has no attribute definition.
    explicit QorvQssPropertyDefinition(QorvQssPropertyIdentifier identifier, QorvDbSvAttributeDefinition attribute = {})
        : identifier_(std::move(identifier)), attribute_(std::move(attribute)) {}

    const QorvQssPropertyIdentifier& getIdentifier() const { return identifier_; }
    const QorvDbSvAttributeDefinition& getAttributeDefinition() const { return attribute_; }

    /// The values to offer for an extended text property.
    std::vector<std::string>& getChoices() { return choices_; }
    const std::vector<std::string>& getChoices() const { return choices_; }

private:
    QorvQssPropertyIdentifier identifier_;
    QorvDbSvAttributeDefinition attribute_;
    std::vector<std::string> choices_;
};

/// Definitions by the normalized text of their identifiers, in which case matters.
class QorvQssPropertyDefinitionMap : public std::map<std::string, QorvQssPropertyDefinition> {
public:
    /// Of two with one identifier the first stays.
    void add(const QorvQssPropertyDefinition& definition);
    const QorvQssPropertyDefinition* find(const QorvQssPropertyIdentifier& identifier) const;
};

class QorvQssPropertyCategory : public QorvQssPropertyDefinitionMap {
public:
    /// An unknown id becomes `Standard`.
    explicit QorvQssPropertyCategory(PropertyCategoryId id);

    PropertyCategoryId getId() const { return id_; }
    std::string getName() const;

private:
    PropertyCategoryId id_;
};

class QorvQssPropertyCategoryList : public std::vector<QorvQssPropertyCategory> {
public:
    const QorvQssPropertyCategory* findById(PropertyCategoryId id) const;
    /// Looks in the identifier's own category.
    const QorvQssPropertyDefinition* findDefinition(const QorvQssPropertyIdentifier& identifier) const;
};

}  // namespace qorv
