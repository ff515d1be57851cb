/*
 * Resolves a column name to its position in the statement and remembers it by turn, the place of
 * the call within mapColumns.
 */
#include "storage/column_map.h"

#include <algorithm>

#include "storage/error.h"

namespace qorv {

int ColumnMap::lookUp(const char* name, std::size_t turn) {
    auto& known = statement_.mappedColumns();
    if (known.size() <= turn) known.resize(turn + 1);
    // An absent column is remembered too.
    known[turn] = {name, isReading() ? statement_.findColumn(name) : statement_.findParameter(name)};
    return known[turn].position;
}

void ColumnMap::throwMissing(const char* name) {
    throw QorvMgdException(name, "no such column: " + std::string(name));
}

}  // namespace qorv
