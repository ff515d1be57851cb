/*
 * Keeps the user's survey options in memory and moves them between there and the profile, row by
 * row of the setting table. The first access through a getter loads them; a setter passes through
 * set and setValue, which check range and rule, store the value, mark the settings modified and
 * let followChange update what depends on it. Saving works only after a load has succeeded, so
 * that defaults standing in for an unreadable profile are not written over it. Settings whose
 * stored value was refused are remembered in untaken_, which loading fills, setting shrinks and
 * saving skips.
 */
#include "settings/user_settings.h"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "app/survey_app.h"
#include "base/environment.h"
#include "base/files.h"
#include "base/messages.h"
#include "base/profile.h"
#include "base/text.h"
#include "catalog/catalog_folder.h"
#include "project/storage_guard.h"
#include "settings/user_setting_table.h"
#include "storage/domain.h"
#include "storage/revision.h"
#include "texts/settings.h"

namespace qorv {
namespace {

// Loading and saving share this section and the revision key. If either changes, what is already
// stored under it is no longer found.
constexpr std::string_view kSection = "Preferences\\QorvUiSurvey130";
constexpr std::string_view kRevisionKey = "Revision";
// LoggingXslFile is held without this extension: it is added to build the path and taken off again
// when a file of the folder is chosen.
constexpr std::string_view kStyleSheetExtension = ".xsl";

// Leave is for the time when the profile could not be read: the folder is then worked out but not
// made on the disk.
enum class IfFolderMissing { Leave, Create };

// With QORVContent_Dir set to "D:\Content" the result is its subfolder Survey. When the entry is
// missing or blank, Survey lies under the user's data folder instead.
Path contentFolderOf(const Profile& profile, IfFolderMissing ifMissing = IfFolderMissing::Create) {
    std::string contentRoot;
    profile.read(Profile::kMachineSection, "QORVContent_Dir", contentRoot);
    const Path folder = (trim(contentRoot).empty() ? userDataFolder() : Path(trim(contentRoot))) / "Survey";
    // Whoever needs a file there reports the trouble.
    if (ifMissing == IfFolderMissing::Create) static_cast<void>(createFolders(folder));
    return folder;
}

/// A number of a setting as a message gives it.
std::string describeNumber(const SettingValue& value) {
    // A number appears in its shortest form, so an exaggeration of 0.001 is reported as 0.001
    // without trailing zeros.
    return std::visit([](const auto& held) { return fmt::format("{}", held); }, value);
}

/// A profile that lacks one of these leaves the user interface showing what it showed.
constexpr bool UserSettingValues::*kPropertyGroups[] = {
    &UserSettingValues::showControlPointProperties, &UserSettingValues::showNonControlPointProperties,
    &UserSettingValues::showDirectionProperties,    &UserSettingValues::showEquipmentProperties,
    &UserSettingValues::showFigureProperties,       &UserSettingValues::showFigurePrefixProperties,
    &UserSettingValues::showNetworkProperties,      &UserSettingValues::showProjectProperties,
    &UserSettingValues::showSetupProperties,        &UserSettingValues::showTraverseProperties,
};

/// `untaken` gets the settings whose stored value is out of range, which hold their default meanwhile.
UserSettingValues readValues(const Profile& profile, const UserSettingValues& previous,
                             std::vector<const UserSetting*>& untaken,
                             IfFolderMissing ifMissing = IfFolderMissing::Create) {
    untaken.clear();
    const std::string contentFolder = contentFolderOf(profile, ifMissing).string();
    // A separate object is filled because `previous` may be the very values that the caller
    // replaces with the result.
    UserSettingValues values;
    // These lines come before the loop because they are only starting values: a key that the
    // profile has replaces them, and a missing one leaves them in place.
    for (bool UserSettingValues::*shown : kPropertyGroups) values.*shown = previous.*shown;
    values.loggingXslPath = contentFolder;
    // The text editor of the machine section serves until the user's own ExternalEditor entry
    // replaces it in the loop.
    profile.read(Profile::kMachineSection, "TextEditor", values.externalEditor);

    static const UserSettingValues defaults;
    for (const UserSetting& setting : userSettingTable()) {
        const Profile::Found found = std::visit(
            [&](auto member) { return profile.read(kSection, setting.name, values.*member); }, setting.member);
        // The profile may be edited by hand; a value that is no number of the setting's, or lies outside its range,
        // would be taken for one that it is not.
        const SettingValue read = readSetting(values, setting.member);
        // Two cases end here. With PointType, whose range is 0 to 1, a stored 7 is a number but
        // not admitted, and a text that is no number comes back as OtherText. Both times the
        // setting holds its default 1 and joins `untaken`.
        if (found == Profile::Found::OtherText || !setting.range.admits(read)) {
            std::string stored;
            // The typed read could not make sense of the entry, so it is read once more as text
            // for the message to quote.
            if (found == Profile::Found::OtherText) static_cast<void>(profile.read(kSection, setting.name, stored));
            const SettingValue used = readSetting(defaults, setting.member);
            writeSetting(values, setting.member, used);
            untaken.push_back(&setting);
            reportMessage(
                MessageLevel::Warning, loadText(Text::UserSettingNotKnownCaption),
                format(Text::UserSettingNotKnown, setting.name,
                       found == Profile::Found::OtherText ? stored : describeNumber(read), describeNumber(used)));
        }
        // The flag is tested first, so std::get is reached only for settings that hold text.
        if (setting.isContentFolder && std::get<std::string>(readSetting(values, setting.member)).empty())
            writeSetting(values, setting.member, contentFolder);
    }
    // These two names fall back to the default name even when the profile holds them empty. Other
    // names stay empty if they are stored so.
    for (std::string* name : {&values.currentF2FDefinition, &values.sdxDefaultsFile})
        if (name->empty()) *name = loadText(Text::DefaultName);
    return values;
}

// With "Default" held, "DEFAULT" is no change under OnChange but is one under OnPathChange.
// Numbers and switches are compared exactly under both, and Always accepts even an equal value.
bool changes(UserSetting::Rule rule, const SettingValue& current, const SettingValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    if (rule == UserSetting::Rule::OnChange && text) return !equalsNoCase(*text, std::get<std::string>(current));
    return rule == UserSetting::Rule::Always || value != current;
}

}  // namespace

QorvSvUserSettings* QorvSvUserSettings::getCurrent() {
    QorvSurveyApp* app = QorvSurveyApp::getInstance();
    QorvSvUserSettings* settings = app ? app->getUserSettings() : nullptr;
    if (settings) settings->ensureLoaded();
    return settings;
}

// An unreadable profile is treated as an empty one, so there is an answer in that case too: the
// folder under the user's data.
Path QorvSvUserSettings::getSurveyContentFolder() {
    return contentFolderOf(loadProfile().value_or(Profile()));
}

// After a failed load loaded_ stays false, so the next access tries the profile again.
void QorvSvUserSettings::ensureLoaded() const {
    // To a caller the settings always were what the profile holds, so this changes nothing that can be seen.
    if (!loaded_) static_cast<void>(const_cast<QorvSvUserSettings*>(this)->load());
}

// The two flags last as long as the program. A success clears `told`, so a later failure is
// reported anew, whereas unclear lines are named only at the first success.
std::optional<Profile> QorvSvUserSettings::loadProfile() {
    static bool told = false;
    static bool toldLines = false;
    static_cast<void>(takeReadFailure());  // what an earlier read of another file left
    std::optional<Profile> profile = Profile::load();
    const std::optional<ReadFailure> failure = takeReadFailure();
    if (profile) {
        told = false;
        if (!std::exchange(toldLines, true))
            for (const Profile::UnclearLine& line : profile->unclearLines())
                reportMessage(MessageLevel::Warning, loadText(Text::UserSettingNotKnownCaption),
                              format(Text::UserProfileLineNotRead, Profile::file().string(), line.number,
                                     quoteForMessage(line.text)));
    } else if (!std::exchange(told, true) && isReadableUserFile(Profile::file())) {
        // A file that the system would not read; what is no file at all was named above. A failure of the disk is
        // passing, and nothing in the file wants mending.
        const ReadFailure why =
            failure.value_or(ReadFailure{Profile::file(), std::make_error_code(std::errc::io_error)});
        reportMessage(MessageLevel::Warning, loadText(Text::UserSettingNotKnownCaption),
                      format(Text::UserProfileNotRead, describeReadFailure(why)));
    }
    return profile;
}

QorvSvStatus QorvSvUserSettings::load() {
    const auto profile = loadProfile();
    if (!profile) {
        // Until the profile can be read the settings are the defaults, so that the catalogues are those of the user's
        // folder and not of wherever the user stands; they are not loaded, so nothing is saved over the profile.
        if (!std::exchange(defaultsTaken_, true)) {
            // The inner call to resolveLoggingXslFile reads through getters, which call load again
            // while loaded_ is false. That call finds defaultsTaken_ already set and returns,
            // which ends the recursion. Later failures leave the values alone.
            values_ = readValues(Profile(), values_, untaken_, IfFolderMissing::Leave);
            resolveLoggingXslFile();
        }
        return QorvSvStatus::NotStored;
    }

    // Must come before resolveLoggingXslFile, whose getters would otherwise start another load.
    loaded_ = true;
    modified_ = false;
    values_ = readValues(*profile, values_, untaken_);
    resolveLoggingXslFile();
    runtimeText_ = loadText(Text::DefaultRuntimeText);
    reuseSurveyPoints_ = true;
    equipment_.folderChanged = figurePrefixes_.folderChanged = codeSets_.folderChanged = false;

    const std::uint32_t previousRevision = revision_;
    // A profile without a revision leaves the number as it was, and no event follows. The event
    // comes last, so a listener finds the new values in place.
    profile->read(kSection, kRevisionKey, revision_);
    if (revision_ != previousRevision) fire(SettingsEvent::RevisionChanged);
    return QorvSvStatus::Ok;
}

QorvSvStatus QorvSvUserSettings::save() {
    if (!modified_) return QorvSvStatus::Ok;
    // Read afresh because the settings in untaken_ are skipped below and have to go back as they
    // are stored.
    auto profile = loadProfile();
    // A profile that became readable only after a failed load is refused as well, since values_
    // then holds defaults and not the user's choices.
    if (!profile || !loaded_) return QorvSvStatus::NotStored;
    std::uint32_t revision = 0;
    try {
        // The next number is found before anything is touched, so when there is none the save ends
        // with the settings still modified.
        revision = nextRevision(revision_, Domain::Unsigned, [] {
            const std::string file = Profile::file().string();
            return WriteRefusal{.table = file,
                                .column = std::string(kRevisionKey),
                                .row = fmt::format("the section [{}] of {}", kSection, file)};
        });
    } catch (const QorvMgdMeasureOverflow& refusal) {
        return reportRefusedFileWrite(refusal, QorvSvStatus::NotStored);
    }

    // Comes before the loop, because a rescanned catalogue gets its default database and that
    // choice belongs in the same save.
    refreshChangedCatalogs();
    for (const UserSetting& setting : userSettingTable()) {
        // The default that stands in for a value out of range is not the user's choice, and would hide what was stored.
        if (std::ranges::find(untaken_, &setting) != untaken_.end()) continue;
        std::visit([&](auto member) { profile->write(kSection, setting.name, values_.*member); }, setting.member);
    }
    profile->write(kSection, kRevisionKey, revision);
    // On failure revision_ and modified_ keep their values, so the next save tries again.
    if (!profile->save()) return QorvSvStatus::NotStored;

    revision_ = revision;
    modified_ = false;
    fire(SettingsEvent::Saved);
    return QorvSvStatus::Ok;
}

SettingValue QorvSvUserSettings::getValue(const UserSetting& setting) const {
    return readSetting(values(), setting.member);
}

void QorvSvUserSettings::setValue(const UserSetting& setting, const SettingValue& value) {
    // The point file name follows first, even if the field-book name then proves unchanged. The
    // nested call is for another member, so it goes no deeper.
    if (setting.member == SettingMember<Values>(&Values::fieldbookFilename)) set(&Values::pointFileName, value);
    if (!setting.range.admits(value)) return;
    // The default that stood in for a stored value differs from it, however equal it looks.
    const bool replaces = std::erase(untaken_, &setting) > 0;
    // If PointType was stored as 7, it holds the default 1. Setting it to 1 looks like no change,
    // yet it must count as one so that save replaces the 7. Calling getValue also loads the
    // settings when needed, before the new value is written.
    if (!replaces && !changes(setting.rule, getValue(setting), value)) return;

    writeSetting(values_, setting.member, value);
    modified_ = true;
    // Has to follow the write, since the style sheet is looked up from the values just stored.
    followChange(setting.member);
}

// The typed setters go through the table row as well, so they meet the same range and rule as
// access by name.
void QorvSvUserSettings::set(SettingMember<Values> member, const SettingValue& value) {
    setValue(*std::ranges::find(userSettingTable(), member, &UserSetting::member), value);
}

void QorvSvUserSettings::followChange(const SettingMember<Values>& member) {
    const auto is = [&](std::string Values::*text) { return member == SettingMember<Values>(text); };
    // A new folder is only noted here and scanned at the next save, while a new current name is
    // announced at once. The parameter is generic because the three catalogues have different
    // types.
    const auto follow = [&](auto& catalog, std::string Values::*folder, std::string Values::*currentName) {
        if (is(folder)) catalog.folderChanged = true;
        if (is(currentName)) catalog.notifier.fire(CatalogEvent::Changed);
    };
    follow(equipment_, &Values::equipmentDbPath, &Values::equipmentDbName);
    follow(figurePrefixes_, &Values::figurePrefixDbPath, &Values::figurePrefixDbName);
    follow(codeSets_, &Values::f2fDefinitionPath, &Values::currentF2FDefinition);
    // This may replace the name just set: if no such style sheet lies in the folder, the last one
    // listed there is taken.
    if (is(&Values::loggingXslPath) || is(&Values::loggingXslFile)) resolveLoggingXslFile();
}

Path QorvSvUserSettings::getLoggingXslFilePath() const {
    return findIgnoringCase(Path(getLoggingXslPath()) / (getLoggingXslFile() + std::string(kStyleSheetExtension)));
}

void QorvSvUserSettings::resolveLoggingXslFile() {
    // A link that leads nowhere keeps its name, so that the report can say what lies there.
    if (fileExists(getLoggingXslFilePath()) || isLink(getLoggingXslFilePath())) return;
    const auto styleSheets = listFiles(values_.loggingXslPath, kStyleSheetExtension);
    // Written straight into values_, so choosing a substitute neither marks the settings modified
    // nor calls followChange again. The name becomes empty when the folder has no style sheet.
    values_.loggingXslFile = styleSheets.empty() ? std::string() : styleSheets.back().stem().string();
}

Path QorvSvUserSettings::getCurrentF2FDefinitionFilePath() const {
    return catalogFilePath(getF2FDefinitionPath(), getCurrentF2FDefinition(), ".f2f_xdef");
}

// Looks at the disk on each call, so it notices a file that has come or gone since the last scan.
bool QorvSvUserSettings::currentF2FDefinitionFileExists() const {
    return fileExists(getCurrentF2FDefinitionFilePath());
}

void QorvSvUserSettings::setCurrentPointFile(const Path& file) {
    currentPointFile_ = file;
    // The name reaches the profile with the next save that another change makes due.
    values_.pointFileName = file.string();
}

std::string QorvSvUserSettings::getRuntimeText() const {
    ensureLoaded();
    return runtimeText_;
}

void QorvSvUserSettings::setRuntimeText(std::string text) {
    // Loading resets the text to its default, so it has to happen before the new text is stored
    // and not at some later access.
    ensureLoaded();
    runtimeText_ = std::move(text);
    modified_ = true;
}

bool QorvSvUserSettings::getRuntimeFlag() const {
    ensureLoaded();
    return reuseSurveyPoints_;
}

void QorvSvUserSettings::setRuntimeFlag(bool reuseSurveyPoints) {
    // As with the text, a first load after this point would set the flag back to true.
    ensureLoaded();
    reuseSurveyPoints_ = reuseSurveyPoints;
    modified_ = true;
}

std::string QorvSvUserSettings::textFromColor(RgbColor color) {
    return fmt::format("{},{},{}", color.red, color.green, color.blue);
}

std::string QorvSvUserSettings::textFromColor(Color color) {
    // Tested first because ByLayer has no place in the list of names below.
    if (color == Color::ByLayer) return "ByLayer";
    constexpr std::array kNames{"ByBlock", "red", "yellow", "green", "cyan", "blue", "magenta", "white"};
    const auto index = static_cast<int>(color);
    // The number is the position in the list: 0 gives "ByBlock", 1 "red" and 7 "white". From 8 on,
    // and below 0, the number itself is the text.
    return index >= 0 && index < std::ssize(kNames) ? kNames[index] : fmt::to_string(index);
}

bool QorvSvUserSettings::isReadableUserFile(const Path& file) {
    const FileKind kind = fileKind(file);
    if (kind == FileKind::Regular) return true;
    // A missing file that is nevertheless a link is one that leads nowhere, so it goes on to the
    // warning. This is also why the last choice below can speak of a link.
    if (kind == FileKind::Missing && !isLink(file)) return false;
    const ResourceText& what = kind == FileKind::Folder  ? Text::FileIsAFolder
                               : kind == FileKind::Other ? Text::FileIsADeviceOrAPipe
                                                         : Text::FileIsALinkToNothing;
    reportMessage(MessageLevel::Warning, loadText(Text::UserSettingNotKnownCaption),
                  format(Text::UserFileNotAFile, file.string(), loadText(what)));
    return false;
}

}  // namespace qorv
