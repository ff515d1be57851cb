#pragma once

#include "app/status.h"

namespace qorv {

/// Runs each step, up to the first that fails.
template <class... Steps>
QorvSvStatus inSequence(Steps&&... steps) {
    QorvSvStatus status = QorvSvStatus::Ok;
    static_cast<void>((succeeded(status = steps()) && ...));
    return status;
}

/// Runs `step` on each item, up to the first that fails.
QorvSvStatus forEachUntilFailure(const auto& items, auto step) {
    for (const auto& item : items) {
        if (const QorvSvStatus status = step(item); failed(status)) return status;
    }
    return QorvSvStatus::Ok;
}

}  // namespace qorv
