/*
 * Imports the files listed in the settings, giving each its own import event and its own project
 * transaction. importPointFiles checks the project and the format and gathers the shared context
 * in an ImportRun; importAsEvent stores the event, opens its scope and has importPointFile run the
 * controller that suits the format. A failed status ends the whole call, whereas a file imported
 * in part is passed up as a plain false.
 */
#include "points/import/import_entry.h"

#include "app/survey_app.h"
#include "base/messages.h"
#include "coordsys/drawing_zone.h"
#include "drawing/database.h"
#include "network/network.h"
#include "points/import/import_controller.h"
#include "points/import/kvn/kvn_import_controller.h"
#include "points/import_event.h"
#include "points/import_scope.h"
#include "project/project.h"
#include "settings/logger.h"
#include "settings/project_settings.h"
#include "settings/user_settings.h"
#include "texts/import.h"

namespace qorv {
namespace {

/// What the files of one call share.
struct ImportRun {
    // Not const, as importPointFile puts the name of the current file into it; the controllers
    // read it from there.
    QorvSvTransientImportSettings& settings;
    QorvSvImportConflictHandler* conflictHandler;
    QorvSvProject& project;
    QorvSvProjectSettings& projectSettings;
    QorvSvNetwork* network;
    Database* drawing;
    const PointFileFormat* format;  ///< Null for KVN files.
};

// The unit is recorded with the event; the point controller works out its own for converting. A
// KVN file with a drawing takes the unit of the drawing's zone, or of the drawing itself when it
// has no zone. A format with a zone takes that zone's unit, and None when the zone is unknown.
// Otherwise the project's zone decides, then its distance unit.
HostUnit sourceUnitOf(const ImportRun& run) {
    if (!run.format && run.drawing) {
        const auto zone = readDrawingCoordSys(*run.drawing);
        return zone ? zone->linearUnit().value_or(HostUnit::Meter) : run.drawing->linearUnit();
    }
    if (run.format && run.format->hasZone()) {
        const auto zone = getCoordSysService().getCoordSys(run.format->zone);
        return zone ? zone->linearUnit().value_or(HostUnit::None) : HostUnit::None;
    }
    const auto zone = run.projectSettings.getCoordinateSystem();
    return zone ? zone->linearUnit().value_or(HostUnit::None)
                : linearUnitToHostUnit(run.projectSettings.getDistanceUnit());
}

void describe(QorvSvImportEvent& event, const ImportRun& run, const Path& file) {
    event.setName(file.filename().string());
    event.setFilePath(file.string());
    event.setImportType(SvImportType::PointFile);
    event.setSourceUnit(sourceUnitOf(run));
    event.setDescription(run.settings.getImportEventDescription());
    event.setProcessLinework(run.settings.getUseFieldToFinish());
    event.setProcessLineworkSequence(run.settings.getProcessLineworkSequenceType());
    event.setUsePointIdOffset(run.settings.getAssignOffsetToPointIds());
    event.setPointIdOffset(run.settings.getPointIdOffset());
    if (run.network) event.setNetworkId(run.network->getId());
    // Without current user settings these three fields stay as the event had them.
    if (const QorvSvUserSettings* user = QorvSvUserSettings::getCurrent()) {
        event.setF2FConventionName(user->getCurrentF2FDefinition());
        event.setPointFormatName(user->getPointFileFormat());
        event.setFigurePrefixDbName(user->getFigurePrefixDbName());
    }
}

// The controller is a temporary, so it is destroyed before the result is returned, and thus before
// importPointFile writes the network.
bool runController(const ImportRun& run) {
    if (!run.format) {
        return QorvSvKvnPointImportController(run.drawing, run.project, run.network, run.projectSettings, run.settings)
            .run();
    }
    return QorvSvPointImportController(run.drawing, run.project, run.network, run.projectSettings, run.settings)
        .run(*run.format);
}

/// Within the file's import scope. True when the file was imported whole.
bool importPointFile(const ImportRun& run, const Path& file) {
    // Must precede the controller, whose constructor copies the file name for its messages.
    run.settings.setFileName(file);
    writeCommandLine("\r\n");
    const bool imported = runController(run);
    if (!run.network) return imported;
    run.network->setNeedsUpdate(false);
    // The write stands first so that it happens even when the import was not whole, since the
    // points already stored remain.
    return succeeded(run.network->write()) && imported;
}

/// Makes the file's event and fills it. The value says whether the file was imported whole.
StatusOr<bool> importAsEvent(const ImportRun& run, const Path& file, QorvSvImportEvent& event) {
    describe(event, run, file);
    // Committed before the scope is opened, because the scope and the log refer to the event by
    // its id.
    if (const QorvSvStatus status = event.commit(); failed(status)) return status;

    const QorvSvScopeImportEvent scope(&run.project, event.getId(), run.conflictHandler);
    // An inactive scope must not pass for success, so a status that is no failure becomes Refused.
    if (!scope.isActive()) return failed(scope.getStatus()) ? scope.getStatus() : QorvSvStatus::Refused;
    const QorvSvLogger log(LogDetail::WhenVerbose, LogSource::Import, Text::LogImporting, event.getId(),
                           event.getName(), event.getFilePath());
    const bool imported = importPointFile(run, file);
    // Needed besides the flush in finishFile, which returns before reaching it when no point was
    // stored.
    if (const QorvSvStatus status = run.project.getProcessManager().flushImportGroups(); failed(status)) return status;
    return imported;
}

}  // namespace

QorvSvStatus importPointFiles(QorvSvTransientImportSettings& importSettings,
                              QorvSvImportConflictHandler* conflictHandler, QorvSvProject* project,
                              QorvSvNetwork* network, Database* drawing, QorvSvIdList& eventIds) {
    if (!project) return QorvSvStatus::NetworkNotFound;
    QorvSvProjectSettings* projectSettings = project->getSettings();
    if (!projectSettings) return QorvSvStatus::NotOpen;

    const std::optional<PointFileFormats> formats = PointFileFormats::load();
    const PointFileFormat* format = formats ? formats->find(importSettings.getPointFileFormat()) : nullptr;
    // A format that is not found is accepted just when its name is the application's GUID text.
    // The format then stays null, which sends every file of the call to the KVN controller.
    if (!format && importSettings.getPointFileFormat() != getSurveyApplicationGuidText()) {
        return QorvSvStatus::PointFileFormatNotFound;
    }

    const ImportRun run{importSettings, conflictHandler, *project, *projectSettings, network, drawing, format};
    bool imported = true;
    for (const Path& file : importSettings.getFileList()) {
        const auto event = makeRef<QorvSvImportEvent>(project);
        // Each file has its own transaction, so a failure in the third file leaves the ids of the
        // first two in eventIds and the fourth untouched.
        const QorvSvStatus status = project->transact([&] {
            const StatusOr<bool> outcome = importAsEvent(run, file, *event);
            imported = outcome.value;
            return outcome.status;
        });
        if (failed(status)) return status;
        // Reached after the transaction has succeeded, so the id of a failed file's event is not
        // handed to the caller.
        eventIds.addUnique(event->getId());
    }
    return imported ? QorvSvStatus::Ok : QorvSvStatus::ImportCancelled;
}

}  // namespace qorv
