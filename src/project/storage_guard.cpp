/*
 * Turns exceptions of the storage layer into statuses and keeps what they said until a caller
 * collects it. Two stores shared by the whole program hold this: the first failure with its kind,
 * and the list of refused records that a listing skipped. The reporting functions fill them, and
 * the take functions hand them over and empty them. The questions about the kind must therefore be
 * asked before `takeStorageFailure`, which resets it.
 */
#include "project/storage_guard.h"

#include <utility>

#include <fmt/format.h>

#include "app/services.h"
#include "project/project.h"
#include "project/project_collection.h"
#include "settings/logger.h"
#include "settings/project_settings.h"
#include "storage/record_reading.h"
#include "texts/status.h"

namespace qorv {
namespace {

enum class FailureKind { Other, Disk, StoredValue, RefusedWrite };

std::vector<std::string> leftOut;

std::string firstFailure;
FailureKind firstFailureKind = FailureKind::Other;

// Goes by the dynamic type first; an SQLite exception counts as `Disk` only with the codes for a
// full or failed disk, and with any other code as `Other`.
FailureKind kindOf(const QorvMgdException& failure) {
    if (dynamic_cast<const QorvMgdStoredValueRefused*>(&failure)) return FailureKind::StoredValue;
    if (dynamic_cast<const QorvMgdMeasureOverflow*>(&failure)) return FailureKind::RefusedWrite;
    const auto* engine = dynamic_cast<const QorvMgdSQLiteException*>(&failure);
    const bool ofTheDisk =
        engine && (engine->getCode() == SqlError::DiskFull || engine->getCode() == SqlError::DiskFailed);
    return ofTheDisk ? FailureKind::Disk : FailureKind::Other;
}

/// The message of `failure`; a refused length in the unit of the current project.
std::string messageOf(const QorvMgdException& failure) {
    const auto* refused = dynamic_cast<const QorvMgdMeasureOverflow*>(&failure);
    QorvSvProject* project = QorvSvProjectCol::getCurrentProject();
    const QorvSvProjectSettings* settings = project ? project->getSettings() : nullptr;
    // With no project or settings there is no unit to convert to, so the exception's own text
    // serves.
    if (!refused || !settings) return failure.what();
    const QorvSvDistanceUnit unit = settings->getDistanceUnit();
    const std::string_view name = unit == QorvSvDistanceUnit::Foot           ? "ft"
                                  : unit == QorvSvDistanceUnit::UsSurveyFoot ? "US ft"
                                                                             : "metres";
    // The first member is the length of one unit in metres, the second its name; a unit that is
    // neither kind of foot is named metres.
    return describeWriteRefusal(refused->refusal(), {QorvSvProjectSettings::distanceUnitToMeters(1, unit), name});
}

void keepFailure(const QorvMgdException& failure) {
    // A non-empty text marks the place as taken: of failures A and then B, A's message and kind
    // stay until they are taken.
    if (!firstFailure.empty()) return;
    firstFailure = messageOf(failure);
    firstFailureKind = kindOf(failure);
}

}  // namespace

QorvSvStatus reportStorageFailure(const QorvMgdException& failure) {
    keepFailure(failure);
    // The log gets the exception's own text, while the kept message may give a length in the
    // project's unit.
    if (QorvSvProject* project = QorvSvProjectCol::getCurrentProject())
        project->logMessage(LogSource::Database,
                            fmt::format("\n\tSource:  \t{}\n\tMessage: \t{}\n\n", failure.getSource(), failure.what()));
    return QorvSvStatus::DatabaseError;
}

QorvSvStatus reportRefusedFileWrite(const QorvMgdMeasureOverflow& refusal, QorvSvStatus status) {
    keepFailure(refusal);
    return status;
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

bool isStorageFailureOfARefusedWrite() {
    return firstFailureKind == FailureKind::RefusedWrite;
}

std::string failedStatusMessage(QorvSvStatus status) {
    // Both conditions count: a refused file write answered with another status keeps that status's
    // own message.
    if (status == QorvSvStatus::DatabaseError && isStorageFailureOfARefusedWrite())
        return loadText(Text::StatusValueRefused);
    return QorvSv::getStatusMessage(status);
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
