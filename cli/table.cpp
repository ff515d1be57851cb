#include "cli/table.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/checks.h"

namespace qorv::cli {
namespace {

std::string csvLine(Table::Row row) {
    for (std::string& cell : row) {
        if (cell.find_first_of(",\"\r\n") != cell.npos) cell = '"' + replaceAll(cell, "\"", "\"\"") + '"';
    }
    return fmt::format("{}", fmt::join(row, ","));
}

struct Column {
    std::size_t width = 0;
    bool numeric = true;
};

std::vector<Column> measure(const std::vector<Table::Row>& rows) {
    std::vector<Column> columns(rows.front().size());
    for (const Table::Row& row : rows) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            columns[i].width = std::max(columns[i].width, characterCount(row[i]));
            if (&row != &rows.front() && !isNumericText(row[i])) columns[i].numeric = false;
        }
    }
    return columns;
}

}  // namespace

Table::Table(Console& console, const Arguments& arguments, Row headings)
    : console_(console), csv_(arguments.has("--csv")), rows_{std::move(headings)} {}

void Table::add(Row row) {
    row.resize(rows_.front().size());
    rows_.push_back(std::move(row));
}

void Table::print() const {
    console_.checkBeforeTable();
    if (csv_) {
        Row headings = rows_.front();
        for (std::string& heading : headings) heading = replaceAll(toLower(heading), " ", "_");
        console_.print("{}", csvLine(std::move(headings)));
        for (auto row = rows_.begin() + 1; row != rows_.end(); ++row) console_.print("{}", csvLine(*row));
        return;
    }
    const std::vector<Column> columns = measure(rows_);
    for (const Row& row : rows_) {
        std::string line;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const std::string padding(columns[i].width - characterCount(row[i]), ' ');
            line += (columns[i].numeric ? padding + row[i] : row[i] + padding) + "  ";
        }
        console_.print("{}", trimRight(line, " "));
    }
}

}  // namespace qorv::cli
