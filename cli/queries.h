#pragma once

#include <string>
#include <string_view>

#include "cli/arguments.h"
#include "cli/units.h"
#include "query/high_level_query.h"
#include "query/native_query.h"

namespace qorv::cli {

// Stored queries as a surveyor types and reads them. What is not there throws a `Failure`.

/// Throws a `Failure` that reads "cannot <action>: <why>" unless `status` is `Ok`.
void check(QueryStatus status, std::string_view action);

/// The stored query of that name, in any case. Of queries of one name, the one that option `--id` of `arguments` gives;
/// without `arguments` a name that several queries have is refused, with a way to rename one (`chooseNamesake`).
QorvQssHighLevelQuery findQuery(QorvSvProject& project, std::string_view name, const Arguments* arguments = nullptr);

/// Gives the query a name that is valid, and that no other has.
void nameQuery(QorvQssHighLevelQuery& query, std::string_view name);

/// The criteria for the "points" or "figures" that the argument KIND names.
QorvQssFeatureQuery& featureQueryOf(QorvQssHighLevelQuery& query, const Arguments& arguments);

QorvQssPropertyCategoryList propertiesOf(const QorvQssFeatureQuery& featureQuery);

/// By its name or its display name. The exact spelling wins over one in another case, and then a column does.
QorvQssPropertyIdentifier findQueryProperty(const QorvQssFeatureQuery& featureQuery, std::string_view name);

/// All the words for the argument TEST.
std::string comparatorWords();

/// Sets the condition from the arguments TEST and VALUE.
void readCondition(QorvQssCondition& condition, const QorvQssPropertyIdentifier& property, const Arguments& arguments,
                   const Units& units);

/// Such as "condition 1 of sub-query 2 of the points holds the comparator 99, which this program does not know", for a
/// query that holds such a part; empty for one that does not.
std::string describeUnknownPart(QorvQssHighLevelQuery& query);

/// Such as "Elevation is at least 100.000".
std::string describe(const QorvQssCondition& condition, const Units& units);

}  // namespace qorv::cli
