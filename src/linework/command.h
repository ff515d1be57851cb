#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "project/util/unset.h"

namespace qorv {

enum class LwCommandType : std::uint32_t {
    None = 0,
    Begin = 1,
    Continue = 3,
    /// A figure name that came without a code.
    ImplicitContinue = 4,
    End = 5,
    /// Ends a figure that a later Begin of the same name replaces.
    ImplicitEnd = 6,
    Close = 7,
    HOffset = 8,
    VOffset = 9,
    StopOffset = 10,
    RecallPoint = 11,
    /// Its parameters are the number, x, y and z of the point that was processed before.
    RecallLastPoint = 12,
    ConnectPoint = 13,
    /// With the parameters of `RecallLastPoint`.
    ConnectLastPoint = 14,
    Rectangle = 15,
    RightTurn = 16,
    Extend = 17,
    BeginCurve = 18,
    EndCurve = 19,
    Circle = 20,
    PointOnCurve = 21,
};

/// A connection makes a figure of its own, so it is the one command that needs no figure name.
constexpr bool isConnection(LwCommandType type) {
    return type == LwCommandType::ConnectPoint || type == LwCommandType::ConnectLastPoint;
}

/// True for the commands whose numbers are lengths.
bool takesLengths(LwCommandType type);

enum class LwCommandParamType : std::uint32_t { Empty = 0, Bool = 1, Short = 2, Integer = 4, Double = 8, Text = 16 };

/// One value of a command: a length, a point number or a point name.
class QorvSvLwCommandParam {
public:
    QorvSvLwCommandParam() = default;
    explicit QorvSvLwCommandParam(std::string text) : value_(std::move(text)) {}
    explicit QorvSvLwCommandParam(const char* text) : value_(std::string(text)) {}
    explicit QorvSvLwCommandParam(double value) : value_(value) {}
    explicit QorvSvLwCommandParam(std::int32_t value) : value_(value) {}
    explicit QorvSvLwCommandParam(std::int16_t value) : value_(value) {}
    explicit QorvSvLwCommandParam(bool value) : value_(value) {}

    void setText(std::string text) { value_ = std::move(text); }
    void setDouble(double value) { value_ = value; }
    void setInteger(std::int32_t value) { value_ = value; }
    void setShort(std::int16_t value) { value_ = value; }
    void setBool(bool value) { value_ = value; }
    /// Makes the value zero or empty and keeps the type.
    void clearValue();
    /// A whole number written beyond the range of `std::int32_t` is held at the nearest limit, and marked: a code
    /// cannot be used with a value other than the one written.
    void markCapped() { capped_ = true; }
    bool wasCapped() const { return capped_; }

    LwCommandParamType type() const;
    bool isEmpty() const { return type() == LwCommandParamType::Empty; }
    /// True for a number that is not the unset value.
    bool hasValue() const { return isSet(doubleValue()); }
    /// Unset for anything but a number.
    double doubleValue() const { return asDouble().value_or(kSvUnsetValue); }

    /// Integers widen; no other type converts.
    std::optional<double> asDouble() const;
    std::optional<std::int32_t> asInteger() const;
    std::optional<std::int16_t> asShort() const { return as<std::int16_t>(); }
    std::optional<bool> asBool() const { return as<bool>(); }
    std::optional<std::string> asText() const { return as<std::string>(); }
    /// A double has six decimals; a bool and an empty parameter give an empty text.
    std::string toText() const;

    bool operator==(const QorvSvLwCommandParam&) const = default;

private:
    template <typename T>
    std::optional<T> as() const {
        const T* held = std::get_if<T>(&value_);
        return held ? std::optional<T>(*held) : std::nullopt;
    }

    std::variant<std::monostate, bool, std::int16_t, std::int32_t, double, std::string> value_;
    bool capped_ = false;
};

/// One instruction of a point description.
struct QorvSvLwCommand {
    LwCommandType commandType = LwCommandType::None;
    std::vector<QorvSvLwCommandParam> params = {};

    /// The first parameter as a number; unset when it is missing or of another type.
    double firstValue() const { return params.empty() ? kSvUnsetValue : params.front().doubleValue(); }

    bool operator==(const QorvSvLwCommand&) const = default;
};

/// A value held at the limit of a whole number is not the one written, and a length beyond any survey is none: a
/// command with either cannot be used.
bool hasUnusableValue(const QorvSvLwCommand& command);

using QorvSvLwCommandVector = std::vector<QorvSvLwCommand>;

struct LwNamedCommand {
    std::string name;
    QorvSvLwCommand command;

    bool operator==(const LwNamedCommand&) const = default;
};

/// The commands of one description in their order, each with the figure that it is meant for.
class QorvSvLwNameCommandList : public std::vector<LwNamedCommand> {
public:
    /// Refuses a command without a name, unless it is a connection.
    bool add(std::string_view name, QorvSvLwCommand command);
    /// Offers each command to `add` and empties `commands`.
    void addAll(std::string_view name, QorvSvLwCommandVector& commands);
};

}  // namespace qorv
