#include "base/refresh.h"

#include <algorithm>

namespace qorv {

/// One call of `fire` under way: the listeners it has still to call. Nested calls form a chain.
struct QorvRefreshCallbackOriginator::Firing {
    std::size_t next;
    std::size_t end;
    Firing* outer;
    bool originatorAlive = true;
};

QorvRefreshCallback::~QorvRefreshCallback() {
    while (!originators_.empty()) originators_.back()->detach(*this);
}

QorvRefreshCallbackOriginator::~QorvRefreshCallbackOriginator() {
    detachAll();
    for (Firing* firing = firing_; firing; firing = firing->outer) firing->originatorAlive = false;
}

void QorvRefreshCallbackOriginator::attach(QorvRefreshCallback& callback) {
    // Either side may have very many partners, so search the shorter list.
    const auto& originators = callback.originators_;
    const bool attached = callbacks_.size() < originators.size() ? std::ranges::count(callbacks_, &callback) > 0
                                                                 : std::ranges::count(originators, this) > 0;
    if (attached) return;
    callbacks_.push_back(&callback);
    callback.originators_.push_back(this);
}

void QorvRefreshCallbackOriginator::detach(QorvRefreshCallback& callback) {
    const auto found = std::find(callbacks_.rbegin(), callbacks_.rend(), &callback);
    if (found == callbacks_.rend()) return;

    const auto index = static_cast<std::size_t>(callbacks_.rend() - found - 1);
    callbacks_.erase(std::next(found).base());
    auto& originators = callback.originators_;
    originators.erase(std::next(std::find(originators.rbegin(), originators.rend(), this)).base());

    for (Firing* firing = firing_; firing; firing = firing->outer) {
        if (index < firing->next) --firing->next;
        if (index < firing->end) --firing->end;
    }
}

void QorvRefreshCallbackOriginator::detachAll() {
    while (!callbacks_.empty()) detach(*callbacks_.back());
}

void QorvRefreshCallbackOriginator::fire(RefreshEvent event) {
    if (callbacks_.empty()) return;

    Firing firing{0, callbacks_.size(), firing_};
    firing_ = &firing;
    const ScopeExit unlink([&] {
        if (firing.originatorAlive) firing_ = firing.outer;
    });
    while (firing.next < firing.end) callbacks_[firing.next++]->onRefresh(*this, event);
}

}  // namespace qorv
