/*
 * Narrows a table's records down to those that satisfy every property group of a sub-query.
 * `evaluate` takes the groups from `collate` one after another and hands each to SQL or to an
 * in-memory check, depending on whether its property is extended. The survivors of one group are
 * the candidates for the next, so the groups combine as "and", while the conditions inside a group
 * combine as "or".
 */
#include <algorithm>

#include "query/id_sets.h"
#include "query/query_sql.h"
#include "query/sub_query.h"
#include "surveytree/object_pointers.h"

// What a sub-query selects: its groups on columns by SQL, those on extended properties in memory.

namespace qorv {

QueryStatus QorvQssSubQuery::evaluate(std::string_view table, QorvSvSdxObjectKind kind,
                                      const QorvQssPropertyCategoryList& categories, const QorvSvIdList& allIds,
                                      QorvSvIdList& result) const {
    if (!project()) return QueryStatus::Unbound;
    // Without a valid condition there are no groups, and the result stays empty instead of
    // becoming all records. `allIds` must not be the same list as `result`, since this would empty
    // it.
    result.clear();

    const QorvSvIdList* candidates = &allIds;
    for (const auto& [key, group] : collate()) {
        if (group.identifier.isExtended()) {
            result = evaluateGroupInMemory(group, kind, categories, *candidates);
        } else {
            QorvSvIdList selected;
            if (const QueryStatus status = selectGroupIds(group, table, selected); failed(status)) return status;
            // The first group needs no intersection, as `allIds` is the whole table. If it selects
            // {2, 3} and the second selects {3, 4}, the result is {3}.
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
    // Empty SQL means that the group selects nothing: `ids` stays as it is and the call succeeds.
    if (sql->empty()) return QueryStatus::Ok;
    if (const QueryStatus status = refuseStrayFlags(*project(), table, group); failed(status)) return status;
    return selectCheckedIds(*project(), table, group.identifier, *sql, ids);
}

QorvSvIdList QorvQssSubQuery::evaluateGroupInMemory(const ConditionGroup& group, QorvSvSdxObjectKind kind,
                                                    const QorvQssPropertyCategoryList& categories,
                                                    const QorvSvIdList& ids) const {
    const QorvQssPropertyDefinition* definition = categories.findDefinition(group.identifier);
    // A property without a definition does not restrict the selection, so all candidates pass.
    if (!definition || !hasValidCondition()) return ids;

    const AttributeId attribute = definition->getAttributeDefinition().attributeId();
    std::vector<Comparison> comparisons;
    // Built once, before the loop, because the same comparisons serve every record.
    for (const QorvQssCondition* condition : group.conditions) comparisons.push_back(condition->comparison());

    QorvSvIdList passed;
    for (const RecordId id : ids) {
        const QorvDbSvSdxDataPointer data(project(), kind, id, OpenMode::Read);
        // Missing data and a missing attribute both become an empty value, and the comparisons
        // decide whether that passes.
        const std::optional<AttributeValue> value = data ? data->getAttribute(attribute) : std::nullopt;
        if (std::ranges::any_of(comparisons, [&](const Comparison& each) { return each.isSatisfiedBy(value); }))
            passed.addUnique(id);
    }
    return passed;
}

}  // namespace qorv
