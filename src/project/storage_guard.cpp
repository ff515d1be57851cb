#include "project/storage_guard.h"

#include <utility>

#include <fmt/format.h>

#include "project/project.h"
#include "project/project_collection.h"

namespace qorv {
namespace {

std::string firstFailure;

}  // namespace

QorvSvStatus reportStorageFailure(const QorvMgdException& failure) {
    if (firstFailure.empty()) firstFailure = failure.what();
    // TODO(#4): log the source and the message in the current project.
    return QorvSvStatus::DatabaseError;
}

std::string takeStorageFailure() {
    return std::exchange(firstFailure, {});
}

}  // namespace qorv
