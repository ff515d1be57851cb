#include <cstdlib>
#include <regex>

#include <fmt/core.h>
#include <gmock/gmock.h>

#include "support/paths.h"
#include "support/program.h"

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
            "inject=rename:signal=KILL:when=2 '{}' {} >/dev/null 2>&1",
            folder.path().string(), test::programPath().string(), arguments);
        const int status = std::system(command.c_str());
        return !WIFEXITED(status);
    }

    static bool straceRuns() { return std::system("strace -o /dev/null true >/dev/null 2>&1") == 0; }
};

TEST_F(StagedDrawing, TheFirstDrawingStoppedAfterItsCommitIsTheDrawing) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    ok("project create p");
    ok("-C p import street.csv --linework");
    ASSERT_TRUE(killedAfterCommit("-C p drawing insert"));
    ASSERT_FALSE(fs::exists(folder / "p/Survey.drawing"));
    EXPECT_THAT(ok("-C p drawing list"), HasSubstr("Point"));
    ok("-C p point delete 1-124");
    ok("-C p drawing insert");
    EXPECT_THAT(ok("-C p drawing list"), Not(HasSubstr("Point ")));
}

TEST_F(StagedDrawing, AnotherDrawingKeepsTheCommittedChangeOfTheFirst) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    ok("project create p");
    ok("-C p drawing style create marker First");
    ASSERT_TRUE(killedAfterCommit("-C p drawing style create marker Second"));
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
        EXPECT_THAT(fails(in(other, "drawing style create marker Later" + std::string(other))),
                    testing::AllOf(HasSubstr("holds a change of the project"), HasSubstr("--drawing SD/S.drawing")));
        ok(in(writer, "property define project " + style + " --type text"));
        ok(in(other, "drawing style create marker Later" + std::string(other)));
        EXPECT_THAT(ok(in(other, "drawing style list")), HasSubstr(style));
    }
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

TEST_F(StagedDrawing, TwoProjectsMakingOneNewDrawingLoseNothing) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    fs::create_directory(folder / "SD");
    ok("project create P");
    ok("project create Q");
    // The first is slowed at its renames, so that the second starts while no drawing exists yet.
    const std::string both = fmt::format(
        "cd '{0}' && {{ ASAN_OPTIONS=${{ASAN_OPTIONS:+$ASAN_OPTIONS:}}detect_leaks=0 strace -f -o /dev/null -e "
        "inject=rename:delay_enter=1500000 '{1}' -C P --drawing SD/S.drawing drawing style create marker A "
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
