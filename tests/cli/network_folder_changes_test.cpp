#include <fstream>
#include <set>

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "storage/connection.h"
#include "support/program.h"

namespace qorv::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

/// A project whose network North holds files of its instrument and a subfolder, and South one file, beside a folder
/// of the user's.
class NetworkFolderChanges : public ProgramTest {
protected:
    NetworkFolderChanges() {
        ok("project create site");
        ok("-C site run -", "network create North\nnetwork create South");
        for (const char* file : {"North/a.txt", "North/b.raw", "South/st.txt", "Photos/p.jpg"}) write(file);
        fs::create_directory(site / "North/sub");
        write("North/sub/s.txt");
    }

    void write(const Path& file) const {
        fs::create_directories((site / file).parent_path());
        std::ofstream(site / file) << file.string();
    }

    /// Every file and folder beneath the project's folder but its own files, in order.
    std::string contents() const {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(site)) {
            const std::string name = entry.path().lexically_relative(site).generic_string();
            if (!name.starts_with("Survey") && !name.starts_with("site.")) names.insert(name);
        }
        std::string seen;
        for (const std::string& name : names) seen += name + "\n";
        return seen;
    }

    void store(const std::string& sql) const {
        SqlConnection(site / "Survey.sqlite", SqlConnection::Access::ReadWrite).prepare(sql).execute();
    }

    std::optional<std::string> record() const { return record(site); }

    static std::optional<std::string> record(const Path& project) {
        SqlConnection database(project / "Survey.sqlite", SqlConnection::Access::ReadOnly);
        return database.prepare("SELECT Value FROM NamedValue WHERE Name='FolderChanges'").queryValue<std::string>();
    }

    const Path site = folder / "site";
};

// The survey database may say anything; what it says is carried out only where the program could have said it.
TEST_F(NetworkFolderChanges, AStoredChangeThatTheProgramCouldNotHaveMadeIsNamedAndLeftUndone) {
    const std::string before = contents();
    for (const char* change : {"remove/South", "move/South/Stolen", "remove/Photos", "make/Survey.sqlite-journal",
                               "remove/South/st.txt", "move/North/Photos", "remove/Photos/p.jpg"}) {
        store(fmt::format("INSERT OR REPLACE INTO NamedValue(Name, Value) VALUES('FolderChanges', '{}')", change));
        const ProgramResult added = velmora("-C site point add 97 1 1 1");
        EXPECT_EQ(added.exitCode, 0) << change << ": " << added.err;
        EXPECT_THAT(added.err, HasSubstr(fmt::format("folder, \"{}\", ", change)));
        EXPECT_THAT(added.err, HasSubstr("it was not carried out")) << change;
        EXPECT_EQ(contents(), before) << change;
        EXPECT_EQ(record(), std::nullopt) << change;
        EXPECT_THAT(ok("-C site network list"), HasSubstr("South")) << change;
        ok("-C site point delete 97");
    }
}

// A record of an earlier version names a folder by its name alone: the user's folder is never taken for the one that
// a network had, even where the network's own was moved away by hand.
TEST_F(NetworkFolderChanges, AStoredMoveOfAnEarlierVersionMakesNoFolderOfTheUsersANetworks) {
    fs::rename(site / "North", folder / "North.away");
    store("INSERT OR REPLACE INTO NamedValue(Name, Value) VALUES('FolderChanges', 'move/Photos/North')");
    const ProgramResult added = velmora("-C site point add 97 1 1 1");
    EXPECT_EQ(added.exitCode, 0) << added.err;
    EXPECT_THAT(added.err, HasSubstr(R"("move/Photos/North", does not say which folder it takes, as an earlier )"
                                     R"(version wrote it; it was not carried out, and the folder "Photos" stays)"));
    ok("-C site network delete North");
    EXPECT_EQ(contents(), "Photos\nPhotos/p.jpg\nSouth\nSouth/st.txt\n");
}

// The changes of one run compose: a removal after a rename takes the renamed folder's files, and a new network finds
// the name free only once what held it is gone.
TEST_F(NetworkFolderChanges, ANetworkMadeWhereOneWasRenamedAndDeletedInOneRunStartsEmpty) {
    fs::remove_all(site / "North/sub");
    const ProgramResult emptied =
        velmora("-C site run -", "network edit North --name Nord\nnetwork delete Nord\nnetwork create Nord");
    EXPECT_EQ(emptied.exitCode, 0) << emptied.err;
    EXPECT_EQ(emptied.err, "");
    EXPECT_EQ(contents(), "Nord\nPhotos\nPhotos/p.jpg\nSouth\nSouth/st.txt\n");

    // A folder that keeps what the user put there is not the new network's: renamed and removed at once, it is never
    // renamed, and keeps what it holds under the name where the user put it.
    fs::create_directory(site / "South/photos");
    const ProgramResult kept =
        velmora("-C site run -", "network edit South --name Sud\nnetwork delete Sud\nnetwork create Sud");
    EXPECT_EQ(kept.exitCode, 0) << kept.err;
    EXPECT_THAT(kept.err, HasSubstr(R"(The folder "South" of a deleted network stays in the project's folder, with )"
                                    R"(what it holds besides the network's own files: "photos".)"));
    EXPECT_EQ(contents(), "Nord\nPhotos\nPhotos/p.jpg\nSouth\nSouth/photos\nSud\n");
    EXPECT_THAT(ok("-C site network list --csv"), HasSubstr(",Sud\n"));
}

bool straceRuns() {
    return std::system("strace -o /dev/null true >/dev/null 2>&1") == 0;
}

// A deletion stopped after the files went and before its record was cleared leaves the removal to the next writer,
// which takes only what the folder held then.
TEST_F(NetworkFolderChanges, ARemovalDoneAgainLeavesWhatTheUserPutThereSince) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    fs::copy(site, folder / "old", fs::copy_options::recursive);
    int stopped = 0;
    for (int when = 1;; ++when) {
        fs::remove_all(site);
        fs::copy(folder / "old", site, fs::copy_options::recursive);
        const std::string command = underStrace(
            fmt::format("-o /dev/null -e inject=fdatasync:signal=KILL:when={}", when), "-C site network delete North");
        if (WIFEXITED(std::system(command.c_str()))) break;
        if (pathExists(site / "North/a.txt") || !record()) continue;
        ++stopped;
        write("North/mine.txt");
        const ProgramResult next = velmora("-C site point add 1 10 20");
        EXPECT_EQ(next.exitCode, 0) << next.err;
        EXPECT_THAT(next.err, HasSubstr(R"(besides the network's own files: "mine.txt", "sub".)")) << when;
        EXPECT_EQ(contents(),
                  "North\nNorth/mine.txt\nNorth/sub\nNorth/sub/s.txt\nPhotos\nPhotos/p.jpg\nSouth\n"
                  "South/st.txt\n")
            << "killed at call " << when << " of fdatasync";
        EXPECT_EQ(record(), std::nullopt);
    }
    EXPECT_GT(stopped, 0) << "no kill left the files gone and the removal recorded";
}

// A file that the user writes again stays, whatever times the user sets on it after.
TEST_F(NetworkFolderChanges, AWaitingRemovalLeavesAFileWrittenAgainWithItsOldTimes) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    ASSERT_EQ(std::system(underStrace("-o /dev/null -e trace=unlinkat -e inject=unlinkat:error=EIO",
                                      "-C site network delete North")
                              .c_str()),
              0);
    ASSERT_TRUE(record().has_value());
    struct stat old {};
    ASSERT_EQ(::stat((site / "North/a.txt").c_str(), &old), 0);
    // As long as the old, so that its size tells nothing either.
    const std::string mine(static_cast<std::size_t>(old.st_size), 'U');
    std::ofstream(site / "North/a.txt") << mine;
    const timespec times[2] = {old.st_atim, old.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, (site / "North/a.txt").c_str(), times, 0), 0);
    const ProgramResult added = velmora("-C site point add 1 10 20");
    EXPECT_EQ(added.exitCode, 0) << added.err;
    EXPECT_THAT(added.err, HasSubstr(R"(besides the network's own files: "a.txt", "sub".)"));
    EXPECT_EQ(readFile(site / "North/a.txt"), mine);
    EXPECT_FALSE(pathExists(site / "North/b.raw"));
}

/// What a reader and the next writer find of the folder of North, renamed to Nord, once `fault` hit the rename.
struct WaitingRename {
    const char* name;
    const char* fault;
    const char* folder;  ///< As `network list` names it.
    const char* warned;  ///< What it warns of, if anything.
};

void PrintTo(const WaitingRename& rename, std::ostream* out) {
    *out << rename.name;
}

constexpr WaitingRename kWaitingRenames[] = {
    // The folder was renamed, and only the sync after it failed: the files lie under the new name.
    {"RenamedUnsynced", "fsync:error=EIO", "Nord", ""},
    {"NotRenamed", "renameat2:error=EPERM", "North",
     R"(the files of the network Nord lie in the folder "North", whose rename to "Nord" waits; the next command)"},
};

class WaitingFolderRename : public NetworkFolderChanges, public testing::WithParamInterface<WaitingRename> {};

// The listing names the folder that holds the files, as the writer finds it, and promises only what it does.
TEST_P(WaitingFolderRename, IsListedWhereTheFilesLie) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    const std::string command = underStrace(fmt::format("-o /dev/null -e inject={}", GetParam().fault),
                                            "-C site network edit North --name Nord");
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(record().has_value());
    const ProgramResult listed = velmora("-C site network list --csv");
    EXPECT_THAT(listed.out, HasSubstr(fmt::format("Nord,0,0,manual,up to date,,{}\n", GetParam().folder)));
    if (*GetParam().warned == '\0') {
        EXPECT_EQ(listed.err, "");
    } else {
        EXPECT_THAT(listed.err, HasSubstr(GetParam().warned));
    }
    ok("-C site point add 1 10 20");
    EXPECT_EQ(record(), std::nullopt);
    EXPECT_EQ(readFile(site / "Nord/a.txt"), "North/a.txt");
    EXPECT_EQ(velmora("-C site network list").err, "");
}

INSTANTIATE_TEST_SUITE_P(Faults, WaitingFolderRename, testing::ValuesIn(kWaitingRenames),
                         testing::PrintToStringParamName());

/// What the user does by hand to the folder of North while its rename to Nord waits, and what the next writer says.
struct OldFolderTaken {
    const char* name;
    bool moved;        ///< Moved out of the project's folder, not deleted.
    bool replaced;     ///< A folder of the user's put at the old name.
    const char* said;  ///< By the next writer, which forgets the rename.
};

void PrintTo(const OldFolderTaken& taken, std::ostream* out) {
    *out << taken.name;
}

constexpr OldFolderTaken kOldFoldersTaken[] = {
    {"MovedAway", true, false, R"(the folder "North" that it renames is no longer there)"},
    {"Deleted", false, false, R"(the folder "North" that it renames is no longer there)"},
    {"Replaced", true, true, R"("North" is not the folder that it took, and what lies there stays as it is)"},
};

class OldFolderTakenAway : public NetworkFolderChanges, public testing::WithParamInterface<OldFolderTaken> {};

// Once the folder whose rename waits is gone from its name, the listing says so, and never takes the user's folder
// for the network's or promises a rename that the writer would refuse.
TEST_P(OldFolderTakenAway, IsListedAsGoneAndTheUsersFolderStays) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    ASSERT_EQ(std::system(
                  underStrace("-o /dev/null -e inject=renameat2:error=EPERM", "-C site network edit North --name Nord")
                      .c_str()),
              0);
    ASSERT_TRUE(record().has_value());
    if (GetParam().moved) {
        fs::rename(site / "North", folder / "North.away");
    } else {
        fs::remove_all(site / "North");
    }
    if (GetParam().replaced) write("North/mine.txt");
    const std::string before = contents();

    const ProgramResult listed = velmora("-C site network list --csv");
    EXPECT_THAT(listed.out, HasSubstr("Nord,0,0,manual,up to date,,Nord\n"));
    EXPECT_THAT(listed.err, HasSubstr(R"(the folder "North" that held the files of the network Nord, whose rename )"
                                      R"(to "Nord" waited, was moved away, or another took its place)"));
    EXPECT_THAT(listed.err, testing::Not(HasSubstr("lie in the folder")));

    const ProgramResult added = velmora("-C site point add 1 10 20");
    EXPECT_EQ(added.exitCode, 0) << added.err;
    EXPECT_THAT(added.err, HasSubstr(GetParam().said));
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(record(), std::nullopt);
    // Once the rename is forgotten, the folder that the network's record names is nowhere, and the listing says so.
    EXPECT_THAT(velmora("-C site network list").err,
                HasSubstr(R"(the folder "Nord" of the network Nord is not in the project's folder, and no command )"
                          R"(makes it)"));
    if (GetParam().moved) {
        EXPECT_EQ(readFile(folder / "North.away/a.txt"), "North/a.txt");
    }
}

INSTANTIATE_TEST_SUITE_P(ByHand, OldFolderTakenAway, testing::ValuesIn(kOldFoldersTaken),
                         testing::PrintToStringParamName());

TEST_F(NetworkFolderChanges, AFolderWhoseMakeWaitsIsListedAsNotMadeYet) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    ASSERT_EQ(std::system(
                  underStrace("-o /dev/null -e inject=mkdirat,mkdir:error=EIO", "-C site network create West").c_str()),
              0);
    EXPECT_THAT(velmora("-C site network list").err,
                HasSubstr(R"(the folder "West" of the network West is not made yet; the next command that changes )"
                          R"(the project makes it)"));
    ok("-C site point add 1 10 20");
    EXPECT_TRUE(fs::is_directory(site / "West"));
    EXPECT_EQ(velmora("-C site network list").err, "");
}

// In a copy of the project (a backup put back, a move to another disk) no folder or file is the one that a change
// took: a rename waits for the user to make it by hand, and a removal leaves the folder with its files.
TEST_F(NetworkFolderChanges, InACopyOfTheProjectEachNetworkKeepsItsFiles) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    std::ofstream(folder / "change.run") << "network edit North --name Nord\nnetwork delete South\n";
    ASSERT_EQ(std::system(underStrace("-o /dev/null -e inject=renameat2:error=EPERM -e inject=unlinkat:error=EIO",
                                      "-C site run change.run")
                              .c_str()),
              0);
    fs::copy(site, folder / "copy", fs::copy_options::recursive);
    const Path copy = folder / "copy";
    const std::string byHand = R"(whose rename to "Nord" waits: it was recorded in another folder of the project)";
    const ProgramResult listed = velmora("-C copy network list --csv");
    EXPECT_THAT(listed.out, HasSubstr(",North\n"));
    EXPECT_THAT(listed.err, HasSubstr(byHand));

    const ProgramResult added = velmora("-C copy point add 1 10 20");
    EXPECT_EQ(added.exitCode, 0) << added.err;
    EXPECT_THAT(added.err, HasSubstr(R"(The folder "North" of a network waits to be renamed to "Nord")"));
    EXPECT_THAT(added.err, HasSubstr(R"(and the folder "South" stays with its files)"));
    EXPECT_EQ(readFile(copy / "North/a.txt"), "North/a.txt");
    EXPECT_EQ(readFile(copy / "South/st.txt"), "South/st.txt");
    EXPECT_THAT(velmora("-C copy network list").err, HasSubstr(byHand));

    fs::rename(copy / "North", copy / "Nord");
    const ProgramResult finished = velmora("-C copy point add 2 10 20");
    EXPECT_EQ(finished.exitCode, 0) << finished.err;
    EXPECT_EQ(finished.err, "");
    const ProgramResult relisted = velmora("-C copy network list --csv");
    EXPECT_THAT(relisted.out, HasSubstr(",Nord\n"));
    EXPECT_EQ(relisted.err, "");
    EXPECT_EQ(readFile(copy / "Nord/a.txt"), "North/a.txt");
}

// A waiting change never makes a folder, or renames one, onto a name that the project has come to keep for its own
// files, as once its folder is renamed: the network takes the next free name, as a new one would.
TEST_F(NetworkFolderChanges, AWaitingChangeOntoANameThatTheProjectKeepsTakesAFreeName) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    ok("-C site settings set LoggingEnabled true");
    std::ofstream(folder / "change.run") << "network edit North --name t3.log\nnetwork create t3.html\n";
    ASSERT_EQ(std::system(underStrace("-o /dev/null -e inject=renameat2:error=EPERM -e inject=mkdirat,mkdir:error=EIO",
                                      "-C site run change.run")
                              .c_str()),
              0);
    ASSERT_THAT(readFile(folder / "error").value_or(""), HasSubstr("could not be made"));
    fs::rename(site, folder / "t3");
    const Path t3 = folder / "t3";
    const ProgramResult added = velmora("-C t3 point add 1 10 20");
    EXPECT_EQ(added.exitCode, 0) << added.err;
    EXPECT_THAT(added.err, HasSubstr(R"(The folder of a network that was to be "t3.log" is "t3.log.1" instead)"));
    EXPECT_THAT(added.err, HasSubstr(R"(The folder of a network that was to be "t3.html" is "t3.html.1" instead)"));
    EXPECT_THAT(added.err, testing::Not(HasSubstr("cannot be written")));
    EXPECT_TRUE(fileExists(t3 / "t3.log"));
    EXPECT_FALSE(pathExists(t3 / "t3.html"));
    EXPECT_EQ(readFile(t3 / "t3.log.1/a.txt"), "North/a.txt");
    EXPECT_TRUE(folderExists(t3 / "t3.html.1"));
    const ProgramResult listed = velmora("-C t3 network list --csv");
    EXPECT_THAT(listed.out, HasSubstr(",t3.log.1\n"));
    EXPECT_THAT(listed.out, HasSubstr(",t3.html.1\n"));
    EXPECT_EQ(listed.err, "");
    EXPECT_EQ(record(folder / "t3"), std::nullopt);
    ok("-C t3 point add 2 10 20");
}

// Where the project keeps its log, a folder that holds a network's files while its rename waits is that network's:
// the lock-out names the network by its name now, and deleting it frees the name, also where the file system cannot
// rename a folder at all; renaming it frees the name only where the file system can.
TEST_F(NetworkFolderChanges, AFolderAtAKeptNameIsFreedByTheNetworkThatHasItsFilesThereNow) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    ok("-C site network create t.log");
    write("t.log/raw.txt");
    fs::copy(site, folder / "before", fs::copy_options::recursive);
    const Path t = folder / "t";
    // Made anew each time, and never copied once the rename waits: in a copy, which may reuse the numbers of the
    // folders that it replaces, a waiting rename is told otherwise.
    const auto renamedWhileTheRenameWaits = [&] {
        fs::remove_all(t);
        fs::remove_all(site);
        fs::copy(folder / "before", site, fs::copy_options::recursive);
        ASSERT_EQ(std::system(underStrace("-o /dev/null -e inject=renameat2:error=EPERM",
                                          "-C site network edit t.log --name Logs")
                                  .c_str()),
                  0);
        fs::rename(site, t);
    };
    renamedWhileTheRenameWaits();
    EXPECT_THAT(fails("-C t point add 1 10 20"),
                HasSubstr("'velmora -C t network delete Logs' frees the name, and so does renaming the folder by "
                          "hand to \"Logs\", which its waiting rename goes to, or 'velmora -C t network edit Logs "
                          "--name NEW' where the file system can rename a folder without the risk of replacing "
                          "another; else"));
    for (const char* command : {"network delete Logs", "network edit Logs --name Logbook"}) {
        renamedWhileTheRenameWaits();
        // As on a file system that cannot rename without replacing.
        const int status = std::system(
            underStrace("-o /dev/null -e inject=renameat2:error=EINVAL", fmt::format("-C t {}", command)).c_str());
        EXPECT_EQ(status, 0) << command << ": " << readFile(folder / "error").value_or("");
        if (std::string_view(command).starts_with("network delete")) {
            EXPECT_FALSE(folderExists(t / "t.log")) << command;
            ok("-C t point add 1 10 20");
        } else {
            // No command renames a folder there: the lock-out says how to finish the rename by hand, and promises
            // a rename of the network only where the file system can make it.
            EXPECT_THAT(fails("-C t point add 1 10 20"),
                        HasSubstr("network delete Logbook' frees the name, and so does renaming the folder by hand "
                                  "to \"Logbook\", which its waiting rename goes to, or 'velmora -C t network edit "
                                  "Logbook --name NEW' where the file system can rename a folder without the risk of "
                                  "replacing another"));
            fs::rename(t / "t.log", t / "Logbook");
            ok("-C t point add 1 10 20");
            EXPECT_TRUE(fileExists(t / "t.log"));
            EXPECT_EQ(readFile(t / "Logbook/raw.txt"), "t.log/raw.txt");
        }
        // The file system can rename again.
        renamedWhileTheRenameWaits();
        ok(fmt::format("-C t {}", command));
        EXPECT_FALSE(folderExists(t / "t.log")) << command;
        ok("-C t point add 1 10 20");
        // Where the project keeps its log.
        EXPECT_TRUE(fileExists(t / "t.log")) << command;
    }
    EXPECT_EQ(readFile(t / "Logbook/raw.txt"), "t.log/raw.txt");
}

// The changes that wait on one folder compose with a new one: a network renamed and deleted while the rename waits
// has its folder removed where it lies, and a new network of the old name gets a folder of its own, where a file that
// the user puts stays with it.
TEST_F(NetworkFolderChanges, ChangesOfOneFolderComposeWhileARenameWaits) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    fs::remove_all(site / "North/sub");
    std::ofstream(folder / "change.run")
        << "network edit North --name South2\nnetwork delete South2\nnetwork create North\n";
    ASSERT_EQ(std::system(underStrace("-o /dev/null -e inject=renameat2:error=EIO", "-C site run change.run").c_str()),
              0);
    EXPECT_EQ(readFile(folder / "error").value_or(""), "");
    EXPECT_EQ(contents(), "North\nPhotos\nPhotos/p.jpg\nSouth\nSouth/st.txt\n");
    const ProgramResult listed = velmora("-C site network list --csv");
    EXPECT_THAT(listed.out, HasSubstr("\nNorth,0,0,manual,up to date,,North\n"));
    EXPECT_EQ(listed.err, "");
    EXPECT_EQ(record(), std::nullopt);

    // Renamed back while its first rename waits on a folder of the user's: the folder is where the files lie, and
    // nothing waits.
    ASSERT_EQ(std::system(
                  underStrace("-o /dev/null -e inject=renameat2:error=EIO", "-C site network edit South --name South2")
                      .c_str()),
              0);
    write("South2/mine.txt");
    ok("-C site network edit South2 --name South");
    EXPECT_EQ(record(), std::nullopt);
    const ProgramResult back = velmora("-C site network list --csv");
    EXPECT_THAT(back.out, HasSubstr("\nSouth,0,0,manual,up to date,,South\n"));
    EXPECT_EQ(back.err, "");
    EXPECT_EQ(readFile(site / "South/st.txt"), "South/st.txt");
}

/// A rename of North to Nord that waits as the next command opens the project, and what that command tells of it.
struct HeldWarning {
    const char* name;
    const char* fault;    ///< Of every renameat2 call, in both runs.
    bool blocked;         ///< A folder of the user's holds Nord.
    const char* command;  ///< The next command.
    const char* told;     ///< What it still says of the rename; nothing when the command ended the wait.
};

void PrintTo(const HeldWarning& held, std::ostream* out) {
    *out << held.name;
}

constexpr HeldWarning kHeldWarnings[] = {
    {"RenamedBack", "EIO", true, "network edit Nord --name North", ""},
    {"DeletedWhereNoFolderIsRenamed", "EINVAL", false, "network delete Nord", ""},
    {"StillBlocked", "EIO", true, "point add 1 10 20",
     R"(The folder "North" of a network could not be renamed to "Nord", which another folder or file holds already)"},
    {"StillUnsupported", "EINVAL", false, "point add 1 10 20",
     R"(The folder "North" of a network could not be renamed to "Nord": this file system cannot rename a folder)"},
};

class WarningOfAWaitingRename : public NetworkFolderChanges, public testing::WithParamInterface<HeldWarning> {};

// A warning of a waiting change is told once the command has run, and only while the change still waits: a command
// that renames the network back, or deletes it, ends the wait, and nothing it says is then true.
TEST_P(WarningOfAWaitingRename, IsToldOnlyWhileTheRenameStillWaits) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    const std::string fault = fmt::format("-o /dev/null -e inject=renameat2:error={}", GetParam().fault);
    ASSERT_EQ(std::system(underStrace(fault, "-C site network edit North --name Nord").c_str()), 0);
    if (GetParam().blocked) write("Nord/mine.txt");
    ASSERT_EQ(std::system(underStrace(GetParam().blocked ? "-o /dev/null" : fault,
                                      fmt::format("-C site {}", GetParam().command))
                              .c_str()),
              0);
    const std::string said = readFile(folder / "error").value_or("");
    if (*GetParam().told == '\0') {
        EXPECT_THAT(said, testing::Not(HasSubstr("could not be renamed"))) << said;
        EXPECT_EQ(record(), std::nullopt);
    } else {
        EXPECT_THAT(said, HasSubstr(GetParam().told));
        EXPECT_TRUE(record().has_value());
    }
    if (GetParam().blocked) {
        EXPECT_EQ(readFile(site / "Nord/mine.txt"), "Nord/mine.txt");
    }
}

INSTANTIATE_TEST_SUITE_P(NextCommand, WarningOfAWaitingRename, testing::ValuesIn(kHeldWarnings),
                         testing::PrintToStringParamName());

// A project made in a network's folder keeps its log, which is named after the folder as it was when the log was
// written, through a rename and the deletion of the network.
TEST_F(NetworkFolderChanges, AProjectInTheFolderOfARenamedNetworkKeepsItsLog) {
    ok("project create site/North");
    ASSERT_TRUE(fileExists(site / "North/North.log"));
    ok("-C site network edit North --name Nord");
    const ProgramResult deleted = velmora("-C site network delete Nord");
    EXPECT_EQ(deleted.exitCode, 0) << deleted.err;
    EXPECT_THAT(deleted.err, HasSubstr(R"("North.log")"));
    EXPECT_TRUE(fileExists(site / "Nord/North.log"));
    EXPECT_FALSE(pathExists(site / "Nord/a.txt"));
    ok("-C site/Nord project info");
}

TEST_F(NetworkFolderChanges, WhatTheProjectKeepsInTheFolderOfADeletedNetworkStaysAndIsNamed) {
    ok("-C site --drawing site/North/plan.drawing drawing insert");
    // A project of its own in the folder.
    ok("project create site/North");
    // And a drawing of another project, which the deletion is given and does not change.
    ok("project create other");
    ok("-C other --drawing other/given.drawing point add 1 1 1");
    ok("-C other --drawing other/given.drawing drawing insert");
    fs::copy(folder / "other/given.drawing", site / "North/given.drawing");
    const ProgramResult deleted = velmora("-C site --drawing site/North/given.drawing network delete North");
    EXPECT_EQ(deleted.exitCode, 0) << deleted.err;
    EXPECT_THAT(deleted.err,
                HasSubstr(R"(besides the network's own files: "given.drawing", "North.log", "plan.drawing", "sub", )"
                          R"("Survey.sdxx", "Survey.sqlite", "Survey.sqlite.info".)"));
    EXPECT_FALSE(pathExists(site / "North/a.txt") || pathExists(site / "North/b.raw"));
    EXPECT_THAT(ok("-C site --drawing site/North/plan.drawing drawing list"), HasSubstr("South"));
    EXPECT_THAT(ok("-C other --drawing site/North/given.drawing drawing list"), HasSubstr("Point"));
    EXPECT_THAT(ok("-C site/North project info"), HasSubstr("North"));
}

// The records of the drawings under a folder that moves move with it, so the drawing stays one of the project's.
TEST_F(NetworkFolderChanges, ADrawingUnderARenamedNetworksFolderStaysTheProjects) {
    ok("-C site --drawing site/North/sub/plan.drawing drawing insert");
    ok("-C site network edit North --name Nord");
    EXPECT_THAT(fails("-C site settings export site/Nord/sub/plan.drawing"),
                HasSubstr("one of the files of the project"));
    EXPECT_THAT(ok("-C site --drawing site/Nord/sub/plan.drawing drawing list"), HasSubstr("South"));
    SqlConnection database(site / "Survey.sqlite", SqlConnection::Access::ReadOnly);
    EXPECT_EQ(database.prepare("SELECT group_concat(Name) FROM NamedValue WHERE Name LIKE 'DrawingStagedFile %'")
                  .queryValue<std::string>(),
              "DrawingStagedFile Nord/sub/plan.drawing");
}

// A network's folder is the one that its record spells: the user's folder of another spelling is never taken for it,
// renamed, removed or made again in its place.
TEST_F(NetworkFolderChanges, AFolderSpeltOtherwiseIsNeverANetworks) {
    fs::rename(site / "North", folder / "North.away");
    write("north/mine.txt");
    const std::string before = contents();
    ok("-C site network edit North --name Nord");
    EXPECT_EQ(contents(), before);
    ok("-C site network delete Nord");
    ok("-C site point add 97 1 1 1");
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(record(), std::nullopt);
}

// As a read-only project's folder is, a read-only folder of a network is left whole, for root too.
TEST_F(NetworkFolderChanges, ANetworkWhoseFolderIsReadOnlyIsNotDeleted) {
    const std::string before = contents();
    fs::permissions(site / "North", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(fails("-C site network delete North"),
              fmt::format("velmora: cannot delete the network North: its folder {} is read-only; make it writable to "
                          "delete the network with its files\n",
                          fs::absolute(site / "North").string()));
    fs::permissions(site / "North", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(contents(), before);
    EXPECT_THAT(ok("-C site network list"), HasSubstr("North"));
}

}  // namespace
}  // namespace qorv::test
