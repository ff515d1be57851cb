#include <csignal>
#include <limits>

#include <fmt/core.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "storage/connection.h"
#include "support/paths.h"
#include "support/program.h"

namespace qorv {
namespace {

namespace fs = std::filesystem;
using testing::AnyOf;

struct Job {
    const char* name;
    const char* preparation;  ///< A script that makes the old state.
    const char* command;
    const char* report;  ///< A script that prints what the command changes.
};

void PrintTo(const Job& job, std::ostream* out) {
    *out << job.name;
}

constexpr Job kJobs[] = {
    {"Import", "point add 900 1 2", "import street.csv --linework", "point list\nfigure list"},
    {"Linework", "import street.csv", "linework", "figure list"},
    {"Translation", "import street.csv --linework", "project translate --base 0,0 --by 10,20 --rotate 30",
     "point list\nfigure show CL1"},
    {"DrawingSave", "import street.csv --linework\ndrawing insert figures", "drawing insert points", "drawing list"},
    {"PropertySave", "property define point Depth --type length", "property define point Owner --type text",
     "property list point"},
};

struct Mishap {
    /// The program is killed once it has changed the project's folder this often.
    int killAtChange = std::numeric_limits<int>::max();
    rlim_t fileSizeLimit = RLIM_INFINITY;
};

struct Outcome {
    bool succeeded = false;
    int changes = 0;
};

/// How many events wait in `watch`, after a moment's wait for the first.
int takeEvents(const FileHandle& watch) {
    pollfd waiting{watch.get(), POLLIN, 0};
    if (::poll(&waiting, 1, 5) <= 0) return 0;
    alignas(inotify_event) char buffer[4096];
    const ssize_t size = ::read(watch.get(), buffer, sizeof buffer);
    int count = 0;
    for (ssize_t at = 0; at < size; ++count)
        at += sizeof(inotify_event) + reinterpret_cast<const inotify_event*>(buffer + at)->len;
    return count;
}

using NothingLostProgram = test::ProgramTest;

class NothingLost : public test::ProgramTest, public testing::WithParamInterface<Job> {
protected:
    NothingLost() {
        fs::copy(test::sourcePath("examples/street/street.csv"), folder.path());
        ok("project create site");
        ok("-C site run -", GetParam().preparation);
        fs::copy(site, folder / "old");
    }

    /// Runs the job's command on a fresh copy of the old state.
    Outcome attempt(Mishap mishap) const {
        fs::remove_all(site);
        fs::copy(folder / "old", site);
        const FileHandle watch(::inotify_init1(IN_CLOEXEC));
        EXPECT_GE(::inotify_add_watch(watch.get(), site.c_str(), IN_CREATE | IN_MODIFY | IN_MOVED_TO | IN_DELETE), 0);

        const pid_t program = start(mishap.fileSizeLimit);
        if (program < 0) throw std::runtime_error("cannot start the program");
        int changes = 0;
        int status = 0;
        while (::waitpid(program, &status, WNOHANG) == 0) {
            changes += takeEvents(watch);
            if (changes >= mishap.killAtChange) ::kill(program, SIGKILL);
        }
        EXPECT_TRUE(WIFEXITED(status) || WTERMSIG(status) == SIGKILL) << "signal " << WTERMSIG(status);
        return {status == 0, changes};
    }

    /// The program opens the project first, so that it is the one to meet whatever was left half done.
    std::string state() const {
        std::string report = ok("-C site run -", GetParam().report);
        SqlConnection database(site / "Survey.sqlite", SqlConnection::Access::ReadOnly);
        EXPECT_EQ(database.prepare("PRAGMA integrity_check").queryValue<std::string>(), "ok");
        EXPECT_EQ(readFile(site / "Survey.sqlite.info"), readFile(folder / "old/Survey.sqlite.info"));
        return report;
    }

    const Path site = folder / "site";

private:
    pid_t start(rlim_t fileSizeLimit) const {
        const std::string command =
            fmt::format("cd '{}' && exec '{}' -C site {} >/dev/null 2>&1", folder.path().string(),
                        test::programPath().string(), GetParam().command);
        const pid_t child = ::fork();
        if (child != 0) return child;
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
        ::_exit(127);
    }
};

TEST_P(NothingLost, AKillOrAFailedWriteLeavesTheOldStateOrTheNew) {
    const std::string before = state();
    const Outcome whole = attempt({});
    ASSERT_TRUE(whole.succeeded);
    const std::string after = state();
    ASSERT_NE(before, after);

    constexpr int kKills = 4;
    for (int kill = 0; kill < kKills; ++kill) {
        const int change = 1 + whole.changes * kill / kKills;
        attempt({.killAtChange = change});
        EXPECT_THAT(state(), AnyOf(before, after)) << "killed at change " << change << " of " << whole.changes;
    }

    // The first stops every write; the others let the journal grow further, and then part of the database be written.
    for (const rlim_t limit : {100, 20'000, 150'000}) {
        const bool succeeded = attempt({.fileSizeLimit = limit}).succeeded;
        EXPECT_FALSE(succeeded && limit == 100);
        EXPECT_EQ(state(), succeeded ? after : before) << "files limited to " << limit << " bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(Jobs, NothingLost, testing::ValuesIn(kJobs), testing::PrintToStringParamName());

/// Work that changes both the project and the labels of its drawing, whose next command keeps the two in step.
constexpr Job kDrawingJobs[] = {
    {"Linework",
     "import street.csv --linework\ndrawing insert\ndrawing label add --segments\n"
     "property define project LineworkMPCurveFitMethod --type integer\n"
     "property set project LineworkMPCurveFitMethod 2",
     "linework", "drawing insert"},
    {"EventDeletion", "import street.csv --linework\ndrawing insert\ndrawing label add --segments", "event delete 1",
     "drawing insert"},
};

/// The file operations at which the program is killed, each at every call in turn; the others that many calls apart.
constexpr std::pair<const char*, int> kFileOperations[] = {
    {"unlink", 1}, {"rename", 1},    {"fsync", 1},  {"fdatasync", 1},
    {"write", 1},  {"ftruncate", 1}, {"openat", 3}, {"pwrite64", 25},
};

class DrawingInStep : public test::ProgramTest, public testing::WithParamInterface<Job> {
protected:
    DrawingInStep() {
        fs::copy(test::sourcePath("examples/street/street.csv"), folder.path());
        ok("project create site");
        ok("-C site run -", GetParam().preparation);
        fs::copy(site, folder / "old");
    }

    /// Runs the command on a fresh copy of the old state, killed at call `when` of `operation` unless that is 0; true
    /// when it ran to its end.
    bool attempt(std::string_view operation, int when) const {
        fs::remove_all(site);
        fs::copy(folder / "old", site);
        const std::string kill =
            when == 0 ? "" : fmt::format("strace -f -o /dev/null -e inject={}:signal=KILL:when={}", operation, when);
        const std::string command = fmt::format("cd '{}' && {} '{}' -C site {} >/dev/null 2>&1", folder.path().string(),
                                                kill, test::programPath().string(), GetParam().command);
        return std::system(command.c_str()) == 0;
    }

    /// What a reader sees of the project and its drawing, and then what the next command leaves of the labels.
    std::pair<std::string, std::string> state() const {
        std::string seen = ok("-C site run -", "figure list\ndrawing label list");
        ok("-C site " + std::string(GetParam().report));
        std::string next = ok("-C site drawing label list");
        EXPECT_EQ(leftOver(), "") << "after the next command";
        return {std::move(seen), std::move(next)};
    }

    /// The staged and temporary files beside the project's files.
    std::string leftOver() const {
        std::string names;
        for (const Path& entry : listFolder(site))
            if (entry.filename().string().starts_with(".") || entry.extension() == ".staged")
                names += entry.filename().string() + " ";
        return names;
    }

    const Path site = folder / "site";
};

TEST_P(DrawingInStep, AKillAtAnyFileOperationLeavesTheProjectAndItsDrawingBothOldOrBothNew) {
    if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace cannot run here";
    const auto before = state();
    ASSERT_TRUE(attempt("", 0));
    const auto after = state();
    ASSERT_NE(before.first, after.first);
    ASSERT_NE(before.second.find('\n'), before.second.rfind('\n')) << "no labels to lose";

    for (const auto& [operation, stride] : kFileOperations) {
        for (int when = 1; !attempt(operation, when); when += stride)
            EXPECT_THAT(state(), AnyOf(before, after)) << "killed at call " << when << " of " << operation;
    }
}

INSTANTIATE_TEST_SUITE_P(Jobs, DrawingInStep, testing::ValuesIn(kDrawingJobs), testing::PrintToStringParamName());

TEST_F(NothingLostProgram, TwoProgramsWritingOneDrawingLoseNothing) {
    ok("project create P1");
    ok("project create P2");
    ok("-C P1 drawing style create marker Start");
    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds; ++round) {
        const std::string a = fmt::format("A{}", round);
        const std::string b = fmt::format("B{}", round);
        const std::string both = fmt::format(
            "cd '{0}' && {{ '{1}' -C P1 --drawing P1/Survey.drawing drawing style create marker {2} >/dev/null 2>a.err "
            "& '{1}' -C P2 --drawing P1/Survey.drawing drawing style create marker {3} >/dev/null 2>b.err; wait; }}",
            folder.path().string(), test::programPath().string(), a, b);
        ASSERT_EQ(std::system(both.c_str()), 0);
        const std::string styles = ok("-C P1 drawing style list");
        for (const auto& [style, errors] : {std::pair{a, "a.err"}, std::pair{b, "b.err"}}) {
            const std::string error = readFile(folder / errors).value_or("");
            // The one that did not get the drawing says so, and changes nothing.
            if (!error.empty()) {
                EXPECT_THAT(error, testing::HasSubstr("P1/Survey.drawing is in use by another program"));
            }
            EXPECT_EQ(styles.find(style + " ") != styles.npos || styles.find(style + "\n") != styles.npos,
                      error.empty())
                << style << " in round " << round << ": " << error;
        }
    }
}

}  // namespace
}  // namespace qorv
