#pragma once

#include "base/refresh.h"
#include "base/scope.h"

namespace qorv {
class QorvSvProject;
}

namespace qorv::cli {

class Session;

/// Hears of every network update of the projects that it watches, whichever command ran it. An update moves the
/// drawing's markers of the points that it moved only where the project's AutoPointSynch asks for it or the user asked
/// for the update itself; otherwise they stay where the points were.
class NetworkUpdateWatch : QorvRefreshCallback, Pinned {
public:
    void watch(QorvSvProject& project);
    /// Whether an update has finished since the last call.
    bool takeUpdated() { return std::exchange(updated_, false); }

private:
    void onRefresh(QorvRefreshCallbackOriginator& originator, RefreshEvent event) override;

    bool updated_ = false;
};

/// Says which points the drawing shows where they lay before a network update moved them, and how to move them; says
/// nothing when the drawing is in step or there is none.
void tellOfPointsLeftBehind(Session& session);

}  // namespace qorv::cli
