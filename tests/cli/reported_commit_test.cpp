#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "support/paths.h"
#include "support/program.h"

namespace qorv::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

bool straceRuns() {
    return std::system("strace -o /dev/null true >/dev/null 2>&1") == 0;
}

/// The calls that put files on the disk and the program's output, in the order they were made, each with the paths
/// of its descriptors.
class TracedProgram : public ProgramTest {
protected:
    TracedProgram() {
        fs::copy(sourcePath("examples/street/street.csv"), folder.path());
        ok("project create site --units meter");
    }

    /// The lines of the trace of `arguments`, which must succeed.
    std::vector<std::string> trace(const std::string& arguments) const {
        const Path traced = folder / "trace";
        const std::string command = underStrace(
            fmt::format("-y -o '{}' -e trace=fsync,fdatasync,unlink,unlinkat,rename,renameat2,write", traced.string()),
            arguments);
        EXPECT_EQ(std::system(command.c_str()), 0) << readFile(folder / "error").value_or("");
        std::vector<std::string> lines;
        std::istringstream text(readFile(traced).value_or(""));
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines;
    }

    /// Whether `line` syncs the project's folder, successfully.
    bool syncsTheFolder(const std::string& line) const {
        const std::string descriptor = fmt::format("<{}>)", fs::canonical(folder / "site").string());
        return (line.find(" fsync(") != std::string::npos || line.find(" fdatasync(") != std::string::npos) &&
               line.find(descriptor) != std::string::npos && line.ends_with("= 0");
    }

    /// The position of the first line that the program writes to its standard output.
    static std::size_t reportIn(const std::vector<std::string>& lines) {
        for (std::size_t at = 0; at < lines.size(); ++at)
            if (lines[at].find(" write(1<") != std::string::npos) return at;
        return lines.size();
    }
};

// A commit is the unlink of the database's journal; until the folder is synced, a power cut may keep the journal, and
// the next open would roll the commit back. Each is on the disk before the line that tells of it.
TEST_F(TracedProgram, EveryCommitIsOnTheDiskBeforeItIsReported) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    const struct {
        const char* preparation;
        const char* command;
    } cases[] = {
        {"", "point add 9001 1000 2000 10"},
        {"", "import street.csv --linework"},
        {"point add 1 0 0\npoint add 2 10 10", "figure add F1 1 2"},
        {"import street.csv", "linework"},
        {"import street.csv", "project translate --base 0,0 --by 10,20"},
        {"", "query create Near"},
        {"settings set LinearPrecision 4\nsettings export kept.xml", "settings import kept.xml"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.command);
        fs::remove_all(folder / "site");
        ok("project create site --units meter");
        ok("-C site run -", test.preparation);
        const std::vector<std::string> lines = trace(fmt::format("-C site {}", test.command));
        const std::size_t report = reportIn(lines);
        ASSERT_LT(report, lines.size());
        std::size_t commits = 0;
        for (std::size_t at = 0; at < report; ++at) {
            if (lines[at].find("unlink") == std::string::npos ||
                lines[at].find("Survey.sqlite-journal\"") == std::string::npos || !lines[at].ends_with("= 0"))
                continue;
            ++commits;
            const auto synced = std::find_if(lines.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                             lines.begin() + static_cast<std::ptrdiff_t>(report),
                                             [&](const std::string& line) { return syncsTheFolder(line); });
            EXPECT_NE(synced, lines.begin() + static_cast<std::ptrdiff_t>(report))
                << "no sync of the folder after " << lines[at] << " and before " << lines[report];
        }
        EXPECT_GT(commits, 0u);
    }
}

// A commit whose folder would not sync after the journal went is committed all the same: a second sync that holds
// leaves nothing to tell, and one that fails too is told as a change kept that a power cut may yet undo.
TEST_F(TracedProgram, ACommitWhoseFolderWillNotSyncIsKeptAndToldAsUnconfirmed) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    const Path site = fs::canonical(folder / "site");
    const struct {
        const char* inject;
        const char* number;
        bool warned;
    } cases[] = {
        {"fsync,fdatasync:error=EIO:when=2", "9001", false},
        {"fsync,fdatasync:error=EIO", "9002", true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.inject);
        const std::string command = underStrace(
            fmt::format("-o /dev/null -P '{}' -e trace=fsync,fdatasync -e inject={}", site.string(), test.inject),
            fmt::format("-C site point add {} 1000 2000 10", test.number));
        EXPECT_EQ(std::system(command.c_str()), 0);
        const std::string error = readFile(folder / "error").value_or("");
        EXPECT_EQ(error.find("did not confirm that") != std::string::npos &&
                      error.find("Survey.sqlite is stored in its folder") != std::string::npos,
                  test.warned)
            << error;
        EXPECT_THAT(ok(fmt::format("-C site point list {}", test.number)), HasSubstr(test.number));
    }
}

// A delete of the project that a power cut stops leaves no database without the files that went: the folder is synced
// after the database's unlink and before any other, and again before the delete is reported.
TEST_F(TracedProgram, AProjectsDeleteKeepsItsOrderOnTheDisk) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    ok("-C site property define point Owner --type text");
    const std::vector<std::string> lines = trace("-C site project delete --yes");
    const auto position = [&](auto found) {
        return static_cast<std::size_t>(std::ranges::find_if(lines, found) - lines.begin());
    };
    const std::size_t database = position([](const std::string& line) {
        return line.find("unlinkat(") != std::string::npos && line.find("\"Survey.sqlite\"") != std::string::npos;
    });
    const std::size_t report = reportIn(lines);
    ASSERT_LT(report, lines.size());
    ASSERT_LT(database, report);
    std::vector<std::size_t> syncs;
    std::vector<std::size_t> unlinks;
    for (std::size_t at = database + 1; at < report; ++at) {
        if (syncsTheFolder(lines[at])) syncs.push_back(at);
        if (lines[at].find("unlinkat(") != std::string::npos && lines[at].ends_with("= 0")) unlinks.push_back(at);
    }
    ASSERT_FALSE(syncs.empty()) << "no sync of the folder after the database's unlink";
    ASSERT_FALSE(unlinks.empty());
    EXPECT_LT(syncs.front(), unlinks.front()) << lines[unlinks.front()] << " before the sync";
    EXPECT_GT(syncs.back(), unlinks.back()) << lines[unlinks.back()] << " after the last sync";
}

// A sync that fails after the database's unlink stops the delete there, and says so; a delete finishes it.
TEST_F(TracedProgram, AProjectsDeleteWhoseFolderCannotBeSyncedSaysSoAndStops) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    ok("-C site property define point Owner --type text");
    const Path site = fs::canonical(folder / "site");
    const std::string command =
        underStrace(fmt::format("-o /dev/null -P '{}' -e trace=fsync -e inject=fsync:error=EIO", site.string()),
                    "-C site project delete --yes");
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_THAT(readFile(folder / "error").value_or(""),
                HasSubstr("its survey database is deleted, but its folder site could not be written to the disk "
                          "(input/output error); 'velmora -C site project delete --yes' deletes what is left"));
    EXPECT_FALSE(pathExists(site / "Survey.sqlite"));
    EXPECT_TRUE(pathExists(site / "Survey.sdxx"));
    ok("-C site project delete --yes");
    EXPECT_FALSE(pathExists(site / "Survey.sdxx"));
}

}  // namespace
}  // namespace qorv::test
