#pragma once

#include "linework/sdb_engine.h"

namespace qorv {

class QorvSvFigure;
class QorvSvLwChain;

/// Whether a chain first follows the survey points that have moved.
enum class LwPointSync { Sync, Skip };

/// Fits the curves and elevations of an existing figure again, as linework would have fitted them. It runs no points.
/// Problems go to the monitor of the call, or else to the engine's own.
class QorvSvLwChainEngine : private QorvSvLwSdbLineworkEngine {
public:
    explicit QorvSvLwChainEngine(QorvSvProject* project);

    using QorvSvLwSdbLineworkEngine::setEventMonitor;

    /// Runs the figure's chain, rebuilds the figure from it and saves it; `InvalidCommand` when that cannot be done.
    LwStatus processFigure(QorvSvFigure& figure, QorvSvLwEventMonitor* monitor = nullptr);
    /// Takes back the chain's finishing and does it anew.
    LwStatus runChain(QorvSvLwChain& chain, LwPointSync sync, QorvSvLwEventMonitor* monitor = nullptr);
    /// Moves the vertices onto the project's points. `Failed` without a project.
    LwStatus syncWithPoints(QorvSvLwChain& chain, bool* changed = nullptr) const;
};

}  // namespace qorv
