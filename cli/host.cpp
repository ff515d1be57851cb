#include "cli/host.h"

#include "app/module_entry.h"
#include "base/embedded.h"
#include "cli/catalogs.h"
#include "cli/failure.h"
#include "project/project.h"
#include "settings/user_settings.h"

namespace qorv::cli {
namespace {

constexpr ApplicationId kSurveyModule = 1;

/// A failure is left for the change report to tell of: nothing else needs the file.
void createDefaultStyleSheet() {
    constexpr std::string_view kName = "Sample Change Report.xsl";
    const Path file = QorvSvUserSettings::getSurveyContentFolder() / kName;
    if (!pathExists(file)) static_cast<void>(replaceFile(file, embeddedFile(kName)));
}

}  // namespace

Host::Host() {
    DllMain(AttachReason::ProcessAttach);
    if (oxrxGetApiVersion(0) != kApiVersion || oxrxEntryPoint(HostMessage::InitApp, kSurveyModule) != AppStatus::Ok) {
        DllMain(AttachReason::ProcessDetach);
        throw Failure("the survey module does not belong to this program; install both again");
    }
    QorvSvProject::setOpenPermissionHook([](std::int32_t& count) {
        count = 1;
        return 0;
    });
    createDefaultStyleSheet();
    createDefaultCatalogs();
}

Host::~Host() {
    static_cast<void>(oxrxEntryPoint(HostMessage::UnloadApp, kSurveyModule));
    DllMain(AttachReason::ProcessDetach);
}

}  // namespace qorv::cli
