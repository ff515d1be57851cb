#pragma once

#include "linework/sdb_engine.h"

namespace qorv {

class QorvSvLwChain;

/// Fits the curves and elevations of an existing figure again, as linework would have fitted them. It runs no points.
class QorvSvLwChainEngine : private QorvSvLwSdbLineworkEngine {
public:
    explicit QorvSvLwChainEngine(QorvSvProject* project);

    using QorvSvLwSdbLineworkEngine::setEventMonitor;

    /// Takes back the chain's finishing and does it anew. Problems go to `monitor`, or else to the engine's own.
    // TODO(#9): unless told to skip it, first sync the chain with the project's points (QorvSvLwChain::syncWithPoints).
    void runChain(QorvSvLwChain& chain, QorvSvLwEventMonitor* monitor = nullptr);

    // TODO(#9): processFigure, which runs the chain of a figure and rebuilds the figure from it.
};

}  // namespace qorv
