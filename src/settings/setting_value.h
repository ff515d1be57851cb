#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <variant>

// What the tables of the project settings and of the user settings have in common.

namespace qorv {

/// What the settings tell their refresh callbacks.
enum class SettingsEvent {
    RevisionChanged = 0,  ///< A load found another revision than the one in memory.
    Saved = 1,
    Destroyed = 2,  ///< Project settings only.
};

using SettingValue = std::variant<bool, std::int32_t, std::uint32_t, double, std::string>;

/// Where a struct of `Values` keeps one setting. The alternatives match those of SettingValue.
template <class Values>
using SettingMember = std::variant<bool Values::*, std::int32_t Values::*, std::uint32_t Values::*, double Values::*,
                                   std::string Values::*>;

/// The numbers that a numeric setting accepts, both ends included, in the unit in which it is stored. A value that
/// another program stored outside it is not taken.
struct SettingRange {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();

    bool operator==(const SettingRange&) const = default;

    /// Values of the other types have no range.
    bool admits(const SettingValue& value) const {
        return std::visit(
            [&]<class T>(const T& held) {
                if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
                    return min <= static_cast<double>(held) && static_cast<double>(held) <= max;
                else
                    return true;
            },
            value);
    }

    /// Its lowest number, as a value of the type of `model`.
    SettingValue lowest(const SettingValue& model) const {
        return std::visit(
            [&]<class T>(const T& held) -> SettingValue {
                if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
                    return static_cast<T>(min);
                else
                    return held;
            },
            model);
    }
};

template <class Values>
SettingValue readSetting(const Values& values, const SettingMember<Values>& member) {
    return std::visit([&](auto field) { return SettingValue(values.*field); }, member);
}

/// `value` must be of the member's type.
template <class Values>
void writeSetting(Values& values, const SettingMember<Values>& member, const SettingValue& value) {
    std::visit([&]<class T>(T Values::*field) { values.*field = std::get<T>(value); }, member);
}

}  // namespace qorv
