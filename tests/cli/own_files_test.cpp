/*
 * Runs the built program against small projects in which files have been replaced by links, pipes,
 * hard links or held locks, and checks what it refuses, what it says and which bytes stay
 * unchanged. The fixture builds one project and one file outside it; tests damage the project
 * itself or a fresh copy, then run commands that must succeed or fail. Where timing or a failing
 * system call matters, strace holds the program at a chosen call or injects the error, and those
 * tests skip when strace cannot run. Comparing contents before and after a command matters as much
 * as the message, since a refusal that comes after a write would still have lost data.
 */
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include <fmt/format.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "storage/connection.h"
#include "support/paths.h"
#include "support/program.h"

namespace qorv::test {
namespace {

using testing::HasSubstr;
using testing::Not;

namespace fs = std::filesystem;

// Uses lstat, so a link would report its own mode and not that of its target. The mask drops the
// file type: 0100600 becomes 0600. A file that is missing gives 0, which never equals the 0600
// that the tests expect.
mode_t modeOf(const Path& file) {
    struct stat found {};
    return ::lstat(file.c_str(), &found) == 0 ? found.st_mode & 07777 : 0;
}

/// A project "job" with a point in its drawing, a property and a stored query, and a file outside it that is not the
/// project's to write.
class OwnFiles : public ProgramTest {
protected:
    // The commands build on one another, and later tests rely on their results: point 1 is deleted
    // or looked for by number, its 10 shows up as "10.0000" in listings, and Q is the query that
    // the exports name.
    OwnFiles() {
        ok("project create job --units meter");
        ok("-C job point add 1 10 20");
        ok("-C job drawing insert");
        ok("-C job property define point Owner --type text");
        ok("-C job query create Q");
        outside = folder.write("outside/target", "mine");
    }

    /// Every file of the project folder and what it holds.
    std::map<std::string, std::string> contents() const {
        // The map compares names as well as bytes, so a file that appears or vanishes breaks
        // equality just as a changed one does. A file that cannot be read counts as empty.
        std::map<std::string, std::string> files;
        for (const Path& file : listFolder(job)) files[file.filename().string()] = readFile(file).value_or("");
        return files;
    }

    /// A fresh copy of the project, so that each case starts from the same files.
    void renew() const {
        // Removing a copy that is not there yet is no error, so the first call works too. A link
        // left in the copy by the case before is itself removed, without touching what it leads
        // to.
        fs::remove_all(folder / "copy");
        fs::copy(job, folder / "copy", fs::copy_options::recursive);
    }

    // The base class is constructed first, so `folder` is ready here, and `job` is set before the
    // constructor's body runs.
    const Path job = folder / "job";
    Path outside;
};

// Every case puts a link to the outside file where a project file belongs, then runs a reading or
// writing command. The log and the report are called copy.* because they are named after the
// folder, which is "copy" here and not "job".
TEST_F(OwnFiles, ALinkInTheProjectFolderIsRefusedAndWhatItLeadsToStaysAsItWas) {
    const struct {
        std::string file, command, message;
    } cases[] = {
        {"Survey.sqlite", "point list", "is a link, not a file"},
        {"Survey.sqlite", "drawing style list", "is a link, not a file"},
        {"Survey.sqlite-journal", "point add 9 1 1", "is a link, not a file"},
        {"Survey.sqlite-wal", "project info", "is a link, not a file"},
        {"Survey.sdxx", "property list", "is a link, not a file"},
        {"Survey.sdxx", "property define point Tree --type text", "is a link, not a file"},
        {"Survey.sqlite.info", "project info", "is a link, not a file"},
        {"copy.log", "point add 9 1 1", "is a link, not a file"},
        {"copy.rep.xml", "log report", "is a link, not a file"},
        {"Survey.drawing", "drawing insert", "a project keeps its drawing in an ordinary file"},
        {"Survey.drawing", "drawing style list", "a project keeps its drawing in an ordinary file"},
        {"Survey.drawing", "point delete 1", "a project keeps its drawing in an ordinary file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + ": " + c.command);
        renew();
        const Path file = folder / "copy" / c.file;
        // Some of these files, such as a journal, need not exist, and removing a missing one is no
        // error. An existing one has to go first, because a link cannot be made over it.
        fs::remove(file);
        fs::create_symlink(outside, file);
        EXPECT_THAT(fails("-C copy " + c.command), HasSubstr(c.message));
        // Shows that nothing was written through the link; the next check shows that the link was
        // not replaced by a new file either.
        EXPECT_EQ(readFile(outside), "mine");
        EXPECT_TRUE(fs::is_symlink(file));
    }
    // A new project may be made in a folder that holds such a link already.
    for (const std::string file : {"Survey.sqlite.info", "new.log", "Survey.sqlite-journal"}) {
        SCOPED_TRACE(file);
        // Emptied for each name, so that the refusal can come from this one link and not from what
        // an earlier round left.
        fs::remove_all(folder / "new");
        fs::create_directory(folder / "new");
        fs::create_symlink(outside, folder / "new" / file);
        EXPECT_THAT(fails("project create new"), HasSubstr("is a link, not a file"));
        EXPECT_EQ(readFile(outside), "mine");
    }
}

TEST_F(OwnFiles, ADrawingThatIsALinkIsLeftAloneByWhatDoesNotDrawAndRefusedBeforeItIsOpened) {
    // Running `true` under strace finds out both whether it is installed and whether it may trace
    // here, as some containers forbid that.
    if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace cannot run here";
    const Path drawing = folder / "outside/plan.drawing";
    // The real drawing moves behind the link, so a refusal is due to the link and not to a missing
    // or broken drawing.
    fs::rename(job / "Survey.drawing", drawing);
    fs::create_symlink(drawing, job / "Survey.drawing");
    const struct {
        std::string command;
        bool draws;
    } cases[] = {
        {"point add 9 1 1", false},  {"settings set AngleUnit 1", false},
        {"network create N", false}, {"property set point 1 Owner Mine", false},
        {"query create R", false},   {"group create G", false},
        {"drawing insert", true},    {"point delete 1", true},
    };
    // The commands run on the same project in turn without a fresh copy, so the points, network,
    // query and group added earlier are still there for the later ones.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const Path trace = folder / "trace";
        // With -P, strace reports calls that name the drawing's real path or use a descriptor open
        // on it, so reading it through the link shows up as well. Leak detection is off because
        // LeakSanitizer does not work under ptrace; the shell expansion keeps options already set,
        // so "a=1" becomes "a=1:detect_leaks=0". The doubled braces are fmt's escape for single
        // ones.
        const int status = std::system(
            fmt::format("cd '{}' && ASAN_OPTIONS=${{ASAN_OPTIONS:+$ASAN_OPTIONS:}}detect_leaks=0 strace -f -o '{}' -P "
                        "'{}' '{}' -C job {} >/dev/null 2>&1",
                        folder.path().string(), trace.string(), drawing.string(), programPath().string(), c.command)
                .c_str());
        // strace ends with the exit code of the program it traced, so this is the program's own: 1
        // for a refusal, 0 for success.
        EXPECT_EQ(WEXITSTATUS(status), c.draws ? 1 : 0);
        // Only the end of the program is told.
        std::string calls = readFile(trace).value_or("");
        // A traced call is written with its arguments in parentheses, while the closing "+++
        // exited with 0 +++" has none. Keeping just the opening ones leaves an empty string when
        // no call touched the drawing; the full trace is printed on failure.
        std::erase_if(calls, [](char ch) { return ch != '('; });
        EXPECT_EQ(calls, "") << readFile(trace).value_or("");
    }
    // The loop threw the output away, so the wording is checked by one more run without strace.
    EXPECT_THAT(fails("-C job drawing insert"), HasSubstr("a project keeps its drawing in an ordinary file"));
}

// Runs the same commands twice, first with a link to a real drawing and then with one to a missing
// file, and expects the same message. A check that followed the link would take the second for a
// project without a drawing.
TEST_F(OwnFiles, ADrawingLinkThatLeadsNowhereIsNamedAsALinkToAFileIs) {
    const Path drawing = folder / "outside/plan.drawing";
    fs::rename(job / "Survey.drawing", drawing);
    for (const bool leadsNowhere : {false, true}) {
        SCOPED_TRACE(leadsNowhere);
        // In the first round the drawing has already been moved away, and in the second this takes
        // away the link, not the drawing behind it.
        fs::remove(job / "Survey.drawing");
        fs::create_symlink(leadsNowhere ? folder / "outside/gone.drawing" : drawing, job / "Survey.drawing");
        for (const std::string command :
             {"drawing list", "drawing plot -o plan.svg", "drawing audit", "drawing insert", "point delete 1"})
            EXPECT_THAT(fails("-C job " + command),
                        HasSubstr("job/Survey.drawing is a link, not a file; a project keeps its drawing in an "
                                  "ordinary file"))
                << command;
        // The row for point 1 is still there, so the refused "point delete 1" did not delete it
        // before it noticed the link.
        EXPECT_THAT(ok("-C job point list --csv"), HasSubstr("\n1,"));
        // Which would refuse the link.
        EXPECT_THAT(ok("-C job project translate --base 0,0 --by 1,1"), Not(HasSubstr("drawing insert")));
        EXPECT_FALSE(pathExists(folder / "plan.svg"));
    }
    // Opening a dangling link for writing with creation allowed would have made this file.
    EXPECT_FALSE(pathExists(folder / "outside/gone.drawing"));
}

// Covers opening a project whose database is a link to nowhere, then making one in a folder that
// holds such a link. SQLite would otherwise be able to create a database where the link leads.
TEST_F(OwnFiles, ALinkWhereTheDatabaseBelongsIsNamedAndNoProjectIsMadeBesideIt) {
    fs::create_directory(folder / "linked");
    fs::create_symlink(folder / "outside/gone.sqlite", folder / "linked/Survey.sqlite");
    // A drawing there is read as the project's, which it cannot be without its database.
    fs::copy_file(job / "Survey.drawing", folder / "linked/Survey.drawing");
    for (const std::string command :
         {"point list", "project info", "point add 9 1 1", "settings list", "log report", "query list", "property list",
          "network create N", "fieldbook --figures -o book.txt", "project upgrade", "drawing style list",
          "drawing plot -o plan.svg"}) {
        SCOPED_TRACE(command);
        EXPECT_THAT(fails("-C linked " + command), HasSubstr("linked/Survey.sqlite is a link, not a file"));
    }
    for (const std::string file : {"Survey.sqlite", "Survey.sdxx"}) {
        // One target exists and the other does not, because a plain existence test follows links
        // and would answer differently for the two.
        for (const Path& target : {outside, folder / "outside/gone"}) {
            SCOPED_TRACE(file + " leads to " + target.string());
            fs::remove_all(folder / "new");
            fs::create_directory(folder / "new");
            fs::create_symlink(target, folder / "new" / file);
            EXPECT_THAT(fails("project create new"), HasSubstr("cannot make a project in new: new/" + file +
                                                               " is a link, not a file; move it away"));
            EXPECT_EQ(readFile(outside), "mine");
            // The link is still the one entry, so the refused creation left no half-made project
            // behind.
            EXPECT_EQ(listFolder(folder / "new").size(), 1U);
        }
    }
}

// Opening a pipe for reading normally waits until a writer turns up, so a program that opened one
// before looking at its type would hang here and not fail.
TEST_F(OwnFiles, ADatabaseOrJournalThatIsAPipeIsRefusedAtOnce) {
    const std::pair<std::string, std::string> cases[] = {
        {"Survey.sqlite-journal", "point list"},
        {"Survey.sqlite-wal", "point list"},
        {"Survey.sqlite-shm", "point list"},
        {"Survey.sqlite", "drawing style list"},
    };
    for (const auto& [file, command] : cases) {
        SCOPED_TRACE(file + ": " + command);
        renew();
        fs::remove(folder / "copy" / file);
        // Asserted and not merely expected: without the pipe the command would run on an ordinary
        // project and the next check would mean nothing.
        ASSERT_EQ(::mkfifo((folder / "copy" / file).c_str(), 0600), 0);
        EXPECT_THAT(fails("-C copy " + command), HasSubstr(file + " is a device or a pipe, not a file"));
    }
}

// A link is refused inside the project, but one that the user gives with --drawing is followed:
// the link stays, and the file behind it is replaced with its mode kept.
TEST_F(OwnFiles, ADrawingThatTheUserNamesThroughALinkIsChangedWhereItLies) {
    fs::copy_file(job / "Survey.drawing", folder / "outside/plan.drawing");
    ::chmod((folder / "outside/plan.drawing").c_str(), 0600);
    fs::create_symlink(folder / "outside/plan.drawing", folder / "plan.drawing");
    // Added after the drawing was copied, so the copy lacks point 2. Finding it there later, by
    // the file's real name, proves that the insert reached the target.
    ok("-C job point add 2 30 40");
    ok("-C job --drawing plan.drawing drawing insert");

    EXPECT_TRUE(fs::is_symlink(folder / "plan.drawing"));
    EXPECT_THAT(ok("-C job --drawing outside/plan.drawing drawing list"), HasSubstr("Point     2"));
    EXPECT_EQ(modeOf(folder / "outside/plan.drawing"), 0600U);
    // Staged beside the file, and gone once it took its place.
    EXPECT_EQ(listFolder(folder / "outside").size(), 2U);
}

// The first command has to create the target through the dangling link, and the second has to find
// and change it there.
TEST_F(OwnFiles, ADrawingThatTheUserNamesThroughALinkToNoFileYetIsMadeWhereTheLinkLeads) {
    fs::create_symlink(folder / "outside/new.drawing", folder / "new.drawing");
    ok("-C job --drawing new.drawing drawing insert");
    ok("-C job --drawing new.drawing drawing style create marker Other");

    EXPECT_TRUE(fs::is_symlink(folder / "new.drawing"));
    EXPECT_THAT(ok("-C job --drawing outside/new.drawing drawing style list"), HasSubstr("Other"));
    // The link's own folder must hold no staged file, since staging belongs beside the target.
    for (const Path& file : listFolder(folder.path())) EXPECT_FALSE(file.extension() == ".staged") << file;
}

// Project and log take their names from the folder that the link leads to: "made" gives the
// project outside with outside.log, and "current" writes to job.log and makes no current.log.
TEST_F(OwnFiles, AProjectFolderThatTheUserNamesThroughALinkIsTheProjectThatItLeadsTo) {
    ok("-C job settings set LoggingEnabled true");
    fs::create_directory_symlink(job, folder / "current");
    fs::create_directory_symlink(folder / "outside", folder / "made");
    EXPECT_THAT(ok("project create made"), HasSubstr("Created the project outside in made"));
    EXPECT_TRUE(pathExists(folder / "outside/outside.log"));
    EXPECT_THAT(ok("-C current project info"), HasSubstr("Project   job"));
    ok("-C current point add 2 30 40");

    EXPECT_FALSE(pathExists(job / "current.log"));
    EXPECT_THAT(readFile(job / "job.log").value_or(""), HasSubstr("Added point 2"));
    const auto before = contents();
    // The path goes through the link, yet it is the project's own log, so it has to be recognised
    // under that name too.
    EXPECT_THAT(fails("-C current settings export current/job.log"), HasSubstr("nothing was written"));
    EXPECT_EQ(contents(), before);
}

TEST_F(OwnFiles, ASaveKeepsTheModeOfEachFileThatItReplaces) {
    // Gives the later "drawing insert" a point that is not drawn yet, so that it has a reason to
    // rewrite the drawing.
    ok("-C job point add 2 30 40");
    // Wrong, so that the next writer writes it anew.
    folder.write("job/Survey.sqlite.info", "[Survey.sqlite.Info Version 1.0]\r\n");
    const Path exported = folder.write("settings.txt", "");
    for (const Path& file : {job / "Survey.drawing", job / "Survey.sdxx", job / "Survey.sqlite.info", exported})
        ::chmod(file.c_str(), 0600);
    const struct {
        Path file;
        std::string command;
    } cases[] = {
        {job / "Survey.sqlite.info", "-C job point add 3 50 60"},
        {job / "Survey.drawing", "-C job drawing insert"},
        {job / "Survey.sdxx", "-C job property define point Tree --type text"},
        {exported, "-C job settings export settings.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Read before the command because an untouched file would keep its mode anyway; the mode
        // check counts only once the content is seen to differ.
        const auto before = readFile(c.file);
        ok(c.command);
        EXPECT_NE(readFile(c.file), before) << "not rewritten";
        EXPECT_EQ(modeOf(c.file), 0600U);
    }
}

// The stored name of a staged file normally lets a later run finish a save that was stopped. Here
// that name leads to a pipe, which must not be moved into the place of the side file.
TEST_F(OwnFiles, AStagedFileThatIsNotAFileNeverTakesTheSideFilesPlace) {
    const std::string staged = "Survey.sdxx.0B0F5A52-6D0C-4B7E-9C1B-3F2A8E7D4C10.staged";
    // Saves the side file once before the record is changed: the UPDATE below alters an existing
    // SdxxStagedFile row and would do nothing without one.
    ok("-C job property define point Tree --type text");
    ASSERT_EQ(::mkfifo((job / staged).c_str(), 0600), 0);
    // As a stopped save would leave it, but naming the pipe.
    SqlConnection(job / "Survey.sqlite", SqlConnection::Access::ReadWrite)
        .executeScript(fmt::format("UPDATE NamedValue SET Value='{}' WHERE Name='SdxxStagedFile'", staged));

    EXPECT_THAT(ok("-C job property list"), HasSubstr("Tree"));
    ok("-C job point add 2 30 40");
    // Checks the type without following links, so neither the pipe nor a link could pass for the
    // side file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(job / "Survey.sdxx")));
    EXPECT_THAT(ok("-C job property list"), HasSubstr("Tree"));
}

// Tries to export over project files by their plain names, through `..`, in other letter case,
// through a link and through a hard link. Files that need not exist yet, such as the journal, the
// log or a staged file, are refused as well.
TEST_F(OwnFiles, AnExportNeverWritesOverTheProject) {
    // Makes plan.txt a drawing of the project, so the last case is refused although its name looks
    // like any text file.
    ok("-C job --drawing plan.txt drawing insert");
    fs::create_symlink("Survey.sqlite", job / "innocent.qml");
    fs::create_hard_link(job / "Survey.sdxx", job / "notes.txt");
    // Another name of a project file is told which file it is.
    const struct {
        // `said` ends in "so" and is joined to the rest of the sentence below. The real name
        // stands in parentheses when the output was given by another one: job/innocent.qml is told
        // to be job/Survey.sqlite, while job/Survey.sqlite is not repeated.
        std::string command, said;
    } cases[] = {
        {"query export Q job/Survey.sqlite", "job/Survey.sqlite is one of the files of the project job, so"},
        {"query export Q job/../job/SURVEY.SQLITE",
         "SURVEY.SQLITE is one of the files of the project job (job/Survey.sqlite), so"},
        {"query export Q job/innocent.qml", "of the project job (job/Survey.sqlite), so"},
        {"query export Q job/Survey.sqlite-journal", "of the project job, so"},
        {"settings export job/notes.txt", "of the project job (job/Survey.sdxx), so"},
        {"settings --user export job/Survey.sqlite.info", "of the project job, so"},
        {"property export job/Survey.sdxx", "of the project job, so"},
        {"property export job/job.log", "of the project job, so"},
        {"property export job/Survey.sdxx.0B0F5A52-6D0C-4B7E-9C1B-3F2A8E7D4C10.staged", "of the project job, so"},
        {"fieldbook --figures -o job/Survey.drawing", "of the project job, so"},
        {"--drawing plan.txt drawing plot -o ./plan.txt", "of the project job, so"},
    };
    // Taken after the link and the hard link were made, so that they belong to the expected state.
    const auto before = contents();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_THAT(fails("-C job " + c.command), HasSubstr(c.said + " nothing was written; name another file"));
        EXPECT_EQ(contents(), before);
    }
    EXPECT_THAT(fails("-C job --drawing job/Survey.sdxx drawing list"),
                HasSubstr("--drawing names job/Survey.sdxx, one of the files of the project job"));
    EXPECT_THAT(ok("-C job point list"), HasSubstr("10.0000"));
}

// The project's other drawings and the files of its networks' folders are refused wherever the run's own drawing is.
TEST_F(OwnFiles, AnExportNeverWritesOverAnotherDrawingOfTheProjectNorAFileOfANetwork) {
    fs::create_directory(folder / "dd");
    ok("-C job --drawing dd/x.drawing drawing insert");
    ok("-C job network create Main");
    const Path instrument = folder.write("job/Main/raw1.txt", "raw");
    const Path drawing = folder / "dd/x.drawing";
    // Kept from before the exports, as the drawing lies outside the project folder and `contents`
    // does not cover it.
    const auto drawn = readFile(drawing);
    const std::string outputs[] = {"dd/x.drawing", "dd/../dd/X.DRAWING", "job/Main/raw1.txt"};
    const std::string exports[] = {"settings export {}", "settings --user export {}", "property export {}",
                                   "query export Q {}", "fieldbook --figures -o {}"};
    for (const std::string& output : outputs) {
        for (const std::string& exported : exports) {
            // fmt checks format strings at compile time, so one picked in a loop has to go through
            // fmt::runtime. "query export Q {}" with "dd/x.drawing" becomes "query export Q
            // dd/x.drawing".
            const std::string arguments = "-C job " + fmt::format(fmt::runtime(exported), output);
            SCOPED_TRACE(arguments);
            EXPECT_THAT(fails(arguments), HasSubstr("is one of the files of the project job"));
            EXPECT_EQ(readFile(drawing), drawn);
            EXPECT_EQ(readFile(instrument), "raw");
        }
    }
    // Nor is another name of the drawing.
    fs::create_hard_link(drawing, folder / "dd/plot.txt");
    // The hard link shares the drawing's data under an unrelated name, so comparing paths would
    // not reveal it.
    EXPECT_THAT(fails("-C job drawing plot -o dd/plot.txt"), HasSubstr("is one of the files of the project job"));
    EXPECT_EQ(readFile(drawing), drawn);
    // A new file in a network's folder is the user's to make.
    ok("-C job settings export job/Main/settings.txt");
    EXPECT_TRUE(fs::exists(folder / "job/Main/settings.txt"));
}

// Also in a subfolder, and where a rename that waits still has to take them.
TEST_F(OwnFiles, AnExportNeverWritesOverAFileBeneathANetworksFolderNorWhereAWaitingChangeLeftIt) {
    ok("-C job network create North");
    ok("-C job network create South");
    folder.write("job/North/a.txt", "a");
    folder.write("job/North/sub/s.txt", "s");
    EXPECT_THAT(fails("-C job settings export job/North/sub/s.txt"), HasSubstr("is one of the files of the project"));
    // As a rename stopped before it renamed the folder leaves the project.
    ok("-C job network edit North --name Nord");
    // Puts the folder back under its old name while the database already says Nord, which is the
    // state between the two steps of a rename.
    fs::rename(job / "Nord", job / "North");
    struct stat north {};
    ASSERT_EQ(::stat((job / "North").c_str(), &north), 0);
    // The record names the folder by device and inode, then its old and new name: device 5 and
    // inode 70 would give "move@5:70/North/Nord". The connection is a temporary, so it is gone at
    // the end of this statement, before the program opens the database.
    SqlConnection(job / "Survey.sqlite", SqlConnection::Access::ReadWrite)
        .executeScript(
            fmt::format("INSERT INTO NamedValue(Name, Value) VALUES('FolderChanges', 'move@{}:{}/North/Nord')",
                        north.st_dev, north.st_ino));

    for (const std::string output : {"job/North/a.txt", "job/North/sub/s.txt"}) {
        // The second command works on South, so the files of a network that it does not deal with
        // must be protected too.
        for (const std::string exported : {"settings export {}", "fieldbook --network South -o {}"}) {
            const std::string arguments = "-C job " + fmt::format(fmt::runtime(exported), output);
            EXPECT_THAT(fails(arguments), HasSubstr(output + " is one of the files of the project job")) << arguments;
        }
    }
    EXPECT_EQ(readFile(job / "North/a.txt"), "a");
    EXPECT_EQ(readFile(job / "North/sub/s.txt"), "s");
    // Just existing files are refused; a new name in the same subfolder is allowed even while the
    // rename waits.
    ok("-C job settings export job/North/sub/new.txt");
    ok("-C job point add 2 30 40");
    // By now the waiting rename has been carried out, and the file came along with its content.
    EXPECT_EQ(readFile(job / "Nord/sub/s.txt"), "s");
}

/// When a run that `runHeldAt` holds is held.
enum class Held { AfterTheCall, BeforeTheCall };

/// Runs `arguments` in the test's folder, held at the first of the system `calls` that it makes (on `held` when given)
/// until `meanwhile` has run. The exit code, and what it wrote to standard error.
std::pair<int, std::string> runHeldAt(const Path& in, const std::string& arguments, std::string_view calls,
                                      const Path& held, const std::function<void()>& meanwhile,
                                      Held when = Held::AfterTheCall) {
    const Path trace = in / "trace";
    // A trace left by an earlier run would already contain the awaited text and end the wait too
    // soon.
    fs::remove(trace);
    // A stop takes effect as the call returns; strace writes a call that it delays as it enters it.
    const bool after = when == Held::AfterTheCall;
    // `exec` makes strace take the shell's place, so the child's exit code is that of the traced
    // program. Either the first matching call is followed by a stop signal, or its start is
    // delayed by 3000000 microseconds; in that second mode `meanwhile` has to be done within three
    // seconds.
    const std::string command = fmt::format(
        "cd '{}' && ASAN_OPTIONS=${{ASAN_OPTIONS:+$ASAN_OPTIONS:}}detect_leaks=0 exec strace -f -o '{}' {} -e "
        "trace={} -e inject={}:{}:when=1 '{}' {} >/dev/null 2>error",
        in.string(), trace.string(), held.empty() ? "" : fmt::format("-P '{}'", held.string()), calls, calls,
        after ? "signal=STOP" : "delay_enter=3000000", programPath().string(), arguments);
    // For a delayed call the wait looks for the first name in the list: "rename,renameat" gives
    // "rename", which is found in both, and a single name is used whole.
    const std::string seen = after ? "stopped by SIGSTOP" : std::string(calls.substr(0, calls.find(',')));
    const pid_t child = ::fork();
    // If the shell cannot be started, the child leaves by _exit, so it does not run the test
    // program's exit handlers or flush its copied buffers.
    if (child == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
        ::_exit(127);
    }
    int status = 0;
    std::string traced;
    while ((traced = readFile(trace).value_or("")).find(seen) == std::string::npos) {
        // Anything but 0 means that the child has ended without reaching the call. It has then
        // been waited for already, so the function returns without a second wait, and `meanwhile`
        // never runs.
        if (::waitpid(child, &status, WNOHANG) != 0) {
            ADD_FAILURE() << "never made " << calls << ": " << readFile(in / "error").value_or("");
            return {-1, ""};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    meanwhile();
    // With -f, lines in the trace begin with a process number, and stol reads the one at the very
    // start. The signal has to go to the traced program and not to `child`, which is strace.
    if (after) ::kill(static_cast<pid_t>(std::stol(traced)), SIGCONT);
    ::waitpid(child, &status, 0);
    // A run ended by a signal gives -1, which cannot be mistaken for an exit code.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(in / "error").value_or("")};
}

// Swaps the output for another name of the database after the early checks have passed, so it is
// the check just before the file takes its place that counts. A symbolic link may be replaced, as
// a rename puts the new file over the link itself; a hard link is the database's own file and is
// refused.
TEST_F(OwnFiles, AProjectFileThatTakesAnExportsPlaceWhileItRunsStaysAsItWas) {
    if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace cannot run here";
    const std::string exports[] = {
        "fieldbook --figures -o {}.txt", "drawing plot -o {}.txt", "settings export {}.txt",
        "property export {}.sdx_def",    "property export {}.xml", "query export Q {}.qml",
    };
    // A link is replaced where it lies; another name of the file is refused.
    const struct {
        std::string name;
        bool link;
    } swaps[] = {{"linked", true}, {"named", false}};
    for (const std::string& exported : exports) {
        for (const auto& swap : swaps) {
            const std::string arguments = "-C copy " + fmt::format(fmt::runtime(exported), swap.name);
            SCOPED_TRACE(arguments);
            renew();
            const Path database = folder / "copy/Survey.sqlite";
            const auto before = readFile(database);
            // Takes the last word of the command as the output: "settings export {}.txt" gives
            // "{}.txt", and with "linked" that is linked.txt.
            const Path output = folder / fmt::format(fmt::runtime(exported.substr(exported.rfind(' ') + 1)), swap.name);
            folder.write(output.filename().string(), "old");
            // Held as it makes the temporary beside its output, once every check at its beginning is behind it: that
            // is the only open in the output's folder.
            const auto [exitCode, said] = runHeldAt(folder.path(), arguments, "openat", folder.path(), [&] {
                fs::remove(output);
                // The link's text is relative to the folder that holds the link, so it leads to
                // the copy's database.
                swap.link ? fs::create_symlink("copy/Survey.sqlite", output) : fs::create_hard_link(database, output);
            });
            // Compared inside EXPECT_TRUE so that a failure does not print two whole databases.
            EXPECT_TRUE(readFile(database) == before) << "the database was written over";
            if (swap.link) {
                EXPECT_EQ(exitCode, 0) << said;
                EXPECT_TRUE(isPlainFile(output));
            } else {
                EXPECT_EQ(exitCode, 1);
                EXPECT_THAT(said, HasSubstr(output.filename().string() +
                                            " is one of the files of the project copy (copy/Survey.sqlite), so "
                                            "nothing was written"));
                // And only that.
                EXPECT_THAT(said, Not(HasSubstr("warning")));
            }
            EXPECT_THAT(ok("-C copy point list"), HasSubstr("10.0000"));
        }
    }
}

// The file is renamed into place in the folder where it was found, which holds its temporary, whatever has taken that
// folder's name once it was checked.
TEST_F(OwnFiles, AFolderMovedAsTheExportTakesItsPlaceGetsTheExportAndWhatTookItsNameStays) {
    if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace cannot run here";
    const Path out = folder.write("sub/out.txt", "old");
    // No path is given to hold on, so the first rename of the whole run is the one delayed. By
    // then the new content is written and the folder has been checked.
    const auto [exitCode, said] = runHeldAt(
        folder.path(), "-C job settings export sub/out.txt", "rename,renameat", {},
        [&] {
            // The call has been entered but not carried out, so a rename by full path would now
            // land on the new sub/out.txt.
            fs::rename(folder / "sub", folder / "moved");
            folder.write("sub/out.txt", "precious");
        },
        Held::BeforeTheCall);
    EXPECT_EQ(exitCode, 0) << said;
    EXPECT_THAT(readFile(folder / "moved/out.txt").value_or(""), HasSubstr("SvUiSettingsType"));
    EXPECT_EQ(readFile(out), "precious");
    // One file in either folder means that no temporary was left behind in the old place or the
    // new one.
    EXPECT_EQ(listFolder(folder / "sub").size(), 1U);
    EXPECT_EQ(listFolder(folder / "moved").size(), 1U);
}

TEST_F(OwnFiles, TheNextWriterRemovesWhatAStoppedReplacementLeft) {
    // No program runs under a number this large.
    const Path abandoned = folder.write("job/.Survey.sqlite.info.999999999.tmp", "half");
    // The test's own process number stands for a writer that is still running, so this temporary
    // must survive the cleaning that removes the abandoned one.
    const Path ours = folder.write(fmt::format("job/.Survey.sqlite.info.{}.tmp", ::getpid()), "running");
    ok("-C job project info");
    EXPECT_TRUE(pathExists(abandoned)) << "a reader leaves it";
    ok("-C job point add 2 30 40");
    EXPECT_FALSE(pathExists(abandoned));
    EXPECT_TRUE(pathExists(ours));
}

// Tells a lock that is really held from one that could not be taken: only the first may be
// reported as in use. Held locks are taken by the test itself, while the other failures are
// injected into flock.
TEST_F(OwnFiles, OnlyALockThatAnotherProgramHoldsMeansInUse) {
    if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace cannot run here";
    const std::string project = "job point add 2 30 40";
    // The project's lock comes first, then the drawing's: its file's, or its folder's while there is none.
    const std::string newDrawing = "job --drawing plan.drawing drawing insert";
    const std::string drawing = "job drawing insert";
    const std::string here = folder.path().string();
    // `when=1` fails the project's lock, and `when=2+` lets that one succeed and fails the calls
    // after it, so the error reaches the drawing's lock. The expected texts stop early in the
    // system's wording, as in "(bad file".
    const struct {
        std::string command, fault;
        Path held;
        std::string said;
    } cases[] = {
        // As a network folder answers a lock that it cannot hold.
        {project, "flock:error=ENOLCK:when=1", {}, "its folder job cannot be locked against a second writer (no locks"},
        {project, "flock:error=EBADF:when=1", {}, "its folder job cannot be locked against a second writer (bad file"},
        {project, "", job, "the project job is in use by another program"},
        {newDrawing,
         "flock:error=ENOLCK:when=2+",
         {},
         "the drawing plan.drawing: its folder " + here + " cannot be locked against a second writer (no locks"},
        {newDrawing,
         "flock:error=EIO:when=2+",
         {},
         "the drawing plan.drawing: its folder " + here + " could not be locked"},
        {newDrawing, "", folder.path(), "the drawing plan.drawing is in use by another program"},
        {drawing,
         "flock:error=EBADF:when=2+",
         {},
         "the drawing job/Survey.drawing: it cannot be locked against a second writer (bad file"},
        {drawing, "", job / "Survey.drawing", "the drawing job/Survey.drawing is in use by another program"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command + " " + c.fault);
        // Lives to the end of the loop's body, so the lock is held while the program runs and
        // released before the next case.
        const auto lock = c.held.empty() ? std::nullopt : FileLock::tryLock(c.held);
        // Without a fault this is empty and the program runs directly, not under strace.
        const std::string run = c.fault.empty() ? "" : "strace -f -o /dev/null -e inject=" + c.fault + " ";
        const std::string command =
            fmt::format("cd '{}' && ASAN_OPTIONS=${{ASAN_OPTIONS:+$ASAN_OPTIONS:}}detect_leaks=0 {}'{}' -C {} 2>&1",
                        folder.path().string(), run, programPath().string(), c.command);
        std::string said;
        if (FILE* output = ::popen(command.c_str(), "r")) {
            // `next` is an int so that EOF stays distinct from a byte of 0xFF; it is narrowed once
            // it is known to be a character.
            for (int next = std::fgetc(output); next != EOF; next = std::fgetc(output)) said += static_cast<char>(next);
            ::pclose(output);
        }
        EXPECT_THAT(said, HasSubstr(c.said));
    }
}

}  // namespace
}  // namespace qorv::test
