#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/scratch_file.h"
#include "cli/arguments.h"
#include "cli/console.h"

namespace qorv::cli {

/// A result of several rows: aligned under its headings, with columns of numbers to the right, or with `--csv`
/// comma-separated under the headings in lower case. Aligned on a terminal, a cell shows its control characters as
/// text (`Console::forResults`); CSV rows hold each cell as it stands, on a terminal too.
class Table {
public:
    using Row = std::vector<std::string>;

    Table(Console& console, const Arguments& arguments, Row headings);

    void add(Row row);
    /// Call it once, after the last row. Nothing is shown before: a command that fails on a row shows no part of it.
    /// The rows of a long table wait in a scratch file meanwhile, so that memory does not grow with them; without a
    /// temporary folder of this user's own they are held in memory.
    void print();

    struct Column {
        std::size_t width = 0;
        bool numeric = true;
    };

private:
    void spill();
    void printRow(const Row& row) const;

    Console& console_;
    bool csv_;
    Row headings_;
    std::vector<Column> columns_;
    /// The rows added and not yet spilled, each cell its length and its bytes.
    std::string held_;
    std::optional<ScratchFile> spilled_;
    /// No scratch file could be made, so every row is held.
    bool inMemory_ = false;
};

/// How a table shows a flag.
inline std::string yesOrNo(bool value) {
    return value ? "yes" : "no";
}

}  // namespace qorv::cli
