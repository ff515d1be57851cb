/*
 * Runs a feature query, either in memory or as one SQL statement. `execute` reads the ordered ids
 * of the whole table and, for the option `Matching`, lets the valid sub-queries pick from them and
 * merges the picks in turn. `buildFeatureQuerySql` with the scope `Selected` puts the conditions
 * on columns into the statement instead, and `filterByExtendedProperties` applies those on
 * extended properties to a list of ids. The change signature rests on `execute`.
 */
#include <fmt/format.h>

#include "query/feature_query.h"
#include "query/high_level_query.h"
#include "query/id_sets.h"
#include "query/query_sql.h"

namespace qorv {
namespace {

// The brackets keep an OR inside a term from reaching past it: "a OR b" and then "c" give "(a OR
// b) AND (c)". An empty term adds nothing.
void addConjunct(std::string& sql, const std::string& term) {
    if (!term.empty()) sql += (sql.empty() ? "(" : " AND (") + term + ')';
}

}  // namespace

QueryStatus QorvQssFeatureQuery::execute(QorvQssQueryResultsMap& results) const {
    if (!getQuery()) return QueryStatus::Unbound;
    // Nothing of a drawing can be queried: a query on one selects nothing.
    return getQuery()->getTarget() == QorvQssQueryTarget::Survey ? executeSurvey(results) : QueryStatus::Ok;
}

QueryStatus QorvQssFeatureQuery::executeSurvey(QorvQssQueryResultsMap& results) const {
    // Both cases leave `results` without a new entry. `hasCriteria` is true for `None`, hence the
    // separate test.
    if (getOption() == QueryOption::None || !hasCriteria()) return QueryStatus::Ok;
    QorvQssQueryResults& selected = results.getOrCreate(getFeatureType());
    selected.clear();

    QorvSvIdList ids;
    const QueryStatus status =
        getOption() == QueryOption::All ? buildFeatureQuerySql(ids, RecordScope::All) : selectMatching(ids);
    if (succeeded(status)) selected.getIds() = std::move(ids);
    return status;
}

QueryStatus QorvQssFeatureQuery::selectMatching(QorvSvIdList& ids) const {
    QorvSvIdList all;
    if (const QueryStatus status = buildFeatureQuerySql(all, RecordScope::All); failed(status) || all.empty())
        return status;
    QorvQssPropertyCategoryList categories;
    if (const QueryStatus status = getSurveyPropertyCategories(categories); failed(status)) return status;

    // Unset until the first valid sub-query has run, which is not the same as a list that has
    // become empty. The operation of that first one has no effect. A, Or B, And C gives (A or B)
    // and C, with C tested just on the ids that A and B left.
    std::optional<QorvSvIdList> combined;
    for (const auto& subQuery : subQueries_) {
        if (!subQuery->hasValidCondition()) continue;
        const bool narrows = combined && subQuery->getOperation() == QorvQssSubQueryOperation::And;
        QorvSvIdList matches;
        const QueryStatus status =
            subQuery->evaluate(table_.name, table_.kind, categories, narrows ? *combined : all, matches);
        if (failed(status)) return status;

        if (!combined)
            combined = std::move(matches);
        else if (narrows)
            combined = intersection(*combined, matches);
        else
            combined->addAllUnique(matches);
    }
    if (combined) ids = intersection(all, *combined);
    return QueryStatus::Ok;
}

QueryStatus QorvQssFeatureQuery::buildFeatureQuerySql(QorvSvIdList& ids, RecordScope scope) const {
    if (!project()) return QueryStatus::Unbound;
    ids.clear();
    if (getOption() == QueryOption::None) return QueryStatus::Ok;

    std::string where;
    if (scope == RecordScope::Selected && getOption() == QueryOption::Matching) {
        const std::optional<std::string> criteria = buildCriteriaSql();
        if (!criteria) return QueryStatus::DatabaseError;
        // Conditions on extended properties alone give an empty text, which would make an invalid
        // "WHERE ()"; the answer is no ids.
        if (criteria->empty()) return QueryStatus::Ok;
        where = " WHERE (" + *criteria + ')';
    }
    const std::optional<std::string> order = buildColumnSql(table_.name, getOrderBy());
    if (!order) return QueryStatus::DatabaseError;
    return selectIds(*project(), table_.name,
                     fmt::format("{} ORDER BY {} {}", where, *order, getOrderAscending() ? "ASC" : "DESC"), ids);
}

std::optional<std::string> QorvQssFeatureQuery::buildCriteriaSql() const {
    std::string criteria;
    for (const auto& subQuery : subQueries_) {
        std::string groups;
        for (const auto& [key, group] : subQuery->collate()) {
            if (group.identifier.isExtended()) continue;
            const std::optional<std::string> sql = buildGroupSql(group, table_.name, RealEquality::Exact);
            if (!sql) return std::nullopt;
            addConjunct(groups, *sql);
        }
        // Groups "a" and "b" of one sub-query and "c" of the next give "((a) AND (b)) AND ((c))".
        addConjunct(criteria, groups);
    }
    return criteria;
}

// On success `passed` keeps what it held and gains ids; on failure its contents are replaced.
void QorvQssFeatureQuery::filterByExtendedProperties(const QorvSvIdList& ids, QorvSvIdList& passed) const {
    QorvQssPropertyCategoryList categories;
    if (succeeded(getSurveyPropertyCategories(categories)))
        passed.addAllUnique(passExtendedGroups(categories, ids));
    else
        passed = ids;
}

// Each group sees just the ids that the groups before it let through. Without an extended group
// `ids` comes back unchanged.
QorvSvIdList QorvQssFeatureQuery::passExtendedGroups(const QorvQssPropertyCategoryList& categories,
                                                     QorvSvIdList ids) const {
    for (const auto& subQuery : subQueries_) {
        for (const auto& [key, group] : subQuery->collate())
            if (group.identifier.isExtended())
                ids = subQuery->evaluateGroupInMemory(group, table_.kind, categories, ids);
    }
    return ids;
}

QueryStatus QorvQssFeatureQuery::computeChangeSignature(std::uint64_t& signature) const {
    signature = 0;
    if (!getElement()) return QueryStatus::Unbound;
    try {
        // `unsigned char` keeps bytes above 127 from counting as negative. The sum wraps at 64
        // bits.
        for (const unsigned char byte : getElement().serialize(XmlLayout::Indented)) signature += byte;
    } catch (const XmlError&) {
        return QueryStatus::Failed;
    }

    QorvQssQueryResultsMap results;
    // `execute` adds an entry for this feature type or none at all, so a map that is not empty has
    // the one looked up here. When the run fails, the signature covers the criteria alone.
    if (succeeded(execute(results)) && !results.empty())
        for (const RecordId id : results.find(getFeatureType())->getIds()) signature += id;
    return QueryStatus::Ok;
}

}  // namespace qorv
