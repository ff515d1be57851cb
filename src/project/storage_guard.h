#pragma once

#include <string>
#include <type_traits>

#include "app/status.h"
#include "storage/error.h"

namespace qorv {

/// Writes the failure to the current project's change log and keeps its message for `takeStorageFailure`.
QorvSvStatus reportStorageFailure(const QorvMgdException& failure);

/// The message of the first failure reported since the last call, empty when there was none. It lets the host say why
/// an operation answered `DatabaseError`, and notice failures that an operation without a status passed over.
std::string takeStorageFailure();
/// Whether the failure that `takeStorageFailure` would give is the disk's, full or failing: a cause that says more
/// than what the operation could then not do.
bool isStorageFailureOfTheDisk();
/// Whether that failure is a stored value that its reader refuses (`QorvMgdStoredValueRefused`): the row was found and
/// nothing failed, and the failure names the value in place of the status of the operation that met it.
bool isStorageFailureOfAStoredValue();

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

}  // namespace qorv
