#pragma once

#include <algorithm>
#include <vector>

namespace qorv {

/// Reactors that may come and go, or destroy themselves, while they are being notified.
template <class Reactor>
class ReactorList {
public:
    void add(Reactor& reactor) {
        if (!contains(&reactor)) reactors_.push_back(&reactor);
    }
    void remove(Reactor& reactor) { std::erase(reactors_, &reactor); }
    void clear() { reactors_.clear(); }

    template <class Notify>
    void notify(Notify notifyOne) const {
        for (Reactor* reactor : std::vector(reactors_)) {
            if (contains(reactor)) notifyOne(*reactor);
        }
    }

private:
    bool contains(const Reactor* reactor) const { return std::ranges::find(reactors_, reactor) != reactors_.end(); }

    std::vector<Reactor*> reactors_;
};

}  // namespace qorv
