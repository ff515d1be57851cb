#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "base/messages.h"
#include "project/project.h"
#include "project/project_collection.h"
#include "project/storage_guard.h"
#include "project/util/angle_text.h"
#include "settings/field_pairs.h"
#include "settings/logger.h"
#include "settings/project_setting_table.h"
#include "settings/project_settings.h"
#include "storage/domain.h"
#include "storage/error.h"
#include "storage/revision.h"
#include "storage/schema.h"
#include "texts/change_log.h"
#include "texts/settings.h"

namespace qorv {
namespace {

constexpr std::string_view kRevisionName = "Revision";

template <class T>
void readNamedValue(const QorvSvDataSource& source, std::string_view name, T& value) {
    value = source.getNamedValue<T>(name).value_or(value);
}

/// The range of a whole number of type `T` that `setting` takes: its own range, and its choices, within the type.
template <class T>
std::pair<std::int64_t, std::int64_t> takenRange(const ProjectSetting& setting) {
    using Limits = std::numeric_limits<T>;
    double low = std::max(setting.range.min, static_cast<double>(Limits::min()));
    double high = std::min(setting.range.max, static_cast<double>(Limits::max()));
    if (setting.choices) {
        low = std::max(low, static_cast<double>(setting.choices.first));
        high = std::min(high, static_cast<double>(setting.choices.first + std::ssize(setting.choices.names()) - 1));
    }
    return {static_cast<std::int64_t>(low), static_cast<std::int64_t>(high)};
}

/// Why a whole number stored for `setting` that its type cannot hold is not read, such as -1 for a number that counts
/// from 1. It is told by the range that the setting takes, which `settings set` names too, and not by its type's, which
/// would offer numbers that the setting refuses. Empty when the stored value is no such number.
std::string beyondItsType(const QorvSvDataSource& source, const ProjectSetting& setting, const SettingValue& model) {
    return std::visit(
        [&]<class T>(const T&) -> std::string {
            if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
                std::optional<std::int64_t> whole;
                try {
                    whole = source.getNamedValue<std::int64_t>(setting.name);
                } catch (const QorvMgdSQLiteException&) {
                    throw;
                } catch (const QorvMgdException&) {
                    return {};  // no whole number at all, which the first read has told as it is
                }
                if (!whole || std::in_range<T>(*whole)) return {};
                const auto [low, high] = takenRange<T>(setting);
                return fmt::format(
                    "the column Value of the NamedValue row with Name {} holds {}, which is out of the range {} to {}",
                    setting.name, *whole, low, high);
            } else {
                return {};
            }
        },
        model);
}

}  // namespace

QorvSvProjectSettings* QorvSvProjectSettings::getCurrent() {
    QorvSvProject* project = QorvSvProjectCol::getCurrentProject();
    return project ? project->getSettings() : nullptr;
}

QorvSvStatus QorvSvProjectSettings::load() {
    if (!project_) return QorvSvStatus::DatabaseError;
    loaded_ = true;
    modified_ = false;
    correctionsChanged_ = false;

    const std::uint32_t previousRevision = revision_;
    if (const QorvSvStatus status = guardStorage([&] { readValues(); }); failed(status)) return status;
    updateCoordinateSystem();
    warnOfRefused();
    if (revision_ != previousRevision) fire(SettingsEvent::RevisionChanged);
    fillFieldPairs(*loadedFields_);
    return QorvSvStatus::Ok;
}

void QorvSvProjectSettings::readValues() {
    untaken_.clear();
    refused_.clear();
    for (const ProjectSetting& setting : projectSettingTable()) readValue(setting);
    // Verbose logging is slow and bulky, so it must be asked for anew each time.
    values_.loggingVerboseMode = false;
    readNamedValue(*project_, kRevisionName, revision_);
}

void QorvSvProjectSettings::readValue(const ProjectSetting& setting) {
    static const Values defaults;
    try {
        std::visit([&](auto member) { readNamedValue(*project_, setting.name, values_.*member); }, setting.member);
    } catch (const QorvMgdSQLiteException&) {
        throw;  // the database itself failed, and nothing of it can be trusted
    } catch (const QorvMgdException& unreadable) {
        // One value of another kind keeps neither the others from being read nor the user from setting it anew.
        const SettingValue used = readSetting(defaults, setting.member);
        writeSetting(values_, setting.member, used);
        std::string reason = beyondItsType(*project_, setting, used);
        untaken_.push_back({&setting, reason.empty() ? std::string(unreadable.what()) : std::move(reason)});
        return;
    }

    const SettingValue stored = readSetting(values_, setting.member);
    const bool usable = setting.shown != ProjectSetting::Shown::Zone || isUsableZone(values_.zone);
    if (usable && setting.admits(stored)) return;
    // Another writer's choice that the program does not know would be shown, or worked with, as something else.
    const SettingValue used = setting.rule == ProjectSetting::Rule::ResetIfInvalid
                                  ? setting.range.lowest(stored)
                                  : readSetting(defaults, setting.member);
    writeSetting(values_, setting.member, used);
    untaken_.push_back({&setting, {}});
    if (std::ranges::find(refusedSettings_, setting.name) != refusedSettings_.end()) return;
    refusedSettings_.push_back(setting.name);
    // Told once the units are known, which may be read after the setting.
    refused_.push_back({&setting, stored, used});
}

std::string QorvSvProjectSettings::describeAsShown(const ProjectSetting& setting, const SettingValue& value) const {
    using Shown = ProjectSetting::Shown;
    const auto* number = std::get_if<double>(&value);
    if (!number) return setting.describe(value);
    if (setting.shown == Shown::Angle) {
        // As the settings show a tolerance: four decimals at least, finer where it needs them.
        constexpr int kExtraDecimals = 6;
        std::string text = formatAngleDmsText(*number, getAngleUnit(), 4 + kExtraDecimals, AngleForm::Packed);
        for (int dropped = 0; dropped < kExtraDecimals && text.ends_with('0'); ++dropped) text.pop_back();
        return text;
    }
    if (setting.shown == Shown::Radius || setting.shown == Shown::Length || setting.shown == Shown::Elevation ||
        setting.shown == Shown::Coordinate) {
        const std::string_view unit = getDistanceUnit() == QorvSvDistanceUnit::Foot           ? "ft"
                                      : getDistanceUnit() == QorvSvDistanceUnit::UsSurveyFoot ? "US ft"
                                                                                              : "m";
        return fmt::format("{:.12g} {}", toDisplayLength(*number), unit);
    }
    return setting.describe(value);
}

void QorvSvProjectSettings::warnOfRefused() {
    for (const Refused& refused : std::exchange(refused_, {})) {
        reportMessage(MessageLevel::Warning, loadText(Text::SettingNotKnownCaption),
                      format(Text::SettingNotKnown, refused.setting->name, refused.setting->describe(refused.stored),
                             describeAsShown(*refused.setting, refused.used)));
    }
}

const std::string& QorvSvProjectSettings::getUnreadableReason(const ProjectSetting& setting) const {
    static const std::string readable;
    if (!loaded_) loadOnDemand();
    const auto found = std::ranges::find(untaken_, &setting, &Untaken::setting);
    return found == untaken_.end() ? readable : found->unreadable;
}

const ProjectSetting* QorvSvProjectSettings::getFirstUnreadable() const {
    if (!loaded_) loadOnDemand();
    const auto found = std::ranges::find_if(untaken_, [](const Untaken& value) { return !value.unreadable.empty(); });
    return found == untaken_.end() ? nullptr : found->setting;
}

bool QorvSvProjectSettings::replaceUntaken(const ProjectSetting& setting) {
    return std::erase_if(untaken_, [&](const Untaken& value) { return value.setting == &setting; }) > 0;
}

QorvSvStatus QorvSvProjectSettings::save() {
    if (!project_ || !project_->isWritable()) return QorvSvStatus::NotWritable;
    if (!loaded_) {
        if (const QorvSvStatus status = load(); failed(status)) return status;
    }

    if (const QorvSvStatus status = guardStorage([&] { writeValues(); }); failed(status)) return status;
    modified_ = false;

    const QorvSvProjectSettings* current = getCurrent();
    if (QorvSvLogger* logger = project_->getLogger(); logger && current)
        logger->followLoggingEnabled(current->getLoggingEnabled());
    logChanges();
    // What is stored now is what the next save is compared with, or that save would report these changes again.
    fillFieldPairs(*loadedFields_);

    if (std::exchange(correctionsChanged_, false)) refreshNetworkObservations();
    fire(SettingsEvent::Saved);
    return QorvSvStatus::Ok;
}

void QorvSvProjectSettings::writeValues() {
    // Raised before any value is written, so that a revision at its largest leaves the stored settings as they were.
    const std::uint32_t revision = nextRevision(revision_, Domain::Unsigned, [] {
        return WriteRefusal{.table = std::string(SvDb::NamedValue.name),
                            .column = "Value",
                            .row = fmt::format("the {} row with Name {}", SvDb::NamedValue.name, kRevisionName)};
    });
    SqlTransaction transaction = project_->beginTransaction();
    for (const ProjectSetting& setting : projectSettingTable()) {
        // The default that stands in for a stored value is not the user's choice, and would hide what was stored.
        if (std::ranges::find(untaken_, &setting, &Untaken::setting) != untaken_.end()) continue;
        std::visit([&](auto member) { project_->setNamedValue(setting.name, values_.*member); }, setting.member);
    }
    project_->setNamedValue(kRevisionName, revision);
    transaction.commit();
    revision_ = revision;
}

void QorvSvProjectSettings::logChanges() const {
    if (!QorvSvLogger::getLoggingLevel()) return;

    QorvSvLoggerFieldPairCollection saved(loadedFields_->getFormatter());
    fillFieldPairs(saved);
    const FieldReport changes =
        QorvSvLoggerFieldPairCollection::writeFieldChangeReport(QorvSvLogger::getIndentText(1), *loadedFields_, saved);
    if (!changes.empty()) project_->logMessage(LogSource::Project, loadText(Text::LogSettingsChanged), changes);
}

}  // namespace qorv
