#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/environment.h"
#include "storage/connection.h"
#include "support/paths.h"
#include "support/program.h"
#include "support/sanitizers.h"
#include "support/traced_calls.h"

namespace qorv {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

class StagedDrawing : public test::ProgramTest {
protected:
    StagedDrawing() { fs::copy(test::sourcePath("examples/street/street.csv"), folder.path()); }

    /// Runs `arguments` killed at its second rename: after the commit, before the drawing takes its place.
    bool killedAfterCommit(const std::string& arguments) const {
        const std::string command = fmt::format(
            "cd '{}' && ASAN_OPTIONS=${{ASAN_OPTIONS:+$ASAN_OPTIONS:}}detect_leaks=0 exec strace -f -o /dev/null -e "
            "inject=renameat:signal=KILL:when=2 '{}' {} >/dev/null 2>&1",
            folder.path().string(), test::programPath().string(), arguments);
        const int status = std::system(command.c_str());
        return !WIFEXITED(status);
    }

    static bool straceRuns() { return std::system("strace -o /dev/null true >/dev/null 2>&1") == 0; }

    /// Runs `arguments` in the test's folder under `prefix`, a program that runs it; the exit code, -1 when killed, and
    /// what it wrote to standard error.
    std::pair<int, std::string> runUnder(const std::string& prefix, const std::string& arguments) const {
        const std::string command = fmt::format(
            "cd '{}' && ASAN_OPTIONS=${{ASAN_OPTIONS:+$ASAN_OPTIONS:}}detect_leaks=0 exec {} '{}' {} >/dev/null "
            "2>error",
            folder.path().string(), prefix, test::programPath().string(), arguments);
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(folder / "error").value_or("")};
    }

    /// The project "p" with the street's points and figures, whose first drawing was killed after its commit.
    void firstDrawingStaged() {
        ok("project create p");
        ok("-C p import street.csv --linework");
        EXPECT_TRUE(killedAfterCommit("-C p drawing insert"));
        EXPECT_FALSE(fs::exists(folder / "p/Survey.drawing"));
    }

    /// The project "p" with the marker styles First and then Second, the second killed after its commit, so that it
    /// lies staged beside the drawing.
    Path committedButStaged() {
        ok("project create p");
        ok("-C p drawing style create marker First");
        EXPECT_TRUE(killedAfterCommit("-C p drawing style create marker Second"));
        for (const Path& entry : listFolder(folder / "p"))
            if (entry.extension() == ".staged") return entry;
        ADD_FAILURE() << "no staged drawing";
        return {};
    }
};

/// What happens while a reader of the drawing is held at its opening of the staged file that the project names.
enum class WhileReading { AWriterPutsItInPlace, AnotherProgramHoldsTheDatabase };

void PrintTo(WhileReading event, std::ostream* out) {
    *out << (event == WhileReading::AWriterPutsItInPlace ? "AWriterPutsItInPlace" : "AnotherProgramHoldsTheDatabase");
}

class CommittedDrawingReader : public StagedDrawing, public testing::WithParamInterface<WhileReading> {};

TEST_P(CommittedDrawingReader, ReadsTheCommittedDrawing) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    const Path staged = committedButStaged();
    const Path trace = folder / "trace";
    // strace matches the path as the program names it.
    const std::string reader = fmt::format(
        "cd '{}' && ASAN_OPTIONS=${{ASAN_OPTIONS:+$ASAN_OPTIONS:}}detect_leaks=0 exec strace -f -o '{}' -P '{}' -e "
        "trace=openat -e inject=openat:delay_enter=2000000 '{}' -C p drawing style list >styles 2>error",
        folder.path().string(), trace.string(), (Path("p") / staged.filename()).string(), test::programPath().string());
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl("/bin/sh", "sh", "-c", reader.c_str(), nullptr);
        ::_exit(127);
    }
    // strace writes the call as it enters it, and holds it there.
    int status = 0;
    while (readFile(trace).value_or("").find("openat(") == std::string::npos) {
        ASSERT_EQ(::waitpid(child, &status, WNOHANG), 0)
            << "the reader never opened the staged drawing: " << readFile(folder / "error").value_or("");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    std::optional<SqlConnection> holder;
    if (GetParam() == WhileReading::AWriterPutsItInPlace) {
        ok("-C p property define project Owner --type text");
        ASSERT_FALSE(fs::exists(staged));
    } else {
        // A reader that held a lock on the database would keep this from taking it.
        holder.emplace(folder / "p/Survey.sqlite", SqlConnection::Access::ReadWrite);
        EXPECT_NO_THROW(holder->executeScript("PRAGMA busy_timeout=0; BEGIN EXCLUSIVE;"));
    }
    ::waitpid(child, &status, 0);
    EXPECT_EQ(status, 0) << readFile(folder / "error").value_or("");
    EXPECT_THAT(readFile(folder / "styles").value_or(""), testing::AllOf(HasSubstr("First"), HasSubstr("Second")));
}

INSTANTIATE_TEST_SUITE_P(Events, CommittedDrawingReader,
                         testing::Values(WhileReading::AWriterPutsItInPlace,
                                         WhileReading::AnotherProgramHoldsTheDatabase),
                         testing::PrintToStringParamName());

// Until a writer rolls back the journal that a killed commit left, the database cannot be read, and one that may not
// write in the folder is told so, not to restore the project.
TEST_F(StagedDrawing, AReaderThatMayNotWriteIsToldThatAnUnfinishedChangeWaits) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    if (std::system("setpriv --reuid=65534 --regid=65534 --clear-groups true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "cannot run as another user here";
    ok("project create p");
    ok("-C p drawing style create marker First");
    // The second removal by name is that of the journal, which ends the commit.
    ASSERT_EQ(runUnder("strace -f -o /dev/null -e inject=unlink:signal=KILL:when=2",
                       "-C p drawing style create marker Second")
                  .first,
              -1);
    ASSERT_TRUE(fs::exists(folder / "p/Survey.sqlite-journal"));
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    // The folder is another user's, and then read-only to its owner too.
    for (const bool readOnly : {false, true}) {
        setReadOnly(folder / "p", readOnly);
        for (const char* command : {"drawing style list", "point list", "project info"}) {
            const auto [exitCode, error] =
                runUnder("setpriv --reuid=65534 --regid=65534 --clear-groups", fmt::format("-C p {}", command));
            EXPECT_EQ(exitCode, 1) << command;
            EXPECT_THAT(error, testing::AllOf(HasSubstr("an unfinished change of another run"),
                                              HasSubstr("any command run with write access to the folder finishes it"),
                                              Not(HasSubstr("backup"))))
                << command << (readOnly ? " in a read-only folder" : "");
        }
    }
    setReadOnly(folder / "p", false);
    EXPECT_THAT(ok("-C p drawing style list"), testing::AllOf(HasSubstr("First"), Not(HasSubstr("Second"))));
}

// A folder that the disk will not sync once a file has taken its place in it. A file staged for the commit fails the
// command before the commit and changes nothing; once the file is in place, its change is kept and a warning names
// it: a file of the project's after the commit, and a file written alone, whose rename is its whole change, also when
// what the run commits afterwards fails.
TEST_F(StagedDrawing, AFolderThatTheDiskWillNotSyncFailsTheCommandOnlyBeforeTheFileIsInPlace) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    ok("project create p");
    ok("-C p point add 1 10 20");
    ok("-C p network create Main");
    ok("-C p query create Q");
    ok("-C p property define project Owner --type text");
    ok("-C p --drawing shown.drawing drawing insert");
    std::ofstream(folder / "script.txt") << "point add 2 11 21\nsettings export out.txt\n";
    const Path home = folder / "home";
    const std::string inHome = fmt::format("env VELMORA_HOME='{}'", home.string());
    // The user's folder gets its files once, by a run that syncs them before the runs that are counted.
    ASSERT_EQ(runUnder(inHome, "settings --user list").first, 0);
    const auto warned = [](const std::string& file) {
        return fmt::format(
            "warning: the change is kept, but the disk did not confirm that {} is stored in its folder "
            "(the disk reported an input/output error)",
            file);
    };
    const struct {
        std::string command;
        std::string inject;  ///< What strace fails: a file's own sync comes before its folder's.
        int exitCode;
        std::string said;
        const char* made;
    } cases[] = {
        {"-C p --drawing other.drawing drawing insert", "fsync:error=EIO:when=2", 1,
         "cannot write the drawing other.drawing, so nothing was changed: the disk reported an input/output error",
         nullptr},
        {"-C p --drawing other.drawing drawing insert", "fsync:error=EIO:when=3", 0, warned("other.drawing"),
         "other.drawing"},
        {"-C p drawing insert", "fsync:error=EIO:when=3", 0, warned("p/Survey.drawing"), "p/Survey.drawing"},
        {"-C p settings export out.txt", "fsync:error=EIO:when=1", 1,
         "cannot write out.txt: the disk reported an input/output error", nullptr},
        {"-C p settings export out.txt", "fsync:error=EIO:when=2", 0, warned("out.txt"), "out.txt"},
        {"-C p property export out.xml", "fsync:error=EIO:when=2", 0, warned("out.xml"), "out.xml"},
        {"-C p query export Q out.xml", "fsync:error=EIO:when=2", 0, warned("out.xml"), "out.xml"},
        {"-C p fieldbook --network Main -o out.fbk", "fsync:error=EIO:when=2", 0, warned("out.fbk"), "out.fbk"},
        {"-C p --drawing shown.drawing drawing plot -o out.svg", "fsync:error=EIO:when=2", 0, warned("out.svg"),
         "out.svg"},
        {"settings --user set ExternalEditor vi", "fsync:error=EIO:when=2", 0, warned((home / "profile.ini").string()),
         nullptr},
        // The export is in place before the survey database fails to commit the point of the line before it.
        {"-C p run script.txt", "fsync:error=EIO:when=2 -e inject=fdatasync:error=EIO:when=1", 1, warned("out.txt"),
         "out.txt"},
    };
    const std::vector<std::string> written = {"other.drawing", "p/Survey.drawing", "out.txt",
                                              "out.xml",       "out.fbk",          "out.svg"};
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} with {}", c.command, c.inject));
        for (const std::string& file : written) fs::remove(folder / file);
        const auto [exitCode, said] =
            runUnder(fmt::format("{} strace -f -o /dev/null -e inject={}", inHome, c.inject), c.command);
        EXPECT_EQ(exitCode, c.exitCode) << said;
        EXPECT_THAT(said, HasSubstr(c.said));
        for (const std::string& file : written) EXPECT_EQ(fs::exists(folder / file), c.made && file == c.made) << file;
        for (const Path& entry : listFolder(folder.path())) EXPECT_NE(entry.extension(), ".staged") << entry;
    }
    // The user's setting is kept too.
    EXPECT_THAT(readFile(home / "profile.ini").value_or(""), HasSubstr("ExternalEditor = \"vi\""));
    EXPECT_THAT(ok("-C p point list"), Not(HasSubstr("11.0000")));
}

// A committed file that cannot take its place is kept beside it, and the command says so; the next writer puts it
// there.
TEST_F(StagedDrawing, ACommittedFileThatCannotTakeItsPlaceIsNamedInAWarning) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    ok("project create p");
    const struct {
        std::string command;
        std::string file;
        std::string check;
        std::string shown;
    } cases[] = {
        {"drawing style create marker Second", "p/Survey.drawing", "drawing style list", "Second"},
        {"property define project Owner --type text", (folder / "p/Survey.sdxx").string(), "property list project",
         "Owner"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // The second rename is the staged file's into its place, after the commit.
        const auto [exitCode, said] =
            runUnder("strace -f -o /dev/null -e inject=renameat:error=EIO:when=2", "-C p " + c.command);
        EXPECT_EQ(exitCode, 0) << said;
        EXPECT_THAT(said,
                    testing::ContainsRegex(fmt::format(
                        "warning: the change of {} is kept in [^ ]+\\.staged, which could not take its place "
                        "\\(the disk reported an input/output error\\); the next command that changes the project "
                        "puts it there",
                        c.file)));
        ok("-C p point add 1 10 20");
        EXPECT_THAT(ok("-C p " + c.check), HasSubstr(c.shown));
        ok("-C p point delete 1");
        for (const Path& entry : listFolder(folder / "p")) EXPECT_NE(entry.extension(), ".staged") << entry;
    }
}

// Where no file can ever lie, the drawing is refused before anything is committed: the change would wait beside it for
// good.
TEST_F(StagedDrawing, ADrawingWhereNoFileCanLieIsRefusedBeforeTheCommit) {
    ok("project create p");
    ok("-C p point add 1 10 20");
    fs::create_symlink("loop", folder / "loop");
    std::ofstream(folder / "afile") << "";
    const struct {
        std::string drawing;
        std::string said;
    } cases[] = {
        {"loop", "loop is a link that leads round in a circle, not a file"},
        {"afile/x.drawing", "afile/x.drawing cannot be a file: afile is a file, not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drawing);
        EXPECT_THAT(fails("-C p --drawing " + c.drawing + " drawing insert"),
                    testing::AllOf(HasSubstr(c.said), HasSubstr("name another with --drawing")));
        for (const Path& entry : listFolder(folder.path())) EXPECT_NE(entry.extension(), ".staged") << entry;
    }
    // Another file that is written where none can lie says why.
    EXPECT_THAT(fails("-C p fieldbook --figures -o afile/x.fbk"),
                HasSubstr("cannot write afile/x.fbk: afile is a file, not a folder"));
}

// A write that was stopped leaves its temporary beside the file; the next write of that file clears it once its writer
// has ended, and leaves those of other files alone.
TEST_F(StagedDrawing, AWriteClearsWhatAStoppedWriteOfTheSameFileLeft) {
    ok("project create p");
    ok("-C p network create Main");
    ok("-C p point add 1 10 20");
    ok("-C p drawing insert");
    ok("equipment list");
    // No process has a number of nine digits.
    constexpr const char* kEnded = "999999999";
    const Path equipment = userDataFolder() / "Survey/Sample.edb_xdef";
    const struct {
        std::string command;
        Path file;
    } cases[] = {
        {"-C p drawing plot -o out.svg", folder / "out.svg"},
        {"-C p fieldbook --network Main -o out.fbk", folder / "out.fbk"},
        {"equipment add Spare", equipment},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const Path stopped = folderOf(c.file) / fmt::format(".{}.{}.tmp", c.file.filename().string(), kEnded);
        const Path other = folderOf(c.file) / fmt::format(".other.txt.{}.tmp", kEnded);
        std::ofstream(stopped) << "half";
        std::ofstream(other) << "half";
        ok(c.command);
        EXPECT_TRUE(fs::exists(c.file));
        EXPECT_FALSE(fs::exists(stopped));
        EXPECT_TRUE(fs::exists(other));
        fs::remove(other);
    }
}

struct FullDiskCase {
    const char* name;
    const char* command;
    const char* file;  ///< What the staged file's name begins with.
    const char* error;
    const char* said;
};

void PrintTo(const FullDiskCase& fault, std::ostream* out) {
    *out << fault.name;
}

constexpr FullDiskCase kFullDiskCases[] = {
    {"DrawingOnAFullDisk", "drawing style create marker Second", ".Survey.drawing.", "ENOSPC",
     "cannot write the drawing p/Survey.drawing, so nothing was changed: the disk is full"},
    {"SideFileOnAFullDisk", "property define project Owner --type text", ".Survey.sdxx.", "ENOSPC",
     "the file of extended properties could not be read or saved (the disk is full)"},
    {"DrawingOnAFailingDisk", "drawing style create marker Second", ".Survey.drawing.", "EIO",
     "so nothing was changed: the disk reported an input/output error"},
};

class FailedWrite : public StagedDrawing, public testing::WithParamInterface<FullDiskCase> {};

TEST_P(FailedWrite, SaysWhyTheFileCouldNotBeWritten) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    ok("project create p");
    ok("-C p drawing style create marker First");
    fs::copy(folder / "p", folder / "old", fs::copy_options::recursive);
    // The call that writes the staged file, as strace numbers the program's writes.
    ASSERT_EQ(runUnder(fmt::format("strace -f -y -o '{}' -e trace=write", (folder / "trace").string()),
                       std::string("-C p ") + GetParam().command)
                  .first,
              0);
    const std::vector<test::TracedCall> writes = test::tracedCalls(folder / "trace");
    const auto staged = std::ranges::find_if(
        writes, [](const auto& call) { return call.text.find(GetParam().file) != call.text.npos; });
    ASSERT_NE(staged, writes.end()) << "no write of " << GetParam().file;
    fs::remove_all(folder / "p");
    fs::copy(folder / "old", folder / "p", fs::copy_options::recursive);

    const auto [exitCode, error] = runUnder(
        fmt::format("strace -f -o /dev/null -e inject=write:error={}:when={}", GetParam().error, staged->number),
        std::string("-C p ") + GetParam().command);
    EXPECT_EQ(exitCode, 1);
    EXPECT_THAT(error, HasSubstr(GetParam().said));
    for (const char* file : {"Survey.drawing", "Survey.sdxx"})
        EXPECT_EQ(readFile(folder / "p" / file), readFile(folder / "old" / file)) << file;
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedWrite, testing::ValuesIn(kFullDiskCases), testing::PrintToStringParamName());

// Another user may open a file while it is more open than the one that it is to replace, and read it through that
// open later. Each file that a save makes on the way to replacing a private drawing or side file is private from the
// start: what the program asks of the system when it creates one shows its mode before the umask.
TEST_F(StagedDrawing, AStagedFileIsNeverMoreOpenThanTheFileThatItReplaces) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    ok("project create p");
    ok("-C p property define project Owner --type text");
    ok("-C p drawing style create marker First");
    for (const char* file : {"p/Survey.drawing", "p/Survey.sdxx"}) ::chmod((folder / file).c_str(), 0600);
    const struct {
        const char* file;
        const char* command;
    } cases[] = {
        {"Survey.drawing.", "-C p drawing style create marker Second"},
        {"Survey.sdxx.", "-C p property define project Client --type text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_EQ(runUnder(fmt::format("strace -f -o '{}' -e trace=open,openat,creat", (folder / "trace").string()),
                           c.command)
                      .first,
                  0);
        int created = 0;
        std::istringstream lines(readFile(folder / "trace").value_or(""));
        for (std::string line; std::getline(lines, line);) {
            if (line.find(c.file) == line.npos || line.find("O_CREAT") == line.npos) continue;
            ++created;
            EXPECT_THAT(line, testing::EndsWith(fmt::format(", 0600) = {}", line.substr(line.rfind(' ') + 1))));
        }
        EXPECT_GT(created, 0) << "no staged file was made";
        EXPECT_EQ(fs::status(folder / "p" / Path(c.file).stem()).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write);
    }
}

// A drawing in the folder of the project that staged it names that project by its folder.
TEST_F(StagedDrawing, TheRefusalForAnotherProjectsChangeNamesItsFolderAndTheDrawing) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    ok("project create P");
    ok("project create Q");
    ok("-C P drawing style create marker First");
    ASSERT_TRUE(killedAfterCommit("-C P drawing style create marker Second"));
    EXPECT_THAT(fails("-C Q --drawing P/Survey.drawing drawing style create marker Other"),
                testing::AllOf(HasSubstr("the drawing P/Survey.drawing holds a change of the project " +
                                         fs::absolute(folder / "P").string()),
                               HasSubstr("with --drawing P/Survey.drawing"), HasSubstr("move P/Survey.drawing.")));
}

// Another writer may store the name of a record as binary data: the record still says which drawing was committed.
TEST_F(StagedDrawing, ARecordUnderABinaryNameStillNamesTheCommittedDrawing) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    committedButStaged();
    SqlConnection(folder / "p/Survey.sqlite", SqlConnection::Access::ReadWrite)
        .executeScript("UPDATE NamedValue SET Name=CAST(Name AS BLOB) WHERE Name='DrawingStagedFile'");
    EXPECT_THAT(ok("-C p drawing style list"), HasSubstr("Second"));
    ok("-C p point add 1 10 20");
    EXPECT_THAT(ok("-C p drawing style list"), HasSubstr("Second"));
}

// No drawing is saved over a file that a project keeps, so a record of a drawing there is none of this program's: a
// writer names it and forgets it, and leaves what lies beside that file under a staged name, such as another project's
// committed change of its side file.
TEST_F(StagedDrawing, ARecordOfADrawingAtAFileOfAProjectIsNamedAndNothingBesideItIsTouched) {
    ok("project create p");
    ok("project create other");
    const struct {
        std::string key, file;
    } records[] = {
        {fs::absolute(folder / "other/Survey.sdxx").string(), "other/Survey.sdxx"},
        {fs::absolute(folder / "other/SURVEY.SQLITE").string(), "other/Survey.sqlite"},
        {"../other/Survey.sqlite.info", "other/Survey.sqlite.info"},
        {fs::absolute(folder / "other/other.log").string(), "other/other.log"},
        {"Survey.sqlite", "p/Survey.sqlite"},
    };
    for (const auto& [key, file] : records) {
        SCOPED_TRACE(key);
        const Path beside = folder.write(file + ".0B0F5A52-6D0C-4B7E-9C1B-3F2A8E7D4C10.staged", "committed");
        SqlConnection(folder / "p/Survey.sqlite", SqlConnection::Access::ReadWrite)
            .prepare("INSERT INTO NamedValue VALUES (?,'')")
            .execute("DrawingStagedFile " + key);
        const test::ProgramResult written = velmora("-C p point add 1 10 20");
        EXPECT_EQ(written.exitCode, 0);
        EXPECT_THAT(written.err, HasSubstr("record of a drawing, \"DrawingStagedFile " + key + "\""));
        EXPECT_EQ(readFile(beside), "committed");
        EXPECT_THAT(velmora("-C p point delete 1").err, Not(HasSubstr("DrawingStagedFile")));
        fs::remove(beside);
        if (file.starts_with("other/")) {
            EXPECT_THAT(fails("-C p --drawing " + file + " drawing insert"),
                        HasSubstr("--drawing names " + file + ", one of the files of the project other"));
        }
    }
}

TEST_F(StagedDrawing, TheFirstDrawingStoppedAfterItsCommitIsTheDrawing) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    firstDrawingStaged();
    EXPECT_THAT(ok("-C p drawing list"), HasSubstr("Point"));
    ok("-C p point delete 1-124");
    ok("-C p drawing insert");
    EXPECT_THAT(ok("-C p drawing list"), Not(HasSubstr("Point ")));
}

TEST_F(StagedDrawing, DeletingTheProjectLeavesTheFirstDrawingAsItWasCommitted) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    firstDrawingStaged();
    ok("-C p project delete --yes");
    EXPECT_THAT(ok("-C p drawing list"), HasSubstr("Point"));
    for (const Path& entry : listFolder(folder / "p")) EXPECT_NE(entry.extension(), ".staged") << entry;
}

// Another program that holds a drawing keeps a delete waiting only while the project's change lies beside it, and the
// refusal names the drawing as it lies.
TEST_F(StagedDrawing, ADeleteWaitsForAHeldDrawingOnlyWhileTheProjectsChangeLiesBesideIt) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    for (const std::string project : {"p", "q"}) {
        SCOPED_TRACE(project);
        const std::string drawing = project + (project == "p" ? "/Survey.drawing" : "/plan.drawing");
        const std::string run = fmt::format("-C {} --drawing {} ", project, drawing);
        ok("project create " + project);
        ok(run + "drawing style create marker First");
        ASSERT_TRUE(killedAfterCommit(run + "drawing style create marker Second"));
        {
            const std::optional<FileLock> held = FileLock::tryLockFile(folder / drawing);
            ASSERT_TRUE(held);
            EXPECT_THAT(fails(run + "project delete --yes"),
                        HasSubstr(fmt::format("{}/{} is in use by another program", folder.path().string(), drawing)));
            EXPECT_TRUE(fs::exists(folder / project / "Survey.sqlite"));
        }
        ok(fmt::format("-C {} point add 1 10 20", project));
        const std::optional<FileLock> held = FileLock::tryLockFile(folder / drawing);
        ASSERT_TRUE(held);
        ok(run + "project delete --yes");
        EXPECT_FALSE(fs::exists(folder / project / "Survey.sqlite"));
        EXPECT_THAT(ok("--drawing " + drawing + " drawing style list"), HasSubstr("Second"));
    }
}

// A project that cannot be opened for writing cannot put its committed change of a drawing in place, and a delete
// would leave it beside the drawing for good: the delete is refused, saying why, until the obstacle is gone.
TEST_F(StagedDrawing, ADeleteThatCannotFinishADrawingRefusesUntilItCan) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    struct Obstacle {
        const char* name;
        const char* said;
        std::function<void(const Path&)> make;
        std::function<void(const Path&)> clear;
    };
    const auto older = [](const Path& project) {
        SqlConnection(project / "Survey.sqlite", SqlConnection::Access::ReadWrite)
            .executeScript("UPDATE NamedValue SET Value=Value-1 WHERE Name='SdbVersion'");
    };
    const Obstacle obstacles[] = {
        {"an unreadable side file", "Survey.sdxx, which holds its extended properties, cannot be read",
         [](const Path& project) { std::ofstream(project / "Survey.sdxx") << "not a side file"; },
         [](const Path& project) { fs::remove(project / "Survey.sdxx"); }},
        {"an older version", "made by an older version", older, [&](const Path&) { ok("-C p project upgrade"); }},
    };
    for (const Obstacle& obstacle : obstacles) {
        SCOPED_TRACE(obstacle.name);
        fs::remove_all(folder / "p");
        fs::remove_all(folder / "out");
        fs::create_directory(folder / "out");
        ok("project create p");
        const std::string run = "-C p --drawing out/d.drawing ";
        ok(run + "drawing style create marker First");
        ASSERT_TRUE(killedAfterCommit(run + "drawing style create marker Second"));
        obstacle.make(folder / "p");
        EXPECT_THAT(fails("-C p project delete --yes"),
                    testing::AllOf(HasSubstr("a change that it committed to the drawing " +
                                             (folder / "out/d.drawing").string() + " waits beside it"),
                                   HasSubstr(obstacle.said), HasSubstr("nothing was deleted")));
        EXPECT_TRUE(fs::exists(folder / "p/Survey.sqlite"));
        obstacle.clear(folder / "p");
        ok("-C p project delete --yes");
        EXPECT_FALSE(fs::exists(folder / "p/Survey.sqlite"));
        EXPECT_THAT(ok("--drawing out/d.drawing drawing style list"), HasSubstr("Second"));
        EXPECT_EQ(listFolder(folder / "out"), std::vector<Path>{folder / "out/d.drawing"});
    }
}

// No writer can stage a change between the delete's finishing of the drawings and its removal of the database, which
// would outlive the project: the folder is locked once, and each drawing is finished once, as by any writer.
// A drawing that no writer puts a change in place over, such as one that was swapped for a link, keeps the committed
// change beside it: a delete is refused, naming it, until the drawing is a file again.
TEST_F(StagedDrawing, ADeleteIsRefusedWhileACommittedChangeWaitsBesideALinkedDrawing) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    committedButStaged();
    fs::rename(folder / "p/Survey.drawing", folder / "other.drawing");
    fs::create_symlink("../other.drawing", folder / "p/Survey.drawing");
    EXPECT_THAT(fails("-C p project delete --yes"),
                testing::AllOf(HasSubstr("a change that it committed to the drawing"),
                               HasSubstr("is a link, not a file"), HasSubstr("nothing was deleted")));
    EXPECT_TRUE(fs::exists(folder / "p/Survey.sqlite"));
    fs::remove(folder / "p/Survey.drawing");
    fs::rename(folder / "other.drawing", folder / "p/Survey.drawing");
    ok("-C p project delete --yes");
    EXPECT_THAT(ok("--drawing p/Survey.drawing drawing style list"), HasSubstr("Second"));
    for (const Path& entry : listFolder(folder / "p")) EXPECT_NE(entry.extension(), ".staged") << entry;
}

TEST_F(StagedDrawing, ADeleteHoldsOneLockFromTheFinishToTheLastRemoval) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    ok("project create p");
    fs::create_directory(folder / "dd");
    ok("-C p --drawing dd/x.drawing drawing style create marker First");
    const auto traced = [&](const std::string& arguments) {
        EXPECT_EQ(
            runUnder(fmt::format("strace -f -y -o '{}' -e trace=%file,%desc", (folder / "trace").string()), arguments)
                .first,
            0)
            << arguments;
        return readFile(folder / "trace").value_or("");
    };
    const auto count = [](const std::string& trace, const std::string& part) {
        std::size_t found = 0;
        for (std::size_t at = trace.find(part); at != trace.npos; at = trace.find(part, at + 1)) ++found;
        return found;
    };
    const std::size_t byAWriter = count(traced("-C p point add 1 10 20"), "/dd/x.drawing");
    const std::string deleted = traced("-C p project delete --yes");
    EXPECT_EQ(count(deleted, fmt::format("<{}>, LOCK_EX", fs::canonical(folder / "p").string())), 1u) << deleted;
    EXPECT_LE(count(deleted, "/dd/x.drawing"), byAWriter);
    EXPECT_FALSE(fs::exists(folder / "p/Survey.sqlite"));
}

TEST_F(StagedDrawing, AnotherDrawingKeepsTheCommittedChangeOfTheFirst) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    committedButStaged();
    ok("-C p --drawing p/plan2.drawing drawing style create marker Other");
    EXPECT_THAT(ok("-C p drawing style list"), HasSubstr("Second"));
    ok("-C p drawing style create marker Third");
    EXPECT_THAT(ok("-C p drawing style list"), testing::AllOf(HasSubstr("Second"), HasSubstr("Third")));
    EXPECT_THAT(ok("-C p --drawing p/plan2.drawing drawing style list"), HasSubstr("Other"));
}

// A copy keeps the ProjectGUID of its original; each is refused, and loses nothing, while the other's committed change
// waits beside the drawing that they share.
TEST_F(StagedDrawing, ACopyAndItsOriginalKeepEachOthersCommittedChanges) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    fs::create_directory(folder / "SD");
    ok("project create O");
    const auto in = [](const char* project, const std::string& command) {
        return fmt::format("-C {} --drawing SD/S.drawing {}", project, command);
    };
    ok(in("O", "drawing style create marker A"));
    ASSERT_EQ(std::system(fmt::format("cp -a '{0}/O' '{0}/C'", folder.path().string()).c_str()), 0);
    for (const auto& [writer, other] : {std::pair{"O", "C"}, std::pair{"C", "O"}}) {
        const std::string style = fmt::format("From{}", writer);
        ASSERT_TRUE(killedAfterCommit(in(writer, "drawing style create marker " + style)));
        // The copy stages under a GUID that no project shows, and the original is told so.
        EXPECT_THAT(fails(in(other, "drawing style create marker Later" + std::string(other))),
                    testing::AllOf(HasSubstr("holds a change of the project"), HasSubstr("--drawing SD/S.drawing"),
                                   HasSubstr(writer == std::string("O")
                                                 ? "(a copy of this one, or its original)"
                                                 : "(a ProjectGUID, or one that a copy of a project takes)")));
        ok(in(writer, "property define project " + style + " --type text"));
        ok(in(other, "drawing style create marker Later" + std::string(other)));
        EXPECT_THAT(ok(in(other, "drawing style list")), HasSubstr(style));
    }
}

// A drawing outside the project is recorded under its full path, which a move of the folder that holds both changes.
// A writer that does not name the drawing cannot tell it from one that is gone, and keeps its record while it may name
// a committed change; once the change has taken its place, no writer looks for the drawing where it was.
TEST_F(StagedDrawing, AChangeBesideADrawingOutsideTheProjectOutlivesAMoveOfBoth) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    const struct {
        const char* name;
        const char* between;  ///< Run after the move, before the first writer that names the drawing.
    } cases[] = {
        {"nothing", ""},
        {"a writer that does not name the drawing", "-C moved/P point add 1 10 20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* part : {"site", "moved"}) fs::remove_all(folder / part);
        fs::create_directories(folder / "site/SD");
        ok("project create site/P");
        ok("-C site/P --drawing site/SD/S.drawing drawing style create marker A");
        ASSERT_TRUE(killedAfterCommit("-C site/P --drawing site/SD/S.drawing drawing style create marker B"));
        fs::rename(folder / "site", folder / "moved");
        if (*c.between) ok(c.between);
        EXPECT_THAT(ok("-C moved/P --drawing moved/SD/S.drawing drawing style list"), HasSubstr("marker  B"));
        ok("-C moved/P --drawing moved/SD/S.drawing drawing style create marker C");
        EXPECT_THAT(ok("-C moved/P --drawing moved/SD/S.drawing drawing style list"),
                    testing::AllOf(HasSubstr("marker  A"), HasSubstr("marker  B"), HasSubstr("marker  C")));
        const Path trace = folder / "trace";
        ASSERT_EQ(runUnder(fmt::format("strace -f -o '{}'", trace.string()), "-C moved/P point add 2 10 20").first, 0);
        EXPECT_EQ(readFile(trace).value_or("").find((folder / "site/").string()), std::string::npos);
    }
}

// A folder that cannot be listed shows nothing beside the drawing, although its committed change lies there.
TEST_F(StagedDrawing, AWriterThatCannotListTheFolderOfADrawingKeepsItsCommittedChange) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    fs::create_directory(folder / "dd");
    ok("project create p");
    ok("-C p --drawing dd/x.drawing drawing style create marker First");
    ASSERT_TRUE(killedAfterCommit("-C p --drawing dd/x.drawing drawing style create marker Second"));
    ASSERT_EQ(runUnder("strace -f -o /dev/null -e inject=getdents64:error=EIO", "-C p point add 1 10 20").first, 0);
    EXPECT_THAT(ok("-C p --drawing dd/x.drawing drawing style list"), HasSubstr("Second"));
}

// A project restored from a backup has a database file of its own, and so counts as a copy: the change of the project
// that it was, which waits beside a shared drawing, is no one's to finish, and the refusal says how to clear it.
TEST_F(StagedDrawing, ARestoredProjectIsToldHowToClearAChangeThatNoProjectWillFinish) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    fs::create_directory(folder / "SD");
    ok("project create O");
    const std::string in = "-C O --drawing SD/S.drawing ";
    ok(in + "drawing style create marker A");
    fs::copy(folder / "O/Survey.sqlite", folder / "backup.sqlite");
    ASSERT_TRUE(killedAfterCommit(in + "drawing style create marker Lost"));
    // Put in place as a whole, so that the file cannot get the number of the one that it replaces.
    fs::copy(folder / "backup.sqlite", folder / "O/restored");
    fs::rename(folder / "O/restored", folder / "O/Survey.sqlite");

    const std::string refusal = fails(in + "drawing style create marker C");
    std::smatch staged;
    ASSERT_TRUE(std::regex_search(refusal, staged, std::regex("move (SD/S\\.drawing\\.[^ ]+\\.staged) away")))
        << refusal;
    fs::remove(folder / staged[1].str());
    ok(in + "drawing style create marker C");
    EXPECT_THAT(ok(in + "drawing style list"), testing::AllOf(HasSubstr("marker  A"), HasSubstr("marker  C")));
}

/// What becomes of the drawing b/x.drawing, one of three that the project "p" wrote in a folder, before its next
/// writers.
struct GoneDrawingCase {
    const char* name;
    const char* folder;    ///< Of the three drawings, relative to the test's folder.
    const char* remove;    ///< Relative to `folder`.
    bool savedLast;        ///< No writer came between its save and its removal.
    bool committedBeside;  ///< A change of it was committed and not yet put in place.
    bool lookedAtAgain;    ///< By the second writer after the removal.
};

void PrintTo(const GoneDrawingCase& gone, std::ostream* out) {
    *out << gone.name;
}

constexpr GoneDrawingCase kGoneDrawingCases[] = {
    {"ItsFolderRemoved", "dd", "b", false, false, false},
    {"ItsFileRemoved", "dd", "b/x.drawing", false, false, false},
    {"ItsFileRemovedRightAfterItsSave", "dd", "b/x.drawing", true, false, false},
    {"ItsFileRemovedBesideACommittedChange", "dd", "b/x.drawing", false, true, true},
    // It moves with the project, and keeps its record's name.
    {"ItsFolderInTheProjectRemovedRightAfterItsSave", "p/dd", "b", true, false, false},
};

class GoneDrawing : public StagedDrawing, public testing::WithParamInterface<GoneDrawingCase> {};

// The project's record of its drawings keeps one that is gone only while something of it may be left to finish.
TEST_P(GoneDrawing, IsForgottenOnceNothingOfItIsLeft) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    const GoneDrawingCase& gone = GetParam();
    const std::string b = fmt::format("{}/b/x.drawing", gone.folder);
    ok("project create p");
    for (const char* drawing : {"a", gone.savedLast ? "c" : "b", gone.savedLast ? "b" : "c"}) {
        fs::create_directories(folder / gone.folder / drawing);
        ok(fmt::format("-C p --drawing {}/{}/x.drawing drawing style create marker First", gone.folder, drawing));
    }
    if (gone.committedBeside) {
        ASSERT_TRUE(killedAfterCommit(fmt::format("-C p --drawing {} drawing style create marker Second", b)));
    }
    fs::remove_all(folder / gone.folder / gone.remove);
    for (int writer = 1; writer <= 2; ++writer) {
        const Path trace = folder / fmt::format("trace{}", writer);
        ASSERT_EQ(
            runUnder(fmt::format("strace -f -o '{}'", trace.string()), fmt::format("-C p point add {} 1 2", writer))
                .first,
            0);
        if (writer == 2) {
            EXPECT_EQ(readFile(trace).value_or("").find(fmt::format("/{}/b", gone.folder)) != std::string::npos,
                      gone.lookedAtAgain);
        }
    }
    EXPECT_EQ(fs::exists(folder / b), gone.committedBeside);
    if (gone.committedBeside) {
        EXPECT_THAT(ok(fmt::format("--drawing {} drawing style list", b)), HasSubstr("Second"));
    }
}

INSTANTIATE_TEST_SUITE_P(Removals, GoneDrawing, testing::ValuesIn(kGoneDrawingCases),
                         testing::PrintToStringParamName());

// A run killed at its first rename had only reserved the name of its staged drawing: the empty file, and the
// temporary that was to take its name, are nobody's change, whichever project writes the drawing next.
TEST_F(StagedDrawing, AStagedDrawingThatWasNeverWrittenIsCleared) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    const struct {
        const char* name;
        const char* before;  ///< Run in the test's folder before the next writer.
        const char* writer;
    } cases[] = {
        {"the project restored from a copy of its folder", "cp -a job job2 && rm -rf job && mv job2 job", "job"},
        {"another project", "true", "other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* part : {"job", "other", "shared"}) fs::remove_all(folder / part);
        fs::create_directory(folder / "shared");
        ok("project create job");
        ok("project create other");
        const std::string in = " --drawing shared/d.drawing ";
        ok("-C job" + in + "drawing style create marker First");
        const std::string second = "-C job" + in + "drawing style create marker Second";
        ASSERT_EQ(runUnder("strace -f -o /dev/null -e inject=renameat:signal=KILL:when=1", second).first, -1);
        ASSERT_EQ(listFolder(folder / "shared").size(), 3u);
        ASSERT_EQ(std::system(fmt::format("cd '{}' && {}", folder.path().string(), c.before).c_str()), 0);
        std::ofstream(folder / "s.txt") << "drawing style create marker Third\n";
        ok(fmt::format("-C {}{}run s.txt", c.writer, in));
        EXPECT_THAT(ok("-C job" + in + "drawing style list"),
                    testing::AllOf(HasSubstr("First"), HasSubstr("Third"), Not(HasSubstr("Second"))));
        EXPECT_EQ(listFolder(folder / "shared"), std::vector<Path>{folder / "shared/d.drawing"});
    }
}

TEST_F(StagedDrawing, TwoProjectsMakingOneNewDrawingLoseNothing) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    fs::create_directory(folder / "SD");
    ok("project create P");
    ok("project create Q");
    // The first is slowed at its renames, so that the second starts while no drawing exists yet.
    const std::string both = fmt::format(
        "cd '{0}' && {{ ASAN_OPTIONS=${{ASAN_OPTIONS:+$ASAN_OPTIONS:}}detect_leaks=0 strace -f -o /dev/null -e "
        "inject=renameat:delay_enter=1500000 '{1}' -C P --drawing SD/S.drawing drawing style create marker A "
        ">/dev/null 2>a.err & sleep 0.7; '{1}' -C Q --drawing SD/S.drawing drawing style create marker B >/dev/null "
        "2>b.err; wait; }}",
        folder.path().string(), test::programPath().string());
    static_cast<void>(std::system(both.c_str()));
    const std::string styles = ok("-C P --drawing SD/S.drawing drawing style list");
    for (const auto& [style, errors] : {std::pair{"A", "a.err"}, std::pair{"B", "b.err"}}) {
        const std::string error = readFile(folder / errors).value_or("");
        if (!error.empty()) {
            EXPECT_THAT(error, HasSubstr("SD/S.drawing is in use by another program"));
        }
        EXPECT_EQ(styles.find(fmt::format("marker  {}", style)) != styles.npos, error.empty()) << style << error;
    }
}

}  // namespace
}  // namespace qorv
