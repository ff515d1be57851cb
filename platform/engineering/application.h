#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/scope.h"
#include "drawing/services.h"

namespace qorv {

/// What the host tells a module.
enum class HostMessage { InitApp = 1, UnloadApp = 2, LoadDrawing = 3 };

enum class [[nodiscard]] AppStatus{Ok = 0, NotAttached = 1, ServiceMissing = 335};

/// The number under which the host knows a loaded module.
using ApplicationId = std::uint32_t;

/// Base of the one application object of a module.
class QorvAppZbm : public WithRuntimeClass<QorvAppZbm, Service>, Pinned {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvAppZbm"};

    /// Turns a message of the host into calls of the operations below. Starting or unloading twice does nothing.
    AppStatus dispatch(HostMessage message, ApplicationId id);

    const std::string& applicationName() const { return applicationName_; }
    ApplicationId applicationId() const { return applicationId_; }

    virtual std::string getDisplayName() const = 0;
    virtual std::vector<std::string> getResourceModules() const { return {resourceModuleName_}; }

protected:
    QorvAppZbm(std::string resourceModuleName, std::string applicationName);

    virtual AppStatus addServiceDependencies() = 0;
    virtual AppStatus initApp() = 0;
    virtual void registerDisplayRepresentations() = 0;
    /// Called for each drawing, while it is the working database.
    virtual AppStatus initDatabase() = 0;
    virtual AppStatus unloadApp() = 0;
    virtual AppStatus removeServiceDependencies() = 0;

private:
    AppStatus start(ApplicationId id);
    AppStatus stop();

    std::string resourceModuleName_;
    std::string applicationName_;
    ApplicationId applicationId_ = 0;
    bool started_ = false;
};

/// Is told when the host's editor begins and ends an interactive sequence.
class QorvEdInputContextReactor {
public:
    virtual ~QorvEdInputContextReactor() = default;

    virtual void onSequenceBegin() = 0;
    virtual void onSequenceEnd() = 0;
};

}  // namespace qorv
