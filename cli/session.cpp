#include "cli/session.h"

#include "base/input.h"
#include "cli/cancelling.h"
#include "cli/drawing_follows.h"
#include "cli/failure.h"
#include "cli/hints.h"
#include "cli/open_drawing.h"
#include "cli/open_project.h"
#include "cli/own_files.h"
#include "cli/parser.h"
#include "cli/units.h"
#include "network/network.h"
#include "project/drawing_staging.h"
#include "project/file_commit.h"
#include "project/folder_changes.h"
#include "project/prepare_for_writing.h"
#include "project/project_files.h"
#include "project/storage_guard.h"
#include "settings/project_setting_table.h"
#include "settings/project_settings.h"
#include "storage/record_reading.h"

namespace qorv::cli {
namespace {

/// Where the link `named` leads through every link on the way, also to a file that is not made yet; `named` itself
/// when the links go round in a circle or one cannot be read.
Path linkTarget(const Path& named) {
    constexpr int kMostLinks = 40;
    Path target = named;
    for (int hop = 0; isLink(target); ++hop) {
        std::error_code error;
        const Path next = std::filesystem::read_symlink(target, error);
        if (error || hop == kMostLinks) return named;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    std::error_code error;
    const Path real = std::filesystem::weakly_canonical(target, error);
    return error ? target : real;
}

/// A drawing that the user names may be a link: the file that it leads to gets the changes, staged beside itself, and
/// the link stays. A link to a drawing that is not made yet leads its first save there too.
Path namedOrDefaultDrawing(const Arguments& options, const Path& projectFolder) {
    if (!options.has("--drawing")) return findIgnoringCase(projectFolder / kDrawingFileName);
    const Path named = options.text("--drawing");
    // What is not a file is refused under the name that the user gave.
    const FileKind kind = fileKind(named);
    return isLink(named) && (kind == FileKind::Regular || kind == FileKind::Missing) ? linkTarget(named) : named;
}

std::string unreadableSettingText(QorvSvProject& project, const ProjectSetting& setting) {
    return fmt::format("{}; set it again with {}", project.getSettings()->getUnreadableReason(setting),
                       commandToType("settings set {} VALUE", setting.name));
}

}  // namespace

Session::Session(Parser& parser, Console& console, const Arguments& options)
    : parser_(parser),
      console_(console),
      projectFolder_(followedFolder(options.textOr("-C", "."))),
      drawingFile_(namedOrDefaultDrawing(options, projectFolder_)),
      drawingNamed_(options.has("--drawing")) {
    // The drawing would be saved over that file, and its staged files taken for the drawing's: this project's, or
    // those of the project whose folder holds the drawing.
    if (drawingNamed_) {
        for (const Path& folder : {projectFolder_, folderOf(drawingFile_)}) {
            if (folder != projectFolder_ && !detectProjectDatabase(folder)) continue;
            if (const std::optional<Path> own = ownFileAt(drawingFile_, folder))
                throw Failure("--drawing names {}, one of the files of the project {}; name a drawing of its own",
                              own->string(), projectNameOf(folder));
        }
    }
    // A record that the module passed over would be missing from the table.
    console_.setTableCheck([this] { throwStorageFailure(); });
}

Session::~Session() {
    console_.setTableCheck({});
    // Whatever failed after it, a file that took its place is kept, and is told of.
    try {
        warnOfUnsyncedFiles();
    } catch (...) {
    }
}

QorvSvProject& Session::project() {
    if (!openProject_) openProject_ = std::make_unique<OpenProject>(projectFolder_, OpenProject::Access::Read);
    return openProject_->project();
}

QorvSvProject* Session::projectIfAny() {
    return openProject_ || detectProjectDatabase(projectFolder_) ? &project() : nullptr;
}

QorvSvProject& Session::writableProject() {
    if (openProject_ && openProject_->access() == OpenProject::Access::Read) closeProject();
    if (!openProject_) {
        openProject_ = std::make_unique<OpenProject>(projectFolder_, OpenProject::Access::Write, foldersLetBe());
        openProject_->project().folderChanges().keepFile(drawingFile_);
        // What stopped runs left beside any of the project's drawings, also one that an earlier command has read. A
        // drawing that the project keeps through a link is refused when it is asked for, and left alone till then.
        unfinishedDrawings_ = finishProjectDrawings(openProject_->project(), drawingIsLinked() ? Path() : drawingFile_);
    }
    // A drawing that an earlier command read is held from now on too.
    if (openDrawing_) openDrawing_->lockForWriting(&openProject_->project());
    openProject_->beginCommand();
    return openProject_->project();
}

QorvSvProject& Session::writableProjectWithDrawing() {
    QorvSvProject& project = writableProject();
    existingDrawing();
    return project;
}

QorvSvProject& Session::writableProjectToChangeNetworks() {
    changesNetworks_ = true;
    QorvSvProject& project = writableProject();
    // Opened letting be every folder at such a name: now that the networks can be read, only theirs may stay.
    if (const std::optional<ProjectFiles> files = detectProjectDatabase(projectFolder_))
        requireOrdinaryFiles(projectFolder_, *files, foldersLetBe());
    existingDrawing();
    return project;
}

FolderLetBe Session::foldersLetBe() const {
    if (!changesNetworks_) return {};
    if (!openProject_) return [](const std::string&) { return true; };
    std::vector<std::string> folders;
    // Also where the files of one lie while a change of its folder waits.
    const FolderChanges& changes = openProject_->project().folderChanges();
    for (const Path& folder : QorvSvNetwork::folderPathsOf(openProject_->project())) {
        folders.push_back(folder.filename().string());
        static_cast<void>(guardStorage([&] { folders.push_back(changes.holderNow(folders.back())); }));
    }
    return [folders](const std::string& name) { return std::ranges::find(folders, name) != folders.end(); };
}

QorvSvProject& Session::projectForExchange() {
    closeProject();
    QorvSvProject& project = writableProject();
    openProject_->releaseSideDatabase();
    return project;
}

Units Session::units() {
    Units units(*project().getSettings());
    // Settings that could not be read would show every value in units that the project does not use.
    throwStorageFailure();
    return units;
}

void Session::closeProject() {
    const auto open = std::move(openProject_);
    if (open) changedPoints_.addAll(open->project().takeChangedPoints());
    noStagedDrawing_ = false;
    unfinishedDrawings_.clear();
    // When the drawing cannot be written, the project stays as it was too.
    bool drawingSaved = false;
    FileCommit files;
    if (openDrawing_)
        files.join(FileCommit::Part::Drawing, [&] {
            std::optional<FileCommit::Settle> saved = openDrawing_->save(open ? &open->project() : nullptr);
            drawingSaved = saved.has_value();
            return saved ? std::move(*saved) : FileCommit::Settle();
        });
    // A drawing whose changes failed to be saved with the project's is never saved later without them.
    ScopeExit dropUnsaved([&] { openDrawing_.reset(); });
    try {
        if (open) {
            open->saveAndClose(files);
        } else {
            files.commit({});
        }
    } catch (...) {
        // What took its place before the commit failed is kept all the same, and is told of before the failure.
        warnOfUnsyncedFiles();
        throw;
    }
    dropUnsaved.dismiss();
    // The file that it was read from, and locked, has been replaced: a later command reads it anew.
    if (drawingSaved) openDrawing_.reset();
    warnOfUnsyncedFiles();
    console_.showSaved();
}

ChangedPoints Session::takeChangedPoints() {
    if (openProject_) changedPoints_.addAll(openProject_->project().takeChangedPoints());
    return std::exchange(changedPoints_, {});
}

std::optional<FileLock> Session::closeProjectKeepingLock() {
    std::optional<FileLock> lock = openProject_ ? openProject_->takeLock() : std::nullopt;
    closeProject();
    return lock;
}

void Session::warnOfUnsyncedFiles() {
    for (const UnsyncedFile& unsynced : takeUnsyncedReplacements())
        console_.warn("sync", fmt::format("the change is kept, but the disk did not confirm that {} is stored in its "
                                          "folder ({}); a loss of power may still undo it",
                                          unsynced.file.string(), describeWriteError(unsynced.error)));
    for (const UnplacedFile& unplaced : takeUnplacedFiles())
        console_.warn("unplaced",
                      fmt::format("the change of {} is kept in {}, which could not take its place ({}); the next "
                                  "command that changes the project puts it there",
                                  unplaced.file.string(), unplaced.staged.filename().string(),
                                  describeWriteError(unplaced.error)));
}

void Session::closeProjectAndDrawing() {
    closeProject();
    openDrawing_.reset();
}

Database& Session::drawing() {
    if (!openDrawing_) {
        // Through a link in the project's folder, a command would write a file outside it.
        if (drawingIsLinked())
            throw Failure(
                "{} is a link, not a file; a project keeps its drawing in an ordinary file: move it away, or name "
                "the file with --drawing",
                drawingFile_.string());
        const bool writing = openProject_ && openProject_->access() == OpenProject::Access::Write;
        // A file says its own unit, so that a drawing can be looked at without its project.
        const bool exists = hasDrawing();
        const HostUnit unit =
            exists ? HostUnit::None : linearUnitToHostUnit(project().getSettings()->getDistanceUnit());
        openDrawing_ = std::make_unique<OpenDrawing>(drawingFile_, unit, committingProjectFolder(),
                                                     writing ? &openProject_->project() : nullptr);
    }
    return openDrawing_->database();
}

bool Session::drawingIsLinked() const {
    return !drawingNamed_ && isLink(drawingFile_);
}

bool Session::hasDrawing() {
    if (openDrawing_) return true;
    // A link in its place, also one that leads nowhere, is refused by name where the drawing is used. Where there is
    // none, as before most lines of a script, one look at the entry tells.
    if (!isVacant(drawingFile_) && (!drawingNamed_ || pathExists(drawingFile_))) return true;
    if (noStagedDrawing_) return false;
    // The first save of a drawing that was stopped after its commit leaves it staged beside its place.
    const bool staged = !committingProjectFolder().empty() && hasCommittedDrawing(projectFolder_, drawingFile_);
    noStagedDrawing_ = !staged && openProject_ && openProject_->access() == OpenProject::Access::Write;
    return staged;
}

Path Session::committingProjectFolder() const {
    const std::optional<ProjectFiles> files = detectProjectDatabase(projectFolder_);
    // A reader of the drawing may ask the survey database which state of it was committed.
    if (!files) {
        requireNothingWhereTheDatabaseBelongs(projectFolder_);
        return {};
    }
    requireOrdinaryFiles(projectFolder_, *files, foldersLetBe());
    return projectFolder_;
}

Database* Session::existingDrawing() {
    return hasDrawing() ? &drawing() : nullptr;
}

void Session::run(const Invocation& invocation) {
    // Whether what it changes is kept, its last line says: a save may still fail. Work that can be cancelled can be so
    // from its start, before it first looks at the key, which then finds it pressed.
    if (invocation.command->isCancellable())
        allowCancel();
    else
        static_cast<void>(refuseCancel("cannot cancel: this command goes on to its end"));
    changesNetworks_ = false;
    try {
        execute(invocation);
        // Whichever commands moved points, and however many did in a script, the run says once what still shows them
        // at their old places.
        tellOfWhatLagsBehind(*this);
    } catch (const std::exception& failure) {
        // After a cancel the key is down, and its work says so as it is undone.
        if (!isEscapeKeyDown()) static_cast<void>(refuseCancel("too late to cancel: what failed is being undone"));
        if (openDrawing_) openDrawing_->undoCommand();
        if (openProject_) openProject_->undoCommand();
        // What an abandoned drawing holds in memory is never saved, so the drawing is looked at as its file holds it.
        if (openDrawing_ && openDrawing_->isAbandoned()) openDrawing_.reset();
        // The lines of a script before the one that failed are kept, and so is what they moved.
        try {
            tellOfWhatLagsBehind(*this);
        } catch (const std::exception&) {
            // Naming them must not hide the failure that stopped the command.
        }
        try {
            closeProject();
        } catch (const Failure& notSaved) {
            throw Failure("{}; {}", OwnText{failure.what()}, OwnText{notSaved.what()});
        }
        if (const auto* partly = dynamic_cast<const PartlyKept*>(&failure))
            throw Failure("{}; {}", OwnText{partly->what()}, OwnText{partly->kept()});
        throw;
    }
    // Its saving, which cannot be cancelled, is all that is left of it; a press that came before was told of an undo.
    if (isCancelAllowed() && !refuseCancel("too late to cancel: what the command did is being kept")) {
        if (openDrawing_) openDrawing_->undoCommand();
        if (openProject_) openProject_->undoCommand();
        closeProject();
        throw Failure("the command was cancelled; nothing of it was kept");
    }
    closeProject();
}

void Session::runLine(std::vector<std::string> words) {
    const Invocation invocation = parser_.parse(std::move(words));
    if (!invocation.command) return console_.printText(trimRight(invocation.help));
    if (invocation.arguments.has("-C")) throw UsageError("a script works in one project: give -C before 'run'");
    if (invocation.arguments.has("--drawing"))
        throw UsageError("a script works in one drawing: give --drawing before 'run'");
    execute(invocation);
}

void Session::throwStorageFailure() const {
    const bool ofAStoredValue = isStorageFailureOfAStoredValue();
    const bool ofARefusedWrite = isStorageFailureOfARefusedWrite();
    if (const std::string failure = takeStorageFailure(); !failure.empty()) {
        if (ofAStoredValue) throwStoredValueRefused(failure);
        // Nothing failed: the value is named, with the row and the domain that does not hold it.
        if (ofARefusedWrite) throw Failure("{}", failure);
        throwDatabaseFailure(failure);
    }
    if (const ProjectSetting* setting = unreadableSetting())
        throwStoredValueRefused(unreadableSettingText(openProject_->project(), *setting));
}

void Session::keepUnreadableSettings(std::span<const std::string_view> needed) {
    keepsUnreadableSettings_ = true;
    QorvSvProject& project = this->project();
    for (const std::string_view name : needed)
        if (const ProjectSetting* setting = findProjectSetting(name);
            !project.getSettings()->getUnreadableReason(*setting).empty())
            throwStoredValueRefused(unreadableSettingText(project, *setting));
}

const ProjectSetting* Session::unreadableSetting() const {
    // A command that has not opened the project has read none of its settings.
    if (!openProject_ || keepsUnreadableSettings_) return nullptr;
    const QorvSvProjectSettings* settings = openProject_->project().getSettings();
    return settings ? settings->getFirstUnreadable() : nullptr;
}

void Session::throwStoredValueRefused(std::string_view refusal) const {
    if (openProject_ && openProject_->access() == OpenProject::Access::Write)
        throw Failure("a value stored in the survey database is out of its domain, so the command changed nothing: {}",
                      refusal);
    throw Failure("a value stored in the survey database is out of its domain: {}", refusal);
}

void Session::throwDatabaseFailure(std::string_view failure) const {
    if (openProject_ && openProject_->access() == OpenProject::Access::Write)
        throw Failure("the survey database failed, and the command was undone: {}", failure);
    throw Failure("the survey database could not be read: {}", failure);
}

void Session::execute(const Invocation& invocation) {
    const ScopeExit summarize([&] { console_.summarizeWarnings(); });
    keepsUnreadableSettings_ = false;
    const RecordReadingScope reading(invocation.command->reading());
    const ScopeExit warnOfLeftOut([&] {
        for (const std::string& refusal : takeLeftOutRecords())
            console_.warn("unreadable records", fmt::format("{}; the listing leaves it out", refusal));
    });
    // The points that a line moved count once it is kept; those of a line that is undone are back where they were.
    const auto forgetUnkept = [&] {
        if (openProject_) static_cast<void>(openProject_->project().takeChangedPoints());
    };
    try {
        if (openDrawing_) openDrawing_->beginCommand();
        invocation.command->action()(*this, invocation.arguments);
        // Some operations of the module carry on after the database has failed them. Half a command is never kept.
        throwStorageFailure();
        if (openProject_) openProject_->keepCommand();
        if (openDrawing_) openDrawing_->keepCommand();
        if (openProject_) changedPoints_.addAll(openProject_->project().takeChangedPoints());
    } catch (const NotFound&) {
        forgetUnkept();
        console_.dropUnfinished();
        // A record that could not be read is not there to the module; why it could not is what the user needs to hear.
        throwStorageFailure();
        throw;
    } catch (const std::filesystem::filesystem_error& error) {
        forgetUnkept();
        console_.dropUnfinished();
        throw fileSystemFailure(error);
    } catch (...) {
        forgetUnkept();
        console_.dropUnfinished();
        throw;
    }
    console_.finishCommand();
}

}  // namespace qorv::cli
