#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

#include "base/scope.h"

namespace qorv {

class QorvRefreshCallbackOriginator;

/// The number of a refresh event. Each kind of originator names its own numbers in an enumeration.
class RefreshEvent {
public:
    template <typename Enum>
    requires std::is_enum_v<Enum>
    constexpr RefreshEvent(Enum event) : number_(static_cast<int>(event)) {}

    constexpr int number() const { return number_; }
    friend constexpr bool operator==(RefreshEvent, RefreshEvent) = default;

private:
    int number_;
};

/// A listener. It leaves its originators when it is destroyed; a copy listens to nothing.
class QorvRefreshCallback {
public:
    virtual ~QorvRefreshCallback();

    virtual void onRefresh(QorvRefreshCallbackOriginator& originator, RefreshEvent event) = 0;

protected:
    QorvRefreshCallback() = default;
    QorvRefreshCallback(const QorvRefreshCallback&) {}
    QorvRefreshCallback& operator=(const QorvRefreshCallback&) { return *this; }

private:
    friend class QorvRefreshCallbackOriginator;
    std::vector<QorvRefreshCallbackOriginator*> originators_;
};

/// Announces numbered events to its listeners, at once and in the order in which they attached. A listener may attach,
/// detach, fire again or destroy either side while it is being called. A copy has no listeners.
class QorvRefreshCallbackOriginator {
public:
    QorvRefreshCallbackOriginator() = default;
    QorvRefreshCallbackOriginator(const QorvRefreshCallbackOriginator&) {}
    QorvRefreshCallbackOriginator& operator=(const QorvRefreshCallbackOriginator&) { return *this; }
    virtual ~QorvRefreshCallbackOriginator();

    /// Attaching twice is the same as attaching once.
    void attach(QorvRefreshCallback& callback);
    void detach(QorvRefreshCallback& callback);
    void detachAll();

    virtual void fire(RefreshEvent event);

private:
    struct Firing;

    std::vector<QorvRefreshCallback*> callbacks_;
    Firing* firing_ = nullptr;
};

}  // namespace qorv
