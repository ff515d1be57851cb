/*
 * Fires events at listeners that change the set of listeners, or destroy the originator, from
 * inside the callback. A listener that is gone must not be called, and one attached during an
 * event waits for the next.
 */
#include "base/refresh.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace qorv {
namespace {

enum class Event { Changed };

struct Listener : QorvRefreshCallback {
    void onRefresh(QorvRefreshCallbackOriginator&, RefreshEvent) override {
        ++calls;
        if (action) action();
    }

    int calls = 0;
    std::function<void()> action;
};

TEST(Refresh, ListenersMayComeAndGoDuringAnEvent) {
    QorvRefreshCallbackOriginator originator;
    Listener first, last, late;
    auto doomed = std::make_unique<Listener>();
    // The last listener is attached twice, yet is called once for an event.
    for (Listener* listener : {&first, doomed.get(), &last, &last}) originator.attach(*listener);
    first.action = [&] {
        originator.detach(first);
        // Destroyed while attached and before its turn, with no detach by the test.
        doomed.reset();
        originator.attach(late);
    };

    originator.fire(Event::Changed);
    EXPECT_EQ(last.calls, 1);
    EXPECT_EQ(late.calls, 0);
    originator.fire(Event::Changed);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(late.calls, 1);
}

TEST(Refresh, AListenerMayDestroyTheOriginator) {
    auto originator = std::make_unique<QorvRefreshCallbackOriginator>();
    Listener first, second;
    originator->attach(first);
    originator->attach(second);
    // The originator goes while its own fire is running, so fire may not touch it after this call.
    first.action = [&] { originator.reset(); };
    originator->fire(Event::Changed);
    EXPECT_EQ(second.calls, 0);
}

}  // namespace
}  // namespace qorv
