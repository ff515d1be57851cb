#include "project/project.h"

#include "app/display_names.h"
#include "base/flags.h"
#include "cli/commands/commands.h"
#include "cli/hints.h"
#include "cli/open_project.h"
#include "cli/own_files.h"
#include "cli/session.h"
#include "cli/table.h"
#include "cli/units.h"
#include "cli/user_files.h"
#include "engineering/working_folder.h"
#include "project/drawing_staging.h"
#include "project/folder_changes.h"
#include "project/prepare_for_writing.h"
#include "project/project_collection.h"
#include "project/project_files.h"
#include "project/util/unset.h"
#include "settings/project_settings.h"
#include "settings/user_settings.h"

namespace qorv::cli {
namespace {

std::string describeUnits(const QorvSvProjectSettings& settings) {
    const std::string unit(Units(settings).lengthUnitName());
    return settings.getZone().empty() ? unit : fmt::format("{}, zone {}", unit, settings.getZone());
}

/// Gives `settings` the unit and the zone that were asked for.
void applyOptions(QorvSvProjectSettings& settings, const Arguments& arguments) {
    using Unit = QorvSvDistanceUnit;
    const Unit unit = arguments.choice<Unit>(
        "--units",
        {{"meter", Unit::Meter}, {"metre", Unit::Meter}, {"foot", Unit::Foot}, {"us-foot", Unit::UsSurveyFoot}});
    if (arguments.has("--units")) settings.setDistanceUnit(unit);
    if (arguments.has("--zone")) {
        checkZone(arguments.text("--zone"));
        settings.setZone(arguments.text("--zone"));
    }
    settings.updateCoordinateSystem();
    if (arguments.has("--units") && settings.getDistanceUnit() != unit)
        throw Failure("the zone {} measures in {}; leave out --units", settings.getZone(),
                      Units(settings).lengthUnit());
}

void createProject(Session& session, const Arguments& arguments) {
    const Path named = arguments.text("FOLDER");
    if (named.empty()) throw UsageError("the folder needs a name");
    QorvSvProjectSettings trial(nullptr);
    applyOptions(trial, arguments);

    session.closeProject();
    if (fileExists(named)) throw Failure("cannot make a project in {}: it is a file; name a folder", named.string());
    if (!createFolders(named) || isReadOnly(named)) throw Failure("cannot make a project in {}", named.string());
    const Path folder = followedFolder(named);
    const FileLock lock = lockProject(folder);
    // A creation that was cut short leaves a database without tables, which holds nothing to lose.
    if (const Path database = findIgnoringCase(folder / kDatabaseFileName); isUnfinishedDatabaseFile(database)) {
        removeFile(database);
        removeFile(database.string() + "-journal");
    }
    for (const std::string_view name : {kDatabaseFileName, kSdxFileName, kLegacySdbFileName, kLegacySdbxFileName}) {
        const Path found = findIgnoringCase(folder / name);
        if (!pathExists(found) && !isLink(found)) continue;
        // A folder, a pipe or a link of a project file's name is no project, but a new one cannot be made beside it
        // either.
        if (const std::string problem = keptFileProblem(found); !problem.empty())
            throw Failure("cannot make a project in {}: {}; move it away", named.string(), problem);
        if (name == kSdxFileName)
            throw Failure("cannot make a project in {}: {}", named.string(), sideFileWithoutDatabase(named));
        throw Failure("there is already a project in {}", named.string());
    }
    requireOrdinaryFiles(folder, buildProjectFilePaths(folder, QorvSvProjectState::Found));

    QorvSvProject project(std::filesystem::absolute(folder), projectNameOf(folder));
    const ScopeExit close([&] { project.close(); });
    ScopeExit discard([&] {
        project.close();
        static_cast<void>(project.deleteDatabaseFiles());
    });
    check(project.open(), "create the project");
    // The new project has taken the user's settings file without a word; what it may not have meant is told here.
    // Where the profile cannot be read, that is the default one, as for every other command.
    const QorvSvUserSettings& user = *QorvSvUserSettings::getCurrent();
    if (const Path defaults =
            findIgnoringCase(Path(user.getSdbSettingsPath()) / (user.getSdbSettingsFile() + ".SDB_SET"));
        fileKind(defaults) == FileKind::Regular)
        warnOfUnclearSettingsLines(session.console(), defaults);
    QorvSvProjectSettings& settings = *project.getSettings();
    applyOptions(settings, arguments);
    check(settings.save(), "save the settings of the new project");
    discard.dismiss();
    session.console().say("Created the project {} in {} ({})", project.getName(), named.string(),
                          describeUnits(settings));
}

template <class T>
T valueOf(StatusOr<T> result) {
    check(result.status, "read the project");
    return std::move(result.value);
}

void showProject(Session& session, const Arguments&) {
    QorvSvProject& project = session.project();
    const QorvSvProjectSettings& settings = *project.getSettings();
    const auto show = [&](std::string_view label, const auto& value) {
        session.console().print("{:<10}{}", label, value);
    };
    show("Project", project.getName());
    show("Folder", project.getFolder().string() + (isReadOnly(project.getDatabaseFilePath()) ? " (read-only)" : ""));
    show("GUID", project.getProjectGuid().toString());
    show("Version", project.getSdbVersion());
    show("Lengths", getDistanceUnitDisplayNames().at(toUnderlying(settings.getDistanceUnit()) - 1));
    show("Angles", getAngleUnitDisplayNames().at(toUnderlying(settings.getAngleUnit()) - 1));
    show("Zone", settings.getZone().empty() ? "none" : settings.getZone());
    show("Points", valueOf(project.countPoints()));
    show("Figures", valueOf(project.countFigures()));
    show("Networks", valueOf(project.getNetworkIds()).size());
}

void upgradeProject(Session& session, const Arguments&) {
    session.closeProject();
    const FileLock lock = lockProject(session.projectFolder());
    FoundProject project(session.projectFolder());
    project.checkOpened(project.openReadOnly());
    if (project.isCurrentVersion()) return session.console().say("The project {} is up to date", project.getName());
    if (project.getState() != QorvSvProjectState::Older) project.checkOpened(project.validateVersion());

    project.requireWritable();
    check(project.openForUpgrade(), "upgrade the project " + project.getName());
    project.close();
    session.console().say("Upgraded the project {} to version {}", project.getName(), project.getSdbVersion());
}

void snapshotProject(Session& session, const Arguments&) {
    session.closeProject();
    // The two files must be copied in one state.
    const FileLock lock = lockProject(session.projectFolder());
    FoundProject project(session.projectFolder());
    if (!project.refreshMasterSnapshot(false)) {
        const QorvSvStatus reason = project.getPendingStatus();
        check(failed(reason) ? reason : QorvSvStatus::SnapshotFailed, "make a snapshot of " + project.getName());
    }
    project.checkOpened(project.open(SchemaChange::Forbidden));
    project.close();
    session.console().print("{}", project.getDatabaseFilePath().parent_path().string());
    project.refreshMasterSnapshot(true);
}

std::string_view describeState(QorvSvProjectState state) {
    switch (state) {
    case QorvSvProjectState::Current: return "current";
    case QorvSvProjectState::Older: return "needs upgrade";
    case QorvSvProjectState::OlderTransitional: return "development version";
    case QorvSvProjectState::Newer: return "newer";
    case QorvSvProjectState::LegacySdb:
    case QorvSvProjectState::LegacySdbx: return "legacy format";
    case QorvSvProjectState::Found: break;
    }
    return "unknown";
}

void listProjects(Session& session, const Arguments& arguments) {
    const Path folder = arguments.text("FOLDER");
    if (!folderExists(folder)) throw Failure("there is no folder {}", folder.string());
    setSurveyWorkingFolder(folder);
    const ScopeExit release(closeSurveyWorkingFolder);

    Table table(session.console(), arguments, {"Name", "Version", "GUID"});
    for (const auto& project : *valueOf(QorvSvProjectCol::getInstance().getProjects())) {
        const Guid& guid = project->getProjectGuid();
        table.add({project->getName(), std::string(describeState(project->getState())),
                   guid.isNull() ? "" : guid.toString()});
    }
    table.print();
}

void translateProject(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.writableProject();
    const Units units = session.units();
    const Point2d base = units.position(arguments, "--base");
    const Point3d by = arguments.has("--by") ? units.position3d(arguments, "--by") : Point3d{};
    const double rise = valueOr(by.z, 0);
    const double rotation = valueOr(units.angle(arguments, "--rotate"), 0);
    if (by.x == 0 && by.y == 0 && rise == 0 && rotation == 0)
        throw UsageError("nothing would move: give a shift with --by or an angle with --rotate");

    check(project.translateDatabase(base, by.x, by.y, rise, rotation), "translate the project");
    session.console().say("Translated {} and {}{}", counted(valueOf(project.countPoints()), "point"),
                          counted(valueOf(project.countFigures()), "figure"),
                          session.hasDrawing() && !isLink(session.drawingFile())
                              ? "; " + commandToType("drawing insert") + " moves them in the drawing"
                              : "");
}

/// Why `drawing` could not be finished, which would lose what the project left beside it once it is deleted.
[[noreturn]] void refuseDeleting(const std::string& project, const UnfinishedDrawing& drawing) {
    const std::string file = drawing.file.string();
    switch (drawing.found.outcome) {
    case PreparedFile::Outcome::NotLocked:
        if (const std::error_code failure = drawing.found.refusal.failure)
            throw Failure(
                "cannot delete the project {}: its drawing {} could not be locked ({}), and what the project left "
                "beside it must take its place first; nothing was deleted",
                project, file, toLower(failure.message()));
        throw Failure(
            "cannot delete the project {}: its drawing {} is in use by another program, and what the project left "
            "beside it must take its place first; nothing was deleted, try again when that has finished",
            project, file);
    case PreparedFile::Outcome::RecordUnreadable:
        throw Failure(
            "cannot delete the project {}: it cannot tell which state of its drawing {} it committed ({}); nothing "
            "was deleted",
            project, file, drawing.found.why);
    case PreparedFile::Outcome::Ready:
    case PreparedFile::Outcome::OthersChange: break;
    }
    throw Failure(
        "cannot delete the project {}: its committed change of the drawing {} could not take its place from {}; "
        "nothing was deleted",
        project, file, drawing.found.path.string());
}

/// Refuses while a change that the project in `folder` committed to one of its drawings may still wait beside it: once
/// the project is gone, none would put it in place. `notOpened` says why the project could not be opened for writing,
/// so that it finished nothing; empty when it finished what it could, and a drawing that it does not write, such as one
/// that is a link, or one that could not take its change, still waits. A database that cannot be read at all cannot
/// tell which was committed, and is deleted all the same.
void refuseWhileAChangeWaits(const Path& folder, const std::string& notOpened) {
    using Found = WaitingDrawingChange::Found;
    const WaitingDrawingChange waiting = findWaitingDrawingChange(folder);
    const std::string project = projectNameOf(folder);
    const std::string because = notOpened.empty() ? std::string() : ", and " + notOpened;
    switch (waiting.found) {
    case Found::Nothing:
    case Found::Unreadable: return;
    case Found::Waiting: {
        if (!notOpened.empty())
            throw Failure(
                "cannot delete the project {}: a change that it committed to the drawing {} waits beside it in {}, "
                "which only the project puts in place as it opens{}; nothing was deleted",
                project, waiting.drawing.string(), waiting.staged.filename().string(), OwnText{because});
        std::string why = notAFileProblem(waiting.drawing);
        if (why.empty() && isLink(waiting.drawing)) why = waiting.drawing.string() + " is a link, not a file";
        throw Failure(
            "cannot delete the project {}: a change that it committed to the drawing {} waits beside it in {}, which "
            "could not take its place{}; nothing was deleted",
            project, waiting.drawing.string(), waiting.staged.filename().string(),
            OwnText{why.empty() ? std::string() : " (" + why + ")"});
    }
    case Found::Unknown:
        if (waiting.drawing.empty())
            throw Failure("cannot delete the project {}: {}; nothing was deleted", project,
                          OwnText{notOpened.empty() ? waiting.why : notOpened});
        throw Failure(
            "cannot delete the project {}: it cannot tell whether a change that it committed to the drawing {} waits "
            "beside it ({}){}; nothing was deleted",
            project, waiting.drawing.string(), waiting.why, OwnText{because});
    }
}

void deleteProject(Session& session, const Arguments& arguments) {
    if (!arguments.has("--yes")) throw UsageError("this deletes all survey data of the project for good; add --yes");
    const Path& folder = session.projectFolder();
    // Through a link, or into a device, a delete would reach what is no file of the project.
    const std::optional<ProjectFiles> files = detectProjectDatabase(folder);
    requireOrdinaryFiles(folder, files ? *files : buildProjectFilePaths(folder, QorvSvProjectState::Found));
    // Once the project is gone, nothing tells a change that it committed to a drawing from one that it abandoned: each
    // drawing outlives it with the one put in place and the other cleared away.
    // One lock from the finish to the last removal, so that no writer can stage a change meanwhile that would outlive
    // the project. A drawing that an earlier line of a script holds would count as in use.
    session.closeProjectAndDrawing();
    std::vector<UnfinishedDrawing> unfinished;
    std::string notOpened;
    try {
        session.writableProject();
        unfinished = session.unfinishedDrawings();
    } catch (const Failure& failure) {
        notOpened = failure.what();
    }
    std::optional<FileLock> lock = session.closeProjectKeepingLock();
    if (!unfinished.empty()) refuseDeleting(projectNameOf(folder), unfinished.front());
    // Another program's lock refuses the delete here, as it refuses every writer.
    if (!lock) lock = lockProject(folder);
    refuseWhileAChangeWaits(folder, notOpened);

    // Also a database that no longer opens can be deleted, and so can what a delete that was stopped left of it.
    QorvSvProject project(folder, projectNameOf(folder));
    const bool leftOfOne = !detectProjectDatabase(folder) &&
                           !fileExists(buildProjectFilePaths(folder, QorvSvProjectState::LegacySdb).database) &&
                           project.hasDatabaseFilesLeft();
    if (!fileExists(project.getDatabasePath()) && !leftOfOne)
        throw Failure("there is no project to delete in {}", folder.string());
    if (const Path readOnly = project.findReadOnlyFile(); !readOnly.empty())
        throw Failure("cannot delete the project {}: {} is read-only", project.getName(), readOnly.string());
    if (!project.isEditable()) throw Failure("cannot delete the project {}: it is read-only", project.getName());
    project.folderChanges().keepToFolder(lock->identity());
    if (const std::optional<QorvSvProject::UndeletedFile> left = project.deleteDatabaseFiles()) {
        const std::string reason = folderFailureReason(left->error);
        const std::string failure =
            left->unsynced ? fmt::format("its folder {} could not be written to the disk ({})", folder.string(), reason)
            : left->file == project.getFolder()
                ? fmt::format("its folder {} could not be read ({})", folder.string(), reason)
                : fmt::format("{} could not be deleted ({})", left->file.string(), reason);
        if (!left->databaseDeleted)
            throw Failure("cannot delete the project {}: {}; nothing was deleted", project.getName(), failure);
        throw Failure(
            "cannot delete the project {} whole: its survey database is deleted, but {}; {} deletes what is left",
            project.getName(), failure, commandToType("project delete --yes"));
    }
    session.console().say("Deleted the project {}; the other files in its folder are left", project.getName());
}

}  // namespace

void addProjectCommands(Command& root) {
    Command& group = root.group("project", "Make, inspect, upgrade and delete survey projects", "project create site");
    group.command("create", "Make a new project in a folder", "project create site --zone EPSG:32631")
        .argument("FOLDER", "The project's folder, which names it; it is made when missing")
        .option("--units", "meter|foot|us-foot",
                "The unit of lengths (metre is meter): international feet unless this or the zone says otherwise")
        .option("--zone", "CODE", "The coordinate zone, which decides the unit")
        .run(createProject);
    group.command("info", "Show what the project is and holds", "-C site project info").run(showProject);
    group.command("upgrade", "Bring a project of an older version up to date", "-C site project upgrade")
        .run(upgradeProject);
    group.command("snapshot", "Make a private read-only copy and print its folder", "-C site project snapshot")
        .run(snapshotProject);
    group.command("list", "List the projects in the subfolders of a folder", "project list jobs")
        .argument("FOLDER", "The folder that holds the projects")
        .csvFlag()
        .reads(RecordReading::Listing)
        .run(listProjects);
    group
        .command("translate", "Shift and turn the whole survey",
                 "project translate --base 5000,1000 --by 120.5,-40,0.25 --rotate 1.3000")
        .requiredOption("--base", "N,E", "The point to turn about, where it lies before the shift")
        .option("--by", "DN,DE[,DZ]", "The shift")
        .option("--rotate", "ANGLE", "Clockwise, so that every azimuth grows by it")
        .run(translateProject);
    group.command("delete", "Delete the project's survey data", "-C site project delete --yes")
        .flag("--yes", "Confirm that the data is to be deleted for good")
        .reads(RecordReading::Deleting)
        .run(deleteProject);
}

}  // namespace qorv::cli
