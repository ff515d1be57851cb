/*
 * Runs the program on whole projects and checks how they are created, upgraded, locked, read,
 * scripted and deleted, above all what stays on disk when something goes wrong. The fixture
 * creates a project in the folder site, and the tests then bring it into a certain state, through
 * commands, by changing its files or through a database connection of their own, before they run
 * the command under test. Refusals are mostly checked by comparing the database file byte for byte
 * before and after. Some tests run the program under strace, to make system calls fail or to count
 * them, and are skipped where strace cannot run.
 */
#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>
#include <tuple>

#include <fmt/format.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "storage/connection.h"
#include "support/paths.h"
#include "support/program.h"
#include "support/terminal.h"

namespace qorv::test {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

class ProjectCommands : public ProgramTest {
protected:
    ProjectCommands() { ok("project create site --units meter"); }

    // Changes the database without the program. The connection is a temporary that ends with the
    // statement, so it holds no lock when the next command runs.
    void alter(const std::string& sql) const {
        SqlConnection(database, SqlConnection::Access::ReadWrite).executeScript(sql);
    }
    // Takes 64 bits, since the tests also store versions that do not fit in 32.
    void setVersion(std::int64_t version) const {
        alter("UPDATE NamedValue SET Value=" + std::to_string(version) + " WHERE Name='SdbVersion'");
    }

    /// The command must fail with one line that holds `message`, and leave the database as it was.
    void expectRefusal(const std::string& command, const std::string& message) const {
        const auto before = readFile(database);
        const std::string error = fails("-C site " + command);
        EXPECT_THAT(error, HasSubstr(message));
        EXPECT_EQ(std::ranges::count(error, '\n'), 1) << error;
        EXPECT_EQ(readFile(database), before);
    }

    // Initialised before the constructor's body runs, so it names the database before the project
    // exists.
    const Path database = folder / "site/Survey.sqlite";
    // Stands for any command that writes to the project; the tests use it both to provoke refusals
    // and to show that writing works again.
    const std::string write = "settings set LinearPrecision 5";
};

TEST_F(ProjectCommands, AProjectLivesFromCreateToDelete) {
    ok("project create jobs/lot/ --zone EPSG:2263");
    EXPECT_THAT(ok("-C jobs/lot project info"), ContainsRegex("Project +lot\n.*US Survey Foot\n.*Zone +EPSG:2263\n"));
    EXPECT_THAT(ok("project list jobs --csv"), HasSubstr("\nlot,current,{"));
    // The command prints the snapshot's folder and a line end, and the line end has to be cut off
    // before the text can serve as a path.
    const std::string snapshot = ok("-C jobs/lot project snapshot");
    EXPECT_TRUE(isReadOnly(Path(snapshot.substr(0, snapshot.size() - 1)) / "Survey.sqlite_snapshot"));

    // Without --yes the delete is refused, and the next line shows that the project is still there
    // to be deleted.
    fails("-C jobs/lot project delete", 2);
    ok("-C jobs/lot project delete --yes");
    EXPECT_THAT(ok("project list jobs"), Not(HasSubstr("lot")));
    EXPECT_THAT(fails("-C jobs/lot project info"), HasSubstr("no project"));
}

TEST_F(ProjectCommands, ANewProjectNamesItsUnitInFull) {
    // Pairs the options of a create with the unit that its message must name. With no option the
    // unit is the international foot, and a zone brings its own unit.
    const std::pair<const char*, const char*> cases[] = {
        {"", "(international foot)"}, {"--units us-foot", "(US survey foot)"},           {"--units meter", "(metre)"},
        {"--units Metre", "(metre)"}, {"--zone EPSG:32631", "(metre, zone EPSG:32631)"},
    };
    int made = 0;
    for (const auto& [options, said] : cases) {
        // Each case needs a folder of its own, since a second create in the same folder is
        // refused. The names run from new1 to new5, and new1 is the project made without options.
        const std::string name = "new" + std::to_string(++made);
        EXPECT_THAT(ok("project create " + name + " " + options), HasSubstr(said));
    }
    EXPECT_EQ(ok("-C new1 settings get DistanceUnit"), "1\n");
}

TEST_F(ProjectCommands, OnlyASoundCreateMakesAProject) {
    expectRefusal("project create site", "already a project");
    // The zone already settles the unit, so giving both is refused, even though a zone alone or a
    // unit alone is accepted.
    EXPECT_THAT(fails("project create new --zone EPSG:32631 --units foot"), HasSubstr("leave out --units"));
    EXPECT_THAT(fails("project create new --zone nowhere"), HasSubstr("no coordinate zone"));
    for (const std::string& command : {write, std::string("project upgrade"), std::string("project list new")})
        EXPECT_THAT(fails("-C new " + command), HasSubstr("no folder new"));
    EXPECT_THAT(fails("-C site/Survey.sqlite " + write),
                HasSubstr("site/Survey.sqlite is a file; -C names the folder of a project, such as site"));
    EXPECT_THAT(fails("project create site/Survey.sqlite"), HasSubstr("it is a file; name a folder"));
    // None of the refused commands above may leave the folder behind, neither the creates nor
    // those that were pointed at it with -C.
    EXPECT_FALSE(pathExists(folder / "new"));
}

TEST_F(ProjectCommands, ACreateCutShortCanBeRepeatedButNoOtherFileIsTaken) {
    // What a creation killed before its commit leaves, once the engine has rolled it back.
    folder.write("half/Survey.sqlite", "");
    // An empty database file counts as an unfinished creation: a reader is told which command to
    // repeat, and that create then takes the file over.
    EXPECT_THAT(fails("-C half point list"), HasSubstr("'velmora project create half' makes it again"));
    ok("project create half --units meter");
    ok("-C half point add 1 10 20");
    EXPECT_THAT(ok("-C half point list"), HasSubstr("10.000"));

    folder.write("other/Survey.sqlite", "notes that happen to have this name");
    // A file with any content is different from an empty one: create refuses it, and its text must
    // come through unchanged.
    EXPECT_THAT(fails("project create other"), HasSubstr("already a project"));
    EXPECT_EQ(readFile(folder / "other/Survey.sqlite"), "notes that happen to have this name");
}

TEST_F(ProjectCommands, ASideFileWithoutItsDatabaseIsNamedWithWhatToDo) {
    ok("-C site property define point Owner --type text");
    ok("-C site point add 1 10 20");
    ok("-C site property set point 1 Owner Town");
    ASSERT_TRUE(removeFile(database));
    // The whole message is compared, with its line end, because readers, writers and create must
    // all give the same advice in this state.
    const std::string told =
        "it holds Survey.sdxx, the side file of a project whose survey database Survey.sqlite is gone, with the "
        "properties of its records; put the database back from a backup, or remove what is left with 'velmora -C site "
        "project delete --yes'\n";
    for (const std::string command : {"-C site point list", "-C site property list point", "-C site point add 2 1 1",
                                      "-C site project info", "-C site drawing list", "project create site"})
        EXPECT_THAT(fails(command), HasSubstr(told)) << command;
    // The refused commands, create among them, must not have removed or replaced the side file, as
    // it still holds the properties of the lost database's records.
    EXPECT_TRUE(pathExists(folder / "site/Survey.sdxx"));
    ok("-C site project delete --yes");
    ok("project create site");
    // The new project must not pick up the property Owner, which was defined in the side file of
    // the deleted one.
    EXPECT_THAT(ok("-C site property list point"), Not(HasSubstr("Owner")));
}

TEST_F(ProjectCommands, EachObstacleHasOneClearMessage) {
    {
        // The lock is held only to the end of this block. Meanwhile both the write and the delete
        // are refused, but a command that only reads still runs.
        const auto lock = FileLock::tryLock(folder / "site");
        expectRefusal(write, "in use");
        expectRefusal("project delete --yes", "in use");
        ok("-C site project info");
    }
    // Each file that a writer refuses while it is read-only keeps the project from being deleted alike.
    const Path side = folder / "site/Survey.sdxx";
    ASSERT_TRUE(pathExists(side));
    // One path at a time is made read-only and then writable again, so each message can be traced
    // to a single cause. The folder itself is among them, and is named by its own last part, site.
    for (const Path& file : {database, side, folder / "site"}) {
        SCOPED_TRACE(file.string());
        setReadOnly(file, true);
        expectRefusal(write, file.filename().string() + " is read-only");
        expectRefusal("project delete --yes", file.filename().string() + " is read-only");
        // The delete must have stopped before it touched anything, and not have taken the side
        // file on its way to the obstacle.
        EXPECT_TRUE(pathExists(side));
        if (file == database) {
            EXPECT_THAT(ok("-C site project info"), HasSubstr("(read-only)"));
        }
        setReadOnly(file, false);
    }

    // The larger values are 2^31 and 2^32 - 1. Read as a signed 32-bit number they would turn
    // negative and look old, yet they must be reported as newer.
    for (const std::int64_t newer : {5LL, 2'147'483'648LL, 4'294'967'295LL}) {
        setVersion(newer);
        expectRefusal(write, "newer version");
        expectRefusal("project upgrade", "newer version");
    }
    // This is 2^32, one more than 32 bits can hold. Cut to 32 bits it would become 0, so it must
    // be refused as unreadable and not be taken for an old version.
    setVersion(4'294'967'296);
    expectRefusal("project upgrade", "cannot read the version of");
    // An older version stops even a command that only reads, and the message names the upgrade
    // that makes the project usable again.
    setVersion(3);
    expectRefusal("project info", "velmora -C site project upgrade");
    EXPECT_THAT(ok("-C site project upgrade"), HasSubstr("Upgraded"));
    ok("-C site " + write);

    const Path properties = folder / "site/Survey.sdxx";
    const std::string sound = readFile(properties).value();
    // Without its last 8 bytes the side file must be reported as damaged. Putting the same bytes
    // back is enough to make the next write succeed.
    folder.write("site/Survey.sdxx", sound.substr(0, sound.size() - 8));
    expectRefusal(write, "Survey.sdxx, which holds its extended properties, cannot be read: it is damaged; restore");
    folder.write("site/Survey.sdxx", sound);
    ok("-C site " + write);

    // A device in place of a project file could be read or copied without end, and the change log written into it.
    const Path info = folder / "site/Survey.sqlite.info";
    const std::string infoText = readFile(info).value();
    const Path log = folder / "site/site.log";
    // An empty second value means that a folder takes the file's place, otherwise a link to the
    // named device does. The third value is the wording that the message must contain for it.
    for (const auto& [file, mistake, kind] : {std::tuple{properties, "/dev/null", "device or a pipe"},
                                              {info, "", "folder"},
                                              {log, "/dev/null", "device or a pipe"},
                                              {log, "", "folder"}}) {
        // On the first round for a path this removes the real file, if there is one, which is why
        // the contents of two of them were read beforehand.
        std::filesystem::remove(file);
        if (*mistake)
            std::filesystem::create_symlink(mistake, file);
        else
            std::filesystem::create_directory(file);
        // Readers and the snapshot are refused like the writer, since they would open the same
        // files.
        for (const std::string& command : {write, std::string("project info"), std::string("project snapshot")})
            expectRefusal(command, fmt::format("{} is a {}, not a file", file.filename().string(), kind));
        // Removing a link leaves its target alone, so /dev/null itself is not touched.
        std::filesystem::remove(file);
    }
    // The side file and the information file get their saved contents back. The log is not
    // restored, and the write below succeeds all the same.
    folder.write("site/Survey.sdxx", sound);
    folder.write("site/Survey.sqlite.info", infoText);
    ok("-C site " + write);

    folder.write("site/Survey.sqlite", std::string(2000, 'x'));
    expectRefusal(write, "not a database");
    // From here the database goes through further states, each built on the one before: empty,
    // then a valid database with a foreign table, then that same file under the name Survey.sdb.
    // Each has a message of its own.
    folder.write("site/Survey.sqlite", "");
    expectRefusal(write, "never finished");
    alter("CREATE TABLE Notes (Text)");
    expectRefusal(write, "not a survey database");
    std::filesystem::rename(database, folder / "site/Survey.sdb");
    expectRefusal("project upgrade", "legacy format");
}

// A delete would remove the link or the pipe and go on to the rest of the project, which the database no longer names.
TEST_F(ProjectCommands, ADeleteOfADatabaseThatIsNoOrdinaryFileDeletesNothing) {
    // The real database moves out of the project, so that the link made below has a target whose
    // survival can be checked at the end.
    std::filesystem::rename(database, folder / "kept.sqlite");
    // Lists the names in the project's folder, so that one comparison shows whether the refused
    // delete took anything, the link or pipe included.
    const auto files = [&] {
        std::string names;
        for (const Path& entry : listFolder(folder / "site")) names += entry.filename().string() + " ";
        return names;
    };
    // The lambdas capture nothing and so convert to plain function pointers. Both take the kept
    // database, though only the link needs it.
    const std::pair<const char*, void (*)(const Path&, const Path&)> kDatabases[] = {
        {"is a link, not a file", [](const Path& at, const Path& kept) { std::filesystem::create_symlink(kept, at); }},
        {"is a device or a pipe, not a file",
         [](const Path& at, const Path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }},
    };
    for (const auto& [kind, make] : kDatabases) {
        make(database, folder / "kept.sqlite");
        const std::string before = files();
        EXPECT_THAT(fails("-C site project delete --yes"), HasSubstr(fmt::format("site/Survey.sqlite {}", kind)));
        EXPECT_EQ(files(), before) << kind;
        std::filesystem::remove(database);
    }
    EXPECT_TRUE(fileExists(folder / "kept.sqlite"));
}

// Tries strace on a trivial command, as it may be absent or forbidden to trace. The exit status is
// 0 only if the tracing itself worked.
bool straceRuns() {
    return std::system("strace -o /dev/null true >/dev/null 2>&1") == 0;
}

// A file of the project that cannot be deleted is named with the system's error, and while the database stays nothing
// else goes.
TEST_F(ProjectCommands, ADeleteThatCannotDeleteAFileSaysWhichAndWhy) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    // The database goes first: if it cannot be deleted, the message says that nothing was, and for
    // the other two files it says that the database is already gone.
    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"Survey.sqlite", "site/Survey.sqlite could not be deleted (input/output error); nothing was deleted"},
        {"Survey.sdxx",
         "its survey database is deleted, but site/Survey.sdxx could not be deleted (input/output error)"},
        {"Survey.sqlite.info",
         "its survey database is deleted, but site/Survey.sqlite.info could not be deleted (input/output error)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ok("-C site property define project Owner --type text");
        // strace lets each unlinkat call on this one file fail with EIO, while the other files can
        // be deleted as usual.
        const std::string command =
            underStrace(fmt::format("-o /dev/null -P {} -e trace=unlinkat -e inject=unlinkat:error=EIO", c.file),
                        "-C site project delete --yes");
        EXPECT_NE(std::system(command.c_str()), 0);
        EXPECT_THAT(readFile(folder / "error").value_or(""), HasSubstr(c.says));
        EXPECT_TRUE(fileExists(folder / "site" / c.file));
        // The database is still there only in the first case, and then the files that belong to it
        // must be there too.
        if (fileExists(database)) {
            for (const char* file : {"Survey.sdxx", "Survey.sqlite.info"})
                EXPECT_TRUE(fileExists(folder / "site" / file));
        }
        // A delete without the injected error must finish what is left, whether that is the whole
        // project or a single file, and so clears the folder for the next case.
        ok("-C site project delete --yes");
        ok("project create site");
    }
}

// However an opening of the project's folder fails, a delete says what it did: all of it, or the error and what is
// left.
TEST_F(ProjectCommands, ADeleteWhoseFolderCannotBeOpenedTellsTheSystemsError) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    const std::string trace = "-P site -e trace=open,openat";
    // This first delete runs without an injected error and only records how often the folder is
    // opened. It removes the project, so each round below creates one again.
    ASSERT_EQ(std::system(underStrace("-o calls " + trace, "-C site project delete --yes").c_str()), 0);
    std::istringstream calls(readFile(folder / "calls").value_or(""));
    int openings = 0;
    for (std::string line; std::getline(calls, line);) openings += line.find("open") != line.npos;
    // Without a single recorded opening the loop below would run no round, and the test would pass
    // without checking anything.
    ASSERT_GT(openings, 0);
    // Round 1 lets the first opening fail, round 2 the second, and so on, so that each opening
    // counted above fails once.
    for (int when = 1; when <= openings; ++when) {
        SCOPED_TRACE(when);
        ok("project create site");
        const int status =
            std::system(underStrace(fmt::format("-o /dev/null {} -e inject=open,openat:error=EIO:when={}", trace, when),
                                    "-C site project delete --yes")
                            .c_str());
        const std::string error = readFile(folder / "error").value_or("");
        const bool left = pathExists(folder / "site/Survey.sqlite") || pathExists(folder / "site/Survey.sdxx") ||
                          pathExists(folder / "site/Survey.sqlite.info");
        // The exit status must agree with the disk: failure exactly when one of the three files is
        // left. An opening that fails without consequence may therefore still end in success,
        // provided that everything is gone.
        EXPECT_EQ(WEXITSTATUS(status) != 0, left) << error;
        if (left) {
            EXPECT_THAT(error, HasSubstr("input/output error"));
        }
        // A folder that cannot be opened because of an input or output error must not be mistaken
        // for one that has been replaced.
        EXPECT_THAT(error, Not(HasSubstr("no longer the folder")));
        if (left) ok("-C site project delete --yes");
    }
}

TEST_F(ProjectCommands, AScriptDeletesTheProjectWhoseDrawingItHasWritten) {
    ok("-C site point add 1 10 20");
    // Both commands run in one process, so the delete meets a drawing that the same run has just
    // written. The drawing is kept while the database goes.
    ok("-C site run -", "drawing insert\nproject delete --yes\n");
    EXPECT_FALSE(pathExists(database));
    EXPECT_TRUE(fileExists(folder / "site/Survey.drawing"));
}

// A delete of an earlier version that was stopped once it had deleted the database left the rest of the project, which
// neither a delete nor a create would take for one.
TEST_F(ProjectCommands, ADeleteFinishesWhatAStoppedDeleteLeft) {
    ok("-C site property define project Owner --type text");
    // Taking away just the database gives the state of a delete that was stopped halfway, with the
    // side file and the information file still in place.
    std::filesystem::remove(database);
    ok("-C site project delete --yes");
    for (const char* file : {"Survey.sdxx", "Survey.sqlite.info"}) EXPECT_FALSE(pathExists(folder / "site" / file));
    // With nothing left of the project there is nothing to delete, and the command must say so by
    // failing.
    fails("-C site project delete --yes");
    ok("project create site");
}

TEST_F(ProjectCommands, AReaderWaitsForAWriterThatWaitsAtItsCommitForAnotherProgramsReader) {
    ok("-C site point add 1 10 20");
    using Access = SqlConnection::Access;
    // Another program reads, and goes on reading beyond the time that a plain statement waits.
    const auto otherReader = std::make_shared<SqlConnection>(database, Access::ReadOnly);
    // Held in an optional so that another thread can end the transaction, and with it the reading,
    // by a reset.
    std::optional<SqlTransaction> reading(std::in_place, otherReader);
    // SQLite takes the read lock of a plain transaction at its first query, so the query is what
    // starts the reading.
    otherReader->prepare("SELECT count(*) FROM Point").queryColumn<int>();

    const auto writer = std::make_shared<SqlConnection>(database, Access::ReadWrite);
    std::thread writing([&] {
        SqlTransaction transaction(writer);
        writer->prepare("INSERT INTO Point (Id,Number,Northing,Easting) VALUES (1000,2,30,40)").execute();
        // The commit cannot finish while the first reader holds its lock, and new readers are kept
        // out while it waits. The listing below has to get through this state.
        transaction.commit();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // until the writer waits at its commit
    std::thread finishing([&] {
        // The first reader goes on for 5.5 seconds after the listing may begin, so the listing
        // must wait that long without giving up.
        std::this_thread::sleep_for(std::chrono::milliseconds(5500));
        reading.reset();
    });
    const ProgramResult listed = velmora("-C site point list");
    finishing.join();
    writing.join();
    EXPECT_EQ(listed.err, "");
    // The writer's point has a northing of 30, so the listing did not just get through, but read
    // the data as committed.
    EXPECT_THAT(listed.out, HasSubstr("30.0000"));
}

TEST_F(ProjectCommands, ACommandThatOnlyReadsWritesNoneOfTheProjectsFiles) {
    // Builds a small traverse with control points, setups and shots, so that the network commands
    // below have records to read.
    ok("-C site run -",
       "point add 1 10 20\nnetwork create Main\ncontrol add --network Main 10 0 0\n"
       "control add --network Main 11 100 0\nsetup add --network Main 10 --backsight 11\n"
       "shot add --network Main 12 --angle 90 --horizontal 50\nsetup add --network Main 12 --backsight 10\n"
       "shot add --network Main 13 --angle 180 --horizontal 20\n"
       "traverse add --network Main Loop --backsight 11 --start 10 --stations 12 --foresight 13\nnetwork update Main");
    ok("-C site drawing insert");
    // What a reader would make anew, or set right, if it wrote: no side file, a wrong information file, and no folder
    // of the network.
    std::filesystem::remove(folder / "site/Survey.sdxx");
    folder.write("site/Survey.sqlite.info", "[Survey.sqlite.Info Version 1.0]\r\n");
    std::filesystem::remove(folder / "site/Main");
    // And an obsolete database that a writer deletes.
    folder.write("site/Survey.mdb", "");
    const auto contents = [&] {
        // A digest of each, so that a difference reads in a line.
        std::map<std::string, std::size_t> files;
        // Folders are visited as well as files, so a folder made anew shows up as a new key even
        // if it is empty.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / "site"))
            files[entry.path().lexically_relative(folder / "site").string()] =
                std::hash<std::string>()(readFile(entry.path()).value_or(""));
        return files;
    };
    // Taken after the files were removed and spoiled, because the readers must leave exactly this
    // state and not a repaired one.
    const auto before = contents();
    // Some of these commands write a file with -o. It must land outside site, or the comparison
    // would report it as new.
    for (const char* command :
         {"property list", "point list", "project info", "settings list", "figure list", "drawing style list",
          "fieldbook --figures -o book.fbk", "drawing plot -o plan.svg", "network list", "network check Main",
          "control list --network Main", "setup list --network Main", "shot list --network Main",
          "traverse list --network Main", "fieldbook --network Main -o main.fbk", "project list ."}) {
        SCOPED_TRACE(command);
        ok(fmt::format("-C site {}", command));
        EXPECT_EQ(contents(), before);
    }
    // Nor does a writer make the folder again, such as a field book that updates the network first.
    ok("-C site setup add --network Main 12 --backsight 10");
    ok("-C site fieldbook --network Main -o main.fbk");
    EXPECT_FALSE(pathExists(folder / "site/Main"));
    // The next writer sets both right.
    ok("-C site point add 2 30 40");
    EXPECT_TRUE(pathExists(folder / "site/Survey.sdxx"));
    EXPECT_NE(contents().at("Survey.sqlite.info"), before.at("Survey.sqlite.info"));
}

// Every file that a writer looks for in the project's folder, in any letter case, is found in one reading of it: a
// folder of many files beside the project is read once.
TEST_F(ProjectCommands, AWriterReadsTheProjectsFolderOnce) {
    // The 200 photos give the folder far more entries than the project's own files, which is the
    // case where repeated readings would cost time.
    if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace cannot run here";
    for (int file = 0; file < 200; ++file) folder.write(fmt::format("site/photo{}.jpg", file), "");
    ok("-C site point add 1 10 20");
    // Long enough since the folder last changed that its listing holds.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // With -y strace prints the path of each open folder, and -f follows child processes and
    // threads. Leak detection is switched off because it does not work under a tracer, and options
    // already set for the sanitizer are kept.
    const std::string command = fmt::format(
        "cd '{}' && ASAN_OPTIONS=${{ASAN_OPTIONS:+$ASAN_OPTIONS:}}detect_leaks=0 strace -f -y -o calls -e "
        "trace=getdents64 '{}' -C site point add 2 30 40 >/dev/null",
        folder.path().string(), programPath().string());
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Each reading ends with an empty batch.
    const std::string site = std::filesystem::canonical(folder / "site").string() + ">";
    std::size_t readings = 0;
    std::istringstream calls(readFile(folder / "calls").value_or(""));
    // A long listing takes several calls, so only the last call of a reading, which returns 0, is
    // counted.
    for (std::string line; std::getline(calls, line);)
        readings += line.find(site) != line.npos && line.ends_with("= 0");
    EXPECT_EQ(readings, 1u) << readFile(folder / "calls").value_or("");
}

TEST_F(ProjectCommands, AScriptLineDoesNotLookAgainWhereTheRunHasLookedAlready) {
    if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace cannot run here";
    // How often a script of `lines` control points, each kept in step with the drawing, lists a folder.
    const auto listings = [&](int lines, const std::string& project) {
        ok("project create " + project + " --units meter");
        std::string script = "network create N\n";
        for (int line = 1; line <= lines; ++line) script += fmt::format("control add --network N {0} {0} 20 0\n", line);
        folder.write("script.txt", script);
        const std::string command = fmt::format(
            "cd '{}' && ASAN_OPTIONS=${{ASAN_OPTIONS:+$ASAN_OPTIONS:}}detect_leaks=0 strace -f -o calls -e "
            "trace=getdents64 '{}' -C {} -q run script.txt",
            folder.path().string(), programPath().string(), project);
        EXPECT_EQ(std::system(command.c_str()), 0);
        const std::string calls = readFile(folder / "calls").value_or("");
        return std::ranges::count(calls, '\n');
    };
    const auto few = listings(5, "few");
    // The costs common to both runs cancel out. The 40 further lines may add fewer than 10 calls
    // in total, whereas a single call for each line would already add 40.
    EXPECT_LT(listings(45, "many") - few, 10) << "more lines, more listings";
}

TEST_F(ProjectCommands, AReaderThatWaitsForAnotherProgramSaysSoOnATerminalUntilItGoesOn) {
    ok("-C site point add 1 10 20");
    SqlConnection other(database, SqlConnection::Access::ReadWrite);
    // An exclusive transaction keeps readers out as well, so the listing has to wait until it is
    // rolled back.
    other.executeScript("BEGIN EXCLUSIVE");
    const std::string notice = "waiting for another program that has the project open...";
    bool released = false;
    const ProgramResult listed =
        runOnTerminal(folder, {"-C", "site", "point", "list"}, [&](std::string_view written, pid_t) {
            // Only the first sight of the notice ends the transaction, since SQLite reports an
            // error for a ROLLBACK without one.
            if (!released && written.find(notice) != written.npos) {
                other.executeScript("ROLLBACK");
                released = true;
            }
        });
    // If the notice never came, the search below would find no position to cut at, so the test
    // stops here.
    ASSERT_TRUE(released) << listed.out;
    EXPECT_EQ(listed.exitCode, 0) << listed.out;
    // The notice is erased as soon as the reader goes on, before the list is shown.
    const std::string after = listed.out.substr(listed.out.find(notice) + notice.size());
    // After the notice come an erase to the end of the line, a return to its start and another
    // erase. The heading of the list follows at once, so nothing of the notice stays on the
    // screen.
    EXPECT_TRUE(after.starts_with("\033[K\r\033[KNumber")) << after;
    EXPECT_THAT(listed.out, HasSubstr("10.0000"));
}

TEST_F(ProjectCommands, AFullStandardOutputSaysThatTheWorkIsKept) {
    // Writes to /dev/full fail as if the disk were full, so the point is added but the message
    // about it cannot be printed.
    const std::string command = fmt::format("cd '{}' && '{}' -C site point add 1 10 20 >/dev/full 2>err",
                                            folder.path().string(), programPath().string());
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_THAT(readFile(folder / "err").value_or(""), HasSubstr("; the command was carried out"));
    // Although the exit status was 1, the point is stored, as the error message said.
    EXPECT_THAT(ok("-C site point list --csv"), HasSubstr("\n1,10.0000,20.0000"));
}

TEST_F(ProjectCommands, AScriptKeepsTheLinesBeforeTheOneThatFails) {
    alter(
        "CREATE TRIGGER full BEFORE INSERT ON NamedValue WHEN NEW.Name='AnglePrecision' AND NEW.Value=1 "
        "BEGIN SELECT RAISE(ABORT,'no room'); END");
    const ProgramResult result =
        velmora("-C site run -", "project info\n" + write + "\nsettings set AnglePrecision 1\nproject delete --yes\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.err, HasSubstr("line 3"));
    EXPECT_EQ(ok("-C site settings get LinearPrecision"), "5\n");
    EXPECT_EQ(ok("-C site settings get AnglePrecision"), "4\n");
}

}  // namespace
}  // namespace qorv::test
