/*
 * Converts queries between objects and the XML elements of a package, level by level: query
 * header, feature queries, sub-queries, conditions. Each level has a reader and writing code that
 * must agree on attribute names and spelling. Reading guards the levels separately, so a bad
 * condition costs that condition and not the query around it, as long as the handler goes on.
 * Writing guards a query as a whole, so one problem gives up that query. The collection functions
 * loop over the queries and count those that succeeded.
 */
#include "query/exchange/query_elements.h"

#include "query/native_query.h"

namespace qorv {
namespace {

using SvDx::DxContext;
using SvDx::Severity;
using enum SvDx::Presence;
using Collection = QorvSvDxQssHighLevelQueryCollection;
using Query = QorvQssHighLevelQuery;

/// What was read from XML can be held in XML, so a setter can only object to an empty name or order. The query is
/// taken all the same, for the user to mend.
void take(QueryStatus) {}

// Sets the members one after another, so an exception halfway leaves the earlier ones set.
// Optional attributes that are absent leave their member as it was in the query passed in, which
// `Collection::read` constructs anew for each element.
void readHeader(const DxContext& context, Query& query) {
    take(query.setExternalId(*context.attributeGuid("external-id", Required)));
    take(query.setName(*context.attributeText("name", Required)));
    if (const auto text = context.attributeText("description", Optional)) take(query.setDescription(*text));
    take(query.setTarget(context.attributeCode<QorvQssQueryTarget>("target")));
    if (const auto time = context.attributeUInt64("time-create", Optional))
        take(query.setTimeCreate(queryTimeFromNumber(*time)));
    if (const auto time = context.attributeUInt64("time-modify", Optional))
        take(query.setTimeModify(queryTimeFromNumber(*time)));
    if (const auto user = context.attributeText("user-create", Optional)) take(query.setUserCreate(*user));
    if (const auto user = context.attributeText("user-modify", Optional)) take(query.setUserModify(*user));
    // The query's own version, unrelated to the "obj_major" and "obj_minor" of the package.
    take(query.setVersionMajor(*context.attributeInt32("version-major", Required)));
    take(query.setVersionMinor(*context.attributeInt32("version-minor", Required)));
}

// The counterpart of `readHeader`. The name and the two version numbers are required there, so a
// query written without them could not be read back.
void writeHeader(const DxContext& context, const Query& query) {
    context.setAttributeGuid("external-id", query.getExternalId());
    context.setAttributeText("name", query.getName(), Required);
    context.setAttributeText("description", query.getDescription(), Optional);
    context.setAttributeCode("target", query.getTarget());
    context.setAttributeUInt64("time-create", queryTimeToNumber(query.getTimeCreate()));
    context.setAttributeUInt64("time-modify", queryTimeToNumber(query.getTimeModify()));
    context.setAttributeText("user-create", query.getUserCreate(), Optional);
    context.setAttributeText("user-modify", query.getUserModify(), Optional);
    context.setAttributeInt32("version-major", query.getVersionMajor());
    context.setAttributeInt32("version-minor", query.getVersionMinor());
}

void readCondition(const DxContext& context, QorvQssCondition& condition) {
    if (const auto text = context.attributeText("identifier", Optional))
        take(condition.setIdentifier(QorvQssPropertyIdentifier(*text)));
    // Left at the default of its type, a blank condition would come to life as "= 0".
    take(condition.setValue(""));
    // The value is already blank here, so a condition given up over its comparator does not keep
    // the default value of its type.
    take(condition.setComparator(context.attributeCode<QorvQssComparator>("comparator")));
    // An absent value keeps the blank set above, while value="5" replaces it.
    if (const auto value = context.attributeText("value", Optional)) take(condition.setValue(*value));
}

void readSubQuery(const DxContext& context, QorvQssFeatureQuery& featureQuery) {
    // Read before the sub-query is added: when this throws, the feature query gains no sub-query
    // at all, rather than one with a default operation.
    const auto operation = context.attributeCode<QorvQssSubQueryOperation>("Operation");
    QorvQssSubQuery& subQuery = featureQuery.addSubQuery();
    take(subQuery.setOperation(operation));
    // Here the condition is added before it is read, so one that fails stays in the sub-query with
    // whatever was set. Having an attempt for each condition lets the following ones still be
    // read.
    for (const DxContext& element : context.children(QorvQssCondition::kElementName))
        element.attempt(Severity::Error, [&] { readCondition(element, subQuery.addCondition()); });
}

// Has no attempt of its own: an exception from here passes through `writeFeatureQuery` to the one
// in `writeMetaQueryElement`.
void writeSubQuery(const DxContext& context, const QorvQssSubQuery& subQuery) {
    context.setAttributeCode("Operation", subQuery.getOperation());
    for (const auto& condition : subQuery.getConditions()) {
        const DxContext element = context.createChild(QorvQssCondition::kElementName);
        element.setAttributeCode("comparator", condition->getComparator());
        element.setAttributeText("identifier", condition->getIdentifier().text(), Optional);
        element.setAttributeVerbatim("value", condition->getValue());
    }
}

void readFeatureQuery(const DxContext& context, QorvQssFeatureQuery& featureQuery) {
    // These three attributes come before the sub-queries, so a problem with one of them also
    // leaves the sub-queries unread.
    take(featureQuery.setOption(context.attributeCode<QueryOption>("option")));
    take(featureQuery.setOrderAscending(*context.attributeBool("order-ascending", Required)));
    take(featureQuery.setOrderBy(QorvQssPropertyIdentifier(*context.attributeText("order-by", Required))));
    for (const DxContext& element : context.children(QorvQssSubQuery::kElementName))
        element.attempt(Severity::Error, [&] { readSubQuery(element, featureQuery); });
}

void writeFeatureQuery(const DxContext& context, const QorvQssFeatureQuery& featureQuery) {
    context.setAttributeCode("option", featureQuery.getOption());
    context.setAttributeBool("order-ascending", featureQuery.getOrderAscending());
    // Required to match the reader, which does not accept a feature query without this attribute.
    context.setAttributeText("order-by", featureQuery.getOrderBy().text(), Required);
    for (const auto& subQuery : featureQuery.getSubQueries())
        writeSubQuery(context.createChild(QorvQssSubQuery::kElementName), *subQuery);
}

}  // namespace

bool QorvSvDxQssHighLevelQuery::readMetaQueryElement(const DxContext& context, Query& query) {
    context.expectName(Query::kElementName);
    // The native query is asked for after the header, with the target already set. Without one
    // there is nothing to hold the feature queries, and the query is refused.
    if (!context.attempt(Severity::Error, [&] { readHeader(context, query); }) || !query.getNativeQuery()) return false;
    // Goes by the feature queries that the native query already has, not by the elements found. An
    // element with a name that none of them has is ignored, and a feature query without an element
    // keeps its defaults.
    for (const auto& featureQuery : query.getNativeQuery()->getFeatureQueries()) {
        if (const std::optional<DxContext> element = context.child(featureQuery->getElementName()))
            element->attempt(Severity::Error, [&] { readFeatureQuery(*element, *featureQuery); });
    }
    // Problems in single feature queries do not change the result, as they were settled in their
    // own attempts.
    return true;
}

bool QorvSvDxQssHighLevelQuery::writeMetaQueryElement(const DxContext& context, Query& query) {
    context.expectName(Query::kElementName);
    if (!query.getNativeQuery()) return false;
    // One attempt spans the header and the feature queries, so a single failure makes the whole
    // query count as not written.
    return context.attempt(Severity::Error, [&] {
        writeHeader(context, query);
        for (const auto& featureQuery : query.getNativeQuery()->getFeatureQueries())
            writeFeatureQuery(context.createChild(featureQuery->getElementName()), *featureQuery);
    });
}

std::size_t Collection::read(const DxContext& context, QorvSvProject* project, QorvQssHighLevelQueryList& queries) {
    context.expectName(kElementName);
    queries.clear();
    for (const DxContext& element : context.children(Query::kElementName)) {
        Query query;
        // Set before the element is read, so the query has its project while it is being filled.
        // It may be null, as when a file is merely described.
        query.setProject(project);
        if (QorvSvDxQssHighLevelQuery::readMetaQueryElement(element, query)) queries.push_back(query);
    }
    return queries.size();
}

std::size_t Collection::write(const DxContext& context, QorvQssHighLevelQueryList& queries) {
    context.expectName(kElementName);
    std::size_t written = 0;
    // A query that gives false is not counted and the loop goes on: with three queries and one
    // failure the result is 2.
    for (Query& query : queries)
        if (QorvSvDxQssHighLevelQuery::writeMetaQueryElement(context.createChild(Query::kElementName), query))
            ++written;
    return written;
}

bool Collection::readVersion(const DxContext& context, PackageVersion& version) {
    context.expectName(kElementName);
    // The name check above throws to the caller, whereas a version problem is a warning and gives
    // false.
    return PackageVersion::readUnderstood(context, version);
}

bool Collection::writeVersion(const DxContext& context) {
    context.expectName(kElementName);
    return PackageVersion().writeReported(context);
}

}  // namespace qorv
