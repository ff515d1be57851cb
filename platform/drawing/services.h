#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "drawing/runtime_class.h"

namespace qorv {

/// What one module offers the others through the service dictionary, where it goes by the name of its class.
class Service : public WithRuntimeClass<Service, RuntimeObject> {
public:
    static constexpr ClassInfo kClassInfo{.name = "Service"};

    void addDependency(std::string_view application) { dependents_.emplace(application); }
    void removeDependency(std::string_view application) { dependents_.erase(std::string(application)); }

private:
    /// The applications that cannot run without it.
    std::set<std::string, std::less<>> dependents_;
};

/// The caller keeps ownership. A service of the same class is replaced.
void registerService(Service& service);
void unregisterService(const Service& service);
Service* findService(std::string_view className);

/// Null when it is not registered.
template <typename T>
T* findService() {
    return T::cast(findService(T::desc().name()));
}

/// A service that is in the dictionary for as long as it lives.
template <typename T>
class RegisteredService : public T {
public:
    RegisteredService() { registerService(*this); }
    ~RegisteredService() override { unregisterService(*this); }
};

}  // namespace qorv
