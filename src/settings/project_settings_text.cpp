/*
 * Writes project settings as lines of key, tab and value, and reads such lines back. Both
 * directions take their rows from settingsInLineOrder, so the order written and the keys
 * recognised come from one table. exportedValue and importedValue convert by the type of the
 * member, while the direction line, which covers two flags, is handled apart from them. Import
 * applies each line as it goes, so settings read before a failing line stay changed.
 */
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/checks.h"
#include "app/display_names.h"
#include "base/files.h"
#include "base/numbers.h"
#include "base/overloaded.h"
#include "base/text.h"
#include "settings/project_setting_table.h"
#include "settings/project_settings.h"
#include "texts/names.h"

namespace qorv {
namespace {

constexpr std::string_view kTypeKey = "SvUiSettingsType";
constexpr std::string_view kTypeName = "QorvSvProjectSettings";
constexpr std::string_view kSeparators = "\t,";

/// One line stands for both Azimuths and SouthAzimuths; these index its display names.
enum Direction { Bearings, NorthAzimuths, SouthAzimuths };

// Goes by the stored member and not by the name, so the key of the row can change without touching
// this test.
bool isDirectionLine(const ProjectSetting& setting) {
    return setting.member == SettingMember<ProjectSettingValues>(&ProjectSettingValues::azimuths);
}

// Rows with textLine 0 stay out of the text altogether: they are neither exported nor recognised
// on import.
std::vector<const ProjectSetting*> settingsInLineOrder() {
    std::vector<const ProjectSetting*> settings;
    for (const ProjectSetting& setting : projectSettingTable())
        if (setting.textLine != 0) settings.push_back(&setting);
    std::ranges::sort(settings, {}, &ProjectSetting::textLine);
    return settings;
}

// Gives nothing when a choice holds a code without a display name, and exportText then fails.
std::optional<std::string> exportedValue(const QorvSvProjectSettings& settings, const ProjectSetting& setting) {
    if (isDirectionLine(setting)) {
        // The south flag counts only while azimuths are on. With azimuths off and the south flag
        // set, the line says Bearings, and reading it back clears both flags.
        const Direction azimuths = settings.getSouthAzimuths() ? SouthAzimuths : NorthAzimuths;
        return getDirectionUnitDisplayNames()[settings.getAzimuths() ? azimuths : Bearings];
    }

    const SettingValue value = settings.getValue(setting);
    if (setting.choices) {
        const std::string* name = setting.choices.nameOf(std::get<std::int32_t>(value));
        return name ? std::optional(*name) : std::nullopt;
    }
    // An integer could convert to bool or double, but the generic lambda matches it exactly and
    // wins. For bool and double themselves the two plain lambdas win the tie. A double of 0.3048
    // becomes 0.30480000.
    return std::visit(Overloaded{
                          [](bool flag) { return getBooleanDisplayText(flag); },
                          [](double number) { return fmt::format("{:.8f}", number); },
                          [](const auto& other) { return fmt::format("{}", other); },
                      },
                      value);
}

/// Nothing for a number that is malformed or too large for the setting.
template <class T>
std::optional<SettingValue> importedValue(const ProjectSetting& setting, std::string_view text) {
    if constexpr (std::is_same_v<T, std::string>) {
        return std::string(text);
    } else if constexpr (std::is_same_v<T, bool>) {
        // Anything but the exact Yes text reads as false, an empty value included.
        return text == getBooleanDisplayText(true);
    } else {
        if (setting.choices) return indexOfDisplayName(setting.choices.names(), text, setting.choices.first);
        const double number = leadingDouble(text);
        // Tested before the cast, because casting a double outside an integer type's range is
        // undefined. 3000000000 fails for int32 and fits uint32, and -1 fails for uint32. A
        // fraction passes and is cut off by the cast: 2.7 becomes 2.
        const bool fits = number >= std::numeric_limits<T>::lowest() && number <= std::numeric_limits<T>::max();
        if (!isNumericText(text) || !fits) return std::nullopt;
        return static_cast<T>(number);
    }
}

/// The last part of the line, unless that is the key.
std::string_view lastPart(std::string_view line) {
    const auto parts = splitWords(line, kSeparators);
    return parts.size() > 1 ? trim(parts.back()) : std::string_view();
}

// A value that importedValue turns down leaves the setting as it was, and the import goes on.
void importLine(QorvSvProjectSettings& settings, const ProjectSetting& setting, std::string_view line) {
    if (isDirectionLine(setting)) {
        // Text that matches no direction gives index 0, which is Bearings.
        const int direction = indexOfDisplayName(getDirectionUnitDisplayNames(), lastPart(line), 0);
        settings.setAzimuths(direction != Bearings);
        settings.setSouthAzimuths(direction == SouthAzimuths);
        return;
    }

    // The member pointer is visited only for its type T, which picks the conversion.
    std::visit(
        [&]<class T>(T ProjectSettingValues::*) {
            // A text may hold commas itself.
            const auto tab = std::is_same_v<T, std::string> ? trimLeft(line).find('\t') : std::string_view::npos;
            // For a text setting, `Key`, tab, `A, B` gives `A, B`, where lastPart would give just
            // `B`. Without a tab, `Key,A` still gives `A`.
            const auto text = tab == std::string_view::npos ? lastPart(line) : trim(trimLeft(line).substr(tab));
            if (auto value = importedValue<T>(setting, text)) settings.setValue(setting, std::move(*value));
        },
        setting.member);
}

}  // namespace

QorvSvStatus QorvSvProjectSettings::exportText(std::vector<std::string>& lines) const {
    lines = {fmt::format("{}\t{}\n", kTypeKey, kTypeName)};
    for (const ProjectSetting* setting : settingsInLineOrder()) {
        const auto value = exportedValue(*this, *setting);
        // A text that another writer stored with a line break in it would end its line and start a forged one.
        const auto isControl = [](unsigned char c) { return c < 0x20 || c == 0x7F; };
        // The lambda takes an unsigned char so that UTF-8 bytes from 0x80 up do not turn negative
        // and count as below 0x20. On this return `lines` holds the lines made so far.
        if (!value || std::ranges::any_of(*value, isControl)) return QorvSvStatus::InvalidArgument;
        lines.push_back(fmt::format("{}\t{}\n", setting->textKey(), *value));
    }
    return QorvSvStatus::Ok;
}

QorvSvStatus QorvSvProjectSettings::importText(std::span<const std::string> lines) {
    const auto settings = settingsInLineOrder();
    for (const std::string& line : lines) {
        const auto parts = splitWords(line, kSeparators);
        if (parts.empty()) continue;
        const std::string_view key = trim(parts.front());
        // Only a type line with another name stops the import; lines without any type line are
        // accepted. The key ignores case, the type name does not.
        if (equalsNoCase(key, kTypeKey) && lastPart(line) != kTypeName) return QorvSvStatus::WrongSettingsType;

        const auto setting =
            std::ranges::find_if(settings, [&](auto* row) { return equalsNoCase(row->textKey(), key); });
        if (setting != settings.end()) importLine(*this, **setting, line);
    }
    return QorvSvStatus::Ok;
}

QorvSvStatus QorvSvProjectSettings::importFromFile(const std::filesystem::path& file) {
    const auto text = readTextFile(file);
    if (!text) return QorvSvStatus::FileReadFailed;
    const auto lines = splitLines(*text);
    return importText(std::vector<std::string>(lines.begin(), lines.end()));
}

// A miss gives 0, not `offset`. With offset 1 the names count from 1, so 0 is distinct; with
// offset 0 a miss looks the same as the first name.
int indexOfDisplayName(std::span<const std::string> names, std::string_view text, int offset) {
    const auto found = std::ranges::find(names, text);
    return found == names.end() ? 0 : static_cast<int>(found - names.begin()) + offset;
}

// Export writes this wording and import compares with it, so a text reads back properly only where
// loadText gives the same words.
std::string getBooleanDisplayText(bool flag) {
    return loadText(flag ? Text::Yes : Text::No);
}

}  // namespace qorv
