#include "project/storage_guard.h"

#include <utility>

#include <fmt/format.h>

#include "project/project.h"
#include "project/project_collection.h"
#include "settings/logger.h"

namespace qorv {
namespace {

std::string firstFailure;

}  // namespace

QorvSvStatus reportStorageFailure(const QorvMgdException& failure) {
    if (firstFailure.empty()) firstFailure = failure.what();
    if (QorvSvProject* project = QorvSvProjectCol::getCurrentProject())
        project->logMessage(LogSource::Database,
                            fmt::format("\n\tSource:  \t{}\n\tMessage: \t{}\n\n", failure.getSource(), failure.what()));
    return QorvSvStatus::DatabaseError;
}

std::string takeStorageFailure() {
    return std::exchange(firstFailure, {});
}

}  // namespace qorv
