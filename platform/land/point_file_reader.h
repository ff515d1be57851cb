#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/scope.h"
#include "land/point_file_format.h"

namespace qorv {

/// One line of a point file, in the file's own units. What the line lacks is 0, empty or nothing.
struct PointFileRecord {
    struct Extra {
        AttributeId id;
        std::string text;  ///< Not empty.
    };

    std::uint32_t number = 0;
    std::string name;
    std::string description;
    /// Easting and northing, or for a geographic format longitude and latitude in degrees.
    Point2d position;
    std::optional<double> elevation;
    std::vector<Extra> extras;
};

/// Walks over the data lines of a point file, passing over blank lines and those that start with "#".
class PointFileReader : Pinned {
public:
    /// The largest number that a point can be given.
    static constexpr std::uint32_t kLargestNumber = 0x1FFFFFFF;

    /// `text` is UTF-8. The format must outlive the reader.
    PointFileReader(const PointFileFormat& format, std::string text);

    /// The text of a point file; nothing when it cannot be read. `misreadLine` as `readTextFile` gives it.
    static std::optional<std::string> load(const Path& file, std::size_t& misreadLine);

    std::size_t countLines() const;
    /// Moves to the next data line, at first to the first one. False at the end.
    bool next();
    /// Counts all lines of the file, from 1.
    std::uint32_t lineNumber() const { return lineNumber_; }

    /// Reads the line into `record`. The result says what is wrong with it, and is empty for a good line.
    [[nodiscard]] std::string parse(PointFileRecord& record) const { return parseLine(line_, record); }

    /// The point numbers that the good lines of the whole file give, in order, whichever line the reader is at.
    std::vector<std::uint32_t> givenNumbers() const;

private:
    [[nodiscard]] std::string parseLine(std::string_view line, PointFileRecord& record) const;

    const PointFileFormat& format_;
    std::vector<AttributeId> attributeOfColumn_;
    bool geographic_;
    std::string text_;
    std::string_view rest_;
    std::string_view line_;
    std::uint32_t lineNumber_ = 0;
};

}  // namespace qorv
