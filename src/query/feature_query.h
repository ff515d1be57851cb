#pragma once

#include <memory>
#include <span>
#include <vector>

#include "base/resource_text.h"
#include "query/query_results.h"
#include "query/sub_query.h"

namespace qorv {

class QorvDbSvSdxSchemaPointer;

/// Which records a feature query selects. The numbers are stored.
enum class QueryOption : std::int32_t { None = 0, All = 1, Matching = 2 };

enum class RecordScope { Selected, All };

/// A column that queries can test and order by.
struct StandardProperty {
    std::string_view column;
    QorvQssValueType type;
    ResourceText displayName;
};

/// All in which points and figures differ for a query.
struct FeatureTable {
    QueryFeatureType featureType;
    std::string_view elementName;
    ResourceText displayName;
    std::string_view name;
    QorvSvSdxObjectKind kind;
    /// The first is the default order.
    std::span<const StandardProperty> properties;
};

/// The criteria of a query for one table. Its sub-queries combine from first to last, without precedence.
class QorvQssFeatureQuery : public QueryElement {
public:
    virtual ~QorvQssFeatureQuery() = default;

    QueryFeatureType getFeatureType() const { return table_.featureType; }
    std::string_view getElementName() const { return table_.elementName; }
    std::string getDisplayName() const { return loadText(table_.displayName); }

    /// Binds to the document's first element of its name, which is added when there is none.
    QueryStatus attachToDocument();
    /// Forgets the element and the sub-queries; the document keeps them.
    void clear();

    /// `Matching` for an option that this version does not know, which `findUnknownPart` names.
    QueryOption getOption() const;
    /// Writes any option as it stands, as a query file gives it: one this version does not know keeps the query from
    /// running instead of turning it into another.
    QueryStatus setOption(QueryOption option);
    /// Only a column can give the order.
    QorvQssPropertyIdentifier getOrderBy() const;
    QueryStatus setOrderBy(const QorvQssPropertyIdentifier& identifier);
    QorvQssPropertyIdentifier getDefaultOrderBy() const { return getStandardProperties().at(0); }
    bool getOrderAscending() const;
    QueryStatus setOrderAscending(bool ascending);

    const QorvQssSubQueryList& getSubQueries() const { return subQueries_; }
    QorvQssSubQuery& addSubQuery();
    bool removeSubQuery(const QorvQssSubQuery& subQuery);
    void removeAllSubQueries();
    bool hasNoSubQueries() const { return subQueries_.empty(); }
    /// The first of its own codes and its sub-queries' that this program does not know.
    std::optional<UnknownQueryPart> findUnknownPart() const;
    /// False when it selects by conditions and has no valid one.
    bool hasCriteria() const;

    // What can be queried.

    /// The columns, by their place in the order in which they are offered.
    QorvQssPropertyIdentifierMap getStandardProperties() const;
    /// The columns and the extended properties that are displayed, but for those whose names hold a colon, which a
    /// condition cannot name. A query on the drawing has none to add.
    QueryStatus getPropertyCategories(QorvQssPropertyCategoryList& categories) const;
    /// Without a side database the answer is `Unbound`, and the list has the columns alone.
    QueryStatus getSurveyPropertyCategories(QorvQssPropertyCategoryList& categories) const;
    void addExtendedPropertyCategory(const QorvDbSvSdxSchemaPointer& schema, SdxSubKind subKind, PropertyCategoryId id,
                                     QorvQssPropertyCategoryList& categories) const;

    // Running.

    /// After a failure the entry of the feature type is empty.
    QueryStatus execute(QorvQssQueryResultsMap& results) const;

    /// Runs one ordered statement. For the selected records it looks at columns only, demands all sub-queries whatever
    /// their operations, and allows no tolerance.
    QueryStatus buildFeatureQuerySql(QorvSvIdList& ids, RecordScope scope) const;

    /// Adds the `ids` that satisfy every group on an extended property, in whichever sub-query. Without a side database
    /// `passed` becomes a copy of them.
    void filterByExtendedProperties(const QorvSvIdList& ids, QorvSvIdList& passed) const;
    bool failsExtendedProperties(const QorvQssPropertyCategoryList& categories, RecordId id) const {
        return passExtendedGroups(categories, {id}).empty();
    }

    /// The sum of the bytes of the criteria and of the ids that they select now, for which it runs.
    QueryStatus computeChangeSignature(std::uint64_t& signature) const;

protected:
    QorvQssFeatureQuery(QorvQssHighLevelQuery* query, const FeatureTable& table)
        : QueryElement(query, {}), table_(table) {}

private:
    /// Gives a new element the default criteria.
    QueryStatus initializeNew();
    QueryStatus initializeExisting();
    void loadSubQueries();
    QueryStatus executeSurvey(QorvQssQueryResultsMap& results) const;
    QueryStatus selectMatching(QorvSvIdList& ids) const;
    std::optional<std::string> buildCriteriaSql() const;
    QorvSvIdList passExtendedGroups(const QorvQssPropertyCategoryList& categories, QorvSvIdList ids) const;

    const FeatureTable& table_;
    QorvQssSubQueryList subQueries_;
};

class QorvQssPointFeatureQuery final : public QorvQssFeatureQuery {
public:
    explicit QorvQssPointFeatureQuery(QorvQssHighLevelQuery* query);
};

class QorvQssFigureFeatureQuery final : public QorvQssFeatureQuery {
public:
    explicit QorvQssFigureFeatureQuery(QorvQssHighLevelQuery* query);
};

class QorvQssFeatureQueryList : public std::vector<std::unique_ptr<QorvQssFeatureQuery>> {
public:
    /// Ignores case.
    QorvQssFeatureQuery* findByElementName(std::string_view name) const;
    QorvQssFeatureQuery* findByFeatureType(QueryFeatureType type) const;
};

}  // namespace qorv
