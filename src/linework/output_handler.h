#pragma once

#include <memory>

#include "linework/events.h"
#include "linework/feature.h"
#include "linework/status.h"

namespace qorv {

/// The last stage of a run: it is handed each finished feature. This base only announces the feature to its monitor.
class QorvSvLwOutputHandler : public QorvSvLwEventSource {
public:
    QorvSvLwOutputHandler() : QorvSvLwEventSource(LwEventSourceKind::OutputHandler) {}

    /// A handler may take the feature out of the slot; the engine deletes what it leaves there.
    virtual LwStatus accept(std::unique_ptr<QorvSvLwFeature>& feature) {
        if (!feature) return LwStatus::Failed;
        raiseEvent(QorvSvLwOutputHandlerEvent(*feature));
        return LwStatus::Ok;
    }
};

}  // namespace qorv
