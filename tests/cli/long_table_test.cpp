/*
 * Lists 30,000 points as a table and as CSV and checks the output from the first row to the last.
 * The project is made once for the suite, since importing it is slow, and each test works on a
 * copy that it may alter. The first and last rows are special: one spans two lines, the other sets
 * the column widths, so a table laid out before all its rows were read would come out wrong.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fmt/core.h>
#include <unistd.h>

#include "storage/connection.h"
#include "support/paths.h"
#include "support/program.h"

// Tables too long to hold in memory wait on disk until every row was read: they come out as a short one would.

namespace qorv::test {
namespace {

namespace fs = std::filesystem;

constexpr int kPoints = 30'000;

/// A project of many points: the first one's description holds a line break and a quote, the last one's is the widest
/// and its northing the longest. Made once; `copy` gives each test its own.
class LongTable : public ProgramTest {
protected:
    // Runs once, before any test object exists, so the program is started with std::system in the
    // shared folder and not through the fixture's ok.
    static void SetUpTestSuite() {
        made_ = new TempFolder;
        std::string points;
        for (int number = 1; number <= kPoints; ++number)
            points += fmt::format("{},{}.5,{}.25,10,KERB\n", number, 1000 + number % 97, 2000 + number % 89);
        made_->write("points.csv", points);
        const std::string program =
            fmt::format("cd '{}' && '{}'", made_->path().string(), test::programPath().string());
        ASSERT_EQ(std::system((program + " project create site --units meter >/dev/null").c_str()), 0);
        ASSERT_EQ(std::system((program + " -C site import points.csv >/dev/null").c_str()), 0);
        // The awkward values are set by SQL after the import, so that points.csv stays a plain
        // file of one line for each point.
        SqlConnection(made_->path() / "site/Survey.sqlite", SqlConnection::Access::ReadWrite)
            .executeScript(fmt::format("UPDATE Point SET Description='TWO\nLINES \"Q\"' WHERE Number=1;"
                                       "UPDATE Point SET Description='WIDEST DESCRIPTION', Northing=123456789.5 "
                                       "WHERE Number={}",
                                       kPoints));
    }
    static void TearDownTestSuite() {
        delete made_;
        made_ = nullptr;
    }

    // Replaces any earlier copy, so a test can call it again for a fresh start. The SQL runs on
    // the copy only; the shared project stays as it was made.
    void copy(const std::string& sql = {}) const {
        fs::remove_all(folder / "site");
        fs::copy(made_->path() / "site", folder / "site", fs::copy_options::recursive);
        if (!sql.empty())
            SqlConnection(folder / "site/Survey.sqlite", SqlConnection::Access::ReadWrite).executeScript(sql);
    }

    // Owned by the suite from SetUpTestSuite to TearDownTestSuite; the tests only copy from it.
    static inline TempFolder* made_ = nullptr;
};

TEST_F(LongTable, ComesOutWholeInOrderWithColumnsAsWideAsTheirWidestRow) {
    copy();
    // For the last point this is 2000 + 30000 % 89 = 2007, shown as 2007.2500.
    const std::string easting = fmt::format("{}.2500", 2000 + kPoints % 89);
    struct Case {
        std::string arguments, first, last;
    };
    // In the table the header and first rows are already padded for the last row: 123456789.5000
    // makes the northing 14 wide and WIDEST DESCRIPTION makes its column 18 wide. The CSV has no
    // padding but doubles the quotes.
    const Case cases[] = {
        {"-C site point list",
         "Number        Northing    Easting  Elevation  Description         Name\n"
         "     1       1001.5000  2001.2500     10.000  TWO\nLINES \"Q\"\n"
         "     2       1002.5000  2002.2500     10.000  KERB\n",
         fmt::format("\n{:>6}  123456789.5000  {:>9}     10.000  WIDEST DESCRIPTION\n", kPoints, easting)},
        {"-C site point list --csv",
         "number,northing,easting,elevation,description,name\n"
         "1,1001.5000,2001.2500,10.000,\"TWO\nLINES \"\"Q\"\"\",\n"
         "2,1002.5000,2002.2500,10.000,KERB,\n",
         fmt::format("\n{},123456789.5000,{},10.000,WIDEST DESCRIPTION,\n", kPoints, easting)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.arguments);
        const std::string out = ok(test.arguments);
        EXPECT_TRUE(out.starts_with(test.first)) << out.substr(0, 300);
        EXPECT_TRUE(out.ends_with(test.last)) << out.substr(out.size() - 200);
        // One line break for each point, one for the header and one inside the first description:
        // 30,002.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), kPoints + 2);
    }
}

TEST_F(LongTable, WithoutATemporaryFolderOfItsOwnTheTableIsHeldInMemory) {
    copy();
    // The listing made with the usual temporary folder, which the one made without it must equal
    // byte for byte.
    const std::string listed = ok("-C site point list --csv");
    // A file, or a folder of another user, that has the name of this user's temporary folder gives no scratch file.
    folder.write(fmt::format("taken/velmora-{}", ::geteuid()), "");
    const char* const kept = std::getenv("TMPDIR");
    // Copied, because the pointer from getenv may no longer hold the old value once setenv has
    // run.
    const std::string saved = kept ? kept : "";
    ::setenv("TMPDIR", (folder / "taken").c_str(), 1);
    const ProgramResult result = velmora("-C site point list --csv");
    // Restored before the checks, as later tests share this environment. A variable that was not
    // set is removed again, not left empty.
    kept ? ::setenv("TMPDIR", saved.c_str(), 1) : ::unsetenv("TMPDIR");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, listed);
}

TEST_F(LongTable, ARowThatCannotBeReadIsNamedAndLeftOutOfTheTable) {
    for (const char* command : {"-C site point list", "-C site point list --csv"}) {
        SCOPED_TRACE(command);
        copy();
        const std::string whole = ok(command);
        // The damaged row is the last one, so it is met after all the others were read, and it is
        // also the widest.
        copy(fmt::format("UPDATE Point SET Revision=-1 WHERE Number={}", kPoints));
        const ProgramResult result = velmora(command);
        EXPECT_EQ(result.exitCode, 0);
        // The pattern has to match standard error as a whole, not just a part of it.
        EXPECT_THAT(result.err, testing::MatchesRegex(fmt::format("warning: the column Revision of the Point row with "
                                                                  "Id [0-9]+ and Number {} holds -1, .*; the listing "
                                                                  "leaves it out\n",
                                                                  kPoints)));
        // Every other row.
        EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n') + 1,
                  std::count(whole.begin(), whole.end(), '\n'));
    }
}

}  // namespace
}  // namespace qorv::test
