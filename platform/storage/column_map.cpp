#include "storage/column_map.h"

#include <algorithm>

#include <fmt/format.h>

#include "storage/error.h"

namespace qorv {

int ColumnMap::lookUp(const char* name, std::size_t turn) {
    auto& known = statement_.mappedColumns();
    if (known.size() <= turn) known.resize(turn + 1);
    known[turn] = {name, isReading() ? statement_.findColumn(name) : statement_.findParameter(name)};
    return known[turn].position;
}

void ColumnMap::throwOverflow(int position, double value) const {
    // The parameter of a column is named after it.
    const auto known = std::ranges::find(statement_.mappedColumns(), position, &SqlStatement::MappedColumn::position);
    const std::string column = known == statement_.mappedColumns().end() ? "value" : known->name;
    throw QorvMgdMeasureOverflow(column, value,
                                 fmt::format("the {} computed is {}, which is {}", column, value, measureRangeText()),
                                 measureRangeText());
}

void ColumnMap::throwMissing(const char* name) {
    throw QorvMgdException(name, "no such column: " + std::string(name));
}

}  // namespace qorv
