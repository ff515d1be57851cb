/*
 * Holds the one application object and passes the host's messages to it. Attaching registers
 * classes, attributes and commands before the object is made; a second attach changes nothing
 * until a detach.
 */
#include "app/module_entry.h"

#include <bit>
#include <memory>
#include <optional>

#include "app/registrations.h"
#include "app/survey_app.h"
#include "drawing/runtime_class.h"

namespace qorv {
namespace {

std::unique_ptr<QorvSurveyApp> application;
std::optional<std::uint32_t> handshake;

}  // namespace

QorvSurveyApp* QorvSurveyApp::getInstance() {
    return application.get();
}

bool DllMain(AttachReason reason) {
    if (reason == AttachReason::ProcessDetach) {
        // The application goes while its classes are still registered. Clearing the handshake
        // makes the next attach start with `kApiVersion` again.
        application.reset();
        handshake.reset();
        for (const RuntimeClass* runtimeClass : surveyRuntimeClasses()) unregisterClass(*runtimeClass);
    } else if (!application) {
        for (const RuntimeClass* runtimeClass : surveyRuntimeClasses()) registerClass(*runtimeClass);
        registerSurveyAttributes();
        registerSurveyCommands();
        application = std::make_unique<QorvSurveyApp>();
    }
    return true;
}

AppStatus oxrxEntryPoint(HostMessage message, ApplicationId applicationId) {
    return application ? application->dispatch(message, applicationId) : AppStatus::NotAttached;
}

std::uint32_t oxrxGetApiVersion(std::uint32_t value) {
    if (!handshake) {
        handshake = 0;
        return kApiVersion;
    }
    // From state 0, value 3 gives 3; then value 1 gives 96 ^ 1, which is 97.
    handshake = value == 0 ? 0 : std::rotl(*handshake, 5) ^ value;
    return *handshake;
}

}  // namespace qorv
