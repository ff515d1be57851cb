/*
 * Turns a figure into a chain, moves it onto the current survey points, fits its curves and
 * elevations again and writes the result back. `processFigure` does the whole round, while
 * `runChain` works on a chain that the caller keeps.
 */
#include "linework/chain_engine.h"

#include "figures/figure.h"
#include "figures/survey_points.h"
#include "linework/chain.h"
#include "linework/finishing.h"

namespace qorv {

QorvSvLwChainEngine::QorvSvLwChainEngine(QorvSvProject* project) : QorvSvLwSdbLineworkEngine(project) {
    static_cast<void>(initialize());  // fails only the second time
}

LwStatus QorvSvLwChainEngine::processFigure(QorvSvFigure& figure, QorvSvLwEventMonitor* monitor) {
    QorvSvLwChain chain(&figure);
    // A failed run returns before the figure is touched.
    if (const LwStatus status = runChain(chain, LwPointSync::Sync, monitor); status != LwStatus::Ok) return status;
    return succeeded(figure.setFromChain(chain)) ? LwStatus::Ok : LwStatus::InvalidCommand;
}

LwStatus QorvSvLwChainEngine::runChain(QorvSvLwChain& chain, LwPointSync sync, QorvSvLwEventMonitor* monitor) {
    if (sync == LwPointSync::Sync) {
        if (const LwStatus status = syncWithPoints(chain); status != LwStatus::Ok) return status;
    }
    const QorvSvLwEventMonitorScopeSourceVector monitored(monitor ? monitor : eventMonitor(), {commandInterpreter()});
    // The old fit has to go first, or the new one would start from vertices already moved to
    // tangent points. Elevations come last, over the vertices as the fit leaves them.
    chain.resetFinishing();
    buildSegmentGeometry(chain, lineworkCurveFitMethod(), *commandInterpreter());
    computeElevations(chain);
    chain.setModified(false);
    return LwStatus::Ok;
}

LwStatus QorvSvLwChainEngine::syncWithPoints(QorvSvLwChain& chain, bool* changed) const {
    const SurveyPoints points(project());
    const bool moved = project() && chain.syncWithPoints([&](PointNumber number) { return points.position(number); });
    if (changed) *changed = moved;
    return project() ? LwStatus::Ok : LwStatus::Failed;
}

}  // namespace qorv
