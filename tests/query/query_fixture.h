/*
 * Gives the query tests a project with one query bound to it, and short calls to fill and run
 * both. A test adds points and properties first, then builds criteria with where and add, and
 * finally runs the query with selected or keeps it with store. The criteria go to the point part
 * of the query. Failures inside the helpers are reported without ending the test.
 */
#pragma once

#include "points/point.h"
#include "query/high_level_query.h"
#include "query/native_query.h"
#include "query/query_helpers.h"
#include "support/project_fixture.h"
#include "surveytree/bucket_writer.h"

namespace qorv::test {

using Comparator = QorvQssComparator;
using Operation = QorvQssSubQueryOperation;
using Numbers = std::vector<PointNumber>;

class QueryTest : public ProjectTest {
protected:
    QueryTest() { query.setProject(&project); }

    // Returns the record id, which is not the point number; selected translates ids back to
    // numbers.
    RecordId addPoint(PointNumber number, Point3d position, std::string_view description = {}) {
        QorvSvPoint point(&project, number, position, description);
        EXPECT_TRUE(point.saveNew());
        return point.getId();
    }

    QorvSvProjectBucketWriter properties() { return {&project, userCollectionId(QorvSvSdxObjectKind::Point)}; }

    AttributeId define(std::string_view name, PropertyType type) {
        AttributeId id = 0;
        EXPECT_OK(properties().defineAttribute(name, "", type, id));
        return id;
    }

    // The reference points into the given query, so that query must outlive it.
    static QorvQssFeatureQuery& pointsOf(QorvQssHighLevelQuery& document) {
        return *document.getNativeQuery()->getFeatureQueries().findByFeatureType(QueryFeatureType::Point);
    }

    // Searches what the project offers at this moment, so a property has to be defined before a
    // criterion names it. The first match on the column name wins, and a name found nowhere is
    // taken as the text of an identifier.
    QorvQssPropertyIdentifier property(std::string_view name) {
        QorvQssPropertyCategoryList categories;
        EXPECT_EQ(pointsOf(query).getPropertyCategories(categories), QueryStatus::Ok);
        for (const QorvQssPropertyCategory& category : categories) {
            for (const auto& [key, definition] : category)
                if (definition.getIdentifier().columnName() == name) return definition.getIdentifier();
        }
        return QorvQssPropertyIdentifier(std::string(name));
    }

    /// `name` is that of a property, or else the text of an identifier.
    void add(QorvQssSubQuery& subQuery, std::string_view name, Comparator comparator, std::string_view value) {
        QorvQssCondition& condition = subQuery.addCondition();
        EXPECT_EQ(condition.setIdentifier(property(name)), QueryStatus::Ok);
        EXPECT_EQ(condition.setComparator(comparator), QueryStatus::Ok);
        EXPECT_EQ(condition.setValue(value), QueryStatus::Ok);
    }

    // Each call opens a sub-query of its own; pass the returned reference to add to put more
    // conditions into the same one.
    QorvQssSubQuery& where(std::string_view name, Comparator comparator, std::string_view value,
                           Operation operation = Operation::And) {
        QorvQssSubQuery& subQuery = pointsOf(query).addSubQuery();
        EXPECT_EQ(subQuery.setOperation(operation), QueryStatus::Ok);
        add(subQuery, name, comparator, value);
        return subQuery;
    }

    Numbers selected() {
        QorvQssQueryResultsMap results;
        EXPECT_EQ(query.execute(results), QueryStatus::Ok);
        Numbers numbers;
        // Keeps the order of the result, and gives an empty list when there is no entry for
        // points.
        for (const RecordId id : results.getOrCreate(QueryFeatureType::Point).getIds())
            numbers.push_back(project.getPointNumberById(id));
        return numbers;
    }

    Guid store(std::string_view name) {
        EXPECT_EQ(query.setName(name), QueryStatus::Ok);
        EXPECT_EQ(query.saveToProject(), QueryStatus::Ok);
        return query.getExternalId();
    }

    QorvQssHighLevelQuery query;
};

}  // namespace qorv::test
