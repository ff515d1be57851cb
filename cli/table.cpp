#include "cli/table.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <fmt/format.h>

#include "app/checks.h"
#include "base/environment.h"
#include "cli/failure.h"

namespace qorv::cli {
namespace {

/// Rows held in memory before they go to the scratch file, and the most read back from it at a time.
constexpr std::size_t kHeldBytes = std::size_t{1} << 20;

using Length = std::uint64_t;

std::string csvLine(Table::Row row) {
    for (std::string& cell : row) {
        if (cell.find_first_of(",\"\r\n") != cell.npos) cell = '"' + replaceAll(cell, "\"", "\"\"") + '"';
    }
    return fmt::format("{}", fmt::join(row, ","));
}

void measure(std::vector<Table::Column>& columns, const Table::Row& row, bool isHeading) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        columns[i].width = std::max(columns[i].width, characterCount(row[i]));
        if (!isHeading && !isNumericText(row[i])) columns[i].numeric = false;
    }
}

void encode(std::string& into, const Table::Row& row) {
    for (const std::string& cell : row) {
        const Length length = cell.size();
        into.append(reinterpret_cast<const char*>(&length), sizeof length);
        into += cell;
    }
}

Failure scratchFailure(std::error_code error) {
    return Failure("the rows of the table cannot be kept in the temporary folder {}: {}",
                   quoteForMessage(userTemporaryFolder().string()), toLower(error.message()));
}

/// The rows in the order they were added: those of the scratch file, if any, then those still held.
class RowReader {
public:
    RowReader(std::optional<ScratchFile>& file, std::string_view held, std::size_t width)
        : file_(file), held_(held), width_(width) {}

    /// False after the last row.
    bool next(Table::Row& row) {
        if (!available(1)) return false;
        row.resize(width_);
        for (std::string& cell : row) {
            Length length = 0;
            if (!available(sizeof length))
                throw Failure("the rows of the table were cut short in the temporary folder");
            std::memcpy(&length, buffer_.data() + at_, sizeof length);
            at_ += sizeof length;
            if (!available(length)) throw Failure("the rows of the table were cut short in the temporary folder");
            cell.assign(buffer_, at_, length);
            at_ += length;
        }
        return true;
    }

private:
    /// True when `count` more bytes are in the buffer, reading them as needed.
    bool available(std::size_t count) {
        while (buffer_.size() - at_ < count) {
            buffer_.erase(0, at_);
            at_ = 0;
            if (file_ && !fileRead_) {
                const std::size_t had = buffer_.size();
                if (const std::error_code error = file_->read(buffer_, std::max(count, kHeldBytes)))
                    throw scratchFailure(error);
                if (buffer_.size() > had) continue;
                fileRead_ = true;
            }
            if (held_.empty()) return false;
            buffer_ += held_;
            held_ = {};
        }
        return true;
    }

    std::optional<ScratchFile>& file_;
    std::string_view held_;
    std::size_t width_;
    std::string buffer_;
    std::size_t at_ = 0;
    bool fileRead_ = false;
};

}  // namespace

Table::Table(Console& console, const Arguments& arguments, Row headings)
    : console_(console), csv_(arguments.has("--csv")), headings_(std::move(headings)), columns_(headings_.size()) {
    measure(columns_, headings_, true);
}

void Table::add(Row row) {
    row.resize(headings_.size());
    if (!csv_) {
        for (std::string& cell : row) cell = console_.forResults(cell);
    }
    measure(columns_, row, false);
    encode(held_, row);
    if (held_.size() >= kHeldBytes) spill();
}

void Table::spill() {
    if (!spilled_ && !inMemory_) {
        // Without a temporary folder of this user's own (TMPDIR gone, or one of that name made by someone else) the
        // rows stay in memory, as a short table's do: the list still comes out, only at the cost of memory.
        std::error_code error;
        spilled_ = ScratchFile::create(error);
        inMemory_ = !spilled_;
    }
    if (inMemory_) return;
    if (const std::error_code failed = spilled_->append(held_)) throw scratchFailure(failed);
    held_.clear();
}

void Table::print() {
    console_.checkBeforeTable();
    if (spilled_) {
        if (const std::error_code error = spilled_->rewind()) throw scratchFailure(error);
    }
    if (csv_) {
        Row headings = headings_;
        for (std::string& heading : headings) heading = replaceAll(toLower(heading), " ", "_");
        console_.printData(csvLine(std::move(headings)));
    } else {
        printRow(headings_);
    }
    RowReader reader(spilled_, held_, headings_.size());
    for (Row row; reader.next(row);) {
        if (csv_) {
            console_.printData(csvLine(std::move(row)));
        } else {
            printRow(row);
        }
    }
}

void Table::printRow(const Row& row) const {
    std::string line;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const std::string padding(columns_[i].width - characterCount(row[i]), ' ');
        line += (columns_[i].numeric ? padding + row[i] : row[i] + padding) + "  ";
    }
    console_.print("{}", trimRight(line, " "));
}

}  // namespace qorv::cli
