#pragma once

#include <cstdint>

#include "linework/events.h"
#include "linework/feature.h"

namespace qorv {

/// Raises the problems that one finishing step meets in one feature.
struct LwProblemReporter {
    const QorvSvLwEventSource& events;
    const QorvSvLwFeature& feature;
    LwFinishingStep step;

    /// Does nothing for `Ok`.
    void operator()(LwStatus status, std::uint32_t pointNumber, Point3d position,
                    const QorvSvLwCommand& command = {}) const {
        if (status == LwStatus::Ok) return;
        events.raiseEvent(
            QorvSvLwCommandInterpreterEvent(feature.name(), step, status, pointNumber, position, command));
    }

    void operator()(LwStatus status, const QorvSvLwVertex& vertex) const {
        (*this)(status, vertex.pointNumber(), vertex.position());
    }
};

}  // namespace qorv
