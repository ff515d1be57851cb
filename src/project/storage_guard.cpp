#include "project/storage_guard.h"

#include <utility>

#include <fmt/format.h>

#include "project/project.h"
#include "project/project_collection.h"
#include "settings/logger.h"

namespace qorv {
namespace {

std::string firstFailure;
bool firstFailureIsOfTheDisk = false;

bool isOfTheDisk(const QorvMgdException& failure) {
    const auto* engine = dynamic_cast<const QorvMgdSQLiteException*>(&failure);
    return engine && (engine->getCode() == SqlError::DiskFull || engine->getCode() == SqlError::DiskFailed);
}

}  // namespace

QorvSvStatus reportStorageFailure(const QorvMgdException& failure) {
    if (firstFailure.empty()) {
        firstFailure = failure.what();
        firstFailureIsOfTheDisk = isOfTheDisk(failure);
    }
    if (QorvSvProject* project = QorvSvProjectCol::getCurrentProject())
        project->logMessage(LogSource::Database,
                            fmt::format("\n\tSource:  \t{}\n\tMessage: \t{}\n\n", failure.getSource(), failure.what()));
    return QorvSvStatus::DatabaseError;
}

std::string takeStorageFailure() {
    firstFailureIsOfTheDisk = false;
    return std::exchange(firstFailure, {});
}

bool isStorageFailureOfTheDisk() {
    return firstFailureIsOfTheDisk;
}

}  // namespace qorv
