#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "points/import/kvn/kvn_file.h"

// The tables that give the codes of a KVN file their meaning; see docs/formats/kvn.md.

namespace qorv {

/// Every line of a code table is an entry, but for its comments.
struct CodeTableRecord : QorvSvDataRecord {
    using QorvSvDataRecord::QorvSvDataRecord;
    static bool isRecord(std::string_view line) { return !trim(line).starts_with("#$"); }
};

struct QorvSvSymDisDataRecord : CodeTableRecord {
    using CodeTableRecord::CodeTableRecord;

    /// Its digits may run on into the attribute codes.
    std::string_view number() const { return field(1, 34); }
    std::string_view attributeCode(std::size_t index) const { return field(31 + index, 31 + index); }
    std::string_view name() const { return field(36, 41); }
};

struct QorvSvRptDataRecord : CodeTableRecord {
    using CodeTableRecord::CodeTableRecord;

    std::string_view code() const { return field(0, 0); }
    std::string_view number() const { return field(2, 3); }
    std::string_view description() const { return field(5, 136); }
};

using QorvSvSymDataFileReader = QorvSvDataFileReader<QorvSvSymDisDataRecord>;
using QorvSvRptDataFileReader = QorvSvDataFileReader<QorvSvRptDataRecord>;

/// Says that a value is no attribute. A blank does too, but only this one leaves the first value free for linework.
inline constexpr char32_t kNoAttribute = '-';

/// What a point code stands for.
struct QorvSvSymDisData {
    std::int32_t number = 0;
    /// For each value of a point, the code under which the RPT table explains it.
    std::array<char32_t, kKvnValueCount> attributeCodes{kNoAttribute, kNoAttribute, kNoAttribute, kNoAttribute};
    std::string name;
};

/// The text of one value of a letter code, or of all values of a digit code.
struct QorvSvRptData {
    char32_t code = 0;
    std::optional<std::int32_t> number;
    std::string description;
};

/// A line without a number gives the default entry.
QorvSvSymDisData parseSymDisRecord(const QorvSvSymDisDataRecord& record);
QorvSvRptData parseRptRecord(const QorvSvRptDataRecord& record);

constexpr bool isDigitCode(char32_t code) {
    return code >= '0' && code <= '9';
}

// In both tables the first entry under a key wins. `load` replaces the entries; it gives false for an empty path, and
// for a file that cannot be read, which it reports. An entry stays at its address until the next `load`.

class QorvSvSymDisTable {
public:
    bool load(const Path& path);
    bool add(QorvSvSymDisData entry);
    const QorvSvSymDisData* lookup(std::int32_t number) const;

private:
    std::unordered_map<std::int32_t, QorvSvSymDisData> entries_;
};

class QorvSvRptTable {
public:
    bool load(const Path& path);
    /// Also refuses a letter code without a number.
    bool add(QorvSvRptData entry);
    const QorvSvRptData* lookup(char32_t code, std::int32_t value) const;

private:
    std::unordered_map<std::uint64_t, QorvSvRptData> entries_;
};

}  // namespace qorv
