#include "linework/chain_engine.h"

#include "linework/chain.h"
#include "linework/finishing.h"

namespace qorv {

QorvSvLwChainEngine::QorvSvLwChainEngine(QorvSvProject* project) : QorvSvLwSdbLineworkEngine(project) {
    static_cast<void>(initialize());  // fails only the second time
}

void QorvSvLwChainEngine::runChain(QorvSvLwChain& chain, QorvSvLwEventMonitor* monitor) {
    const QorvSvLwEventMonitorScopeSourceVector monitored(monitor ? monitor : eventMonitor(), {commandInterpreter()});
    chain.resetFinishing();
    buildSegmentGeometry(chain, lineworkCurveFitMethod(), *commandInterpreter());
    computeElevations(chain);
    chain.setModified(false);
}

}  // namespace qorv
