#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>

#include "base/numbers.h"
#include "storage/field.h"

namespace qorv {

/// What a stored value may hold. Each column of the survey database has one (`ColumnDefinition::domain`), and an
/// option that types a value for a column checks it against the same one, so that nothing stored by another program
/// reaches a result that the program would not have taken from a surveyor.
///
/// Bounds are in stored units: metres, radians, degrees Celsius and millimetres of mercury. A real domain also holds
/// the value that is not set.
struct ValueDomain {
    enum class Kind {
        Real,
        Whole,
        /// Text, a GUID or bytes: its reader checks what it holds.
        Text,
        /// A value whose domain is that of the row's setting, in the table of settings.
        Setting,
        /// A whole number that finds a row: its own id, the id of the record that it belongs to, or its place among the
        /// rows of its list. One beyond it finds no row, which the readers of records that point nowhere name.
        Key,
        /// A value of a shot whose domain follows the kind of measurement that the row says it holds; `least` and
        /// `most` are those of every kind together.
        ByKind,
    };
    Kind kind = Kind::Text;
    double least = 0;
    double most = 0;
    /// What the value is, for a message: "a temperature".
    std::string_view what;
    /// The stored unit of `least` and `most`, for a message: "degrees Celsius"; empty for a plain number.
    std::string_view unit;

    bool isNumeric() const { return kind != Kind::Text && kind != Kind::Setting; }

    /// Whether `value` lies in the domain. Texts and settings are checked elsewhere, and hold anything here.
    bool holds(double value) const {
        if (!isNumeric()) return true;
        const bool isReal = kind == Kind::Real || kind == Kind::ByKind;
        return (value >= least && value <= most) || (isReal && value == kUnsetReal);
    }

    /// Whether a column of the domain may be given `value`: a finite number within it, and a whole one where the
    /// domain counts. Every writer holds what it writes to this rule, whatever wrote the value; `refusalOf` says why
    /// not.
    bool takes(double value) const {
        if (!isNumeric()) return true;
        if (value >= least && value <= most) return !isWhole() || value == std::trunc(value);
        return value == kUnsetReal && (kind == Kind::Real || kind == Kind::ByKind);
    }
    /// No whole number that 64 bits hold is the unset real.
    bool takes(std::int64_t value) const {
        const auto number = static_cast<double>(value);
        return !isNumeric() || (number >= least && number <= most);
    }
    /// Why a column of the domain may not be given `value`: "no finite number", "no whole number", "no number" for a
    /// text, binary data or no value in a numeric column, or `outsideText`; empty when it may.
    std::string refusalOf(const SqlValue& value) const;

    /// "out of the range of a temperature, -70 to 70 degrees Celsius", for a message about a value outside it.
    std::string outsideText() const;
    /// As `outsideText`, with a length's bounds told in a unit of `metresPerUnit` metres called `unitName`.
    std::string outsideText(double metresPerUnit, std::string_view unitName) const;
    /// As `outsideText`, with the bounds told at a thousandth in a unit of `storedPerUnit` stored units called
    /// `unitName`, rounded toward the inside.
    std::string outsideTextIn(double storedPerUnit, std::string_view unitName) const;

    /// Whether the domain's unit is the metre, so that its values are told in the unit of lengths.
    bool isLength() const { return unit == "metres"; }

private:
    bool isWhole() const { return kind == Kind::Whole || kind == Kind::Key; }
};

/// The domains of the values that the program keeps. Where no standard gives a range, each is one that no real survey
/// leaves, so that only a value of another unit or another program's mistake falls outside it.
namespace Domain {

inline constexpr double kFullCircle = 2 * std::numbers::pi;
inline constexpr double kLargestUnsigned = 4294967295.0;

using Kind = ValueDomain::Kind;

/// A coordinate, an elevation or any other length of either sign: what an import takes.
inline constexpr ValueDomain Measure{Kind::Real, -kLargestMeasure, kLargestMeasure, "a coordinate or a length",
                                     "metres"};
/// An area of either sign, in square metres: what a figure within the coordinate domain can enclose.
inline constexpr ValueDomain Area{Kind::Real, -4 * kLargestMeasure* kLargestMeasure,
                                  4 * kLargestMeasure* kLargestMeasure, "an area", "square metres"};
/// A volume of either sign, in cubic metres: what stands on such an area to such a height.
inline constexpr ValueDomain Volume{Kind::Real, -8 * kLargestMeasure* kLargestMeasure* kLargestMeasure,
                                    8 * kLargestMeasure* kLargestMeasure* kLargestMeasure, "a volume", "cubic metres"};
/// A measured distance, which has no sign.
inline constexpr ValueDomain Distance{Kind::Real, 0, kLargestMeasure, "a distance", "metres"};
/// A length between two points of the coordinate domain, such as a leg of a figure: twice the span of a coordinate,
/// which holds the longest diagonal.
inline constexpr ValueDomain Length{Kind::Real, -4 * kLargestMeasure, 4 * kLargestMeasure, "a length", "metres"};
/// A horizontal or vertical angle, a direction or an azimuth: a full circle either way at most. What is typed is less
/// than that, so that 400 in degrees is no 40; what is computed may reach it.
inline constexpr ValueDomain Angle{Kind::Real, -kFullCircle, kFullCircle, "an angle", "radians"};
/// A latitude, from the south pole to the north pole.
inline constexpr ValueDomain Latitude{Kind::Real, -std::numbers::pi / 2, std::numbers::pi / 2, "a latitude", "radians"};
/// A longitude, west of Greenwich negative.
inline constexpr ValueDomain Longitude{Kind::Real, -std::numbers::pi, std::numbers::pi, "a longitude", "radians"};
/// The height of an instrument above its station, or of a target above its point: a kilometre either way.
inline constexpr ValueDomain Height{Kind::Real, -1000, 1000, "a height of an instrument or a target", "metres"};
/// A prism's constant: a metre either way, where real prisms lie within a tenth of that.
inline constexpr ValueDomain PrismConstant{Kind::Real, -1, 1, "a prism constant", "metres"};
/// An offset of a prism or a distance meter from the line of sight: a hundred metres either way.
inline constexpr ValueDomain Offset{Kind::Real, -100, 100, "an offset of a prism or a distance meter", "metres"};
/// An a-priori standard error, of a length in metres, an angle in radians or a part in a million: not negative.
inline constexpr ValueDomain StandardError{Kind::Real, 0, kLargestMeasure, "a standard error"};
/// A constant of the refractive index of a distance meter's carrier wave; real ones lie near 80 to 300.
inline constexpr ValueDomain RefractiveConstant{Kind::Real, 0, 1000, "a constant of a carrier wave's refraction"};
/// The air's temperature at a shot: what the earth's weather knows, -94 to 158 degrees Fahrenheit.
inline constexpr ValueDomain Temperature{Kind::Real, -70, 70, "a temperature", "degrees Celsius"};
/// The air's pressure at a shot, from the highest survey to below the sea: 9.85 to 33.46 inches of mercury.
inline constexpr ValueDomain Pressure{Kind::Real, 250, 850, "a pressure", "millimetres of mercury"};
/// Any finite number, such as a grade or a percentage.
inline constexpr ValueDomain Number{Kind::Real, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                                    "a number"};
/// A grid's scale factor, which no projection takes beyond half either way.
inline constexpr ValueDomain ScaleFactor{Kind::Real, 0.5, 1.5, "a scale factor"};

/// Ids, numbers, revisions and orders: unsigned 32 bits.
inline constexpr ValueDomain Unsigned{Kind::Whole, 0, kLargestUnsigned, "an unsigned number of 32 bits"};
/// A row's id, or the id of the row that it belongs to: unsigned 32 bits, 0 for none.
inline constexpr ValueDomain Key{Kind::Key, 0, kLargestUnsigned, "an id of a record"};
/// A row's place among the rows of its list.
inline constexpr ValueDomain Order{Kind::Key, -2147483648.0, 2147483647.0, "a place in a list"};
/// A word of 32 flag bits, which another writer may have stored signed.
inline constexpr ValueDomain Bits{Kind::Whole, -2147483648.0, kLargestUnsigned, "a word of 32 bits"};
/// A correction switch of 16 bits, -1 following the project's setting.
inline constexpr ValueDomain Switch{Kind::Whole, -32768, 65535, "a switch of 16 bits"};
/// A boolean: 0 is off, 1 or -1 on.
inline constexpr ValueDomain Flag{Kind::Whole, -1, 1, "a flag"};
/// A count of things that a record holds, such as a figure's vertices: what a signed number of 32 bits holds.
inline constexpr ValueDomain Count{Kind::Whole, 0, 2147483647.0, "a count"};
/// A node's place in its figure, from 0; -1 for a node that is in none.
inline constexpr ValueDomain NodePlace{Kind::Whole, -1, 2147483647.0, "a place of a node in its figure, -1 for none"};
/// The bulge of an arc: the tangent of a quarter of its sweep, with no unit, as far as a drawing can carry it.
inline constexpr ValueDomain Bulge{Kind::Real, -kLargestBulge, kLargestBulge, "a bulge"};
/// The order in which linework takes the points of an import: 1 as they were imported, 2 by their numbers.
inline constexpr ValueDomain LineworkSequence{Kind::Whole, 1, 2, "an order of linework"};
/// A signed number of 32 bits, or one of the choices of an enumeration, which its reader checks.
inline constexpr ValueDomain Signed{Kind::Whole, -2147483648.0, 2147483647.0, "a signed number of 32 bits"};

inline constexpr ValueDomain Text{Kind::Text, 0, 0, "a text"};
inline constexpr ValueDomain Setting{Kind::Setting, 0, 0, "a setting"};

/// A shot's four values, whose domains follow its kinds of measurement.
inline constexpr ValueDomain ShotValue{Kind::ByKind, -kLargestMeasure, kLargestMeasure, "a value of a shot", "metres"};

}  // namespace Domain

}  // namespace qorv
