#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "query/comparison.h"
#include "query/query_status.h"

namespace qorv {

class QorvSvIdList;
class QorvSvProject;
struct ConditionGroup;

// The SQL of conditions on the columns of a table. A value is always a literal that means only itself. Each text is
// missing when a name holds a "]", which could not be written safely.

/// Whether `Equal` and `NotEqual` on a real number allow for `equalityBounds`.
enum class RealEquality { Exact, WithinTolerance };

/// Empty for the comparators that test presence, which never reach SQL.
std::string_view comparatorOperators(QorvQssComparator comparator);

/// "[table].[column]".
std::optional<std::string> buildColumnSql(std::string_view table, const QorvQssPropertyIdentifier& identifier);

std::optional<std::string> buildConditionSql(std::string_view table, const QorvQssPropertyIdentifier& identifier,
                                             QorvQssComparator comparator, std::string_view value,
                                             RealEquality equality = RealEquality::WithinTolerance);

/// The conditions of a group on a column, joined by OR. Empty when none is for SQL.
std::optional<std::string> buildGroupSql(const ConditionGroup& group, std::string_view table, RealEquality equality);

/// DatabaseError, with the storage failure that names the row and its value, when `group` is on a flag column and a row
/// of `table` holds anything but 0, 1 or -1 there: the SQL of the group would take such a value as one of them.
QueryStatus refuseStrayFlags(const QorvSvProject& project, std::string_view table, const ConditionGroup& group);

/// Appends the ids of the rows of `table` that `condition`, SQL on the column of `identifier`, selects. A stored number
/// there that its column could not hold is refused, naming its row, whether the condition would take it or not: SQL
/// would compare it as it stands, or a text or bytes as greater than any number.
QueryStatus selectCheckedIds(const QorvSvProject& project, std::string_view table,
                             const QorvQssPropertyIdentifier& identifier, std::string_view condition,
                             QorvSvIdList& ids);

/// Appends the ids of the rows of `table` that `clauses` (" WHERE …", " ORDER BY …") select.
QueryStatus selectIds(const QorvSvProject& project, std::string_view table, std::string_view clauses,
                      QorvSvIdList& ids);

}  // namespace qorv
