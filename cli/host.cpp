#include "cli/host.h"

#include "app/module_entry.h"
#include "cli/catalogs.h"
#include "cli/failure.h"

namespace qorv::cli {
namespace {

constexpr ApplicationId kSurveyModule = 1;

}  // namespace

Host::Host() {
    DllMain(AttachReason::ProcessAttach);
    if (oxrxGetApiVersion(0) != kApiVersion || oxrxEntryPoint(HostMessage::InitApp, kSurveyModule) != AppStatus::Ok) {
        DllMain(AttachReason::ProcessDetach);
        throw Failure("the survey module does not belong to this program; install both again");
    }
    createDefaultCatalogs();
}

Host::~Host() {
    static_cast<void>(oxrxEntryPoint(HostMessage::UnloadApp, kSurveyModule));
    DllMain(AttachReason::ProcessDetach);
}

}  // namespace qorv::cli
