#include "cli/host.h"

#include "app/module_entry.h"
#include "base/embedded.h"
#include "base/messages.h"
#include "cli/catalogs.h"
#include "cli/failure.h"
#include "drawing/database.h"
#include "project/project.h"
#include "settings/user_settings.h"
#include "surveytree/definitions_text.h"

namespace qorv::cli {
namespace {

constexpr ApplicationId kSurveyModule = 1;

/// Told by the project when it cannot open, in place of a bare status.
Host::SideDatabaseProblem sideDatabaseProblem;

/// A failure is left for whatever needs the file to tell of. A link of the user's that leads nowhere stays, and is
/// named when the file is read.
void createContentFile(std::string_view name) {
    const Path file = QorvSvUserSettings::getSurveyContentFolder() / name;
    if (isVacant(file)) static_cast<void>(replaceFile(file, embeddedFile(name)));
}

/// Why the side database did not load. It is kept in the drawing format, but to the user it is no drawing.
std::string sideDatabaseProblemOf(DrawingStatus status, const Path& file) {
    // Said as a drawing of the same size would be: "too large to hold in memory".
    if (status == DrawingStatus::CannotRead)
        if (const std::optional<ReadFailure> failure = takeReadFailure()) return readFailureReason(*failure);
    if (status != DrawingStatus::NotADrawing) return std::string(describe(status));
    std::error_code error;
    if (std::filesystem::file_size(file, error) == 0 && !error) return "it is empty";
    return "it is not a file of extended properties";
}

void setDrawingHooks() {
    QorvSvProject::setCreateSdxDatabaseHook([] { return std::make_unique<Database>(); });
    QorvSvProject::setReadSdxDatabaseHook([](const Path& file, bool& readOnly) {
        readOnly = readOnly || isReadOnly(file);
        std::unique_ptr<Database> database;
        const DrawingStatus status = Database::load(file, database);
        std::optional<ReadFailure> unread = status == DrawingStatus::CannotRead ? peekReadFailure() : std::nullopt;
        sideDatabaseProblem = {status == DrawingStatus::Ok ? std::string() : sideDatabaseProblemOf(status, file),
                               std::move(unread)};
        return database;
    });
    QorvSvProject::setSaveSdxDatabaseHook(
        [](Database& database, const Path& file) { return database.save(file) == DrawingStatus::Ok; });
    QorvSvProject::setCollectObjectsHook(&Database::objectsOfClass);
}

}  // namespace

Host::SideDatabaseProblem Host::takeSideDatabaseProblem() {
    return std::exchange(sideDatabaseProblem, {});
}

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
    setDrawingHooks();
    // First use fills the user's folder; a profile that is there and cannot be read is no first use.
    if (!QorvSvUserSettings::getCurrent()->isLoaded()) return;
    createContentFile("Sample Change Report.xsl");
    createContentFile(kDefinitionsHeaderFile);
    createDefaultCatalogs();
}

void Host::makeWorkingDrawing(Database& drawing) {
    setWorkingDatabase(&drawing);
    if (oxrxEntryPoint(HostMessage::LoadDrawing, kSurveyModule) != AppStatus::Ok)
        throw Failure("the survey module cannot work with the drawing");
}

Host::~Host() {
    static_cast<void>(oxrxEntryPoint(HostMessage::UnloadApp, kSurveyModule));
    DllMain(AttachReason::ProcessDetach);
}

}  // namespace qorv::cli
