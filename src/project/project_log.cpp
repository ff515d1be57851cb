#include "project/project.h"

// The project's settings and its change log.

namespace qorv {

// TODO(#4): getSettings, isLogging, logMessage, getLogText; the bodies of the three below.

void QorvSvProject::applyDefaultSettings() {}

void QorvSvProject::startLog() {}

void QorvSvProject::endLog() {
    logger_.reset();
}

}  // namespace qorv
