#include "project/record_log.h"

#include "project/project.h"

namespace qorv {

RecordChangeLog::RecordChangeLog(const QorvSvDataObject& record, const QorvSvLoggerFieldFormatter* formatter)
    : record_(record), formatter_(formatter) {
    if (const QorvSvProject* project = record.getOwner(); project && project->isLogging())
        before_ = project->readFields(record.table(), record.getId());
}

void RecordChangeLog::writeMessage(LogSource source, std::string_view message) const {
    QorvSvProject& project = *record_.getOwner();
    const SqlFields after = project.readFields(record_.table(), record_.getId());
    if (after.empty()) return;

    const std::string indent = project.getLogText(1);
    if (before_->empty())
        return project.logMessage(source, message,
                                  QorvSvLoggerFieldPairCollection(formatter_, after).writeFieldReport(indent));
    const FieldReport changes =
        QorvSvLoggerFieldPairCollection(formatter_, *before_).writeChangeReportAgainst(after, indent);
    if (!changes.empty()) project.logMessage(source, message, changes);
}

}  // namespace qorv
