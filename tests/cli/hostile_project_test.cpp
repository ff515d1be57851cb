/*
 * Harms a sound project in one particular way, runs a single command on it and checks that the
 * message names the cause. A table pairs each harm with its command and the words expected, and
 * one loop takes every row through making, harming and running. A separate case starts the program
 * from a working folder that has just been removed.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/core.h>

#include "storage/connection.h"
#include "support/paths.h"
#include "support/program.h"

// What a command says when a project that someone else changed stops it: the cause, not the operation that failed.

namespace qorv::test {
namespace {

namespace fs = std::filesystem;
using testing::ContainsRegex;

/// A figure of three points, made anew for each case.
class HostileProject : public ProgramTest {
protected:
    void make() const {
        // Harm from the case before, even a folder in place of the database, goes with the whole
        // project.
        fs::remove_all(folder / "site");
        ok("project create site --units meter");
        // The codes from B to E join the three points into the figure KERB1, which the cases on
        // figures need. Point 102 is the middle one, and the one that the cases on infinity
        // change.
        folder.write("kerb.csv", "101,1000,1000,10,KERB1 B\n102,1010,1000,10,KERB1\n103,1020,1005,10,KERB1 E\n");
        ok("-C site import kerb.csv --linework");
    }
};

// Writes straight to the database, past any check of the program, and closes the connection before
// returning so that no lock remains. SQLite takes a literal such as 9e999 as infinity, which is
// how the cases store one.
void store(const fs::path& site, const char* sql) {
    SqlConnection(site / "Survey.sqlite", SqlConnection::Access::ReadWrite).executeScript(sql);
}

struct Case {
    const char* hostility;
    // A plain function pointer: the lambdas in the table convert to it only as long as they
    // capture nothing.
    void (*harm)(const fs::path& site);
    const char* command;
    const char* says;  ///< A regular expression that what the command says on failure contains.
};

// GoogleTest finds this by the namespace of `Case`, so a trace shows the words of the hostility
// instead of the bytes of the struct.
void PrintTo(const Case& test, std::ostream* out) {
    *out << test.hostility;
}

// clang-format off
const Case kCases[] = {
    {"the largest id is taken",
     [](const fs::path& site) { store(site, "INSERT INTO NetworkGroup (Id, Name) VALUES (4294967294, 'X')"); },
     "-C site linework",
     "cannot save the figure KERB1: .*no record can be added: its id would pass the largest, 4294967295"},
    {"a vertex has the largest order",
     [](const fs::path& site) {
         // 2147483647 is the largest signed 32-bit integer, so no process order can follow it. One
         // row is enough to leave no room.
         store(site, "UPDATE FigureNode SET ProcessOrder=2147483647 WHERE rowid=(SELECT MIN(rowid) FROM FigureNode)");
     },
     "-C site figure offset KERB1 2 KERB2",
     "cannot save the figure KERB2: no row can be added to the FigureNode table: its process order would pass"},
    {"a coordinate is infinite",
     [](const fs::path& site) { store(site, "UPDATE Point SET Northing=9e999 WHERE Number=102"); },
     "-C site project translate --base 0,0 --by 1,1",
     "the column Northing of the Point row with Id [0-9]+( and Number [0-9]+)? holds infinity"},
    {"an integer is infinite",
     [](const fs::path& site) { store(site, "UPDATE Point SET Number=-9e999 WHERE Number=102"); },
     "-C site point list", "the column Number of the Point row with Id [0-9]+( and Number [0-9]+)? holds minus infinity"},
    {"the database has version 0",
     [](const fs::path& site) { store(site, "UPDATE NamedValue SET Value=0 WHERE Name='SdbVersion'"); },
     "-C site project info", "Survey.sqlite does not say which version of the survey database it is"},
    {"the database is a folder",
     [](const fs::path& site) {
         // The file has to go first, because a folder cannot be created under a name that a file
         // holds.
         fs::remove(site / "Survey.sqlite");
         fs::create_directory(site / "Survey.sqlite");
     },
     "-C site project info", "Survey.sqlite is a folder, not a file"},
    {"the database is a folder, where a project is made",
     [](const fs::path& site) {
         fs::remove_all(site);
         fs::create_directories(site / "Survey.sqlite");
     },
     "project create site", "cannot make a project in site: site/Survey.sqlite is a folder, not a file"},
    {"a folder lies where the report belongs",
     [](const fs::path& site) { fs::create_directory(site / "site.html"); },
     "-C site point list", "site/site.html is a folder, not a file, where the project site keeps a file named after "
     "itself; .* else move the folder away"},
    {"the side file holds something else",
     [](const fs::path& site) { std::ofstream(site / "Survey.sdxx") << "<properties/>"; },
     "-C site project info",
     "Survey.sdxx, which holds its extended properties, cannot be read: it is not a file of extended properties;"},
    {"the side file is empty",
     [](const fs::path& site) { std::ofstream(site / "Survey.sdxx", std::ios::trunc); },
     "-C site project info", "Survey.sdxx, which holds its extended properties, cannot be read: it is empty;"},
};
// clang-format on

TEST_F(HostileProject, ACommandThatItStopsSaysWhy) {
    // Each row gets a project of its own, so the rows do not depend on their order. The code is 1
    // throughout, since the command line is right and the project is what stops it.
    for (const Case& test : kCases) {
        SCOPED_TRACE(testing::PrintToString(test));
        make();
        test.harm(folder / "site");
        const ProgramResult result = velmora(test.command);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_THAT(result.err, ContainsRegex(test.says));
    }
}

// A file named from a working folder that was removed while the shell stood in it cannot be found; the library's own
// words for that name its functions.
TEST_F(HostileProject, AWorkingFolderThatIsGoneIsSaidInPlainWords) {
    make();
    // The project is named by its full path, because a relative one could not be found from a
    // folder that is gone. The files to write or insert stay relative, and they are what fails.
    const std::string site = (folder / "site").string();
    for (const std::string& command :
         {"-C " + site + " settings export x.txt", "-C " + site + " --drawing d.drawing drawing insert",
          "-C " + site + " fieldbook --figures -o book.fbk"}) {
        SCOPED_TRACE(command);
        // Made anew for each command, since the shell line removes it again.
        fs::create_directory(folder / "gone");
        // The shell steps into the folder, removes it and starts the program there, which inherits
        // a working folder that no longer exists. The redirection belongs to the program alone.
        const std::string run = fmt::format("cd '{0}/gone' && rmdir '{0}/gone' && '{1}' {2} 2>'{0}/err'",
                                            folder.path().string(), programPath().string(), command);
        // `system` gives a wait status and not the plain exit code, so the test asks only that it
        // is not zero.
        EXPECT_NE(std::system(run.c_str()), 0);
        const std::string said = readFile(folder / "err").value_or("");
        EXPECT_THAT(said, testing::HasSubstr("the working folder no longer exists; change to a folder that does"));
        EXPECT_THAT(said, testing::Not(testing::HasSubstr("filesystem")));
    }
}

}  // namespace
}  // namespace qorv::test
