#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "geometry/point.h"
#include "points/import/kvn/text_file_reader.h"

// The KVN point file; see docs/formats/kvn.md.

namespace qorv {

inline constexpr std::size_t kKvnValueCount = 4;

enum class KvnLineClass { Other, Header, Comment, Data };

KvnLineClass classifyKvnLine(std::string_view line);

/// The fields of a data line, untrimmed.
struct QorvSvKvnDataRecord : QorvSvDataRecord {
    using QorvSvDataRecord::QorvSvDataRecord;
    static bool isRecord(std::string_view line) { return classifyKvnLine(line) == KvnLineClass::Data; }

    std::string_view number() const { return field(1, 8); }
    std::string_view code() const { return field(10, 13); }
    std::string_view northing() const { return field(15, 25); }
    std::string_view easting() const { return field(27, 37); }
    std::string_view elevation() const { return field(39, 47); }
    std::string_view value(std::size_t index) const { return field(48 + 8 * index, 55 + 8 * index); }
    /// Shares its columns with the last two values.
    std::string_view freeText() const { return field(64, 79); }
    std::string_view description() const { return field(81, 104); }
};

/// One data line, and the texts that `QorvSvKvnTranslator` derives from it.
struct QorvSvKvnPoint {
    /// A control point has a free text where a detail point has its values.
    enum class Kind { None = 0, Control = 1, Detail = 2 };
    enum class CurveFlag { None = 0, Straight = 1, OnCurve = 2 };
    enum class LineFlag { None = 0, Ground = 1, Feature = 2 };

    Kind kind = Kind::None;
    std::int32_t number = 0;
    std::int32_t code = 0;
    Point3d position;  ///< In the project's unit.
    std::string description;
    std::string freeText;
    std::array<std::int32_t, kKvnValueCount> values{};

    std::string prefix;    ///< The name of the code; empty for a code that no table has.
    std::string codeText;  ///< The name of the code, else its number.
    std::string pointName;
    std::string attributeDescription;  ///< The description, then the texts of the values.
    std::string lineworkText;          ///< A figure name and its keywords; empty for a point on no figure.
    CurveFlag curveFlag = CurveFlag::None;
    LineFlag lineFlag = LineFlag::None;
};

/// Reads a data line into `point`, leaving the derived fields alone. On failure `badField` is the first field that is
/// missing or no number.
[[nodiscard]] bool parseKvnPointRecord(QorvSvKvnPoint& point, const QorvSvKvnDataRecord& record, std::string& badField);

/// True when the trimmed text holds nothing but digits and minus signs.
bool isIntegerText(std::string_view text);

class QorvSvKvnDataFileReader : public QorvSvDataFileReader<QorvSvKvnDataRecord> {
public:
    using QorvSvDataFileReader::QorvSvDataFileReader;

    /// Passes over a header in the first line.
    bool rewind() override;
    LineRating classifyLine() const override;

    /// Empty until `rewind` has met a header.
    const std::string& getHeaderText() const { return headerText_; }

private:
    /// Keeps the current line when it is a header.
    bool checkHeaderLine();

    std::string headerText_;
};

}  // namespace qorv
