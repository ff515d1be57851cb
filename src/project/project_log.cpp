#include "project/project.h"
#include "project/project_files.h"
#include "settings/field_pairs.h"
#include "settings/log_commits.h"
#include "settings/logger.h"
#include "settings/project_settings.h"
#include "settings/user_settings.h"
#include "texts/change_log.h"
#include "texts/project.h"

// The project's settings and its change log.

namespace qorv {

QorvSvProjectSettings* QorvSvProject::getSettings() {
    if (!settings_ && isOpen() && !name_.empty() && !folder_.empty()) {
        // In place before they load, because their listeners may ask for them.
        settings_ = std::make_shared<QorvSvProjectSettings>(this);
        static_cast<void>(settings_->load());
    }
    return settings_.get();
}

void QorvSvProject::applyDefaultSettings() {
    const QorvSvUserSettings* user = QorvSvUserSettings::getCurrent();
    QorvSvProjectSettings* settings = getSettings();
    if (!user || !settings) return;

    // A project without a usable template starts from the built-in defaults.
    const Path file = findIgnoringCase(Path(user->getSdbSettingsPath()) / (user->getSdbSettingsFile() + ".SDB_SET"));
    if (QorvSvUserSettings::isReadableUserFile(file)) static_cast<void>(settings->importFromFile(file));
    // The change log compares with the last load, and the template is no change.
    if (settings->isModified() && succeeded(settings->save())) static_cast<void>(settings->load());
}

void QorvSvProject::startLog() {
    logger_.reset();
    logCommits_.reset();
    QorvSvLogger::addExcludedFieldName("Revision");
    QorvSvLogger::addExcludedFieldName("NeedsUpdate");
    if (!isWritable()) return;

    logCommits_ = std::make_unique<ChangeLogCommits>(*this, folder_ / changeLogFileName(name_));
    logger_ = std::make_shared<QorvSvLogger>(folder_, name_);
    logFormat(LogSource::Database, Text::LogDatabaseOpened, getDatabasePath().string());
    if (const QorvSvProjectSettings* settings = getSettings(); settings && settings->getLoggingEnabled())
        logMessage(LogSource::Project, loadText(Text::LogProjectSettings),
                   settings->getFieldPairs().writeFieldReport(getLogText(1)));
}

void QorvSvProject::endLog() {
    // Closing abandons the transaction that is still open, such as the one that catches what closing writes after a
    // command was undone. Its record of closing could not be kept either, and would stand as unfinished work.
    if (!logCommits_ || !logCommits_->takeBackOpenWork())
        logFormat(LogSource::Database, Text::LogDatabaseClosed, getDatabasePath().string());
    if (logCommits_) logCommits_->recordOutsideWork();
    logCommits_.reset();
    logger_.reset();
}

bool QorvSvProject::isLogging() const {
    return logger_ && QorvSvLogger::getLoggingLevel();
}

void QorvSvProject::logMessage(LogSource source, std::string_view text) {
    logMessage(source, text, {});
}

void QorvSvProject::logMessage(LogSource source, std::string_view text, const FieldReport& report) {
    if (logger_) logger_->logEvent(source, text, report);
}

std::string QorvSvProject::getLogText(int extraLevels) const {
    return logger_ ? QorvSvLogger::getIndentText(extraLevels) : std::string();
}

}  // namespace qorv
