#pragma once

#include <utility>

#include "app/status.h"

namespace qorv {

/// A value with the status of the operation that made it. After a failure the value is empty, zero or null.
///
///     const auto [status, ids] = project.getNetworkIds();
template <class T>
struct [[nodiscard]] StatusOr {
    StatusOr(QorvSvStatus failure) : status(failure) {}
    StatusOr(T result) : value(std::move(result)) {}

    explicit operator bool() const { return succeeded(status); }

    QorvSvStatus status = QorvSvStatus::Ok;
    T value{};
};

}  // namespace qorv
