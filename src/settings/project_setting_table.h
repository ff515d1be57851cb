#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/project_setting_values.h"
#include "settings/setting_value.h"

namespace qorv {

/// One project setting. The table of these drives loading, saving, the setters, the text form, the change report and
/// access by name.
struct ProjectSetting {
    /// What the setter does with a value.
    enum class Rule {
        Always,          ///< Stores it and marks the settings modified.
        OnChange,        ///< The same, but only when it differs.
        Correction,      ///< As OnChange, and the next save reduces the observations again.
        ResetIfInvalid,  ///< As Always; a value out of range, set or loaded, becomes the first of the range.
        Unmarked,        ///< Stores it, to be written by a save that something else causes.
    };

    /// How a reader is shown the value.
    enum class Shown { Plain, Zone, Choice, Ratio, Radius, Length, Elevation, Coordinate, Angle };

    /// The display names of an enumerated setting.
    struct Choices {
        const std::vector<std::string>& (*names)() = nullptr;
        std::int32_t first = 0;  ///< The value that the first name stands for.

        explicit operator bool() const { return names != nullptr; }

        /// Null for a value outside the list.
        const std::string* nameOf(std::int64_t value) const;
    };

    std::string_view name;  ///< Also its name in the survey database.
    SettingMember<ProjectSettingValues> member;
    Rule rule = Rule::Always;
    SettingRange range{};
    Shown shown = Shown::Plain;
    Choices choices{};
    /// A text that names a file in a network's folder, which is only a name, with no folder of its own; empty for none.
    bool namesFileInFolder = false;
    int textLine = 0;  ///< Its line in the text form, counted from 1; 0 when it has none.
    std::string_view ownTextKey{};

    /// The key of its line in the text form: "Sv" and the name, unless it has a key of its own.
    std::string textKey() const;

    /// Whether `value` lies in its range and, for a choice, is one of its choices.
    bool admits(const SettingValue& value) const;
    /// Whether a text is one that it can hold as a name; any other value is.
    bool admitsName(const SettingValue& value) const;
    /// `value` as a message names it: a choice by its number and its name, a text in quotes.
    std::string describe(const SettingValue& value) const;
};

std::span<const ProjectSetting> projectSettingTable();

/// Ignores case; null for an unknown name.
const ProjectSetting* findProjectSetting(std::string_view name);

}  // namespace qorv
