#pragma once

#include <cstdint>
#include <limits>
#include <string>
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

/// The numbers that a signed whole-number setting accepts, both ends included.
struct SettingRange {
    std::int32_t min = std::numeric_limits<std::int32_t>::min();
    std::int32_t max = std::numeric_limits<std::int32_t>::max();

    bool operator==(const SettingRange&) const = default;

    /// Values of the other types have no range.
    bool admits(const SettingValue& value) const {
        const auto* number = std::get_if<std::int32_t>(&value);
        return !number || (min <= *number && *number <= max);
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
