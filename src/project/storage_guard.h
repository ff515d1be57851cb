#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "app/status.h"
#include "storage/error.h"

namespace qorv {

/// Writes the failure to the current project's change log and keeps its message for `takeStorageFailure`.
QorvSvStatus reportStorageFailure(const QorvMgdException& failure);

/// Keeps `refusal`, of a value that a write of one of the user's files (the profile, a catalogue) would have given a
/// field beyond what it keeps, for `takeStorageFailure` as a refused write, and answers `status`. Nothing goes to a
/// project's change log, which tells what befell the project's database.
QorvSvStatus reportRefusedFileWrite(const QorvMgdMeasureOverflow& refusal, QorvSvStatus status);

/// The message of the first failure reported since the last call, empty when there was none. It lets the host say why
/// an operation answered `DatabaseError`, and notice failures that an operation without a status passed over.
std::string takeStorageFailure();
/// Whether the failure that `takeStorageFailure` would give is the disk's, full or failing: a cause that says more
/// than what the operation could then not do.
bool isStorageFailureOfTheDisk();
/// Whether that failure is a stored value that its reader refuses (`QorvMgdStoredValueRefused`): the row was found and
/// nothing failed, and the failure names the value in place of the status of the operation that met it.
bool isStorageFailureOfAStoredValue();
/// Whether that failure is a value that a write would have stored outside its column's domain
/// (`QorvMgdMeasureOverflow`): nothing failed, and the failure names the value, its row and the domain, a length in the
/// unit of the project.
bool isStorageFailureOfARefusedWrite();

/// The message of `status`, which an operation that failed tells on the command line: where the failure behind it is a
/// value that a write refused, a sentence that says so in place of a failed database.
std::string failedStatusMessage(QorvSvStatus status);

/// What the reader of a record does with a stored value that it refuses: reports it as `reportStorageFailure` does, or,
/// where records are read to be listed (`RecordReading::Listing`), keeps the refusal for `takeLeftOutRecords` in place
/// of a failure, and the read fails as for a record that is not there, so that the listing goes on with the others.
QorvSvStatus reportUnreadableRecord(const QorvMgdStoredValueRefused& refusal);

/// Whether records are read to be listed: then a record that was not read is left out of the listing.
bool leavesOutUnreadableRecords();

/// The refusals of the records left out since the last call, in the order they were met.
std::vector<std::string> takeLeftOutRecords();

/// Runs `work`, and answers a failure of the storage layer with `DatabaseError`. `work` returns a status, a
/// `StatusOr`, or nothing, which counts as `Ok`.
template <class Work>
auto guardStorage(Work&& work) {
    using Outcome = std::invoke_result_t<Work>;
    try {
        if constexpr (std::is_void_v<Outcome>) {
            work();
            return QorvSvStatus::Ok;
        } else {
            return work();
        }
    } catch (const QorvMgdException& failure) {
        return std::conditional_t<std::is_void_v<Outcome>, QorvSvStatus, Outcome>(reportStorageFailure(failure));
    }
}

/// As `guardStorage`, for the reading of a record: a stored value that its reader refuses goes to
/// `reportUnreadableRecord`, so that a listing may leave the record out.
template <class Work>
QorvSvStatus guardRecordRead(Work&& work) {
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Work>>) {
            work();
            return QorvSvStatus::Ok;
        } else {
            return work();
        }
    } catch (const QorvMgdStoredValueRefused& refusal) {
        return reportUnreadableRecord(refusal);
    } catch (const QorvMgdException& failure) {
        return reportStorageFailure(failure);
    }
}

}  // namespace qorv
