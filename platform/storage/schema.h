#pragma once

#include <span>
#include <string>
#include <string_view>

#include "storage/domain.h"

namespace qorv {

/// One column of a table. Its domain is part of its declaration, so that no column is made without one.
struct ColumnDefinition {
    constexpr ColumnDefinition(std::string_view name, std::string_view declaration, const ValueDomain& domain)
        : name(name), declaration(declaration), domain(domain) {}

    std::string_view name;
    std::string_view declaration;
    /// What the column may hold, which every writer and every reader of it checks.
    ValueDomain domain;
};

struct IndexDefinition {
    std::string_view name;
    /// What follows the table's name in CREATE INDEX.
    std::string_view keys;
    /// For the query planner: its entries in a table of a million rows; then about how many of them share the first
    /// key, the first two keys, and so on.
    std::string_view statistics;
    bool unique = false;
};

/// The layout of one table of a survey database.
struct TableDefinition {
    std::string_view name;
    std::span<const ColumnDefinition> columns;
    std::span<const IndexDefinition> indexes;

    /// The statements that create whatever is missing of the table and its indexes.
    std::string createStatements() const;
    /// Throws when the definition has no such column.
    std::string addColumnStatement(std::string_view column) const;
    /// The domain of `column`, named without regard to case; throws when the definition has no such column.
    const ValueDomain& domainOf(std::string_view column) const;
};

namespace SvDb {

extern const TableDefinition Figure, FigureGroup, FigureNode, ImportEvent, List, MetaQuery, NamedValue, Network,
    NetworkGroup, Observation, Point, PointGroup, Setup, Traverse;

/// Every table above, which the program reads.
std::span<const TableDefinition* const> allTables();

/// The domain of `column` of `table`, both named without regard to case; null for a table or column that is none of
/// the survey database's.
const ValueDomain* findDomain(std::string_view table, std::string_view column);

}  // namespace SvDb

}  // namespace qorv
