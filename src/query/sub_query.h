#pragma once

#include <memory>
#include <vector>

#include "project/id_list.h"
#include "query/condition.h"
#include "query/property_category.h"

namespace qorv {

/// How a sub-query joins the result of all those before it. The numbers are stored.
enum class QorvQssSubQueryOperation : std::int32_t { And = 0, Or = 1 };

/// Conditions that select together: those on one property are alternatives, and all properties must be satisfied.
/// A range therefore takes two sub-queries.
class QorvQssSubQuery : public QueryElement {
public:
    static constexpr std::string_view kElementName = "sub-query";

    /// Loads the conditions of `element`.
    QorvQssSubQuery(QorvQssHighLevelQuery* query, XmlElement element);

    QorvQssSubQueryOperation getOperation() const;
    QueryStatus setOperation(QorvQssSubQueryOperation operation);
    /// In the order of the operations' numbers.
    static const std::vector<std::string>& getOperationNames();

    const QorvQssConditionList& getConditions() const { return conditions_; }
    /// These three do not mark the document dirty.
    QorvQssCondition& addCondition();
    bool removeCondition(const QorvQssCondition& condition);
    void removeAllConditions();

    bool isEmpty() const { return conditions_.empty(); }
    /// The first of its own codes and its conditions' that this program does not know.
    std::optional<UnknownQueryPart> findUnknownPart() const;
    bool hasValidCondition() const;
    /// The valid conditions, by property.
    QorvQssConditionCollator collate() const;

    /// Makes `result` the records among `allIds`, the whole of `table`, that the sub-query selects, in no set order.
    QueryStatus evaluate(std::string_view table, QorvSvSdxObjectKind kind,
                         const QorvQssPropertyCategoryList& categories, const QorvSvIdList& allIds,
                         QorvSvIdList& result) const;

    /// Appends the records that satisfy a group on a column.
    QueryStatus selectGroupIds(const ConditionGroup& group, std::string_view table, QorvSvIdList& ids) const;

    /// The records among `ids` that satisfy a group on an extended property. All do when `categories` lacks it.
    QorvSvIdList evaluateGroupInMemory(const ConditionGroup& group, QorvSvSdxObjectKind kind,
                                       const QorvQssPropertyCategoryList& categories, const QorvSvIdList& ids) const;
    bool failsGroup(const ConditionGroup& group, QorvSvSdxObjectKind kind,
                    const QorvQssPropertyCategoryList& categories, RecordId id) const {
        return evaluateGroupInMemory(group, kind, categories, {id}).empty();
    }

private:
    void loadConditions();

    QorvQssConditionList conditions_;
};

using QorvQssSubQueryList = std::vector<std::unique_ptr<QorvQssSubQuery>>;

}  // namespace qorv
