/*
 * Translates host messages into the module's virtual steps, with started_ deciding which may run.
 * Stopping calls unloadApp before it removes the service dependencies.
 */
#include "engineering/application.h"

#include <utility>

namespace qorv {

QorvAppZbm::QorvAppZbm(std::string resourceModuleName, std::string applicationName)
    : resourceModuleName_(std::move(resourceModuleName)), applicationName_(std::move(applicationName)) {}

AppStatus QorvAppZbm::dispatch(HostMessage message, ApplicationId id) {
    switch (message) {
    case HostMessage::InitApp: return started_ ? AppStatus::Ok : start(id);
    case HostMessage::UnloadApp: return started_ ? stop() : AppStatus::Ok;
    case HostMessage::LoadDrawing: return started_ ? initDatabase() : AppStatus::NotAttached;
    }
    return AppStatus::Ok;
}

AppStatus QorvAppZbm::start(ApplicationId id) {
    applicationId_ = id;
    // A failure here leaves started_ false, so a later InitApp tries again.
    if (const AppStatus status = addServiceDependencies(); status != AppStatus::Ok) return status;
    // Set before initApp, so a module whose initApp fails still goes through stop on unloading.
    started_ = true;
    const AppStatus status = initApp();
    registerDisplayRepresentations();
    return status;
}

AppStatus QorvAppZbm::stop() {
    started_ = false;
    const AppStatus unloaded = unloadApp();
    const AppStatus released = removeServiceDependencies();
    // Both steps have run by now; the earlier failure is the one reported.
    return unloaded != AppStatus::Ok ? unloaded : released;
}

}  // namespace qorv
