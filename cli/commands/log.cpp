#include "base/xsl_transform.h"
#include "cli/commands/commands.h"
#include "cli/hints.h"
#include "cli/session.h"
#include "cli/user_files.h"
#include "project/project.h"
#include "project/project_files.h"
#include "settings/log_commits.h"
#include "settings/logger.h"
#include "settings/project_settings.h"
#include "settings/user_settings.h"

namespace qorv::cli {
namespace {

/// Why there is no style sheet to make the report with.
std::string missingStyleSheet(const QorvSvUserSettings& user) {
    const Path file = user.getLoggingXslFilePath();
    if (const std::string problem = userFileProblem(file); !problem.empty()) return problem + "; move it away";
    if (user.getLoggingXslPath().empty())
        return "LoggingXslPath names no folder to look for a style sheet in; name one with " +
               commandToType("settings --user set LoggingXslPath FOLDER");
    return fmt::format("there is no style sheet for it in {}; put one there, or name another folder with {}",
                       user.getLoggingXslPath(), commandToType("settings --user set LoggingXslPath FOLDER"));
}

/// Why the style sheet made no page, in one cause; empty where the page could not be written, which the disk tells.
std::string transformFailure(const XslOutcome& outcome, const Path& styleSheet, const Path& log) {
    const std::string sheet = styleSheet.string();
    const std::string detail = quoteForMessage(outcome.detail, outcome.detail.size());
    const std::string said = detail.empty() ? "" : ": " + detail;
    switch (outcome.failure) {
    case XslFailure::StyleSheetNotRead:
        if (const auto failure = readFailureOf(styleSheet)) return readFailureClause(*failure);
        return fmt::format("cannot read the style sheet {}", sheet);
    case XslFailure::NoStyleSheet: return fmt::format("the style sheet {} is no XSLT style sheet{}", sheet, said);
    case XslFailure::DocumentNotRead:
        return fmt::format("the change log {} could not be read as XML{}", log.string(), said);
    case XslFailure::AccessRefused:
        return fmt::format(
            "the style sheet {} tried to {}, and a style sheet may read nothing but the change log, and "
            "write nothing but the page",
            sheet, detail);
    case XslFailure::StyleSheetStopped: return fmt::format("the style sheet {} stopped the report{}", sheet, said);
    case XslFailure::EmptyPage: return fmt::format("the style sheet {} made an empty page", sheet);
    case XslFailure::PageNotWritten:
    case XslFailure::None: break;
    }
    return {};
}

void makeReport(Session& session, const Arguments&) {
    const QorvSvUserSettings& user = userSettings();
    QorvSvProject& project = session.project();
    if (!project.getSettings()->getLoggingEnabled())
        session.console().warn("log", "changes are not being logged; " +
                                          commandToType("settings set LoggingEnabled true") + " starts that");
    // Of another run's log, only what its database has committed is kept. A script that has written reports on its own
    // earlier lines, which are kept with it. What lies beyond is that of a run at work only while one holds the
    // project.
    const auto kept = project.isWritable() ? std::nullopt
                                           : ChangeLogCommits::keptLength(
                                                 project, project.getFolder() / changeLogFileName(project.getName()));
    const bool anotherRunAtWork = !project.isWritable() && isLockedByOther(project.getFolder());
    static_cast<void>(takeWriteFailure());
    XslOutcome transform;
    const QorvSvStatus status =
        QorvSvLogger::showLogReport(project.getFolder(), project.getName(), kept, anotherRunAtWork, &transform);
    const std::optional<std::error_code> writeError = takeWriteFailure();
    // The module words these two as it does two statuses of an import, which would only puzzle here.
    if (status == QorvSvStatus::LogFileNotFound)
        throw Failure("cannot make the change report: {} has no change log yet", project.getFolder().string());
    if (status == QorvSvStatus::StyleSheetNotFound)
        throw Failure("cannot make the change report: {}", missingStyleSheet(user));
    const Path report = QorvSvLogger::getLogReportPath(project.getFolder(), project.getName());
    if (failed(status)) {
        // The report and its scratch files are written beside the log.
        if (isReadOnly(report)) throw Failure("cannot make the change report: {} is read-only", report.string());
        requireWritableFolder(report);
        const Path log = project.getFolder() / changeLogFileName(project.getName());
        if (const auto failure = readFailureOf(log))
            throw Failure("cannot make the change report: {}", readFailureClause(*failure));
        if (const std::string cause = transformFailure(transform, user.getLoggingXslFilePath(), log); !cause.empty())
            throw Failure("cannot make the change report: {}", cause);
        // Where the disk failed a write, of the page or of a scratch copy beside it, that is the whole reason.
        if (writeError)
            throw Failure("cannot make the change report {}: {}", report.string(), describeWriteError(*writeError));
    }
    check(status, "make the change report");
    session.console().print("{}", report.string());
}

}  // namespace

void addLogCommands(Command& root) {
    root.command("log", "The record of who changed what", "log report")
        .command("report", "Make the change report, an HTML page, and print its path", "log report")
        .run(makeReport);
}

}  // namespace qorv::cli
