#pragma once

#include <vector>

#include "base/refresh.h"

namespace qorv::test {

/// Notes the numbers of the events that an originator fires.
struct EventRecorder : QorvRefreshCallback {
    explicit EventRecorder(QorvRefreshCallbackOriginator& originator) { originator.attach(*this); }

    void onRefresh(QorvRefreshCallbackOriginator&, RefreshEvent event) override { events.push_back(event.number()); }

    std::vector<int> events;
};

}  // namespace qorv::test
