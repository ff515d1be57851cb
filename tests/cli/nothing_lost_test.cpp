#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <limits>
#include <regex>
#include <set>
#include <span>
#include <sstream>

#include <fmt/core.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "storage/connection.h"
#include "support/paths.h"
#include "support/program.h"
#include "support/sanitizers.h"
#include "support/traced_calls.h"

namespace qorv {
namespace {

namespace fs = std::filesystem;
using testing::AnyOf;

struct Job {
    const char* name;
    const char* preparation;  ///< A script that makes the old state.
    const char* command;
    const char* report;  ///< A script that prints what the command changes.
    /// For work on the drawing: a command that writes, and so finishes or removes what the command left half done.
    const char* next = nullptr;
    /// Options of the command, its report and its next command, such as the drawing that they work in.
    const char* options = "";
    /// A command that a copy of the project in its old state runs on the same drawing before every look at it, which
    /// must leave alone what the command committed.
    const char* copy = nullptr;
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

/// A project in the job's old state, which is kept aside so that each attempt of the command starts from it.
class JobTest : public test::ProgramTest, public testing::WithParamInterface<Job> {
protected:
    JobTest() {
        fs::copy(test::sourcePath("examples/street/street.csv"), folder.path());
        ok("project create site");
        ok("-C site run -", GetParam().preparation);
        if (GetParam().copy) {
            fs::copy(site, copy);
            fs::copy(site, folder / "old-copy");
        }
        fs::copy(site, folder / "old");
    }

    void restoreOldState() const {
        for (const auto& [project, old] : {std::pair{site, folder / "old"}, std::pair{copy, folder / "old-copy"},
                                           std::pair{shared, folder / "old-shared"}}) {
            if (!fs::exists(old)) continue;
            fs::remove_all(project);
            fs::copy(old, project, fs::copy_options::recursive);
        }
    }

    /// Keeps the folders of the projects and of a drawing that they share as they are now, as the old state.
    void keepOldState() const {
        for (const auto& [project, old] : {std::pair{site, folder / "old"}, std::pair{copy, folder / "old-copy"},
                                           std::pair{shared, folder / "old-shared"}}) {
            fs::remove_all(old);
            if (fs::exists(project)) fs::copy(project, old, fs::copy_options::recursive);
        }
    }

    const Path site = folder / "site";
    const Path copy = folder / "copy";
    /// Of a drawing outside the projects.
    const Path shared = folder / "shared";
};

class NothingLost : public JobTest {
protected:
    /// Runs the job's command on a fresh copy of the old state.
    Outcome attempt(Mishap mishap) const {
        restoreOldState();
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

/// What a reader sees of the work on the drawing.
constexpr const char* kLabelReport = "figure list\ndrawing label list";

/// Work that changes both the project and the labels of its drawing, whose next command keeps the two in step.
constexpr Job kDrawingJobs[] = {
    {"Linework",
     "import street.csv --linework\ndrawing insert\ndrawing label add --segments\n"
     "property define project LineworkMPCurveFitMethod --type integer\n"
     "property set project LineworkMPCurveFitMethod 2",
     "linework", kLabelReport, "drawing insert"},
    {"EventDeletion", "import street.csv --linework\ndrawing insert\ndrawing label add --segments", "event delete 1",
     kLabelReport, "drawing insert"},
    // A project's first drawing, which no file stands for until it takes its place.
    {"FirstDrawing", "import street.csv --linework", "drawing insert", "figure list\ndrawing list", "drawing insert"},
    // A second drawing of the project, beside the first, which must keep its own labels.
    {"SecondDrawing", "import street.csv --linework\ndrawing insert\ndrawing label add --segments",
     "drawing insert\ndrawing label add --segments", kLabelReport, "drawing insert", "--drawing site/plan2.drawing"},
    // A copy of the project shares its drawing, and has the same ProjectGUID.
    {"CopiedProject", "import street.csv --linework\ndrawing insert\ndrawing label add --segments", "event delete 1",
     kLabelReport, "drawing insert", "--drawing site/Survey.drawing",
     "-C copy --drawing site/Survey.drawing settings set Azimuths true"},
};

/// A script whose first command changes the drawing and whose second the side file, which are saved together.
constexpr Job kScriptJobs[] = {
    {"DrawingAndProperty",
     "import street.csv --linework\ndrawing insert figures\nproperty define project Owner --type text",
     "drawing insert\nproperty set project Owner Someone", "property get project Owner\ndrawing list",
     "drawing insert"},
};

/// A program built with sanitizers runs several times slower, and its runtime writes to pipes of its own.
constexpr int kSampling = test::kUnderAddressSanitizer ? 10 : 1;

/// How many of the calls that a test would try are tried: every one where the project's files are replaced, or its
/// folders changed.
int sampling(std::string_view operation) {
    return operation == "unlink" || operation == "unlinkat" || operation == "rename" || operation == "renameat" ||
                   operation == "fsync" || operation == "fdatasync" || operation == "mkdir" || operation == "rmdir"
               ? 1
               : kSampling;
}

/// The file operations at which the program is killed, each at every call in turn; the others that many calls apart.
constexpr std::pair<const char*, int> kFileOperations[] = {
    {"unlink", 1},    {"unlinkat", 1},           {"renameat", 1},
    {"fsync", 1},     {"fdatasync", 1},          {"write", 1},
    {"ftruncate", 1}, {"openat", 3 * kSampling}, {"pwrite64", 25 * kSampling},
};

/// The file operations that a full disk fails.
constexpr const char* kWritingOperations[] = {"openat", "write",     "pwrite64", "ftruncate",
                                              "fsync",  "fdatasync", "renameat"};

bool straceRuns() {
    return std::system("strace -o /dev/null true >/dev/null 2>&1") == 0;
}

class DrawingInStep : public JobTest {
protected:
    struct Run {
        int exitCode = 0;  ///< -1 when it was killed.
        std::string error;
    };

    /// A command of several lines is run as a script.
    DrawingInStep() { std::ofstream(folder / "change.run") << GetParam().command << '\n'; }

    /// Runs the command on a fresh copy of the old state, with `fault` injected at call `when` of `operation` unless
    /// that is 0.
    Run attempt(std::string_view operation = {}, int when = 0, std::string_view fault = "signal=KILL") const {
        restoreOldState();
        return run(when == 0 ? ""
                             : fmt::format("strace -f -o /dev/null -e inject={}:{}:when={}", operation, fault, when));
    }

    /// The calls of `operation` in the command, numbered as strace counts them, that create or write a file.
    std::vector<int> callsThatWrite(std::string_view operation) const {
        restoreOldState();
        const Path trace = folder / "trace";
        run(fmt::format("strace -f -y -o '{}' -e trace={}", trace.string(), operation));
        std::vector<int> calls;
        for (const test::TracedCall& call : test::tracedCalls(trace))
            if (call.namesAFile() && (operation != "openat" || call.text.find("O_CREAT") != std::string::npos))
                calls.push_back(call.number);
        return calls;
    }

    /// What a reader sees of the project and its drawing, and then what it sees once the next command has run.
    std::pair<std::string, std::string> state() const {
        std::string seen = look();
        ok(withOptions(GetParam().next));
        std::string next = look();
        EXPECT_EQ(leftOver(), "") << "after the next command";
        return {std::move(seen), std::move(next)};
    }

    /// The arguments of a run in the project with the job's options.
    std::string withOptions(std::string_view command) const {
        return fmt::format("-C site {} {}", GetParam().options, command);
    }

    /// What the report shows, or why it cannot: there may be no drawing yet. A job in another drawing leaves the
    /// project's own as it was, and the copy of the project leaves the drawing as the command left it.
    std::string look() const {
        if (GetParam().copy) ok(GetParam().copy);
        const test::ProgramResult seen = velmora(withOptions("run -"), GetParam().report);
        std::string report = seen.out + seen.err;
        if (*GetParam().options != '\0') report += ok("-C site run -", GetParam().report);
        return report;
    }

    /// The staged and temporary files beside the project's files.
    std::string leftOver() const {
        std::string names;
        for (const Path& entry : listFolder(site))
            if (entry.filename().string().starts_with(".") || entry.extension() == ".staged")
                names += entry.filename().string() + " ";
        return names;
    }

private:
    Run run(const std::string& prefix) const {
        const std::string_view job = GetParam().command;
        // The leak checker of a sanitized build cannot work under strace, and would fail every run.
        const std::string command = fmt::format(
            "cd '{}' && ASAN_OPTIONS=${{ASAN_OPTIONS:+$ASAN_OPTIONS:}}detect_leaks=0 exec {} '{}' {} >/dev/null "
            "2>error",
            folder.path().string(), prefix, test::programPath().string(),
            withOptions(job.find('\n') == job.npos ? job : "run change.run"));
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(folder / "error").value_or("")};
    }
};

TEST_P(DrawingInStep, AKillAtAnyFileOperationLeavesTheProjectAndItsDrawingBothOldOrBothNew) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    const auto before = state();
    if (std::string_view(GetParam().report).find("label") != std::string_view::npos) {
        ASSERT_GT(std::ranges::count(ok("-C site drawing label list"), '\n'), 1) << "no labels to lose";
    }
    ASSERT_EQ(attempt().exitCode, 0);
    const auto after = state();
    ASSERT_NE(before.first, after.first);

    for (const auto& [operation, stride] : kFileOperations) {
        for (int when = 1;; when += stride * sampling(operation)) {
            const Run run = attempt(operation, when);
            if (run.exitCode == 0) break;
            ASSERT_EQ(run.exitCode, -1) << "not killed at call " << when << " of " << operation << ": " << run.error;
            EXPECT_THAT(state(), AnyOf(before, after)) << "killed at call " << when << " of " << operation;
        }
    }
}

TEST_P(DrawingInStep, AWriterThatLeavesTheDrawingAloneFinishesWhatAKilledOneLeftBesideIt) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    ASSERT_EQ(attempt().exitCode, 0);
    const std::string after = look();
    // The kill after the commit that leaves the drawing staged beside its place.
    const auto leftStaged = [&] { return leftOver().find(".staged") != std::string::npos && look() == after; };
    int when = 1;
    while (attempt("renameat", when).exitCode == -1 && !leftStaged()) ++when;
    ASSERT_TRUE(leftStaged()) << "no kill leaves the committed drawing staged";
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string_view options = GetParam().options;
    const Path drawing = options.empty() ? Path("Survey.drawing") : Path(options.substr(options.find(' ') + 1));

    // The writer works in the same drawing, in the project's own or in another one.
    for (const std::string_view writer :
         {options, std::string_view(), std::string_view("--drawing site/other.drawing")}) {
        ASSERT_EQ(attempt("renameat", when).exitCode, -1);
        ASSERT_TRUE(leftStaged());
        // And a temporary of a writer that is gone.
        std::ofstream(site / fmt::format(".{}.{}.tmp", drawing.filename().string(), gone)) << "half";
        ok(fmt::format("-C site {} property define project Owner --type text", writer));
        EXPECT_EQ(leftOver(), "") << writer;
        EXPECT_EQ(look(), after) << writer;
    }
}

INSTANTIATE_TEST_SUITE_P(Jobs, DrawingInStep, testing::ValuesIn(kDrawingJobs), testing::PrintToStringParamName());

/// Work on the networks of a project whose network Main has its folder, with a file of the user's in it, a subfolder
/// and a drawing of the project, while the removal of a deleted network's folder waits. The next command is any writer,
/// which finishes what a stopped one left.
constexpr Job kNetworkFolderJobs[] = {
    {"NetworkDelete", "network create Main\ndrawing insert", "network delete Main", "network list", "drawing insert"},
    {"NetworkRename", "network create Main\ndrawing insert", "network edit Main --name North", "network list",
     "drawing insert"},
    {"NetworkCreate", "network create Main\ndrawing insert", "network create Second", "network list", "drawing insert"},
    // Changes of one run compose.
    {"NetworkRenameDeleteCreate", "network create Main\ndrawing insert",
     "network edit Main --name North\nnetwork delete North\nnetwork create North", "network list", "drawing insert"},
    // The folder takes the next free name, which the project records.
    {"NetworkRenameOntoAKeptName", "network create Main\ndrawing insert", "network edit Main --name Survey.notes",
     "network list", "drawing insert"},
};

/// The folders of a project, each with the names of its files.
std::string foldersWithFiles(const Path& project) {
    std::string seen;
    for (const Path& entry : listFolder(project)) {
        if (!folderExists(entry)) continue;
        seen += entry.filename().string() + ":";
        for (const Path& file : listFolder(entry)) seen += " " + file.filename().string();
        seen += "\n";
    }
    return seen;
}

/// The calls that change the folders of networks, besides those of every save.
constexpr std::pair<const char*, int> kFolderOperations[] = {{"mkdir", 1}, {"rmdir", 1}};

class NetworkFolderInStep : public DrawingInStep {
protected:
    NetworkFolderInStep() {
        std::ofstream(site / "Main/raw1.txt") << "raw";
        fs::create_directory(site / "Main/sub");
        std::ofstream(site / "Main/sub/raw2.txt") << "raw";
        ok("-C site --drawing site/Main/plan.drawing drawing insert");
        std::ofstream(site / "Gone/old.txt") << "raw";
        SqlConnection(site / "Survey.sqlite", SqlConnection::Access::ReadWrite)
            .prepare("INSERT INTO NamedValue(Name, Value) VALUES('FolderChanges', 'remove/Gone/old.txt')")
            .execute();
        keepOldState();
    }

    /// The networks, and the folders of the project with their files, once the next command has run.
    std::string networksAndFolders() const {
        ok(withOptions(GetParam().next));
        const std::string seen = ok(withOptions(GetParam().report)) + foldersWithFiles(site);
        EXPECT_EQ(leftOver(), "");
        return seen;
    }
};

TEST_P(NetworkFolderInStep, AKillAtAnyFileOperationLeavesEachNetworkWithItsFolderAndFilesOrNeither) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    const std::string before = networksAndFolders();
    ASSERT_EQ(attempt().exitCode, 0);
    const std::string after = networksAndFolders();
    ASSERT_NE(before, after);
    ASSERT_THAT(before + after, testing::HasSubstr("plan.drawing raw1.txt sub\n"));

    for (const std::span<const std::pair<const char*, int>> operations :
         {std::span<const std::pair<const char*, int>>(kFileOperations),
          std::span<const std::pair<const char*, int>>(kFolderOperations)}) {
        for (const auto& [operation, stride] : operations) {
            for (int when = 1;; when += stride * sampling(operation)) {
                const Run run = attempt(operation, when);
                if (run.exitCode == 0) break;
                ASSERT_EQ(run.exitCode, -1)
                    << "not killed at call " << when << " of " << operation << ": " << run.error;
                EXPECT_THAT(networksAndFolders(), AnyOf(before, after))
                    << "killed at call " << when << " of " << operation;
            }
        }
    }
}

// A failed write before the commit keeps all as it was; one after it, of a folder, is finished by the next command.
TEST_P(NetworkFolderInStep, AFailedWriteLeavesEachNetworkWithItsFolderAndFilesOrNeither) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    const std::string before = networksAndFolders();
    ASSERT_EQ(attempt().exitCode, 0);
    const std::string after = networksAndFolders();

    for (const char* operation :
         {"fsync", "fdatasync", "write", "pwrite64", "rename", "renameat", "unlink", "unlinkat", "mkdir", "rmdir"}) {
        const std::vector<int> calls = callsThatWrite(operation);
        for (std::size_t call = 0; call < calls.size(); call += sampling(operation)) {
            const int when = calls[call];
            const Run run = attempt(operation, when, "error=EIO");
            const std::string at = fmt::format("a failed write at call {} of {}", when, operation);
            EXPECT_THAT(run.exitCode, testing::AnyOf(0, 1)) << at << ": " << run.error;
            EXPECT_EQ(networksAndFolders(), run.exitCode == 0 ? after : before) << at << ": " << run.error;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Jobs, NetworkFolderInStep, testing::ValuesIn(kNetworkFolderJobs),
                         testing::PrintToStringParamName());

/// A change of a network that fails, and is then tried again.
struct FailedNetworkChange {
    const char* command;
    const char* fault;  ///< What strace injects, or "read-only" for a drawing that cannot be written.
    const char* said;
    const char* folders;  ///< Those of the project once it has been tried again, with their files.
};

constexpr FailedNetworkChange kFailedNetworkChanges[] = {
    {"network delete Main", "read-only", "the drawing site/Survey.drawing is read-only, so nothing was changed", ""},
    {"network delete Main", "fdatasync:error=EIO:when=3", "were not kept", ""},
    {"network edit Main --name North", "fdatasync:error=EIO:when=3", "were not kept", "North: raw1.txt\n"},
    {"network create Second", "fdatasync:error=EIO:when=3", "were not kept", "Main: raw1.txt\nSecond:\n"},
};

TEST_F(NothingLostProgram, AChangeOfANetworkThatFailsKeepsItsFilesBesideTheNameThatItsRecordGives) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    const Path site = folder / "site";
    const auto folders = [&] { return foldersWithFiles(site); };
    for (const FailedNetworkChange& change : kFailedNetworkChanges) {
        SCOPED_TRACE(fmt::format("{} with {}", change.command, change.fault));
        fs::remove_all(site);
        ok("project create site");
        ok("-C site run -", "network create Main\ndrawing insert");
        std::ofstream(site / "Main/raw1.txt") << "raw";
        const std::string networks = ok("-C site network list");
        const bool readOnly = std::string_view(change.fault) == "read-only";
        if (readOnly) setReadOnly(site / "Survey.drawing", true);
        const std::string command = fmt::format(
            "cd '{}' && ASAN_OPTIONS=${{ASAN_OPTIONS:+$ASAN_OPTIONS:}}detect_leaks=0 {} '{}' -C site {} >/dev/null "
            "2>error",
            folder.path().string(), readOnly ? "" : fmt::format("strace -f -o /dev/null -e inject={}", change.fault),
            test::programPath().string(), change.command);
        EXPECT_NE(std::system(command.c_str()), 0);
        EXPECT_THAT(readFile(folder / "error").value_or(""), testing::HasSubstr(change.said));
        EXPECT_EQ(ok("-C site network list"), networks);
        EXPECT_EQ(folders(), "Main: raw1.txt\n");

        setReadOnly(site / "Survey.drawing", false);
        ok("-C site " + std::string(change.command));
        EXPECT_EQ(folders(), change.folders);
    }
}

/// A project whose network Main has its folder, with a file of its instrument in it.
class NetworkMain : public NothingLostProgram {
protected:
    NetworkMain() {
        ok("project create site");
        ok("-C site network create Main");
        std::ofstream(site / "Main/raw1.txt") << "raw";
    }

    const Path site = folder / "site";
};

// A run stopped once it had made the new folder of a network that took the name of a deleted one left the removal of
// the old folder done: the next writer must not take what was put in the new one since for the old one's files.
TEST_F(NetworkMain, TheNextWriterRepeatsNoChangeOfAFolderThatAStoppedRunHadCarriedOut) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    fs::copy(site, folder / "old", fs::copy_options::recursive);
    std::ofstream(folder / "change.run") << "network delete Main\nnetwork create Main\n";
    const auto recorded = [&] {
        SqlConnection database(site / "Survey.sqlite", SqlConnection::Access::ReadOnly);
        return database.prepare("SELECT count(*) FROM NamedValue WHERE Name='FolderChanges'").queryValue<int>() == 1;
    };
    int stoppedAfterTheNewFolder = 0;
    for (int when = 1;; ++when) {
        fs::remove_all(site);
        fs::copy(folder / "old", site, fs::copy_options::recursive);
        const std::string command = fmt::format(
            "cd '{}' && ASAN_OPTIONS=${{ASAN_OPTIONS:+$ASAN_OPTIONS:}}detect_leaks=0 exec strace -f -o /dev/null -e "
            "inject=fdatasync:signal=KILL:when={} '{}' -C site run change.run >/dev/null 2>&1",
            folder.path().string(), when, test::programPath().string());
        if (WIFEXITED(std::system(command.c_str()))) break;
        if (!folderExists(site / "Main") || pathExists(site / "Main/raw1.txt") || !recorded()) continue;
        ++stoppedAfterTheNewFolder;
        std::ofstream(site / "Main/new.txt") << "new";
        ok("-C site point add 1 10 20");
        EXPECT_TRUE(fileExists(site / "Main/new.txt")) << "killed at call " << when << " of fdatasync";
        EXPECT_FALSE(recorded());
    }
    EXPECT_GT(stoppedAfterTheNewFolder, 0) << "no kill left the new folder made and its change recorded";
}

TEST_F(NothingLostProgram, ADeletedNetworksFolderStaysWithWhatTheUserPutThereAndTheCommandSaysSo) {
    ok("project create site");
    ok("-C site network create Main");
    const Path main = folder / "site/Main";
    fs::create_directory(main / "photos");
    std::ofstream(main / "raw1.txt") << "raw";
    std::ofstream(main / "locked.txt") << "mine";
    setReadOnly(main / "locked.txt", true);
    const test::ProgramResult deleted = velmora("-C site network delete Main");
    EXPECT_EQ(deleted.exitCode, 0);
    EXPECT_THAT(deleted.err, testing::HasSubstr("The folder \"Main\" of a deleted network stays in the project's "
                                                "folder, with what it holds besides the network's own files: "
                                                "\"locked.txt\", \"photos\""));
    EXPECT_FALSE(pathExists(main / "raw1.txt"));
    EXPECT_TRUE(fileExists(main / "locked.txt") && folderExists(main / "photos"));
    // The name is free for a network whose folder gets another.
    ok("-C site network create Main");
    EXPECT_TRUE(folderExists(folder / "site/Main.1"));
}

/// Runs `command`, a shell command that runs the program under strace with `trace` for its output and one call held
/// back, and hands `whileHeld` the moment at which that call is entered, if it ever is. True when it was.
bool holdingBack(const std::string& command, const Path& trace, const std::function<void()>& whileHeld) {
    fs::remove(trace);
    const pid_t program = ::fork();
    if (program == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    bool held = false;
    int status = 0;
    while (!held && ::waitpid(program, &status, WNOHANG) == 0) {
        // strace writes a call as it enters it, and ends the line once the call returns.
        const std::string traced = readFile(trace).value_or("");
        held = !traced.empty() && traced.back() != '\n' && traced.find(" = ", traced.rfind('\n') + 1) == traced.npos;
        if (!held) ::usleep(2000);
    }
    if (held) {
        whileHeld();
        ::waitpid(program, &status, 0);
    }
    EXPECT_TRUE(WIFEXITED(status));
    return held;
}

// The folder that a deletion empties is the one that it opened: one that is renamed away while a file of it is being
// deleted, and replaced by a link to another folder, leaves that other folder as it was, at whichever call it happens.
TEST_F(NetworkMain, AFolderSwappedForALinkWhileItIsEmptiedLeavesWhereTheLinkLeadsAlone) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    const Path decoy = folder / "decoy";
    for (const char* file : {"a.txt", "b.raw"}) std::ofstream(site / "Main" / file) << "raw";
    fs::copy(site, folder / "old", fs::copy_options::recursive);
    const Path trace = folder / "trace";
    int swapped = 0;
    for (int when = 1;; ++when) {
        fs::remove_all(site);
        fs::remove_all(decoy);
        fs::copy(folder / "old", site, fs::copy_options::recursive);
        fs::copy(folder / "old/Main", decoy, fs::copy_options::recursive);
        std::ofstream(decoy / "other.txt") << "not the project's";
        // Each call of either is held back in turn, long enough for the swap.
        const std::string command = underStrace(
            fmt::format("-o '{}' -e trace=unlink,unlinkat -e inject=unlink,unlinkat:delay_enter=300000:when={}",
                        trace.string(), when),
            "-C site network delete Main");
        const bool held = holdingBack(command, trace, [&] {
            if (!folderExists(site / "Main") || isLink(site / "Main")) return;
            fs::rename(site / "Main", site / "Main.away");
            fs::create_directory_symlink("../decoy", site / "Main");
            ++swapped;
        });
        EXPECT_EQ(listFolder(decoy).size(), 4u)
            << "held at call " << when << ": " << readFile(folder / "error").value_or("");
        ok("-C site point add 1 10 20");
        EXPECT_EQ(listFolder(decoy).size(), 4u) << "by the next writer, held at call " << when;
        if (!held) break;
    }
    EXPECT_GT(swapped, 2);
}

// A project's delete reaches only the folder that it locked: one that is renamed away while a file of it is being
// deleted, and replaced by a link to another project, leaves that project whole, at whichever call it happens; the
// delete says so, and one in the folder where it lies now finishes it.
TEST_F(NetworkMain, AProjectsFolderSwappedForALinkWhileItIsDeletedLeavesWhereTheLinkLeadsAlone) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    ok("project create other");
    const Path other = folder / "other";
    const Path away = folder / "site.away";
    // Its files are there still; what a run writes by path once its folder is swapped, as it opens the project, is
    // not looked at here.
    const auto files = [&] {
        std::vector<std::string> found;
        for (const Path& file : listFolder(other))
            if (file.filename() != "site.log") found.push_back(file.filename().string());
        std::ranges::sort(found);
        return found;
    };
    const std::vector<std::string> others = files();
    fs::copy(site, folder / "old", fs::copy_options::recursive);
    const Path trace = folder / "trace";
    int swapped = 0;
    for (int when = 1;; ++when) {
        if (isLink(site)) fs::remove(site);
        fs::remove_all(site);
        fs::remove_all(away);
        fs::copy(folder / "old", site, fs::copy_options::recursive);
        const std::string command = underStrace(
            fmt::format("-o '{}' -e trace=unlink,unlinkat -e inject=unlink,unlinkat:delay_enter=300000:when={}",
                        trace.string(), when),
            "-C site project delete --yes");
        const bool held = holdingBack(command, trace, [&] {
            if (isLink(site)) return;
            fs::rename(site, away);
            fs::create_directory_symlink("other", site);
            ++swapped;
        });
        EXPECT_EQ(files(), others) << "held at call " << when << ": " << readFile(folder / "error").value_or("");
        const auto projectLeft = [&] {
            return std::ranges::any_of(std::array{"Survey.sqlite", "Survey.sdxx", "Survey.sqlite.info"},
                                       [&](const char* file) { return pathExists(away / file); });
        };
        if (projectLeft()) ok("-C site.away project delete --yes");
        EXPECT_FALSE(projectLeft()) << "held at call " << when;
        if (!held) break;
    }
    EXPECT_GT(swapped, 2);
}

// A rename never replaces what appears at its target while it is under way, an empty folder too: the network's files
// stay where they are until the next writer finds the name free.
TEST_F(NetworkMain, AFolderThatAppearsWhereANetworksFolderIsRenamedStays) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    const Path trace = folder / "trace";
    const std::string command = underStrace(
        fmt::format("-o '{}' -e trace=rename,renameat2 -e inject=rename,renameat2:delay_enter=300000:when=1",
                    trace.string()),
        "-C site network edit Main --name North");
    ASSERT_TRUE(holdingBack(command, trace, [&] { fs::create_directory(site / "North"); }));
    EXPECT_THAT(readFile(folder / "error").value_or(""),
                testing::HasSubstr(R"(The folder "Main" of a network could not be renamed to "North", which another )"
                                   R"(folder or file holds already)"));
    EXPECT_EQ(foldersWithFiles(site), "Main: raw1.txt\nNorth:\n");

    fs::remove(site / "North");
    ok("-C site point add 1 10 20");
    EXPECT_EQ(foldersWithFiles(site), "North: raw1.txt\n");
}

// While the removal of a deleted network's folder keeps failing, that folder still holds the old network's files, and
// a new network of the same name must not take it: the removal, once it works, would take the new network's files.
TEST_F(NetworkMain, ANewNetworkTakesNoFolderWhoseRemovalWaits) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    // The files in folders cannot be deleted, as on a share that refuses it, until the user sets that right.
    const auto refusingToDelete = [&](std::string_view command) {
        const std::string line = fmt::format(
            "cd '{}' && ASAN_OPTIONS=${{ASAN_OPTIONS:+$ASAN_OPTIONS:}}detect_leaks=0 strace -f -o /dev/null -e "
            "trace=unlinkat -e inject=unlinkat:error=EPERM '{}' -C site {} >/dev/null 2>error",
            folder.path().string(), test::programPath().string(), command);
        EXPECT_EQ(std::system(line.c_str()), 0) << command;
        // Once, though the removal is tried as the project opens and again as the command commits.
        const std::string error = readFile(folder / "error").value_or("");
        const std::string said = "The folder \"Main\" of a deleted network could not be removed";
        const std::size_t first = error.find(said);
        EXPECT_NE(first, error.npos) << command;
        EXPECT_EQ(error.find(said, first + 1), error.npos) << command << ": " << error;
    };
    refusingToDelete("network delete Main");
    refusingToDelete("network create Main");
    ASSERT_TRUE(folderExists(site / "Main.1"));
    std::ofstream(site / "Main.1/new.txt") << "new";

    ok("-C site point add 1 10 20");
    EXPECT_FALSE(pathExists(site / "Main"));
    EXPECT_TRUE(fileExists(site / "Main.1/new.txt"));
}

// A removal that waits takes only the files as they were when it was recorded: what the user wrote into one since
// stays, and the warning names it.
TEST_F(NetworkMain, AWaitingRemovalLeavesAFileThatTheUserWroteSince) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    const std::string command =
        underStrace("-o /dev/null -e trace=unlinkat -e inject=unlinkat:error=EPERM", "-C site network delete Main");
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_THAT(readFile(folder / "error").value_or(""), testing::HasSubstr("could not be removed"));
    // As long as the old, so that its size tells nothing.
    std::ofstream(site / "Main/raw1.txt") << "new";
    const test::ProgramResult added = velmora("-C site point add 1 10 20");
    EXPECT_EQ(added.exitCode, 0) << added.err;
    EXPECT_THAT(added.err, testing::HasSubstr(R"(besides the network's own files: "raw1.txt".)"));
    EXPECT_EQ(readFile(site / "Main/raw1.txt"), "new");
}

// While the rename of a network's folder waits, the folder that holds its files is the network's: the list names it,
// a removal takes its files and no other's, and the records of its drawings stay where the drawings lie.
TEST_F(NetworkMain, WhileARenameWaitsTheNetworksFolderIsTheOneThatHoldsItsFiles) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    ok("-C site --drawing site/Main/plan.drawing drawing insert");
    const std::string command = underStrace("-o /dev/null -e trace=renameat2 -e inject=renameat2:error=EIO",
                                            "-C site network edit Main --name North");
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_THAT(readFile(folder / "error").value_or(""), testing::HasSubstr("could not be renamed"));

    const test::ProgramResult listed = velmora("-C site network list --csv");
    EXPECT_THAT(listed.out, testing::HasSubstr(",Main\n"));
    EXPECT_THAT(listed.err, testing::HasSubstr(R"(the files of the network North lie in the folder "Main", whose )"
                                               R"(rename to "North" waits)"));
    const auto drawingRecords = [&] {
        SqlConnection database(site / "Survey.sqlite", SqlConnection::Access::ReadOnly);
        return database.prepare("SELECT group_concat(Name) FROM NamedValue WHERE Name LIKE 'DrawingStagedFile %'")
            .queryValue<std::string>();
    };
    EXPECT_EQ(drawingRecords(), "DrawingStagedFile Main/plan.drawing");
    EXPECT_THAT(fails("-C site settings export site/Main/raw1.txt"), testing::HasSubstr("raw1.txt"));

    // The user makes a folder of the new name, and the rename waits for one of the two to be moved away.
    fs::create_directory(site / "North");
    std::ofstream(site / "North/job1.raw") << "the user's";
    const std::string blocked = velmora("-C site network list").err;
    EXPECT_THAT(blocked, testing::HasSubstr(
                             R"(waits until one of the two is moved away: another folder or file holds "North")"));
    EXPECT_THAT(blocked, testing::Not(testing::HasSubstr("the next command that changes the project renames it")));
    // Moved away by hand, the folder is no longer the network's, and the listing says so as the writer finds it.
    fs::rename(site / "Main", site / "Main.away");
    const test::ProgramResult lost = velmora("-C site network list --csv");
    EXPECT_THAT(lost.out, testing::HasSubstr(",North\n"));
    EXPECT_THAT(lost.err, testing::HasSubstr(R"(the folder "Main" that held the files of the network North, whose )"
                                             R"(rename to "North" waited, was moved away, or another took its place)"));
    const test::ProgramResult added = velmora("-C site point add 1 10 20");
    EXPECT_EQ(added.exitCode, 0) << added.err;
    EXPECT_THAT(added.err, testing::HasSubstr(R"(the folder "Main" that it renames is no longer there)"));
    EXPECT_EQ(foldersWithFiles(site), "Main.away: plan.drawing raw1.txt\nNorth: job1.raw\n");
}

/// The project's record of the changes of networks' folders that wait.
std::optional<std::string> folderRecord(const Path& site) {
    SqlConnection database(site / "Survey.sqlite", SqlConnection::Access::ReadOnly);
    return database.prepare("SELECT Value FROM NamedValue WHERE Name='FolderChanges'").queryValue<std::string>();
}

// A change of a folder stays recorded until the disk has synced it, so that a power cut cannot lose it and its record.
TEST_F(NetworkMain, AFolderChangeThatTheDiskDoesNotSyncStaysRecorded) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    std::ofstream(folder / "change.run") << "network edit Main --name North\nnetwork create South\n";
    const std::string command =
        underStrace("-o /dev/null -e trace=fsync -e inject=fsync:error=EIO", "-C site run change.run");
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string error = readFile(folder / "error").value_or("");
    EXPECT_THAT(error, testing::HasSubstr("were changed, but the disk did not confirm it: input/output error. The next "
                                          "command that changes the project makes the change lasting."));
    EXPECT_THAT(error, testing::Not(testing::HasSubstr("could not be changed")));
    EXPECT_THAT(folderRecord(site), testing::Optional(testing::StartsWith("move@")));
    ok("-C site point add 1 10 20");
    EXPECT_EQ(folderRecord(site), std::nullopt);
    EXPECT_EQ(foldersWithFiles(site), "North: raw1.txt\nSouth:\n");
}

// A failure to read what the carrying out of a record needs leaves the record to a later writer, and says so.
TEST_F(NetworkMain, ARecordThatCannotBeCarriedOutForAFailedReadIsNamed) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    ok("-C site network create South");
    fs::remove(site / "South");
    SqlConnection(site / "Survey.sqlite", SqlConnection::Access::ReadWrite)
        .prepare("INSERT INTO NamedValue(Name, Value) VALUES('FolderChanges', 'make/South')")
        .execute();
    fs::copy(site, folder / "old", fs::copy_options::recursive);
    int named = 0;
    for (int when = 1;; ++when) {
        fs::remove_all(site);
        fs::copy(folder / "old", site, fs::copy_options::recursive);
        const std::string command =
            underStrace(fmt::format("-o trace -e trace=pread64 -e inject=pread64:error=EIO:when={}", when),
                        "-C site point add 1 10 20");
        const int status = std::system(command.c_str());
        const std::string error = readFile(folder / "error").value_or("");
        if (readFile(folder / "trace").value_or("").find("EIO (Input/output error) (INJECTED)") == std::string::npos)
            break;
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0) continue;
        if (folderExists(site / "South")) continue;
        EXPECT_THAT(error, testing::HasSubstr(R"(The folders of networks in ")")) << "at call " << when;
        ++named;
    }
    EXPECT_GT(named, 0) << "no failed read left the record";
}

/// Work whose old state holds a change that a run with the job's options, killed after its commit, left staged beside
/// a drawing that `next` made. The report is what runs once the command was killed, and must succeed.
constexpr Job kStagedJobs[] = {
    // The delete finishes every drawing that the project recorded, not only the one that it is run with.
    {"DeleteWithASecondDrawing", "import street.csv --linework\ndrawing insert", "project delete --yes",
     "project delete --yes", "drawing insert", "--drawing site/other.drawing"},
    {"DeleteWithASharedDrawing", "import street.csv --linework\ndrawing insert", "project delete --yes",
     "project delete --yes", "drawing insert", "--drawing shared/S.drawing"},
    // A project put back from a copy of its folder has a database file of its own, and still its own change; the
    // first line reads the drawing before the second changes it.
    {"RestoredProject", "point add 900 1 2", "drawing style list\ndrawing style create marker Third",
     "drawing style list\ndrawing style create marker Fourth", "drawing style create marker First",
     "--drawing shared/S.drawing"},
};

/// The change of the killed run: a point in the survey database, a style in the drawing.
constexpr const char* kStagedChange = "point add 801 5712340 512690 40\ndrawing style create figure S801\n";

class FinishedOnceKilled : public DrawingInStep {
protected:
    FinishedOnceKilled() {
        fs::create_directory(shared);
        ok(withOptions(GetParam().next));
        std::ofstream(folder / "staged.run") << kStagedChange;
        const std::string killed = fmt::format(
            "cd '{}' && ASAN_OPTIONS=${{ASAN_OPTIONS:+$ASAN_OPTIONS:}}detect_leaks=0 exec strace -f -o /dev/null -e "
            "inject=renameat:signal=KILL:when=2 '{}' {} >/dev/null 2>&1",
            folder.path().string(), test::programPath().string(), withOptions("run staged.run"));
        EXPECT_FALSE(WIFEXITED(std::system(killed.c_str())));
        EXPECT_NE(leftBeside(), "") << "nothing left staged";
        EXPECT_THAT(ok(withOptions("drawing style list")), testing::HasSubstr("S801"));
        if (!deletes()) restoreFromCopy();
        keepOldState();
    }

    bool deletes() const { return std::string_view(GetParam().command).starts_with("project delete"); }

    /// The staged and temporary files beside the project's drawings.
    std::string leftBeside() const {
        std::string names;
        for (const Path& drawings : {site, shared})
            for (const Path& entry : listFolder(drawings))
                if (entry.filename().string().starts_with(".") || entry.extension() == ".staged")
                    names += entry.filename().string() + " ";
        return names;
    }

    /// The styles of the drawing, read without the project, as once it has finished.
    std::string styles() const {
        const std::string_view options = GetParam().options;
        return ok(fmt::format("{} drawing style list", options.substr(0, options.find(' ', 10))));
    }

    /// Puts the project back from a copy of its folder, so that its database is another file.
    void restoreFromCopy() const {
        fs::copy(site, folder / "restored", fs::copy_options::recursive);
        fs::remove_all(site);
        fs::rename(folder / "restored", site);
    }
};

TEST_P(FinishedOnceKilled, AKillAtAnyFileOperationLeavesWhatTheNextRunFinishesWithTheCommittedChange) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    const auto finish = [&](const std::string& at) {
        if (deletes()) {
            // A stopped delete is seen as one: the project opens with all its files, or no command takes it for one.
            if (velmora("-C site point list").exitCode == 0) {
                EXPECT_TRUE(fileExists(site / "Survey.sdxx")) << at;
            }
            // Whatever the kill left is a project that a delete finishes, or none, where one can be made anew.
            const test::ProgramResult deleted = velmora("-C site project delete --yes");
            if (deleted.exitCode != 0) {
                EXPECT_THAT(deleted.err, testing::HasSubstr("there is no project to delete")) << at;
            }
            ok("project create site");
        } else {
            const test::ProgramResult script = velmora(withOptions("run -"), GetParam().report);
            EXPECT_EQ(script.exitCode, 0) << at << ": " << script.err;
            EXPECT_THAT(ok("-C site point list"), testing::HasSubstr("801")) << at;
        }
        EXPECT_THAT(styles(), testing::HasSubstr("S801")) << at;
        EXPECT_EQ(leftBeside(), "") << at;
    };
    for (const auto& [operation, stride] : kFileOperations) {
        for (int when = 1;; when += stride * sampling(operation)) {
            const Run run = attempt(operation, when);
            finish(fmt::format("killed at call {} of {}", when, operation));
            if (run.exitCode == 0) break;
            ASSERT_EQ(run.exitCode, -1) << "not killed at call " << when << " of " << operation << ": " << run.error;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Jobs, FinishedOnceKilled, testing::ValuesIn(kStagedJobs), testing::PrintToStringParamName());

/// Work whose every step is logged, so that its events stand in the change log beside what it changes.
constexpr Job kLoggedJobs[] = {
    {"Import", "settings set LoggingEnabled true\npoint add 900 1 2", "import street.csv --linework",
     "point list\nfigure list\nevent list", "point add 901 3 4"},
};

class LogInStep : public DrawingInStep {
protected:
    /// The events of the change log once the next command has run, without the times and the user. Opening and
    /// closing the project, and the settings that each open tells of, are left out: a run that is stopped has opened it
    /// too.
    std::string loggedAfterNext() const {
        static_cast<void>(state());
        const std::regex varying(R"( (user|datetime)="[^"]*")");
        std::string events;
        std::istringstream log(readFile(site / "site.log").value_or(""));
        for (std::string line; std::getline(log, line);) {
            if (line.find("<QorvSvLogEvent ") == line.npos || line.find("source=\"sdb\"") != line.npos ||
                line.find(">Project settings") != line.npos)
                continue;
            events += std::regex_replace(line, varying, "") + "\n";
        }
        return events;
    }
};

TEST_P(LogInStep, AKillOrACancelAtAnyFileOperationLeavesInTheLogOnlyTheEventsOfKeptWork) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    const std::string before = loggedAfterNext();
    ASSERT_EQ(attempt().exitCode, 0);
    const std::string after = loggedAfterNext();
    ASSERT_NE(before, after);
    ASSERT_THAT(after, testing::HasSubstr("Added the import street.csv"));

    int cancels = 0;
    for (const char* fault : {"signal=KILL", "signal=INT"}) {
        for (const auto& [operation, stride] : kFileOperations) {
            for (int when = 1;; when += stride * sampling(operation)) {
                const Run run = attempt(operation, when, fault);
                if (run.exitCode == 0) break;
                const bool cancelled = run.error.find("was cancelled; nothing of it was kept") != run.error.npos;
                cancels += cancelled;
                ASSERT_TRUE(run.exitCode == -1 || cancelled)
                    << fault << " at call " << when << " of " << operation << ": " << run.error;
                EXPECT_THAT(loggedAfterNext(), AnyOf(before, after))
                    << fault << " at call " << when << " of " << operation;
            }
        }
    }
    EXPECT_GT(cancels, 0) << "no import was cancelled";
}

INSTANTIATE_TEST_SUITE_P(Jobs, LogInStep, testing::ValuesIn(kLoggedJobs), testing::PrintToStringParamName());

/// Work that writes the log in a few steps: one event, and events nested in the event of the work.
constexpr Job kLogWriteJobs[] = {
    {"PointAdd", "settings set LoggingEnabled true\npoint add 900 1 2", "point add 777 1 1 1", "point list",
     "point add 901 3 4"},
    kLoggedJobs[0],
    {"NestedEvents", "settings set LoggingEnabled true\nimport street.csv",
     "settings set LoggingVerboseMode true\nevent delete 1", "point list\nevent list", "point add 901 3 4"},
};

class LogWriteFails : public LogInStep {};

TEST_P(LogWriteFails, AFailedWriteIsToldAndLeavesALogThatCanBeReported) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    const std::string before = loggedAfterNext();
    ASSERT_EQ(attempt().exitCode, 0);
    const std::string after = loggedAfterNext();
    // The events of the preparation, then those of the command, then those of the next command, whose records are
    // numbered after the command's.
    std::size_t common = 0;
    while (common < before.size() && before[common] == after[common]) ++common;
    const std::size_t preparation = before.rfind('\n', common - 1) + 1;
    std::size_t nextStart = after.size();
    for (auto lines = std::count(before.begin() + preparation, before.end(), '\n'); lines > 0; --lines)
        nextStart = after.rfind('\n', nextStart - 2) + 1;
    ASSERT_GE(nextStart, preparation);
    const std::string next = after.substr(nextStart);
    const std::string own = after.substr(preparation, nextStart - preparation);
    ASSERT_NE(own, "");

    const std::vector<int> calls = callsThatWrite("write");
    ASSERT_GE(calls.size(), 2u);
    for (const int when : calls) {
        const std::string at = fmt::format("a failed write at call {}", when);
        // A full disk, or one that fails, by turns.
        const bool isFull = when % 2 == 0;
        const Run run = attempt("write", when, isFull ? "error=ENOSPC" : "error=EIO");
        // The log is written on after the work, and the work is kept.
        EXPECT_EQ(run.exitCode, 0) << at << ": " << run.error;
        EXPECT_THAT(run.error, testing::HasSubstr(isFull ? "\"site.log\" cannot be written: the disk is full."
                                                         : "\"site.log\" cannot be written: the disk reported an "
                                                           "input/output error."))
            << at;
        EXPECT_NE(ok("-C site log report"), "") << at;
        const std::string logged = loggedAfterNext();
        const std::size_t kept = preparation + next.size();
        ASSERT_TRUE(logged.size() >= kept && logged.starts_with(after.substr(0, preparation)) && logged.ends_with(next))
            << at << ":\n"
            << logged;
        // What was logged of the work before the failure, and none of it after.
        EXPECT_TRUE(own.starts_with(logged.substr(preparation, logged.size() - kept))) << at << ":\n" << logged;
        // The next writer has ended the events that the failure left open.
        ok("-C site log report");
        EXPECT_THAT(readFile(site / "site.html").value_or(""), testing::Not(testing::HasSubstr("(Not finished"))) << at;
    }
}

INSTANTIATE_TEST_SUITE_P(Jobs, LogWriteFails, testing::ValuesIn(kLogWriteJobs), testing::PrintToStringParamName());

constexpr Job kReportJobs[] = {
    {"LogReport", "settings set LoggingEnabled true\npoint add 900 1 2", "log report", "point list"},
};

class KilledReport : public DrawingInStep {};

TEST_P(KilledReport, LeavesNothingThatTheNextReportLeavesBehind) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    // An event that a writer was at when it was stopped, which the report shows from a copy of the log.
    std::ofstream(folder / "old/site.log", std::ios::app | std::ios::binary)
        << "  <QorvSvLogEvent source=\"imp\">Import 7\r\n";
    for (const auto& [operation, stride] : kFileOperations) {
        for (int when = 1;; when += stride * sampling(operation)) {
            const Run run = attempt(operation, when);
            if (run.exitCode == 0) break;
            ASSERT_EQ(run.exitCode, -1) << "not killed at call " << when << " of " << operation << ": " << run.error;
            EXPECT_NE(ok("-C site log report"), "");
            EXPECT_EQ(leftOver(), "") << "killed at call " << when << " of " << operation;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Jobs, KilledReport, testing::ValuesIn(kReportJobs), testing::PrintToStringParamName());

TEST_F(NothingLostProgram, ALogThatCannotBeCutBackIsToldOfAndNotWrittenOn) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    ok("project create site");
    ok("-C site settings set LoggingEnabled true");
    const Path log = fs::canonical(folder / "site/site.log");
    // What a run that was stopped logged beyond what the database kept: an event, and a line half written.
    std::ofstream(log, std::ios::app | std::ios::binary)
        << "  <QorvSvLogEvent user=\"someone\" level=\"1\" source=\"pnt\">Added point 5\r\n  </QorvSvLogEvent>\r\n"
        << "  <QorvSvLogEvent user=\"someone\" level=\"1\" date";
    // Every cut of the log fails.
    const std::string command = fmt::format(
        "cd '{}' && ASAN_OPTIONS=${{ASAN_OPTIONS:+$ASAN_OPTIONS:}}detect_leaks=0 strace -f -o /dev/null -P '{}' "
        "-e trace=ftruncate -e inject=ftruncate:error=EIO '{}' -C site point add 777 1 1 1 >/dev/null 2>error",
        folder.path().string(), log.string(), test::programPath().string());
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_THAT(readFile(folder / "error").value_or(""),
                testing::AllOf(testing::HasSubstr("\"site.log\" cannot be cut back to the work that the survey "
                                                  "database holds: the disk reported an input/output error"),
                               testing::HasSubstr("\"site.log\" cannot be written: the disk reported an input/output "
                                                  "error")));
    EXPECT_THAT(readFile(log).value_or(""), testing::Not(testing::HasSubstr("point 777")));
    ok("-C site log report");

    // Once the log can be cut, the next writer cuts what the stopped run left.
    ok("-C site point add 778 2 2 2");
    ok("-C site log report");
    const std::string page = readFile(folder / "site/site.html").value_or("");
    EXPECT_THAT(page, testing::HasSubstr(">Added point 778"));
    EXPECT_THAT(page, testing::Not(testing::AnyOf(testing::HasSubstr("point 5"), testing::HasSubstr("Not finished"))));
}

class FullDisk : public DrawingInStep {};

TEST_P(FullDisk, AFailedWriteOfTheSaveChangesNothingAndNamesTheFile) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    const auto before = state();
    ASSERT_EQ(attempt().exitCode, 0);
    const auto after = state();
    ASSERT_NE(before.first, after.first);

    for (const char* operation : kWritingOperations) {
        const std::vector<int> calls = callsThatWrite(operation);
        for (std::size_t call = 0; call < calls.size(); call += sampling(operation)) {
            const int when = calls[call];
            const Run run = attempt(operation, when, "error=ENOSPC");
            const std::string at = fmt::format("a full disk at call {} of {}", when, operation);
            // Past the commit, what is left of the save is finished by the next command.
            if (run.exitCode == 0) {
                EXPECT_EQ(state(), after) << at;
                continue;
            }
            EXPECT_EQ(run.exitCode, 1) << at;
            EXPECT_THAT(run.error,
                        testing::ContainsRegex("cannot (save|write) [^,:]*site/Survey\\.(drawing|sdxx|sqlite)"))
                << at;
            for (const char* file : {"Survey.drawing", "Survey.sdxx"})
                EXPECT_EQ(readFile(site / file), readFile(folder / "old" / file)) << file << " after " << at;
            EXPECT_EQ(state(), before) << at;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Jobs, FullDisk, testing::ValuesIn(kScriptJobs), testing::PrintToStringParamName());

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

/// A command of one of two projects that share a drawing, and what it meets.
struct SharedStep {
    const char* project = nullptr;
    const char* command = nullptr;
    bool refused = false;
    bool leavesStaged = false;
};

/// Q1 is killed in a linework run that changes its labels, before or after its commit; the steps then follow.
struct SharedDrawingCase {
    const char* name;
    bool committed;
    std::vector<SharedStep> steps;
};

void PrintTo(const SharedDrawingCase& shared, std::ostream* out) {
    *out << shared.name;
}

const SharedDrawingCase kSharedDrawingCases[] = {
    {"KilledOnceCommitted",
     true,
     {{"Q2", "drawing style create marker Z", true, true},
      {"Q2", "property define project Owner --type text", false, true},
      {"Q1", "property define project Owner --type text", false, false},
      {"Q2", "drawing style create marker Z", false, false}}},
    {"KilledBeforeTheCommit",
     false,
     {{"Q1", "property define project Owner --type text", false, false},
      {"Q2", "drawing style create marker Z", false, false}}},
};

class SharedDrawing : public test::ProgramTest, public testing::WithParamInterface<SharedDrawingCase> {
protected:
    SharedDrawing() {
        fs::copy(test::sourcePath("examples/street/street.csv"), folder.path());
        ok("project create Q1");
        ok("project create Q2");
        fs::create_directory(folder / "QD");
        ok("-C Q1 --drawing QD/S.drawing run -",
           "import street.csv --linework\ndrawing insert\ndrawing label add --segments\n"
           "property define project LineworkMPCurveFitMethod --type integer\n"
           "property set project LineworkMPCurveFitMethod 2");
        ok("-C Q2 --drawing QD/S.drawing drawing style create marker FromQ2");
        fs::create_directory(folder / "old");
        for (const char* part : {"Q1", "Q2", "QD"})
            fs::copy(folder / part, folder / "old" / part, fs::copy_options::recursive);
    }

    std::string run(const char* project, const std::string& command) const {
        return fmt::format("-C {} --drawing QD/S.drawing {}", project, command);
    }

    /// The staged drawings, and whether Q1's database names one of them.
    std::pair<int, bool> staged() const {
        int count = 0;
        bool named = false;
        SqlConnection database(folder / "Q1/Survey.sqlite", SqlConnection::Access::ReadOnly);
        // A drawing outside the project's folder is recorded under its full path.
        const std::optional<std::string> name =
            database.prepare("SELECT [Value] FROM [NamedValue] WHERE [Name]=?")
                .queryValue<std::string>("DrawingStagedFile " + (fs::canonical(folder / "QD") / "S.drawing").string());
        for (const Path& entry : listFolder(folder / "QD")) {
            if (entry.extension() != ".staged") continue;
            ++count;
            named = named || entry.filename().string() == name;
        }
        return {count, named};
    }

    /// Kills Q1's linework at each rename and then each fsync in turn, until it leaves a staged drawing that its
    /// database names, or one that it does not, as asked.
    bool killQ1(bool committed) const {
        for (const char* operation : {"renameat", "fsync"}) {
            for (int when = 1;; ++when) {
                for (const char* part : {"Q1", "Q2", "QD"}) {
                    fs::remove_all(folder / part);
                    fs::copy(folder / "old" / part, folder / part, fs::copy_options::recursive);
                }
                const std::string command = fmt::format(
                    "cd '{}' && ASAN_OPTIONS=${{ASAN_OPTIONS:+$ASAN_OPTIONS:}}detect_leaks=0 exec strace -f -o "
                    "/dev/null -e inject={}:signal=KILL:when={} '{}' {} >/dev/null 2>&1",
                    folder.path().string(), operation, when, test::programPath().string(), run("Q1", "linework"));
                if (WIFEXITED(std::system(command.c_str()))) break;
                if (staged() == std::pair{1, committed}) return true;
            }
        }
        return false;
    }

    /// The names in the drawing's folder, each with a digest of what it holds.
    std::string files() const {
        std::string all;
        for (const Path& entry : listFolder(folder / "QD"))
            all += fmt::format("{} {:x}\n", entry.filename().string(),
                               std::hash<std::string>{}(readFile(entry).value_or("")));
        return all;
    }
};

TEST_P(SharedDrawing, NoProjectRemovesWhatAKilledWriterOfTheOtherLeftOfTheDrawing) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    const std::string listLabels = run("Q1", "drawing label list");
    ASSERT_TRUE(killQ1(GetParam().committed)) << "no kill leaves the drawing staged so";
    const std::string seen = ok(listLabels);
    ASSERT_GT(std::ranges::count(seen, '\n'), 1) << "no labels to lose";

    for (const SharedStep& step : GetParam().steps) {
        const std::string command = run(step.project, step.command);
        if (step.refused) {
            const std::string before = files();
            EXPECT_THAT(fails(command),
                        testing::AllOf(testing::HasSubstr("the drawing QD/S.drawing holds a change of the "
                                                          "project with the GUID"),
                                       testing::HasSubstr("with --drawing QD/S.drawing")))
                << command;
            EXPECT_EQ(files(), before) << command;
        } else {
            ok(command);
        }
        EXPECT_EQ(staged().first, step.leavesStaged ? 1 : 0) << "after " << command;
    }
    // The command of Q1 that lost the labels when its database was newer than its drawing.
    ok(run("Q1", "drawing insert"));
    EXPECT_EQ(ok(listLabels), seen);
    EXPECT_THAT(ok(run("Q1", "drawing style list")),
                testing::AllOf(testing::HasSubstr("FromQ2"), testing::HasSubstr("Z")));
}

INSTANTIATE_TEST_SUITE_P(Kills, SharedDrawing, testing::ValuesIn(kSharedDrawingCases),
                         testing::PrintToStringParamName());

// A drawing whose name begins with another's and a dot stages under a name that begins as the other's staged names do,
// and the survey database may hold any name at all.
TEST_F(NothingLostProgram, AStagedNameLeadsToNoFileButAStagedDrawingOfItsOwnDrawing) {
    fs::create_directory(folder / "QD");
    ok("project create Q1");
    ok("project create Q2");
    ok("-C Q1 --drawing QD/S.drawing drawing style create marker OfQ1");
    ok("-C Q2 --drawing QD/S.drawing.x drawing style create marker OfQ2");
    const std::string old = readFile(folder / "QD/S.drawing.x").value();
    ok("-C Q2 --drawing QD/S.drawing.x drawing style create marker LaterOfQ2");
    // Q2 as a program stopped once it had committed, before its drawing took its place.
    const std::string name =
        "S.drawing.x.6C2096A8-40D3-4D77-8824-21F88D4F6654.11111111-2222-3333-4444-555555555555.staged";
    fs::rename(folder / "QD/S.drawing.x", folder / "QD" / name);
    ASSERT_TRUE(replaceFile(folder / "QD/S.drawing.x", old));
    const auto keyOf = [&](const char* drawing) {
        return "DrawingStagedFile " + (fs::canonical(folder / "QD") / drawing).string();
    };
    SqlConnection(folder / "Q2/Survey.sqlite", SqlConnection::Access::ReadWrite)
        .executeScript(fmt::format("UPDATE NamedValue SET Value='{}' WHERE Name='{}'", name, keyOf("S.drawing.x")));
    const std::string q2Styles = "-C Q2 --drawing QD/S.drawing.x drawing style list";
    ASSERT_THAT(ok(q2Styles), testing::HasSubstr("LaterOfQ2"));

    ok("-C Q1 --drawing QD/S.drawing property define project Owner --type text");
    ok("-C Q1 --drawing QD/S.drawing drawing style create marker LaterOfQ1");
    EXPECT_TRUE(fileExists(folder / "QD" / name));
    EXPECT_THAT(ok(q2Styles), testing::HasSubstr("LaterOfQ2"));

    // "S.drawing.", NUL, ".staged": the name of another file once it is handed to the system.
    ASSERT_TRUE(copyFile(folder / "QD/S.drawing.x", folder / "QD/S.drawing."));
    SqlConnection(folder / "Q1/Survey.sqlite", SqlConnection::Access::ReadWrite)
        .executeScript(fmt::format(
            "UPDATE NamedValue SET Value=CAST(x'532e64726177696e672e002e737461676564' AS TEXT) WHERE Name='{}'",
            keyOf("S.drawing")));
    EXPECT_THAT(ok("-C Q1 --drawing QD/S.drawing drawing style list"),
                testing::AllOf(testing::HasSubstr("LaterOfQ1"), testing::Not(testing::HasSubstr("OfQ2"))));
}

}  // namespace
}  // namespace qorv
