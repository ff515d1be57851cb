#include "project/storage_guard.h"

#include <utility>

#include <fmt/format.h>

#include "project/project.h"
#include "project/project_collection.h"
#include "settings/logger.h"
#include "storage/record_reading.h"

namespace qorv {
namespace {

enum class FailureKind { Other, Disk, StoredValue };

std::vector<std::string> leftOut;

std::string firstFailure;
FailureKind firstFailureKind = FailureKind::Other;

FailureKind kindOf(const QorvMgdException& failure) {
    if (dynamic_cast<const QorvMgdStoredValueRefused*>(&failure)) return FailureKind::StoredValue;
    const auto* engine = dynamic_cast<const QorvMgdSQLiteException*>(&failure);
    const bool ofTheDisk =
        engine && (engine->getCode() == SqlError::DiskFull || engine->getCode() == SqlError::DiskFailed);
    return ofTheDisk ? FailureKind::Disk : FailureKind::Other;
}

}  // namespace

QorvSvStatus reportStorageFailure(const QorvMgdException& failure) {
    if (firstFailure.empty()) {
        firstFailure = failure.what();
        firstFailureKind = kindOf(failure);
    }
    if (QorvSvProject* project = QorvSvProjectCol::getCurrentProject())
        project->logMessage(LogSource::Database,
                            fmt::format("\n\tSource:  \t{}\n\tMessage: \t{}\n\n", failure.getSource(), failure.what()));
    return QorvSvStatus::DatabaseError;
}

std::string takeStorageFailure() {
    firstFailureKind = FailureKind::Other;
    return std::exchange(firstFailure, {});
}

bool isStorageFailureOfTheDisk() {
    return firstFailureKind == FailureKind::Disk;
}

bool isStorageFailureOfAStoredValue() {
    return firstFailureKind == FailureKind::StoredValue;
}

QorvSvStatus reportUnreadableRecord(const QorvMgdStoredValueRefused& refusal) {
    if (!leavesOutUnreadableRecords()) return reportStorageFailure(refusal);
    leftOut.emplace_back(refusal.what());
    return QorvSvStatus::DatabaseError;
}

bool leavesOutUnreadableRecords() {
    return recordReading() == RecordReading::Listing;
}

std::vector<std::string> takeLeftOutRecords() {
    return std::exchange(leftOut, {});
}

}  // namespace qorv
