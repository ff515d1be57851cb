#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/files.h"
#include "base/scope.h"
#include "base/text.h"

namespace qorv {

/// Walks over the lines of a text file, which it holds in memory so that every pass sees the same lines.
class QorvSvTextFileReader : Pinned {
public:
    enum class LineRating { Good, Invalid, Ignored };

    explicit QorvSvTextFileReader(Path path) : path_(std::move(path)) {}
    virtual ~QorvSvTextFileReader() = default;

    /// Reads the file and estimates its records. No line is current until `rewind`.
    [[nodiscard]] bool open();

    /// Moves to the first line; false when there is none.
    virtual bool rewind();
    /// Moves to the next line; false at the end.
    bool readLine();
    /// The current line, without its line end.
    std::string_view getLineText() const { return line_; }
    /// Counts from 1.
    std::uint32_t getLineNumber() const { return lineNumber_; }
    virtual LineRating classifyLine() const { return LineRating::Good; }

    /// These three judge by the first lines only. The count is exact for a short file, which has no median.
    std::size_t getRecordCountEstimate() const { return recordCountEstimate_; }
    std::size_t getMedianLineLength() const { return medianLineLength_; }
    bool allLinesValid() const { return allLinesValid_; }

private:
    void restart();
    void estimateRecordCount();

    Path path_;
    std::string text_;
    std::string_view rest_;
    std::string_view line_;
    std::uint32_t lineNumber_ = 0;
    std::size_t recordCountEstimate_ = 0;
    std::size_t medianLineLength_ = 0;
    bool allLinesValid_ = true;
};

/// A view of one line whose fields stand at fixed character positions.
class QorvSvDataRecord {
public:
    explicit QorvSvDataRecord(std::string_view line) : line_(line) {}

protected:
    /// Positions count from 0, and `last` is included. What lies past the end of the line is empty.
    std::string_view field(std::size_t first, std::size_t last) const {
        return characters(line_, first, last - first + 1);
    }

private:
    std::string_view line_;
};

/// A reader of the lines that `Record::isRecord` accepts.
template <typename Record>
class QorvSvDataFileReader : public QorvSvTextFileReader {
public:
    using QorvSvTextFileReader::QorvSvTextFileReader;

    /// Nothing when the current line is no record. A record lives as long as its reader.
    std::optional<Record> parseRecord() const {
        return Record::isRecord(getLineText()) ? std::optional<Record>(getLineText()) : std::nullopt;
    }
};

/// The integer that a field starts with, after any blanks and whatever follows it.
std::optional<std::int32_t> scanInteger(std::string_view field);

}  // namespace qorv
