/*
 * Builds the SQL that tests a table's columns against query conditions, and runs SQL to collect
 * record ids. `buildGroupSql` joins the fragments of `buildConditionSql` with OR; a text of that
 * kind is what `selectCheckedIds` takes as its condition. Table and column names are written in
 * brackets after `isSafeName` has passed them, and values become literals according to their type.
 * A name that does not pass gives nullopt when building and `DatabaseError` when running, which is
 * also how a storage failure is reported.
 */
#include "query/query_sql.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "base/flags.h"
#include "base/numbers.h"
#include "base/text.h"
#include "project/flag_sql.h"
#include "project/project.h"
#include "query/condition.h"
#include "storage/schema.h"

namespace qorv {
namespace {

using Comparator = QorvQssComparator;

bool isSafeName(std::string_view name) {
    // Names are written between brackets, where a "]" would end the name early and leave the rest
    // to be read as SQL.
    return name.find(']') == name.npos;
}

std::string textLiteral(std::string_view text) {
    // A quote inside the text is doubled, as SQL requires: O'Neil becomes 'O''Neil'.
    return '\'' + replaceAll(text, "'", "''") + '\'';
}

std::string likePattern(Comparator comparator, std::string_view value) {
    std::string pattern;
    // A percent sign is put on each side that the comparator leaves open. `BeginsWith` with the
    // value a_1 gives 'a\_1%': nothing in front, the underscore escaped so that it matches only
    // itself, and an open end. The backslash must be escaped as well, being the escape character.
    if (comparator != Comparator::BeginsWith && comparator != Comparator::NotBeginsWith) pattern += '%';
    for (const char c : value) {
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    if (comparator != Comparator::EndsWith && comparator != Comparator::NotEndsWith) pattern += '%';
    return textLiteral(pattern) + " ESCAPE '\\'";
}

/// Nine decimals, unless they would change the number: "at least 100 US feet" must find the point at exactly that.
std::string realLiteral(double value) {
    const std::string plain = fmt::format("{:.9f}", value);
    // 0.5 reads back unchanged from "0.500000000" and stays in that form. A third would come back
    // as 0.333333333, so it is written as 0.33333333333333331; seventeen significant digits are
    // enough to restore any double.
    return parseDouble(plain) == value ? plain : fmt::format("{:.17g}", value);
}

std::string literal(QorvQssValueType type, Comparator comparator, std::string_view value) {
    switch (type) {
    case QorvQssValueType::Text: return searchesText(comparator) ? likePattern(comparator, value) : textLiteral(value);
    case QorvQssValueType::Boolean:
    // Numbers are parsed and printed anew, so none of the value's own text gets into the SQL here.
    case QorvQssValueType::Integer: return std::to_string(leadingInteger(value));
    default: return realLiteral(leadingDouble(value));
    }
}

}  // namespace

std::string_view comparatorOperators(Comparator comparator) {
    // Indexed by the comparator's number, so the order must follow the enumeration. Entries 10 and
    // 11 are empty; a number past the last entry makes `at` throw.
    static constexpr std::array kOperators{"=",        "<>",   "<",        ">", "<=", ">=",   "LIKE",
                                           "NOT LIKE", "LIKE", "NOT LIKE", "",  "",   "LIKE", "NOT LIKE"};
    return kOperators.at(toUnderlying(comparator));
}

std::optional<std::string> buildColumnSql(std::string_view table, const QorvQssPropertyIdentifier& identifier) {
    if (!isSafeName(table) || !isSafeName(identifier.columnName())) return std::nullopt;
    return fmt::format("[{}].[{}]", table, identifier.columnName());
}

std::optional<std::string> buildConditionSql(std::string_view table, const QorvQssPropertyIdentifier& identifier,
                                             Comparator comparator, std::string_view value, RealEquality equality) {
    const std::optional<std::string> column = buildColumnSql(table, identifier);
    if (!column) return std::nullopt;

    if (identifier.isNumeric() && equality == RealEquality::WithinTolerance) {
        // Seventeen digits, so that the bounds are those the extended properties are compared with.
        const EqualityBounds bounds = equalityBounds(identifier.valueType(), leadingDouble(value));
        // The bounds themselves count as unequal. With bounds 9.9 and 10.1, `Equal` takes 10 but
        // not 9.9, and `NotEqual` takes 9.9, so every number satisfies exactly one of the two.
        // Other comparators go on to the plain form below.
        if (comparator == Comparator::Equal)
            return fmt::format("(( {0} > {1:.17g} ) AND ( {0} < {2:.17g} ))", *column, bounds.low, bounds.high);
        if (comparator == Comparator::NotEqual)
            return fmt::format("(( {0} <= {1:.17g} ) OR ( {0} >= {2:.17g} ))", *column, bounds.low, bounds.high);
    }
    if (identifier.valueType() == QorvQssValueType::Boolean &&
        (comparator == Comparator::Equal || comparator == Comparator::NotEqual)) {
        // Unequal to 0 means set and unequal to 1 means clear, so both comparators come down to
        // one question about the flag. Any value other than 0, such as -1, counts as set.
        const bool on = (leadingInteger(value) != 0) == (comparator == Comparator::Equal);
        return fmt::format("({})", on ? flagSetSql(*column) : flagClearSql(*column));
    }
    // Another writer may have stored a text as binary data, which SQL compares with no text; a reader shows its bytes
    // as the text that they are.
    const std::string compared =
        identifier.valueType() == QorvQssValueType::Text ? fmt::format("CAST({} AS TEXT)", *column) : *column;
    return fmt::format("({} {} {})", compared, comparatorOperators(comparator),
                       literal(identifier.valueType(), comparator, value));
}

QueryStatus refuseStrayFlags(const QorvSvProject& project, std::string_view table, const ConditionGroup& group) {
    const QorvQssPropertyIdentifier& identifier = group.identifier;
    if (identifier.isExtended() || identifier.valueType() != QorvQssValueType::Boolean) return QueryStatus::Ok;
    if (!isSafeName(table) || !isSafeName(identifier.columnName())) return QueryStatus::DatabaseError;
    // This calls the overload that takes a column name, not this function again. `guardStorage`
    // turns the failure it raises into a status.
    const QorvSvStatus status = guardStorage([&] { refuseStrayFlags(project, table, identifier.columnName()); });
    return succeeded(status) ? QueryStatus::Ok : QueryStatus::DatabaseError;
}

QueryStatus selectIds(const QorvSvProject& project, std::string_view table, std::string_view clauses,
                      QorvSvIdList& ids) {
    if (!isSafeName(table)) return QueryStatus::DatabaseError;
    const QorvSvStatus status = guardStorage([&] {
        // `clauses` goes in as it stands, so it must be complete SQL with its leading space. Ids
        // read before a failure remain in `ids`.
        for (SqlReader row = project.executeQuery(fmt::format("SELECT [Id] FROM [{}]{}", table, clauses)); row.next();)
            ids.add(row.get<RecordId>(0));
    });
    return succeeded(status) ? QueryStatus::Ok : QueryStatus::DatabaseError;
}

QueryStatus selectCheckedIds(const QorvSvProject& project, std::string_view table,
                             const QorvQssPropertyIdentifier& identifier, std::string_view condition,
                             QorvSvIdList& ids) {
    // The parentheses keep the condition whole when the test for stray values is joined to it with
    // OR below.
    const std::string where = fmt::format(" WHERE ({})", condition);
    const QorvQssValueType type = identifier.valueType();
    const ValueDomain* domain = SvDb::findDomain(table, identifier.columnName());
    // Without a numeric domain there is nothing to check the stored values against, so the plain
    // selection is enough.
    if (type == QorvQssValueType::Text || type == QorvQssValueType::Boolean || !domain || !domain->isNumeric())
        return selectIds(project, table, where, ids);
    const std::optional<std::string> column = buildColumnSql(table, identifier);
    if (!column) return QueryStatus::DatabaseError;

    // SQL orders a text or bytes after every number, and so beyond the domain's upper bound; an integer column holds a
    // real only when it is not whole. The column's own domain says which it is: a query file may give the property
    // another type, which changes how the value is compared but not what the column holds.
    const bool isReal = domain->kind == ValueDomain::Kind::Real || domain->kind == ValueDomain::Kind::ByKind;
    const double least = isReal ? std::max(domain->least, -kLargestMeasure) : domain->least;
    const double most = isReal ? std::min(domain->most, kLargestMeasure) : domain->most;
    // True for a value that the column should not hold. In an integer domain from 0 to 10, 11 is
    // out of range, and 3.5 differs from its cast, 3. For reals, `kUnsetReal` is let through even
    // outside the bounds. A NULL makes the test NULL, so it adds no row.
    const std::string stray =
        isReal
            ? fmt::format("({0} NOT BETWEEN {1:.17g} AND {2:.17g} AND {0}<>{3:.17g})", *column, least, most, kUnsetReal)
            : fmt::format("({0} NOT BETWEEN {1:.17g} AND {2:.17g} OR {0}<>CAST({0} AS INTEGER))", *column, least, most);
    const QorvSvStatus status = guardStorage([&] {
        // Stray rows are selected along with the wanted ones on purpose: a condition that passes
        // over such a row would otherwise hide it.
        const std::string sql = fmt::format("SELECT [Id],{} FROM [{}]{} OR {}", *column, table, where, stray);
        for (SqlReader row = project.executeQuery(sql); row.next();) {
            // Reading the value refuses one that the column could not hold, naming its row.
            if (isReal)
                static_cast<void>(row.get<double>(1));
            else
                static_cast<void>(row.get<std::int64_t>(1));
            // Comes after the value is read, so a refused row ends the query before its id is
            // added.
            ids.add(row.get<RecordId>(0));
        }
    });
    return succeeded(status) ? QueryStatus::Ok : QueryStatus::DatabaseError;
}

std::optional<std::string> buildGroupSql(const ConditionGroup& group, std::string_view table, RealEquality equality) {
    std::string sql;
    for (const QorvQssCondition* condition : group.conditions) {
        const QorvQssComparator comparator = condition->getComparator();
        // Presence comparators have no SQL operator; a fragment for one would be malformed.
        if (testsPresence(comparator)) continue;
        const auto fragment = buildConditionSql(table, group.identifier, comparator, condition->getValue(), equality);
        // One fragment that cannot be built drops the whole group, since leaving it out of the OR
        // would silently select fewer rows.
        if (!fragment) return std::nullopt;
        sql += (sql.empty() ? "" : " OR ") + *fragment;
    }
    // Empty when the group has no conditions or only presence tests. Callers must check for that
    // before using it as a condition, as "WHERE ()" is not valid SQL.
    return sql;
}

}  // namespace qorv
