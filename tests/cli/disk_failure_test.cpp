#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/core.h>

#include "base/files.h"
#include "support/program.h"

// What the user hears when the disk fails a read or a write of the survey database.

namespace qorv::test {
namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::AnyOf;
using testing::HasSubstr;
using testing::Not;

class DiskFailure : public ProgramTest {
protected:
    void SetUp() override {
        if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace cannot run here";
        ok("project create site --units meter");
        ok("-C site run -",
           "point add 1 1000 1000\npoint add 2 1020 1040\nfigure add A 1 2\nfigure add B 2 1\n"
           "query create Q1\n");
        keepAsOld();
        database = fs::canonical(folder / "site/Survey.sqlite");
    }

    /// Keeps the project as it is now, for each attempt to start from.
    void keepAsOld() {
        fs::remove_all(folder / "old");
        fs::copy(folder / "site", folder / "old", fs::copy_options::recursive);
    }

    /// The strace options that trace the calls `operation` of `file`, or of the survey database and its journal.
    std::string traced(std::string_view operation, const Path& file) const {
        const std::string paths = file.empty() ? fmt::format("-P '{0}' -P '{0}-journal'", database.string())
                                               : fmt::format("-P '{}'", file.string());
        return fmt::format("{} -e trace={}", paths, operation);
    }

    /// Runs `arguments` on a fresh copy of the project, with `fault` injected into the calls `operation` of `file`, or
    /// of its survey database and journal, at call `when`: its exit code, with what it said in `said`.
    int attempt(std::string_view operation, int when, std::string_view fault, std::string_view arguments,
                const Path& file = {}) {
        fs::remove_all(folder / "site");
        fs::copy(folder / "old", folder / "site", fs::copy_options::recursive);
        const std::string options = fmt::format("-o /dev/null {} -e inject={}:error={}:when={}",
                                                traced(operation, file), operation, fault, when);
        const int status = std::system(underStrace(options, arguments).c_str());
        said = readFile(folder / "error").value_or("");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    /// How many calls `operation` of `file`, or of the survey database and its journal, `arguments` makes.
    int callsOf(std::string_view operation, std::string_view arguments, const Path& file = {}) {
        const std::string trace = (folder / "trace").string();
        fs::remove_all(folder / "site");
        fs::copy(folder / "old", folder / "site", fs::copy_options::recursive);
        EXPECT_EQ(
            std::system(underStrace(fmt::format("-o '{}' {}", trace, traced(operation, file)), arguments).c_str()), 0);
        std::ifstream lines(trace);
        int count = 0;
        for (std::string line; std::getline(lines, line);)
            count += line.find(std::string(operation) + "(") != line.npos;
        return count;
    }

    Path database;
    std::string said;
};

// The engine takes a failed read for a damaged file: a backup put back on that word would lose the newest work.
TEST_F(DiskFailure, AFailedReadIsToldAsOneAndAdvisesNoBackup) {
    for (const char* command : {"-C site figure list", "-C site point list", "-C site query list"}) {
        const int reads = callsOf("pread64", command);
        ASSERT_GT(reads, 3) << command;
        for (int when = 1; when <= reads; ++when) {
            const int exitCode = attempt("pread64", when, "EIO", command);
            const std::string at = fmt::format("{}, a failed read at call {}: {}", command, when, said);
            EXPECT_THAT(exitCode, AnyOf(0, 1)) << at;
            EXPECT_THAT(said, Not(AnyOf(HasSubstr("malformed"), HasSubstr("backup"), HasSubstr("were not kept"),
                                        HasSubstr("make room"))))
                << at;
            if (exitCode == 1) {
                EXPECT_THAT(said, HasSubstr("the disk failed to read " + database.string() + ": input/output error"))
                    << at;
            }
        }
    }
}

// Whatever file the disk fails to read, the survey database, its side file, a catalogue or the user's settings, and
// wherever, the failure is told as the disk's, naming that file, and no repair of a file that may well be whole is
// advised.
TEST_F(DiskFailure, AFailedReadOfAnyFileIsToldAsTheDisksOfThatFile) {
    ok("settings --user set ExternalEditor vi");
    ok("-C site settings export office.set");
    keepAsOld();
    const Path home = fs::canonical(std::getenv("VELMORA_HOME"));
    const Path side = fs::canonical(folder / "site/Survey.sdxx");
    const std::string added = "-C site point add 3 5 5";
    const int midway = callsOf("pread64", added) / 2;
    const std::string diskFailed = "the disk failed to read {}: input/output error";

    struct Case {
        Path file;
        const char* operation;
        int when;
        const char* fault;
        std::string arguments;
        int exitCode;
        std::string said;
    };
    const Case cases[] = {
        {side, "read", 1, "EIO", "-C site point list", 1, "cannot open the project site: " + diskFailed},
        {side, "openat", 1, "EIO", added, 1, "cannot open the project site: " + diskFailed},
        {home / "Survey/Sample.f2f_xdef", "read", 1, "EIO", "-C site linework", 1, diskFailed},
        {home / "Survey/Sample.fdb_xdef", "read", 1, "EIO", "prefix list", 1, diskFailed},
        {home / "Survey/Sample.edb_xdef", "read", 1, "EIO", "equipment list", 1, diskFailed},
        {home / "Survey/Sample.fdb_xdef", "read", 1, "EIO", "-C site figure add C 1 2", 1, diskFailed},
        // Refused writing, the engine would open the database read-only, and every change be refused unexplained.
        {database, "openat", 2, "EIO", "-C site property define point Age --type integer", 1, diskFailed},
        {database, "openat", 2, "EIO", "-C site settings import office.set", 1, diskFailed},
        {database, "pread64", midway, "EIO", added, 1, diskFailed},
        {side, "read", 1, "EIO", "-C site project snapshot", 1, "cannot make a snapshot of site: " + diskFailed},
        {database, "read", 1, "EIO", "-C site project snapshot", 1, "cannot make a snapshot of site: " + diskFailed},
        {home / "profile.ini", "read", 1, "EIO", "-C site point list", 0,
         "The user settings cannot be read: " + diskFailed},
        // A full disk that a sync meets is told as full, not as failed.
        {database, "fdatasync", 1, "ENOSPC", added, 1, "database or disk is full"},
    };
    for (const Case& each : cases) {
        const int exitCode = attempt(each.operation, each.when, each.fault, each.arguments, each.file);
        const std::string at = fmt::format("{} with {} at {} {} of {}: {}", each.arguments, each.fault, each.operation,
                                           each.when, each.file.string(), said);
        EXPECT_EQ(exitCode, each.exitCode) << at;
        EXPECT_THAT(said, HasSubstr(fmt::format(fmt::runtime(each.said), each.file.string()))) << at;
        EXPECT_THAT(said, Not(AnyOf(HasSubstr("backup"), HasSubstr("damaged"), HasSubstr("Mend"),
                                    HasSubstr("move it away"), HasSubstr("disk I/O error"))))
            << at;
    }
}

// A command that changes the project also reads what it has left to do to the folders of networks; a warning that
// this read failed names the database as it is named, and a command that goes on without it is not undone.
TEST_F(DiskFailure, AFailedReadOfTheFolderRecordNamesTheDatabaseAsItIs) {
    const std::string command = "-C site property define point Age --type integer";
    const int reads = callsOf("pread64", command);
    ASSERT_GT(reads, 3);
    bool warned = false;
    for (int when = 1; when <= reads; ++when) {
        const int exitCode = attempt("pread64", when, "EIO", command);
        const std::string at = fmt::format("a failed read at call {}: {}", when, said);
        EXPECT_THAT(exitCode, AnyOf(0, 1)) << at;
        if (said.find("disk failed to read") != said.npos) {
            EXPECT_THAT(said, HasSubstr("the disk failed to read " + database.string())) << at;
        }
        if (said.find("could not be changed: their record could not be read") == said.npos) continue;
        warned = true;
        EXPECT_EQ(exitCode, 0) << at;
    }
    EXPECT_TRUE(warned);
}

// A side file that the disk fails to read or to examine is never taken for a missing one and made anew over the
// properties that it holds, nor for a device; the properties stay whatever the command met.
TEST_F(DiskFailure, AFailedLookAtTheSideFileKeepsItsProperties) {
    ok("-C site property define point Owner --type text");
    ok("-C site property set point 1 Owner Bob");
    keepAsOld();
    const Path side = fs::canonical(folder / "site/Survey.sdxx");
    const std::string command = "-C site property set point 1 Owner Carl";
    for (const char* operation : {"read", "openat", "newfstatat"}) {
        const int calls = callsOf(operation, command, side);
        ASSERT_GT(calls, 0) << operation;
        for (int when = 1; when <= calls; ++when) {
            const int exitCode = attempt(operation, when, "EIO", command, side);
            const std::string at = fmt::format("{} failing at call {}: {}", operation, when, said);
            EXPECT_THAT(exitCode, AnyOf(0, 1)) << at;
            EXPECT_THAT(said, Not(AnyOf(HasSubstr("backup"), HasSubstr("move it away"), HasSubstr("device")))) << at;
            EXPECT_THAT(ok("-C site property get point 1 Owner"), AnyOf("Bob\n", "Carl\n")) << at;
        }
    }
}

// A truly damaged file is still told as damaged, with the backup to restore.
TEST_F(DiskFailure, ADamagedFileIsStillToldAsDamaged) {
    {
        std::fstream file(database, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(0);
        file << "no database at all, but the same size";
    }
    EXPECT_THAT(fails("-C site figure list"),
                AllOf(HasSubstr("restore it from a backup"), Not(HasSubstr("disk failed"))));
}

// Storing the rows of a query, a full or failing disk is the cause, never a damaged query or a stray character.
TEST_F(DiskFailure, AFailedWriteOfAQueryIsToldAsTheDisks) {
    const std::string command = "-C site query create Q2 --description second";
    for (const char* operation : {"pwrite64", "fdatasync"}) {
        const int calls = callsOf(operation, command);
        ASSERT_GT(calls, 0) << operation;
        for (int when = 1; when <= calls; ++when) {
            for (const char* fault : {"ENOSPC", "EIO"}) {
                const int exitCode = attempt(operation, when, fault, command);
                const std::string at = fmt::format("{} failing with {} at call {}: {}", operation, fault, when, said);
                EXPECT_THAT(exitCode, AnyOf(0, 1)) << at;
                EXPECT_THAT(said, Not(AnyOf(HasSubstr("damaged"), HasSubstr("control character")))) << at;
                if (exitCode == 1) {
                    EXPECT_THAT(said, AnyOf(HasSubstr("disk is full"), HasSubstr("disk I/O error"))) << at;
                }
            }
        }
    }
}

// A figure moved in the drawing writes its record first: a full disk there is the disk's, never a figure not found.
TEST_F(DiskFailure, AFullDiskUnderAMovedFigureIsToldAsTheDisks) {
    ok("-C site drawing insert");
    fs::remove_all(folder / "old");
    fs::copy(folder / "site", folder / "old", fs::copy_options::recursive);
    const std::string command = "-C site drawing move A --by 1,1";
    const int calls = callsOf("pwrite64", command);
    ASSERT_GT(calls, 0);
    for (int when = 1; when <= calls; ++when) {
        const int exitCode = attempt("pwrite64", when, "ENOSPC", command);
        const std::string at = fmt::format("a full disk at write {}: {}", when, said);
        EXPECT_THAT(exitCode, AnyOf(0, 1)) << at;
        EXPECT_THAT(said, Not(HasSubstr("not found"))) << at;
        if (exitCode == 1) {
            EXPECT_THAT(said, HasSubstr("disk is full")) << at;
        }
    }
}

}  // namespace
}  // namespace qorv::test
