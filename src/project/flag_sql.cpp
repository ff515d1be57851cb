/*
 * Builds conditions that keep null and stray flags in the result, and reads one such row, if there
 * is any.
 */
#include "project/flag_sql.h"

#include <fmt/format.h>

#include "storage/data_source.h"

namespace qorv {

std::string flagSetSql(std::string_view column) {
    return fmt::format("{} IS NOT 0", column);
}

std::string flagClearSql(std::string_view column) {
    return fmt::format("({0} IS NOT 1 AND {0} IS NOT -1)", column);
}

void refuseStrayFlags(const QorvSvDataSource& database, std::string_view table, std::string_view column) {
    // NOT IN yields null for a null flag; IFNULL turns that into 1, so nulls count as stray.
    const std::string sql =
        fmt::format("SELECT [Id],[{1}] FROM [{0}] WHERE IFNULL([{1}] NOT IN (0,1,-1),1) LIMIT 1", table, column);
    // Reading the flag refuses it.
    for (SqlReader row = database.executeQuery(sql); row.next();) static_cast<void>(row.get<bool>(1));
}

}  // namespace qorv
