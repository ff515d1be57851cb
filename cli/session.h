#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"
#include "cli/console.h"
#include "cli/host.h"
#include "cli/own_files.h"
#include "project/changed_points.h"
#include "project/prepare_for_writing.h"

namespace qorv {
class Database;
class QorvSvProject;
struct ProjectSetting;
}  // namespace qorv

namespace qorv::cli {

class Arguments;
class OpenDrawing;
class OpenProject;
class Parser;
class Units;
struct Invocation;

/// One run of the program: a command, or a script of them, and what they share.
class Session : Pinned {
public:
    /// `options` holds the options that every command takes.
    Session(Parser& parser, Console& console, const Arguments& options);
    ~Session();

    Console& console() { return console_; }
    const Path& projectFolder() const { return projectFolder_; }
    /// The drawing's file. One that the user named through a link is the file that the link leads to.
    const Path& drawingFile() const { return drawingFile_; }

    /// The project, opened on first use. Unless an earlier command has written to it, it is read-only.
    QorvSvProject& project();
    /// Likewise, but null when the folder holds no project: for a command that can do without one.
    QorvSvProject* projectIfAny();
    /// The project, locked against other writers; what the command changes in its database is undone if it fails.
    /// A project that was open for reading is opened anew, so a command that writes asks for this first.
    QorvSvProject& writableProject();
    /// Likewise, with the drawing loaded when there is one, so that its entities follow what the command changes.
    QorvSvProject& writableProjectWithDrawing();
    /// `writableProjectWithDrawing`, for a command that renames or deletes a network, which frees the name of a file
    /// that the project keeps after its own where the network's folder lies: the folder of a network at such a name
    /// does not stop it (`requireOrdinaryFiles`); any other folder does.
    QorvSvProject& writableProjectToChangeNetworks();
    /// Likewise, for an exchange import, which runs its own transaction on the side database and may abort it. What the
    /// earlier commands did is saved first, so that an abort cannot take it along.
    QorvSvProject& projectForExchange();
    /// The units of `project()`. A command that writes takes them after `writableProject()`.
    Units units();
    /// Saves what the earlier commands did and lets go of the project, for a command that handles its files. Then the
    /// lines that told of those changes are shown.
    void closeProject();
    /// `closeProject`, and lets go of the drawing too, with its lock: a later command reads it anew.
    void closeProjectAndDrawing();
    /// `closeProject` for a command that goes on to handle the project's files: the lock of a project that was open
    /// for writing, which keeps other writers out for as long as it is kept.
    std::optional<FileLock> closeProjectKeepingLock();
    /// The drawings that opening the project for writing could not finish (`finishProjectDrawings`), until it is let
    /// go.
    const std::vector<UnfinishedDrawing>& unfinishedDrawings() const { return unfinishedDrawings_; }

    /// The drawing, loaded on first use and from then on the working drawing; without a file, a new one in the
    /// project's unit. It is saved when it has changed, and a failed command's changes are undone. A command that
    /// changes it takes `writableProject()` first, which locks the drawing against other writers.
    Database& drawing();
    /// Likewise, but null while there is none: for a command that only keeps a drawing in step.
    Database* existingDrawing();
    /// Without loading it: the file, or what the project's last commit staged for it. A link in the place of the
    /// project's own drawing counts, so that what uses the drawing refuses it. Fails as the drawing would when a
    /// file of the project is not an ordinary file. What a writer finds is kept until the project is let go.
    bool hasDrawing();

    /// The points that the run has changed since the last call, in the project that it has open and in those that it
    /// has let go (`QorvSvProject::takeChangedPoints`).
    ChangedPoints takeChangedPoints();

    /// Runs the command that the program was started with, and keeps what it did.
    void run(const Invocation& invocation);
    /// Runs one line of a script.
    void runLine(std::vector<std::string> words);

    /// Throws the failure of the survey database that an operation passed over, if any, or the first project setting
    /// that cannot be read: for a command that would otherwise print what it took in its place.
    void throwStorageFailure() const;
    /// For a command that sets some of the project settings: a setting that cannot be read does not stop it unless it
    /// is one of `needed`, and stays as it is stored unless the command sets it.
    void keepUnreadableSettings(std::span<const std::string_view> needed);

private:
    void execute(const Invocation& invocation);
    /// Warns of each file that took its place although the disk would not sync its folder: a file written alone, or one
    /// of the project's after the commit; and of each committed file that could not take its place. Whatever fails
    /// after it, the change is kept, so the warning is never dropped.
    void warnOfUnsyncedFiles();
    /// The project's own drawing is a link, which no command follows.
    bool drawingIsLinked() const;
    /// The folder of the project whose last commit says which state of the drawing to read; empty without a project.
    /// Fails when a file that the project keeps there is not an ordinary file, or when a link that leads nowhere or a
    /// folder stands where its database belongs.
    Path committingProjectFolder() const;
    /// The folders that a command that renames or deletes networks may find where the project keeps a file after its
    /// own name: before the project is open any, and then those of its networks.
    FolderLetBe foldersLetBe() const;
    /// The first project setting that cannot be read, if it is to stop the command.
    const ProjectSetting* unreadableSetting() const;
    [[noreturn]] void throwDatabaseFailure(std::string_view failure) const;
    /// That a stored value stopped the command: nothing failed, and a writer kept nothing of it.
    [[noreturn]] void throwStoredValueRefused(std::string_view refusal) const;

    Parser& parser_;
    Console& console_;
    Host host_;
    Path projectFolder_;
    Path drawingFile_;
    bool drawingNamed_;
    /// True while a command that renames or deletes a network runs.
    bool changesNetworks_ = false;
    std::unique_ptr<OpenProject> openProject_;
    /// What the projects that the run has let go changed, which it has still to tell of.
    ChangedPoints changedPoints_;
    std::unique_ptr<OpenDrawing> openDrawing_;
    /// Found while the project is held for writing, and true until it is let go: no drawing of the project's lies
    /// staged beside the file, and only this run could stage one, which it does as it lets go.
    bool noStagedDrawing_ = false;
    std::vector<UnfinishedDrawing> unfinishedDrawings_;
    bool keepsUnreadableSettings_ = false;
};

}  // namespace qorv::cli
