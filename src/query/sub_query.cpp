#include "query/sub_query.h"

#include <algorithm>

#include "surveytree/object_pointers.h"
#include "texts/queries.h"

namespace qorv {
namespace {

constexpr std::string_view kOperation = "operation";

}  // namespace

QorvQssSubQuery::QorvQssSubQuery(QorvQssHighLevelQuery* query, XmlElement element) : QueryElement(query, element) {
    loadConditions();
}

void QorvQssSubQuery::loadConditions() {
    for (const XmlElement element : getElement().descendants(QorvQssCondition::kElementName))
        conditions_.push_back(std::make_unique<QorvQssCondition>(getQuery(), element));
}

QorvQssSubQueryOperation QorvQssSubQuery::getOperation() const {
    return readCode(kOperation, QorvQssSubQueryOperation::Or, QorvQssSubQueryOperation::And);
}

QueryStatus QorvQssSubQuery::setOperation(QorvQssSubQueryOperation operation) {
    return writeCode(kOperation, operation, getOperation());
}

const std::vector<std::string>& QorvQssSubQuery::getOperationNames() {
    static const std::vector<std::string> names{loadText(Text::OperationAnd), loadText(Text::OperationOr)};
    return names;
}

QorvQssCondition& QorvQssSubQuery::addCondition() {
    QorvQssCondition& condition = *conditions_.emplace_back(
        std::make_unique<QorvQssCondition>(getQuery(), appendElement(QorvQssCondition::kElementName)));
    // These fail only without an element, which every later setter reports as well.
    static_cast<void>(condition.setComparator(QorvQssComparator::Equal));
    static_cast<void>(condition.setIdentifier({}));
    return condition;
}

bool QorvQssSubQuery::removeCondition(const QorvQssCondition& condition) {
    const auto found = std::ranges::find(conditions_, &condition, &std::unique_ptr<QorvQssCondition>::get);
    if (found == conditions_.end()) return false;
    if (XmlElement element = condition.getElement()) element.remove();
    conditions_.erase(found);
    return true;
}

void QorvQssSubQuery::removeAllConditions() {
    while (!isEmpty()) removeCondition(*conditions_.back());
}

bool QorvQssSubQuery::hasValidCondition() const {
    return std::ranges::any_of(conditions_, &QorvQssCondition::isValid);
}

QorvQssConditionCollator QorvQssSubQuery::collate() const {
    QorvQssConditionCollator groups;
    for (const auto& condition : conditions_)
        if (condition->isValid()) groups.add(*condition);
    return groups;
}

QueryStatus QorvQssSubQuery::evaluate(std::string_view table, QorvSvSdxObjectKind kind,
                                      const QorvQssPropertyCategoryList& categories, const QorvSvIdList& allIds,
                                      QorvSvIdList& result) const {
    if (!project()) return QueryStatus::Unbound;
    result.clear();

    const QorvSvIdList* candidates = &allIds;
    for (const auto& [key, group] : collate()) {
        if (group.identifier.isExtended()) {
            result = evaluateGroupInMemory(group, kind, categories, *candidates);
        } else {
            QorvSvIdList selected;
            if (const QueryStatus status = selectGroupIds(group, table, selected); failed(status)) return status;
            result = candidates == &allIds ? std::move(selected) : intersection(*candidates, selected);
        }
        candidates = &result;
    }
    return QueryStatus::Ok;
}

QueryStatus QorvQssSubQuery::selectGroupIds(const ConditionGroup& group, std::string_view table,
                                            QorvSvIdList& ids) const {
    if (!project()) return QueryStatus::Unbound;
    const std::optional<std::string> sql = buildGroupSql(group, table, RealEquality::WithinTolerance);
    if (!sql) return QueryStatus::DatabaseError;
    return sql->empty() ? QueryStatus::Ok : selectIds(*project(), table, " WHERE (" + *sql + ')', ids);
}

QorvSvIdList QorvQssSubQuery::evaluateGroupInMemory(const ConditionGroup& group, QorvSvSdxObjectKind kind,
                                                    const QorvQssPropertyCategoryList& categories,
                                                    const QorvSvIdList& ids) const {
    const QorvQssPropertyDefinition* definition = categories.findDefinition(group.identifier);
    if (!definition || !hasValidCondition()) return ids;

    const AttributeId attribute = definition->getAttributeDefinition().attributeId();
    std::vector<Comparison> comparisons;
    for (const QorvQssCondition* condition : group.conditions) comparisons.push_back(condition->comparison());

    QorvSvIdList passed;
    for (const RecordId id : ids) {
        const QorvDbSvSdxDataPointer data(project(), kind, id, OpenMode::Read);
        const std::optional<AttributeValue> value = data ? data->getAttribute(attribute) : std::nullopt;
        if (std::ranges::any_of(comparisons, [&](const Comparison& each) { return each.isSatisfiedBy(value); }))
            passed.addUnique(id);
    }
    return passed;
}

std::optional<std::string> buildGroupSql(const ConditionGroup& group, std::string_view table, RealEquality equality) {
    std::string sql;
    for (const QorvQssCondition* condition : group.conditions) {
        const QorvQssComparator comparator = condition->getComparator();
        if (testsPresence(comparator)) continue;
        const auto fragment = buildConditionSql(table, group.identifier, comparator, condition->getValue(), equality);
        if (!fragment) return std::nullopt;
        sql += (sql.empty() ? "" : " OR ") + *fragment;
    }
    return sql;
}

QorvSvIdList intersection(const QorvSvIdList& ordered, const QorvSvIdList& other) {
    QorvSvIdList common;
    for (const RecordId id : ordered)
        if (other.contains(id)) common.addUnique(id);
    return common;
}

}  // namespace qorv
