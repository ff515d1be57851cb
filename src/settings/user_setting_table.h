#pragma once

#include <span>
#include <string_view>

#include "settings/setting_value.h"
#include "settings/user_setting_values.h"

namespace qorv {

/// One user setting. The table of these drives loading, saving, the setters and access by name.
struct UserSetting {
    /// When the setter stores a value and marks the settings modified.
    enum class Rule {
        Always,
        OnChange,      ///< When it differs; a text must differ in more than letter case.
        OnPathChange,  ///< When it differs at all, since paths that differ in case name different files.
    };

    std::string_view name;  ///< Also its key in the profile.
    SettingMember<UserSettingValues> member;
    Rule rule = Rule::OnChange;
    SettingRange range;
    bool isContentFolder = false;  ///< A missing or empty value loads as the survey content folder.
};

std::span<const UserSetting> userSettingTable();

/// Ignores case; null for an unknown name.
const UserSetting* findUserSetting(std::string_view name);

}  // namespace qorv
