#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/files.h"
#include "engineering/property_type.h"

namespace qorv {

enum class PointField { Point, Name, Northing, Easting, Latitude, Longitude, Elevation, Description, Unused, Extra };

struct PointFileColumn {
    PointField field = PointField::Unused;
    /// Of an extra column: the name of a user attribute, with or without its GUID in front, and what it holds.
    std::string name = {};
    PropertyType type = PropertyType::None;

    /// Reads "P", "NAME", "N", "E", "LAT", "LON", "Z", "D", "-" for an unused column, or "Depth:length".
    static std::optional<PointFileColumn> parse(std::string_view text);
    std::string toString() const;

    /// The attribute of an extra column. Columns named "Depth" and "Depth - 2" share one.
    AttributeId attributeId() const;
};

/// How the lines of a point file are laid out.
struct PointFileFormat {
    enum class Coordinates { None, Local, Grid, Geographic };

    std::string name;
    std::vector<PointFileColumn> columns;
    /// Without one a line splits at commas, or at blanks and tabs when it has no comma.
    std::optional<char> delimiter = {};
    /// The coordinate system of the file; empty when its coordinates are the project's.
    std::string zone = {};
    /// Below 2 every line is read, and below 1 there is no most.
    std::int32_t everyNth = 0;
    std::int32_t maxRecords = 0;

    bool has(PointField field) const;
    bool hasZone() const { return !zone.empty() && zone != "."; }
    Coordinates coordinates() const;
    /// The columns, with commas between them.
    std::string columnsText() const;
};

/// Why a list of columns cannot be read: the first column at fault, and what is wrong with it.
struct PointFileColumnFault {
    enum class Kind {
        Empty,        ///< Nothing stands between two commas, or round one.
        NoSuchField,  ///< A word that is no column and has no ":type".
        Unnamed,      ///< An extra column with nothing before its colon.
        NoSuchType,   ///< An extra column whose type is none of `pointFileColumnTypeWords`.
        Repeated,     ///< A field other than an extra or unused one, for the second time.
    };
    Kind kind;
    /// The column as the list gives it, without the blanks round it.
    std::string column;
    /// Of an extra column: its name and the type that it gives.
    std::string name = {};
    std::string type = {};
};

/// The comma-separated columns, or the first of them that is not understood or names a field a second time.
std::variant<std::vector<PointFileColumn>, PointFileColumnFault> readPointFileColumns(std::string_view text);
/// The same, without the reason.
std::optional<std::vector<PointFileColumn>> parsePointFileColumns(std::string_view text);
/// The types that an extra column may have, as a list gives them ("Depth:length").
std::vector<std::string_view> pointFileColumnTypeWords();

/// The built-in formats and then the user's own, which live in a text file of the user data folder.
class PointFileFormats {
public:
    static constexpr std::string_view kDefault = "PNEZD";

    static Path file();
    /// Nothing when the user's file cannot be read or understood, so that it is never saved over.
    static std::optional<PointFileFormats> load();
    [[nodiscard]] bool save() const;

    const std::vector<PointFileFormat>& all() const { return formats_; }
    /// Ignores case.
    const PointFileFormat* find(std::string_view name) const;

    /// False when the name is empty or taken, or a text holds a tab or a line end.
    [[nodiscard]] bool add(PointFileFormat format);
    /// False unless it is one of the user's.
    [[nodiscard]] bool remove(std::string_view name);

private:
    PointFileFormats();

    std::vector<PointFileFormat> formats_;
    std::size_t builtInCount_;
};

}  // namespace qorv
