#include "cli/commands/commands.h"
#include "cli/session.h"
#include "project/project.h"
#include "settings/logger.h"
#include "settings/project_settings.h"

namespace qorv::cli {
namespace {

void makeReport(Session& session, const Arguments&) {
    QorvSvProject& project = session.project();
    if (!project.getSettings()->getLoggingEnabled())
        session.console().warn("log",
                               "changes are not being logged; 'velmora settings set LoggingEnabled true' starts that");
    check(QorvSvLogger::showLogReport(project.getFolder(), project.getName()), "make the change report");
    session.console().print("{}", QorvSvLogger::getLogReportPath(project.getFolder(), project.getName()).string());
}

}  // namespace

void addLogCommands(Command& root) {
    root.command("log", "The record of who changed what", "log report")
        .command("report", "Make the change report, an HTML page, and print its path", "log report")
        .run(makeReport);
}

}  // namespace qorv::cli
