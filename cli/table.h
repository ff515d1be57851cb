#pragma once

#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/console.h"

namespace qorv::cli {

/// A result of several rows: aligned under its headings, with columns of numbers to the right, or with `--csv`
/// comma-separated under the headings in lower case.
class Table {
public:
    using Row = std::vector<std::string>;

    Table(Console& console, const Arguments& arguments, Row headings);

    void add(Row row);
    /// Call it once, after the last row. Nothing is shown before: a command that fails on a row shows no part of it.
    void print() const;

private:
    Console& console_;
    bool csv_;
    std::vector<Row> rows_;
};

/// How a table shows a flag.
inline std::string yesOrNo(bool value) {
    return value ? "yes" : "no";
}

}  // namespace qorv::cli
