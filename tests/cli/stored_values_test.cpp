/*
 * Runs the command line program on copies of one small survey project whose SQLite database was
 * altered by SQL, and checks what it prints, how it exits and what it leaves stored. The fixture
 * builds the project once for the suite; a test then calls `copy` to get its own site, plants an
 * odd value, runs a command, and compares the result with an expected message, with the output for
 * an ordinary value, or with a dump of the tables taken before. Ids and dumps are read from the
 * present copy, so `copy` has to come before `withIds` and `contents`.
 */
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "base/text.h"
#include "storage/connection.h"
#include "storage/schema.h"
#include "support/paths.h"
#include "support/program.h"

// What the program makes of the values that another writer, or an older version, left in a project.

namespace qorv::test {
namespace {

namespace fs = std::filesystem;
using testing::MatchesRegex;

/// A network of one setup with one shot, and a figure of three points, made once: `copy` gives each case its own.
class StoredValues : public ProgramTest {
protected:
    // GoogleTest calls this once, before the first test of the suite, so the project is built a
    // single time and the cases merely copy it. The program itself makes the project, so the rows
    // have the form that it writes, and the SQL of a case disturbs an otherwise ordinary database.
    static void SetUpTestSuite() {
        // Held by a plain pointer because a static member has no test object that could own it;
        // `TearDownTestSuite` deletes it. It has to be made before the rest, since the point file,
        // the script and the site are all placed in this folder.
        made_ = new TempFolder;
        const fs::path site = made_->path() / "site";
        // The cases pick these points out by number: 101 is the one member of the group street,
        // 102 is often the one that is spoiled, and 103 is left whole so that a listing still has
        // something to show. Their descriptions join them into the figure KERB1 with the nodes 0
        // to 2. The queries on the description use the same text: three points begin with KERB,
        // and just the first equals `KERB1 B`.
        made_->write("kerb.csv", "101,1000,1000,10,KERB1 B\n102,1010,1000,10,KERB1\n103,1020,1005,10,KERB1 E\n");
        // The lines run in order, and a later one names what an earlier one made: the control
        // points need the network, the setup stands on 1 and sights 2, the shot to point 10 needs
        // the setup, and a query needs to be created before it gets a condition. A changed name or
        // number reaches far, because the SQL of the cases and the expected messages spell them
        // out, such as Main, T, KERB1, street, Near and Kerb.
        const std::string script = fmt::format(R"(import '{}' --linework
            network create Main
            control add --network Main 1 1000 2000 100
            control add --network Main 2 1100 2000
            setup add --network Main 1 --backsight 2 --height 1.5
            shot add --network Main 10 --angle 90 --slope 3000 --zenith 88 --target 1.5
            traverse add --network Main T --backsight 2 --start 1 --stations 1 --foresight 10
            control direction --network Main 1 2 --azimuth 90
            property define network Owner --type text
            property define point Kept --type text
            query create Near
            query create Control
            query where Control points IsControlPoint = true
            query create Kerb
            query where Kerb points Description begins KERB
            query create Within
            query where Within points Description contains ERB1
            query create Exactly
            query where Exactly points Description = "KERB1 B"
            query create Figures
            query where Figures figures Name begins KERB
            group create street 101)",
                                               (made_->path() / "kerb.csv").string());
        // Going into the folder first lets `site` and `script` be given as plain relative names.
        // The single quotes keep a path with blanks in it one word for the shell, and `&&` keeps
        // the program from running in the wrong folder when `cd` fails.
        const std::string program =
            fmt::format("cd '{}' && '{}'", made_->path().string(), test::programPath().string());
        // ASSERT leaves the function on failure, so the script is not run against a project that
        // was not made. The redirection drops standard output alone; what the program says on
        // standard error still reaches the test log and tells why the command failed.
        ASSERT_EQ(std::system((program + " project create site --units meter >/dev/null").c_str()), 0);
        made_->write("script", script);
        ASSERT_EQ(std::system((program + " -C site run script >/dev/null").c_str()), 0);
    }
    // GoogleTest calls this once, after the last test of the suite. Deleting a null pointer does
    // nothing in C++, so this also holds when the folder was never made. Clearing the pointer
    // leaves no stale address behind when the suite is repeated in one process.
    static void TearDownTestSuite() {
        delete made_;
        made_ = nullptr;
    }

    /// A fresh copy of the site, changed by `sql`.
    void copy(const std::string& sql) const {
        // The old copy has to go first: `fs::copy` without an overwrite option throws when a file
        // is there already, and the changes of the previous case must not carry over. On the first
        // call there is nothing to remove, which `remove_all` takes as success. `folder` itself
        // stays, so a file that a test wrote beside the site outlives the next copy.
        fs::remove_all(folder / "site");
        fs::copy(made_->path() / "site", folder / "site", fs::copy_options::recursive);
        // The connection is a temporary that is destroyed at the end of the statement, so the
        // database is closed before a command opens it. With an empty `sql` no connection is made,
        // and the copy is the site just as it was built.
        if (!sql.empty())
            SqlConnection(folder / "site/Survey.sqlite", SqlConnection::Access::ReadWrite).executeScript(sql);
    }

    /// Checks that the stored query `name` does not run, for the reason `part`, and that showing it warns of the same;
    /// what the show printed.
    ProgramResult expectQueryRefused(std::string_view name, std::string_view part) const {
        // Puts the stored query through `query run`, which must fail, and then through `query
        // show`, which must warn. `part` goes into both messages after a colon, so it has to read
        // on from there in either. The exit code of the show is not judged here; it goes back to
        // the caller together with the output.
        const ProgramResult run = velmora(fmt::format("-C site query run {}", name));
        EXPECT_EQ(run.exitCode, 1);
        // A refused query may print nothing on standard output, or whoever reads the points from
        // there would take a partial list for the answer.
        EXPECT_EQ(run.out, "");
        // The run is held to the exact text, while the show below is searched for its warning, so
        // an extra line fails the first and not the second. For Kerb with the comparator 99 the
        // text is `velmora: cannot run the query Kerb: condition 1 of sub-query 1 of the points
        // holds the comparator '99', which this program does not know`.
        EXPECT_EQ(run.err, fmt::format("velmora: cannot run the query {}: {}\n", name, part));
        ProgramResult shown = velmora(fmt::format("-C site query show {}", name));
        EXPECT_THAT(shown.err,
                    testing::HasSubstr(fmt::format("warning: the query {}: {}, and it does not run\n", name, part)));
        return shown;
    }

    /// The stored value of a project setting as SQL writes it, such as 3 or 'abc'.
    std::string storedSetting(std::string_view name) const {
        SqlConnection database(folder / "site/Survey.sqlite", SqlConnection::Access::ReadOnly);
        // `quote` keeps the storage class visible: a number 5 comes back as 5 and a text 5 as '5'
        // with its quotes. An expectation can therefore tell a value that was rewritten as a
        // number from one that was left as text.
        const auto values = database.prepare(fmt::format("SELECT quote(Value) FROM NamedValue WHERE Name='{}'", name))
                                .queryColumn<std::string>();
        // A missing row gives the bare word none. It cannot be mistaken for a stored text, since
        // `quote` would have put quotes around that.
        return values.empty() ? "none" : values.front();
    }

    /// Every row of every table, as SQL quotes its values.
    std::string contents() const {
        // Two equal dumps mean the same values, with the same storage classes, in the same order
        // of rows. Taking one before and one after a command is how the tests show that a refused
        // command wrote nothing. The tables are listed from the database itself, so one that a
        // case has made anew is dumped like the others.
        SqlConnection database(folder / "site/Survey.sqlite", SqlConnection::Access::ReadOnly);
        std::string all;
        for (const std::string& table :
             database.prepare("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")
                 .queryColumn<std::string>()) {
            // One query writes the select list of the next: for the columns Id and Name it yields
            // `quote([Id])||','||quote([Name])`. The columns are read from the table as it stands,
            // so a case that dropped some is dumped without them. `quote` is needed for missing
            // values too: it turns NULL into the word NULL, where a bare NULL would make the whole
            // joined row NULL and lose the other columns.
            const std::string values =
                database
                    .prepare(fmt::format(
                        "SELECT group_concat('quote([' || name || '])', '||'',''||') FROM pragma_table_info('{}')",
                        table))
                    .queryColumn<std::string>()
                    .front();
            // Without an order SQLite is free to return the rows as it likes, and two dumps of the
            // same data could differ. The brackets quote the table name in case it is a keyword.
            // Each line begins with its table, so a failed comparison shows where the change is.
            for (const std::string& row :
                 database.prepare(fmt::format("SELECT {} FROM [{}] ORDER BY rowid", values, table))
                     .queryColumn<std::string>())
                all += table + ": " + row + "\n";
        }
        return all;
    }

    /// `command` with "{setup}", "{shot}", "{kerb}" and "{import}" standing for the ids of the network's setup, its
    /// shot, the figure KERB1 and the import.
    std::string withIds(std::string command) const {
        // The program hands out the ids, so the cases cannot spell them and the rows are found by
        // what they hold. The shot is the observation whose SetupId is not 0, because known
        // coordinates are kept under setup 0. Setup and ImportEvent need no condition, as the site
        // has one row of each.
        const std::pair<std::string_view, const char*> marks[] = {
            {"{setup}", "SELECT Id FROM Setup"},
            {"{shot}", "SELECT Id FROM Observation WHERE SetupId!=0"},
            {"{kerb}", "SELECT Id FROM Figure WHERE Name='KERB1'"},
            {"{import}", "SELECT Id FROM ImportEvent"},
        };
        SqlConnection database(folder / "site/Survey.sqlite", SqlConnection::Access::ReadOnly);
        // A query runs just for a mark that the command contains, so a case may spoil tables that
        // its command does not name. The first occurrence is replaced, by the first id found, so
        // the row has to exist in the copy. With the figure at id 7, `figure delete id:{kerb}`
        // becomes `figure delete id:7`.
        for (const auto& [mark, sql] : marks)
            if (const auto at = command.find(mark); at != std::string::npos)
                command.replace(at, mark.size(), database.prepare(sql).queryColumn<std::string>().front());
        return command;
    }

    // Shared by the tests of the suite and null outside its run. Tests reach it through `copy`,
    // which reads it and writes elsewhere; a change made in this folder would leak into the cases
    // that follow.
    static inline TempFolder* made_ = nullptr;
};

// One row of the main table, judged by how `outcome` begins. Without a prefix the outcome is SQL
// for a second copy, whose output must be the same as that of the first. An empty outcome
// therefore asks for what the untouched site prints: a group member stored twice must be shown as
// if it stood once. Other SQL gives the ordinary spelling of an odd value, such as 1 for the
// switch 65535 while the project's setting is on.
struct Case {
    const char* column;
    const char* stored;   ///< SQL that stores the value.
    const char* command;  ///< Run with -C site, with the marks of `withIds`.
    /// SQL after which the command prints the same; or, when it starts with "refused: ", the whole of what the command
    /// says on failure, as a regular expression, after which every table holds what it held; or, when it starts with
    /// "warned: ", what a command that succeeds says on standard error.
    const char* outcome;
    // Turns the project's curvature setting on in both copies, the one with the odd value and the
    // one of the outcome, so that the two differ in the stored value alone. The switch -1 is tried
    // both ways: with the setting on it must list like 1, and with the setting off like 0.
    bool curvatureSettingOn = false;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// `Case`. Without it `PrintToString` would show the bytes of the struct. The text heads each
// failure, which is what tells the cases of one table apart.
void PrintTo(const Case& test, std::ostream* out) {
    *out << test.column << ": " << test.stored;
}

// The blank at the end belongs to the prefix. An outcome that lacks it, or that misspells the
// word, matches neither prefix and is handed to `copy` as SQL. What follows the prefix is cut off
// by its length and used as a regular expression.
constexpr std::string_view kRefused = "refused: ";
constexpr std::string_view kWarned = "warned: ";

// Points the one shot at a setup id that the site does not have. The condition on SetupId is what
// picks a shot: the control points and the known direction are observations as well, kept under
// setup 0, and have to stay as they are. The same SQL is tried with several commands, because each
// of them gathers shots and has to leave this one out in the same words.
constexpr const char* kStrayShot = "UPDATE Observation SET SetupId=999999 WHERE SetupId!=0";
constexpr const char* kStrayShotWarned =
    "warned: warning: the shot of the Observation row with Id [0-9]+ names the setup 999999, which the network Main "
    "does not have; it is left out\n";
// Moves the shot among the known coordinates. This is not the same as a setup that is missing: 0
// is in regular use in that column, so the message names no lost setup but says why the row is
// passed over. The row keeps its point 10, by which a later test finds it again.
constexpr const char* kShotOfSetupZero = "UPDATE Observation SET SetupId=0 WHERE SetupId!=0";
constexpr const char* kShotOfSetupZeroWarned =
    "warned: warning: the shot of the Observation row with Id [0-9]+ names no setup: its SetupId is 0, where the "
    "network keeps its known coordinates; it is left out\n";
// Stores each group membership a second time, as a full copy of its row. The cases that use it
// have an empty outcome, so the group's points, the list of groups and the points of a group must
// come out as if each member stood once.
constexpr const char* kMemberTwice = "INSERT INTO List SELECT * FROM List WHERE ListName='Group'";
// The values go in by position, so this depends on the order and the number of the columns of
// List. The group's id is read from PointGroup, as it is not known beforehand. -5 is no id that a
// record can have, and the warning must print it as it is stored, not as 4294967291, which the
// same bits give as an unsigned number.
constexpr const char* kStrayMember = "INSERT INTO List SELECT -5, Id, 'Group', 99 FROM PointGroup WHERE Name='street'";
// The bytes stay the same, but in SQLite a blob is never equal to a text, so a plain comparison
// with 'Group' would find no member at all. The cases expect the output of the untouched site,
// whether the command shows the group, lists by it, adds to it or removes from it.
constexpr const char* kListNameAsBytes = "UPDATE List SET ListName=CAST(ListName AS BLOB)";
// The name differs from street in case alone, and the cases expect `street` to fit both groups.
// The id is given so that the messages can name it; they list it second, after the id that the
// program gave. Columns that are not named here take the defaults of the table, and the group has
// no members. The doubled quote is how SQL writes one quote inside a text.
constexpr const char* kTwoGroups =
    "INSERT INTO PointGroup (Id, Revision, Name, Description) VALUES (900, 1, 'STREET', 'another writer''s')";
constexpr const char* kTwoNetworks = "INSERT INTO Network (Id, Revision, Name) VALUES (900, 1, 'MAIN')";
// Changes a row instead of adding one, so the clashing record keeps a query text that the program
// wrote. The query Control takes the id 900 and a name that equals Near but for case. A copy made
// with this has no query Control any more.
constexpr const char* kTwoQueries = "UPDATE MetaQuery SET Id = 900, Name = 'NEAR' WHERE Name = 'Control'";
// NetworkId is read from the traverse that is there, so that both belong to Main. The names T and
// t differ in case alone. The site has one traverse, so the SELECT adds one row.
constexpr const char* kTwoTraverses =
    "INSERT INTO Traverse (Id, Revision, NetworkId, Name) SELECT 900, 1, NetworkId, 't' FROM Traverse";
// Copies the row of KERB1 under the id 900 and the name kerb1. The insert goes by position, so the
// columns have to be named in the order of the table, and a column added there has to be added
// here. The nodes are not copied: the rows of FigureNode still belong to the first figure.
// ProcessOrder goes up by one, so the two figures do not share a place.
constexpr const char* kTwoFigures =
    "INSERT INTO Figure SELECT 900, Revision, NetworkId, 'kerb1', FirstPtX, FirstPtY, LastPtX, LastPtY, LastAz, "
    "LastDist, PointCount, Forward, Closed, Breakline, LotLine, Layer, Style, Site, ImportEventId, ProcessOrder + 1, "
    "IsGenerated, TypeFlags, Description FROM Figure";

// clang-format off
const Case kCases[] = {
    // A correction switch of 16 bits: 0 off, -1 or 0xFFFF the project's setting, any other value on.
    {"switch columns from before they existed",
     "ALTER TABLE Observation DROP COLUMN FlagCurvatureAndRefraction;"
     "ALTER TABLE Observation DROP COLUMN FlagAtmosphericConditionsCorrection;", "shot list --network Main",
     "UPDATE Observation SET FlagCurvatureAndRefraction=1,FlagAtmosphericConditionsCorrection=0", true},
    {"switch -1 under a setting that is on", "UPDATE Observation SET FlagCurvatureAndRefraction=-1",
     "shot list --network Main", "UPDATE Observation SET FlagCurvatureAndRefraction=1", true},
    {"switch -1 under a setting that is off", "UPDATE Observation SET FlagCurvatureAndRefraction=-1",
     "shot list --network Main", "UPDATE Observation SET FlagCurvatureAndRefraction=0"},
    {"switch 65535", "UPDATE Observation SET FlagCurvatureAndRefraction=65535", "shot list --network Main",
     "UPDATE Observation SET FlagCurvatureAndRefraction=1", true},
    {"switch 7", "UPDATE Observation SET FlagAtmosphericConditionsCorrection=7", "shot list --network Main",
     "UPDATE Observation SET FlagAtmosphericConditionsCorrection=1"},
    {"switch beyond 16 bits", "UPDATE Observation SET FlagCurvatureAndRefraction=65536 WHERE SetupId!=0",
     "shot list --network Main",
     "warned: (warning: "
     "the column FlagCurvatureAndRefraction of the "
     "Observation row with Id [0-9]+{keys} holds 65536, which is out of the range of a switch of 16 bits, -32768 to 65535; the listing leaves it out\n)+"},

    // Words of 32 flag bits, with bit 31 stored signed.
    {"Observation.ObservationType", "UPDATE Observation SET ObservationType=ObservationType-2147483648",
     "shot list --network Main", "UPDATE Observation SET ObservationType=ObservationType+2147483648"},
    {"Observation.ObservationType", "UPDATE Observation SET ObservationType=ObservationType-2147483648",
     "project translate --base 0,0 --by 1,1", "UPDATE Observation SET ObservationType=ObservationType+2147483648"},
    // Bits that no role has, such as -1 or bit 31 gives, are another writer's.
    {"Observation.Mask", "UPDATE Observation SET Mask=-1 WHERE SetupId=0", "control list --network Main",
     "warned: (warning: the column Mask of the Observation row with Id [0-9]+ holds -1, which has bits that no role "
     "has: only those of 0xC3F are any; the listing leaves it out\n)+"},
    {"Observation.Mask", "UPDATE Observation SET Mask=Mask+2147483648 WHERE SetupId=0",
     "project translate --base 0,0 --by 1,1",
     "refused: velmora: .*the column Mask of the Observation row with Id [0-9]+ holds -[0-9]+, which has bits that no "
     "role has: only those of 0xC3F are any\\)?\n"},
    {"Figure.TypeFlags", "UPDATE Figure SET TypeFlags=TypeFlags-2147483648", "figure show KERB1",
     "UPDATE Figure SET TypeFlags=TypeFlags+2147483648"},
    {"FigureNode.CodesEx and FlagsEx", "UPDATE FigureNode SET CodesEx=-1,FlagsEx=-2147483648", "figure show KERB1",
     "UPDATE FigureNode SET CodesEx=4294967295,FlagsEx=2147483648"},
    {"a flag word beyond 32 bits", "UPDATE Figure SET TypeFlags=-2147483649", "figure show KERB1",
     "refused: velmora: a value stored in the survey database is out of its domain: "
     "the column TypeFlags of the Figure row with Id "
     "[0-9]+{keys} holds -2147483649, which is out of the range of a word of 32 bits, -2147483648 to 4294967295\n"},
    {"a flag word beyond 32 bits", "UPDATE Observation SET ObservationType=4294967296 WHERE SetupId!=0",
     "shot list --network Main",
     "warned: (warning: "
     "the column ObservationType of the Observation row "
     "with Id [0-9]+{keys} holds 4294967296, which is out of the range of a word of 32 bits, -2147483648 to 4294967295; the listing leaves it out\n)+"},

    // Unsigned numbers of 32 bits: ids, numbers and revisions.
    {"Point.Revision", "UPDATE Point SET Revision=-1 WHERE Number=101", "point show 101",
     "refused: velmora: a value stored in the survey database is out of its domain: "
     "the column Revision of the Point row with Id [0-9]+{keys} "
     "holds -1, which is out of the range of an unsigned number of 32 bits, 0 to 4294967295\n"},
    {"Point.Number", "UPDATE Point SET Number=-4 WHERE Number=102", "point list",
     "refused: velmora: cannot open the project site: the column Number of the Point row with Id [0-9]+{keys} holds "
     "-4, which is out of the range of an unsigned number of 32 bits, 0 to 4294967295\n"},
    {"Point.Revision", "UPDATE Point SET Revision=-1 WHERE Number=102", "point list --csv",
     "warned: (warning: "
     "the column Revision of the Point row with Id [0-9]+{keys} "
     "holds -1, which is out of the range of an unsigned number of 32 bits, 0 to 4294967295; the listing leaves it out\n)+"},
    {"PointGroup.Revision", "UPDATE PointGroup SET Revision=-1", "group show kerb",
     "refused: velmora: a value stored in the survey database is out of its domain: "
     "the column Revision of the PointGroup row with Id "
     "[0-9]+{keys} holds -1, which is out of the range of an unsigned number of 32 bits, 0 to 4294967295\n"},
    {"ImportEvent.Revision", "UPDATE ImportEvent SET Revision=4294967296", "event list",
     "warned: (warning: the column Revision of the ImportEvent row with Id "
     "[0-9]+{keys} holds 4294967296, which is out of the range of an unsigned number of 32 bits, 0 to 4294967295; the listing leaves it out\n)+"},
    {"Setup.Revision", "UPDATE Setup SET Revision=-1", "setup list --network Main",
     "warned: (warning: "
     "the column Revision of the Setup row with Id [0-9]+{keys} "
     "holds -1, which is out of the range of an unsigned number of 32 bits, 0 to 4294967295; the listing leaves it out\n)+"},
    // A check only reads.
    {"Setup.Revision", "UPDATE Setup SET Revision=-1", "network check Main",
     "refused: velmora: a value stored in the survey database is out of its domain: "
     "the column Revision of the Setup row with Id [0-9]+{keys} "
     "holds -1, which is out of the range of an unsigned number of 32 bits, 0 to 4294967295\n"},
    {"Observation.Revision", "UPDATE Observation SET Revision=-1 WHERE SetupId!=0", "shot list --network Main",
     "warned: (warning: "
     "the column Revision of the Observation row with Id "
     "[0-9]+{keys} holds -1, which is out of the range of an unsigned number of 32 bits, 0 to 4294967295; the listing leaves it out\n)+"},
    {"Observation.Revision", "UPDATE Observation SET Revision=-1 WHERE SetupId=0", "control list --network Main",
     "warned: (warning: "
     "the column Revision of the Observation row with Id "
     "[0-9]+{keys} holds -1, which is out of the range of an unsigned number of 32 bits, 0 to 4294967295; the listing leaves it out\n)+"},
    // A lookup that found nothing because a row could not be read.
    {"Observation.Id", "UPDATE Observation SET Id=-5 WHERE SetupId=0 AND StationPoint=0 AND Point=1",
     "control delete --network Main 1",
     "refused: velmora: a value stored in the survey database is out of its domain, so the command changed nothing: "
     "the column Id of the Observation row "
     "holds -5, which is out of the range of an id of a record, 0 to 4294967295\n"},
    {"Observation.Id", "UPDATE Observation SET Id=-5 WHERE SetupId=0 AND StationPoint=1 AND Point=2",
     "control direction --network Main 1 2 --delete",
     "refused: velmora: a value stored in the survey database is out of its domain, so the command changed nothing: "
     "the column Id of the Observation row "
     "holds -5, which is out of the range of an id of a record, 0 to 4294967295\n"},
    {"Point.Revision", "UPDATE Point SET Revision=-1 WHERE Number=1", "setup add --network Main 1 --backsight 2",
     "refused: velmora: a value stored in the survey database is out of its domain, so the command changed nothing: "
     "the column Revision of the Point row "
     "with Id [0-9]+{keys} holds -1, which is out of the range of an unsigned number of 32 bits, 0 to 4294967295\n"},
    {"Setup.Revision", "UPDATE Setup SET Revision=-1", "shot add --network Main 11 --angle 10 --slope 5",
     "refused: velmora: a value stored in the survey database is out of its domain, so the command changed nothing: "
     "the column Revision of the Setup row "
     "with Id [0-9]+{keys} holds -1, which is out of the range of an unsigned number of 32 bits, 0 to 4294967295\n"},
    // A file that only reads is not written from what could not be read, and says so.
    {"Setup.Revision", "UPDATE Setup SET Revision=-1", "fieldbook --network Main -o main.fbk",
     "refused: velmora: cannot write main.fbk: the column Revision of the Setup row with Id [0-9]+{keys} holds -1, "
     "which is out of the range of an unsigned number of 32 bits, 0 to 4294967295\n"},
    {"Traverse.Revision", "UPDATE Traverse SET Revision=-1", "traverse list --network Main",
     "warned: (warning: "
     "the column Revision of the Traverse row with Id "
     "[0-9]+{keys} holds -1, which is out of the range of an unsigned number of 32 bits, 0 to 4294967295; the listing leaves it out\n)+"},
    // What is only deleted is not computed on.
    {"Traverse.Revision", "UPDATE Traverse SET Revision=-1", "traverse delete --network Main T", ""},
    {"Network.Revision", "UPDATE Network SET Revision=-1", "property get network Main Owner",
     "refused: velmora: a value stored in the survey database is out of its domain: "
     "the column Revision of the Network row with Id "
     "[0-9]+{keys} holds -1, which is out of the range of an unsigned number of 32 bits, 0 to 4294967295\n"},
    {"MetaQuery.Revision", "UPDATE MetaQuery SET Revision=-1", "query run Near",
     "refused: velmora: a value stored in the survey database is out of its domain: "
     "the column Revision of the MetaQuery row with Id "
     "[0-9]+{keys} holds -1, which is out of the range of an unsigned number of 32 bits, 0 to 4294967295\n"},

    // Signed numbers of 32 bits.
    {"Observation.ProcessOrder", "UPDATE Observation SET ProcessOrder=2147483648 WHERE SetupId!=0",
     "shot list --network Main",
     "warned: (warning: "
     "the column ProcessOrder of the Observation row with "
     "Id [0-9]+ holds 2147483648, which is out of the range of a signed number of 32 bits, -2147483648 to 2147483647; the listing leaves it out\n)+"},
    {"NamedValue.Value", "UPDATE NamedValue SET Value=99999999999 WHERE Name='AngleUnit'", "settings get AngleUnit",
     "refused: velmora: a value stored in the survey database is out of its domain: "
     "the column Value of the NamedValue row with Name "
     "AngleUnit holds 99999999999, which is out of the range 1 to 5; set it again with 'velmora -C site settings set AngleUnit VALUE'\n"},
    {"NamedValue.Value", "UPDATE NamedValue SET Value=99999999999 WHERE Name='DistanceUnit'", "point list",
     "refused: velmora: a value stored in the survey database is out of its domain: "
     "the column Value of the NamedValue row with Name "
     "DistanceUnit holds 99999999999, which is out of the range 1 to 3; set it again with "
     "'velmora -C site settings set DistanceUnit VALUE'\n"},
    // Told by the range that the setting takes, not by its type's.
    {"NamedValue.Value", "UPDATE NamedValue SET Value=-1 WHERE Name='AutoPointNumber'", "point next",
     "refused: velmora: a value stored in the survey database is out of its domain: "
     "the column Value of the NamedValue row with Name "
     "AutoPointNumber holds -1, which is out of the range 1 to 536870911; set it again with "
     "'velmora -C site settings set AutoPointNumber VALUE'\n"},
    {"NamedValue.Value", "UPDATE NamedValue SET Value=4294967296 WHERE Name='AutoPointNumber'", "settings get AutoPointNumber",
     "refused: velmora: a value stored in the survey database is out of its domain: "
     "the column Value of the NamedValue row with Name "
     "AutoPointNumber holds 4294967296, which is out of the range 1 to 536870911; set it again with "
     "'velmora -C site settings set AutoPointNumber VALUE'\n"},
    {"NamedValue.Value", "UPDATE NamedValue SET Value=-2147483649 WHERE Name='NetworkAdjustmentType'",
     "settings get NetworkAdjustmentType",
     "refused: velmora: a value stored in the survey database is out of its domain: "
     "the column Value of the NamedValue row with Name "
     "NetworkAdjustmentType holds -2147483649, which is out of the range 0 to 1; set it again with "
     "'velmora -C site settings set NetworkAdjustmentType VALUE'\n"},

    // Reals, and values of another kind than their column's.
    {"an infinity in a shot", "UPDATE Observation SET Data1=9e999 WHERE SetupId!=0", "network update Main",
     "refused: velmora: .*the column Data1 of the Observation row with Id [0-9]+{keys} holds infinity, which is not a "
     "finite number\\)?\n"},
    {"an infinity in a coordinate", "UPDATE Point SET Easting=-9e999 WHERE Number=101", "point list --csv",
     "warned: (warning: the column Easting of the Point row with Id [0-9]+{keys} holds minus infinity, which is not a "
     "finite number; the listing leaves it out\n)+"},
    // A shot's value beyond what its kind of measurement holds reaches no point.
    {"a temperature below absolute zero", "UPDATE Observation SET CorrectionTemperature=-273.14 WHERE SetupId!=0",
     "network update Main",
     "refused: velmora: .*the column CorrectionTemperature of the Observation row with Id [0-9]+ holds -273.14, which "
     "is out of the range of a temperature, -70 to 70 degrees Celsius\\)?\n"},
    {"a pressure of no air", "UPDATE Observation SET CorrectionPressure=-1e6 WHERE SetupId!=0", "network update Main",
     "refused: velmora: .*the column CorrectionPressure of the Observation row with Id [0-9]+ holds -1000000, which is "
     "out of the range of a pressure, 250 to 850 millimetres of mercury\\)?\n"},
    {"a scale factor of 0", "UPDATE Observation SET ScaleFactor=0 WHERE SetupId!=0", "network update Main",
     "refused: velmora: .*the column ScaleFactor of the Observation row with Id [0-9]+ holds 0, which is out of the "
     "range of a scale factor, 0.5 to 1.5\\)?\n"},
    {"a negative distance", "UPDATE Observation SET Data1=-50 WHERE SetupId!=0", "shot list --network Main",
     "warned: (warning: the column Data1 of the Observation row with Id [0-9]+ holds -50, which is out of the range "
     "of a distance, 0 to 1e12 metres; the listing leaves it out\n)+"},
    {"a zenith of more than a turn", "UPDATE Observation SET Data2=7 WHERE SetupId!=0", "fieldbook --network Main -o out.fbk",
     "refused: velmora: .*the column Data2 of the Observation row with Id [0-9]+ holds 7, which is out of the range of "
     "an angle, -6.283185307 to 6.283185307 radians\\)?\n"},
    {"an angle of many turns", "UPDATE Observation SET Data0=100 WHERE SetupId!=0", "network check Main",
     "refused: velmora: .*the column Data0 of the Observation row with Id [0-9]+ holds 100, which is out of the range "
     "of an angle, -6.283185307 to 6.283185307 radians\\)?\n"},
    {"a target a kilometre down", "UPDATE Observation SET Data3=-1e6 WHERE SetupId!=0", "network update Main",
     "refused: velmora: .*the column Data3 of the Observation row with Id [0-9]+ holds -1000000, which is out of the "
     "range of a height of an instrument or a target, -1000 to 1000 metres\\)?\n"},
    {"a control point's coordinates are no angle", "UPDATE Observation SET Data0=100000, Data1=-50 WHERE SetupId=0 AND Mask&4",
     "network update Main", ""},
    {"an instrument height of a million metres", "UPDATE Setup SET Theodolite=1e6", "setup list --network Main",
     "warned: (warning: the column Theodolite of the Setup row with Id [0-9]+ holds 1000000, which is out of the "
     "range of a height of an instrument or a target, -1000 to 1000 metres; the listing leaves it out\n)+"},

    // A real beyond what the program computes within, through each command that would print or reduce it.
    {"a coordinate beyond the measures", "UPDATE Point SET Easting=1e308 WHERE Number=101", "linework",
     "refused: velmora: .*the column Easting of the Point row with Id [0-9]+ and Number 101 holds 1e\\+308, which is "
     "out of the range -1e12 to 1e12\\)?\n"},
    {"a coordinate beyond the measures", "UPDATE Point SET Northing=-2e12 WHERE Number=101", "point list",
     "warned: (warning: the column Northing of the Point row with Id [0-9]+ and Number 101 holds -2000000000000, "
     "which is out of the range -1e12 to 1e12; the listing leaves it out\n)+"},
    {"a node beyond the measures", "UPDATE FigureNode SET X=1e308", "figure list",
     "warned: (warning: the column X of the FigureNode row with Id [0-9]+ holds 1e\\+308, which is out of the "
     "range -1e12 to 1e12; the listing leaves it out\n)+"},
    {"a bulge beyond the measures", "UPDATE FigureNode SET Bulge=1e300", "figure show KERB1",
     "refused: velmora: .*the column Bulge of the FigureNode row with Id [0-9]+ holds 1e\\+300, which is out of the "
     "range -1e12 to 1e12\\)?\n"},
    // A bulge that no drawing can carry is refused alike by what shows the figure and what draws it.
    {"a bulge beyond what a drawing carries", "UPDATE FigureNode SET Bulge=1e11 WHERE Bulge=0", "figure show KERB1",
     "refused: velmora: .*the column Bulge of the FigureNode row with Id [0-9]+ holds 100000000000, which is out "
     "of the range of a bulge, -1e10 to 1e10\n"},
    {"a bulge beyond what a drawing carries", "UPDATE FigureNode SET Bulge=1e11 WHERE Bulge=0", "drawing insert",
     "refused: velmora: .*the column Bulge of the FigureNode row with Id [0-9]+ holds 100000000000, which is out "
     "of the range of a bulge, -1e10 to 1e10\n"},
    {"a figure beyond the measures", "UPDATE Figure SET LastDist=1e300", "figure list",
     "warned: (warning: the column LastDist of the Figure row with Id [0-9]+ and Name KERB1 holds 1e\\+300, which "
     "is out of the range -1e12 to 1e12; the listing leaves it out\n)+"},
    {"a distance beyond the measures", "UPDATE Observation SET Data1=1e308 WHERE SetupId!=0", "network update Main",
     "refused: velmora: .*the column Data1 of the Observation row with Id [0-9]+ holds 1e\\+308, which is out of "
     "the range -1e12 to 1e12\\)?\n"},
    {"a station beyond the measures", "UPDATE Setup SET Easting=5e15", "setup list --network Main",
     "warned: (warning: the column Easting of the Setup row with Id [0-9]+ holds 5000000000000000, which is out of "
     "the range -1e12 to 1e12; the listing leaves it out\n)+"},
    {"a fraction in a whole number", "UPDATE Point SET Number=2.9 WHERE Number=102", "point list",
     "refused: velmora: cannot open the project site: the column Number of the Point row with Id [0-9]+{keys} holds "
     "2.9, which is not a whole number\n"},
    {"a text in a whole number", "UPDATE Setup SET Station='abc'", "network update Main",
     "refused: velmora: .*the column Station of the Setup row with Id [0-9]+{keys} holds \"abc\", which is not a "
     "number\\)?\n"},
    {"a blob in a real", "UPDATE Observation SET Data0=x'00ff' WHERE SetupId!=0", "shot list --network Main",
     "warned: (warning: the column Data0 of the Observation row with Id [0-9]+{keys} holds binary data, which is not a "
     "number; the listing leaves it out\n)+"},
    {"a text in a real of a point that a query finds", "UPDATE Point SET Elevation='abc' WHERE Number=1",
     "query run Control",
     "refused: velmora: .*the column Elevation of the Point row with Id [0-9]+ and Number 1 holds \"abc\", which is "
     "not a number\\)?\n"},
    {"a text in a real of a point that has a name", "UPDATE Point SET Name='P1', Elevation='abc' WHERE Number=1",
     "query run Control",
     "refused: velmora: .*the column Elevation of the Point row with Id [0-9]+, Number 1 and Name P1 holds \"abc\", "
     "which is not a number\\)?\n"},
    {"a text in a real", "UPDATE Point SET Northing='north' WHERE Number=101", "point show 101",
     "refused: velmora: .*the column Northing of the Point row with Id [0-9]+{keys} holds \"north\", which is not a "
     "number\\)?\n"},
    {"a text setting", "UPDATE NamedValue SET Value='abc' WHERE Name='LinearPrecision'", "point list",
     "refused: velmora: .*the column Value of the NamedValue row with Name LinearPrecision holds \"abc\", which is "
     "not a number; set it again with 'velmora -C site settings set LinearPrecision VALUE'\n"},
    {"no value in a whole number",
     "CREATE TABLE Kept AS SELECT * FROM Traverse; DROP TABLE Traverse; ALTER TABLE Kept RENAME TO Traverse;"
     "UPDATE Traverse SET InitialStation=NULL", "traverse list --network Main",
     "warned: (warning: the column InitialStation of the Traverse row with Id [0-9]+{keys} holds no value, where a whole "
     "number is needed; the listing leaves it out\n)+"},
    {"a whole number stored as text", "UPDATE NamedValue SET Value='5' WHERE Name='LinearPrecision'",
     "point list --csv", "UPDATE NamedValue SET Value=5 WHERE Name='LinearPrecision'"},
    {"a whole number stored as a real", "UPDATE NamedValue SET Value=5.0 WHERE Name='LinearPrecision'",
     "point list --csv", "UPDATE NamedValue SET Value=5 WHERE Name='LinearPrecision'"},
    {"a real stored as text", "UPDATE NamedValue SET Value='1.25' WHERE Name='ScaleFactor'", "settings get ScaleFactor",
     "UPDATE NamedValue SET Value=1.25 WHERE Name='ScaleFactor'"},

    // A setup's equipment, which every shot of it is reduced with, and which no write of the setup may replace.
    {"Setup.EquipmentPrismConstant", "UPDATE Setup SET EquipmentPrismConstant=9e999",
     "setup edit --network Main {setup} --height 1.6",
     "refused: velmora: .*the column EquipmentPrismConstant of the Setup row with Id [0-9]+{keys} holds infinity, which is "
     "not a finite number\\)?\n"},
    {"Setup.EquipmentPrismConstant", "UPDATE Setup SET EquipmentPrismConstant=9e999", "network update Main",
     "refused: velmora: .*the column EquipmentPrismConstant of the Setup row with Id [0-9]+{keys} holds infinity, which is "
     "not a finite number\\)?\n"},
    {"Setup.EquipmentPrismConstant", "UPDATE Setup SET EquipmentPrismConstant=9e999",
     "project translate --base 0,0 --by 1,1",
     "refused: velmora: .*the column EquipmentPrismConstant of the Setup row with Id [0-9]+{keys} holds infinity, which is "
     "not a finite number\\)?\n"},
    {"Setup.EquipmentEdmPpm", "UPDATE Setup SET EquipmentEdmPpm='abc'", "setup list --network Main",
     "warned: (warning: the column EquipmentEdmPpm of the Setup row with Id [0-9]+{keys} holds \"abc\", which is not a "
     "number; the listing leaves it out\n)+"},
    {"Setup.EquipmentCenterStd", "UPDATE Setup SET EquipmentCenterStd=x'00ff'",
     "shot add --network Main 11 --angle 10 --slope 5",
     "refused: velmora: .*the column EquipmentCenterStd of the Setup row with Id [0-9]+{keys} holds binary data, which is "
     "not a number\\)?\n"},
    {"Setup.EquipmentEdm", "UPDATE Setup SET EquipmentEdm=1.5", "fieldbook --network Main -o book.txt",
     "refused: velmora: .*the column EquipmentEdm of the Setup row with Id [0-9]+{keys} holds 1.5, which is not a whole "
     "number\\)?\n"},
    {"a setup from before its equipment columns",
     "ALTER TABLE Setup DROP COLUMN EquipmentEdmPpm; ALTER TABLE Setup DROP COLUMN EquipmentCenterStd",
     "shot list --network Main", "UPDATE Setup SET EquipmentEdmPpm=5, EquipmentCenterStd=0.0015"},

    // Flags: 0 for off, 1 or -1 for on, which no condition of a command may hide.
    {"PointGroup.ImportEventPrimary", "UPDATE PointGroup SET ImportEventPrimary=-5 WHERE Name='street'",
     "group list",
     "warned: (warning: the column ImportEventPrimary of the PointGroup row with Id [0-9]+{keys} holds -5, which is no "
     "flag: 0 is off, 1 or -1 on; the listing leaves it out\n)+"},
    {"PointGroup.ImportEventPrimary", "UPDATE PointGroup SET ImportEventPrimary=1.5 WHERE Name='street'",
     "group show street",
     "refused: velmora: .*the column ImportEventPrimary of the PointGroup row with Id [0-9]+{keys} holds 1.5, which is not "
     "a whole number\\)?\n"},
    {"PointGroup.ImportEventPrimary", "UPDATE PointGroup SET ImportEventPrimary='x' WHERE Name='street'",
     "group create street 102",
     "refused: velmora: .*the column ImportEventPrimary of the PointGroup row with Id [0-9]+{keys} holds \"x\", which is "
     "not a number\\)?\n"},
    {"PointGroup.ImportEventPrimary", "UPDATE PointGroup SET ImportEventPrimary=-5 WHERE Name<>'street'",
     "linework",
     "refused: velmora: .*the column ImportEventPrimary of the PointGroup row with Id [0-9]+{keys} holds -5, which is no "
     "flag: 0 is off, 1 or -1 on\\)?\n"},
    {"Figure.IsGenerated", "UPDATE Figure SET IsGenerated=-5", "linework",
     "refused: velmora: .*the column IsGenerated of the Figure row with Id [0-9]+{keys} holds -5, which is no flag: 0 is "
     "off, 1 or -1 on\\)?\n"},
    {"Point.IsControlPoint", "UPDATE Point SET IsControlPoint=-5 WHERE Number=101", "point show 101",
     "refused: velmora: .*the column IsControlPoint of the Point row with Id [0-9]+{keys} holds -5, which is no flag: 0 is "
     "off, 1 or -1 on\\)?\n"},
    {"Point.IsFakePoint", "UPDATE Point SET IsFakePoint=2 WHERE Number=101", "project translate --base 0,0 --by 1,1",
     "refused: velmora: .*the column IsFakePoint of the Point row with Id [0-9]+{keys} holds 2, which is no flag: 0 is "
     "off, 1 or -1 on\\)?\n"},
    // A value that a command computes on is told as a stored value out of its domain, not as a record not found.
    {"Figure.LastAz", "UPDATE Figure SET LastAz=7.5", "drawing insert",
     "refused: velmora: cannot insert the figures: the column LastAz of the Figure row with Id [0-9]+{keys} holds 7.5, "
     "which is out of the range of an angle, .* radians\n"},
    {"Traverse.InitialStation", "UPDATE Traverse SET InitialStation=-5", "drawing insert networks",
     "refused: velmora: cannot insert a traverse of Main: the column InitialStation of the Traverse row with Id "
     "[0-9]+{keys} holds -5, which is out of the range of an unsigned number of 32 bits, 0 to 4294967295\n"},
    {"Figure.Closed", "UPDATE Figure SET Closed=2", "figure show KERB1",
     "refused: velmora: .*the column Closed of the Figure row with Id [0-9]+{keys} holds 2, which is no flag: 0 is off, 1 "
     "or -1 on\\)?\n"},
    {"Network.AutomaticUpdate", "UPDATE Network SET AutomaticUpdate=-5", "network list",
     "warned: (warning: the column AutomaticUpdate of the Network row with Id [0-9]+{keys} holds -5, which is no flag: 0 "
     "is off, 1 or -1 on; the listing leaves it out\n)+"},
    {"Figure.Closed", "UPDATE Figure SET Closed=-1", "figure show KERB1", "UPDATE Figure SET Closed=1"},
    {"PointGroup.ImportEventPrimary", "UPDATE PointGroup SET ImportEventPrimary=-1 WHERE ImportEventPrimary=1",
     "linework", ""},
    {"a query on a flag", "UPDATE Point SET IsControlPoint=-5 WHERE Number=1", "query run Control",
     "refused: velmora: .*the column IsControlPoint of the Point row with Id [0-9]+{keys} holds -5, which is no flag: 0 is "
     "off, 1 or -1 on\\)?\n"},
    {"a query on a flag", "UPDATE Point SET IsControlPoint=-1 WHERE Number=1", "query run Control",
     "UPDATE Point SET IsControlPoint=1 WHERE Number=1"},
    {"Point.ParseUnit", "UPDATE Point SET ParseUnit=-5 WHERE Number=101", "point show 101",
     "refused: velmora: .*the column ParseUnit of the Point row with Id [0-9]+{keys} holds -5, which is none of its "
     "choices\\)?\n"},

    // The GUID by which drawings and staged files know the project.
    {"NamedValue.ProjectGUID", "UPDATE NamedValue SET Value=5 WHERE Name='ProjectGUID'", "point list",
     "refused: velmora: cannot read the version of .*Survey.sqlite: the column Value of the NamedValue row with Name "
     "ProjectGUID holds \"5\", which is not a GUID; restore it from a backup\n"},
    {"NamedValue.ProjectGUID", "UPDATE NamedValue SET Value='{zz}' WHERE Name='ProjectGUID'", "drawing insert",
     "refused: velmora: cannot read the version of .*Survey.sqlite: the column Value of the NamedValue row with Name "
     "ProjectGUID holds \"\\{zz\\}\", which is not a GUID; restore it from a backup\n"},

    // A text that another writer stored as binary data is found by what it shows.
    {"Point.Description as bytes", "UPDATE Point SET Description=CAST(Description AS BLOB)", "query run Kerb", ""},
    {"Point.Description as bytes", "UPDATE Point SET Description=CAST(Description AS BLOB)", "query run Within", ""},
    {"Point.Description as bytes", "UPDATE Point SET Description=CAST(Description AS BLOB)", "query run Exactly", ""},
    {"Figure.Name as bytes", "UPDATE Figure SET Name=CAST(Name AS BLOB)", "query run Figures", ""},
    {"Figure.Name as bytes", "UPDATE Figure SET Name=CAST(Name AS BLOB)", "figure show KERB1", ""},
    {"Figure.Name as bytes", "UPDATE Figure SET Name=CAST('kerb1' AS BLOB)", "figure show KERB1",
     "UPDATE Figure SET Name='kerb1'"},
    {"MetaQuery.Name as bytes", "UPDATE MetaQuery SET Name=CAST(Name AS BLOB) WHERE Name='Kerb'", "query create kerb",
     "refused: velmora: there is a query 'kerb' already\n"},
    {"NamedValue.Name as bytes",
     "UPDATE NamedValue SET Name=CAST(Name AS BLOB), Value=2 WHERE Name='LinearPrecision'",
     "settings get LinearPrecision",
     "UPDATE NamedValue SET Value=2 WHERE Name='LinearPrecision'"},
    {"List.ListName as bytes", kListNameAsBytes, "group show street", ""},
    {"List.ListName as bytes", kListNameAsBytes, "group list", ""},
    {"List.ListName as bytes", kListNameAsBytes, "point list --group street", ""},
    {"List.ListName as bytes", kListNameAsBytes, "group add street 101", ""},
    {"List.ListName as bytes", kListNameAsBytes, "group remove street 101", ""},

    // A text that a table without NOT NULL left missing is an empty one.
    {"no value in a text",
     "CREATE TABLE Kept AS SELECT * FROM Point; DROP TABLE Point; ALTER TABLE Kept RENAME TO Point;"
     "UPDATE Point SET Description=NULL WHERE Number=101", "point show 101",
     "UPDATE Point SET Description='' WHERE Number=101"},

    // Choices outside their lists.
    {"NamedValue.AngleUnit", "UPDATE NamedValue SET Value=0 WHERE Name='AngleUnit'", "project info",
     "warned: warning: The project setting AngleUnit holds 0, which it cannot take; 1 \\(.+\\) is used in its "
     "place until it is set again.\n"},
    {"NamedValue.DistanceUnit", "UPDATE NamedValue SET Value=99 WHERE Name='DistanceUnit'", "point list",
     "warned: warning: The project setting DistanceUnit holds 99, which it cannot take; 1 \\(.+\\) is used in "
     "its place until it is set again.\n"},
    {"NamedValue.ConfidenceInterval", "UPDATE NamedValue SET Value=-1 WHERE Name='ConfidenceInterval'",
     "settings get ConfidenceInterval",
     "warned: warning: The project setting ConfidenceInterval holds -1, which it cannot take; 0 \\(.+\\) is "
     "used in its place until it is set again.\n"},
    {"NamedValue.Zone", "UPDATE NamedValue SET Value='EPSG:99999' WHERE Name='Zone'", "settings list",
     "warned: warning: The project setting Zone holds \"EPSG:99999\", which it cannot take; \"\" \\(no zone\\) is "
     "used in its place until it is set again.\n"},
    {"NamedValue.Zone", "UPDATE NamedValue SET Value='EPSG:4326' WHERE Name='Zone'", "point list",
     "warned: warning: The project setting Zone holds \"EPSG:4326\", which it cannot take; .*\n"},
    {"NamedValue.Zone", "UPDATE NamedValue SET Value=x'41' WHERE Name='Zone'", "project info",
     "warned: warning: The project setting Zone holds \"A\", which it cannot take; .*\n"},
    {"FigureNode.Code", "UPDATE FigureNode SET Code=99", "figure show KERB1",
     "refused: velmora: .*the column Code of the FigureNode row with Id [0-9]+{keys} holds 99, which is none of its "
     "choices\\)?\n"},
    {"Observation.ObservationType", "UPDATE Observation SET ObservationType=ObservationType|4 WHERE SetupId!=0",
     "shot list --network Main",
     "warned: (warning: the column ObservationType of the Observation row with Id [0-9]+{keys} holds [0-9]+, which names "
     "two kinds of one measurement; the listing leaves it out\n)+"},
    // A value that its row names as no kind of measurement would be shown as one and left out of the reduction.
    {"Observation.ObservationType", "UPDATE Observation SET ObservationType=0 WHERE SetupId!=0", "network update Main",
     "refused: velmora: .*the column Data0 of the Observation row with Id [0-9]+ holds [0-9.]+, which its "
     "ObservationType 0 and Mask 0 do not name as an angle or a northing\\)?\n"},
    {"Observation.ObservationType", "UPDATE Observation SET ObservationType=ObservationType&~66 WHERE SetupId!=0",
     "shot list --network Main",
     "warned: (warning: the column Data1 of the Observation row with Id [0-9]+ holds [0-9.]+, which its "
     "ObservationType [0-9]+ and Mask 0 do not name as a distance or an easting; the listing leaves it out\n)+"},
    {"Observation.ObservationType", "UPDATE Observation SET ObservationType=ObservationType&~384 WHERE SetupId!=0",
     "fieldbook --network Main -o out.fbk",
     "refused: velmora: .*the column Data2 of the Observation row with Id [0-9]+ holds [0-9.]+, which its "
     "ObservationType [0-9]+ and Mask 0 do not name as a vertical angle, a vertical distance or an elevation\\)?\n"},
    {"Observation.ObservationType", "UPDATE Observation SET ObservationType=ObservationType&~147456 WHERE SetupId!=0",
     "network check Main",
     "refused: velmora: .*the column Data3 of the Observation row with Id [0-9]+ holds [0-9.]+, which its "
     "ObservationType [0-9]+ and Mask 0 do not name as a target's height or a rod reading\\)?\n"},
    {"a control point's coordinates are named by its roles",
     "UPDATE Observation SET ObservationType=0 WHERE SetupId=0 AND Mask&4", "network update Main", ""},
    {"ImportEvent.ImportType", "UPDATE ImportEvent SET ImportType=3", "event list",
     "warned: (warning: the column ImportType of the ImportEvent row with Id [0-9]+{keys} holds 3, which is none of its "
     "choices; the listing leaves it out\n)+"},

    // A record that cannot be read is not written either.
    {"Point.Revision", "UPDATE Point SET Revision=-1 WHERE Number=101", "project translate --base 0,0 --by 1,1",
     "refused: velmora: .*the column Revision of the Point row with Id [0-9]+{keys} holds -1, which is out of the range of an unsigned number of 32 bits, 0 "
     "to 4294967295\\)?\n"},
    {"Point.ParseUnit", "UPDATE Point SET ParseUnit=346 WHERE Number=101", "project translate --base 0,0 --by 1,1",
     "refused: velmora: .*the column ParseUnit of the Point row with Id [0-9]+ and Number 101 holds 346, which is "
     "none of its choices\\)?\n"},
    {"Point.ImportEventId", "UPDATE Point SET ImportEventId=0.5 WHERE Number=101",
     "project translate --base 0,0 --by 1,1",
     "refused: velmora: .*the column ImportEventId of the Point row with Id [0-9]+ and Number 101 holds 0.5, which is "
     "not a whole number\\)?\n"},
    {"Point.ProcessOrder", "UPDATE Point SET ProcessOrder=3000000000 WHERE Number=101",
     "project translate --base 0,0 --by 1,1",
     "refused: velmora: .*the column ProcessOrder of the Point row with Id [0-9]+ and Number 101 holds 3000000000, "
     "which is out of the range of a signed number of 32 bits, -2147483648 to 2147483647\\)?\n"},
    // A column has one domain, and so one range, whatever type its readers read it as.
    {"Point.Monument", "UPDATE Point SET Monument=-9 WHERE Number=101", "project translate --base 0,0 --by 1,1",
     "refused: velmora: .*the column Monument of the Point row with Id [0-9]+ and Number 101 holds -9, which is out "
     "of the range of an unsigned number of 32 bits, 0 to 4294967295\\)?\n"},
    {"Point.Monument", "UPDATE Point SET Monument=3000000000 WHERE Number=101", "project translate --base 0,0 --by 1,1",
     ""},
    {"FigureNode.NodeNumber", "UPDATE FigureNode SET NodeNumber=-5 WHERE NodeNumber=1", "figure show KERB1",
     "refused: velmora: .*the column NodeNumber of the FigureNode row with Id [0-9]+ holds -5, which is out of the "
     "range of a place of a node in its figure, -1 for none, -1 to 2147483647\\)?\n"},
    {"FigureNode.NodeNumber", "UPDATE FigureNode SET NodeNumber=-5 WHERE NodeNumber=1",
     "project translate --base 0,0 --by 1,1",
     "refused: velmora: .*the column NodeNumber of the FigureNode row with Id [0-9]+ holds -5, which is out of the "
     "range of a place of a node in its figure, -1 for none, -1 to 2147483647\\)?\n"},
    {"Figure.PointCount", "UPDATE Figure SET PointCount=3000000000", "project translate --base 0,0 --by 1,1",
     "refused: velmora: .*the column PointCount of the Figure row with Id [0-9]+ and Name KERB1 holds 3000000000, "
     "which is out of the range of a count, 0 to 2147483647\\)?\n"},
    {"ImportEvent.ProcessLineworkSequence", "UPDATE ImportEvent SET ProcessLineworkSequence=99", "linework",
     "refused: velmora: .*the column ProcessLineworkSequence of the ImportEvent row with Id [0-9]+ and Name kerb.csv "
     "holds 99, which is out of the range of an order of linework, 1 to 2\\)?\n"},
    {"List.ProcessOrder", "UPDATE List SET ProcessOrder=2147483648", "group create Curb 102",
     "refused: velmora: .*the column ProcessOrder of the List row with Id [0-9]+ holds 2147483648, which is out of "
     "the range of a place in a list, -2147483648 to 2147483647\\)?\n"},
    {"Figure.ProcessOrder", "UPDATE Figure SET ProcessOrder=3000000000", "project translate --base 0,0 --by 1,1",
     "refused: velmora: .*the column ProcessOrder of the Figure row with Id [0-9]+ and Name KERB1 holds 3000000000, "
     "which is out of the range of a signed number of 32 bits, -2147483648 to 2147483647\\)?\n"},
    {"FigureNode.Code", "UPDATE FigureNode SET Code=99", "project translate --base 0,0 --by 1,1",
     "refused: velmora: .*the column Code of the FigureNode row with Id [0-9]+ holds 99, which is none of its "
     "choices\\)?\n"},
    {"Observation.ImportEventId", "UPDATE Observation SET ImportEventId=-1 WHERE SetupId!=0",
     "project translate --base 0,0 --by 1,1",
     "refused: velmora: .*the column ImportEventId of the Observation row with Id [0-9]+ holds -1, which is out of "
     "the range of an unsigned number of 32 bits, 0 to 4294967295\\)?\n"},
    {"Point.Revision", "UPDATE Point SET Revision=-1 WHERE Number=101", "property set point 101 Kept x",
     "refused: velmora: .*the column Revision of the Point row with Id [0-9]+{keys} holds -1, which is out of the range of an unsigned number of 32 bits, 0 "
     "to 4294967295\\)?\n"},

    // Links to records that are gone.
    {"a group member that is gone", "DELETE FROM Point WHERE Number=101", "group show kerb",
     "warned: warning: the group kerb lists a point of record id [0-9]+, which is not in the project\n"},
    {"a group member that cannot be read", "UPDATE Point SET Revision=-1 WHERE Number=101", "group show kerb",
     "refused: velmora: a value stored in the survey database is out of its domain: "
     "the column Revision of the Point row with Id [0-9]+{keys} "
     "holds -1, which is out of the range of an unsigned number of 32 bits, 0 to 4294967295\n"},
    {"shots of a setup that is gone", "DELETE FROM Setup", "shot list --network Main",
     "warned: warning: the shot of the Observation row with Id [0-9]+ names the setup [0-9]+, which the network "
     "Main does not have; it is left out\n"},
    {"a shot of a setup that is not stored", kStrayShot, "network update Main", kStrayShotWarned},
    {"a shot of a setup that is not stored", kStrayShot, "network check Main", kStrayShotWarned},
    {"a shot of a setup that is not stored", kStrayShot, "fieldbook --network Main -o book.txt", kStrayShotWarned},
    {"a shot of a setup that is not stored", kStrayShot, "shot list --network Main", kStrayShotWarned},
    {"a shot of a setup that is not stored", kStrayShot, "setup list --network Main", kStrayShotWarned},
    {"a shot of a setup that is not stored", kStrayShot, "drawing insert networks", kStrayShotWarned},
    {"a shot of setup 0", kShotOfSetupZero, "shot list --network Main", kShotOfSetupZeroWarned},
    {"a shot of setup 0", kShotOfSetupZero, "setup list --network Main", kShotOfSetupZeroWarned},
    {"a shot of setup 0", kShotOfSetupZero, "network update Main", kShotOfSetupZeroWarned},
    {"a shot of setup 0", kShotOfSetupZero, "network check Main", kShotOfSetupZeroWarned},
    {"a shot of setup 0", kShotOfSetupZero, "network list", kShotOfSetupZeroWarned},
    {"a setup on no point", "UPDATE Setup SET Station=777", "setup list --network Main",
     "warned: warning: the column Station of the Setup row with Id [0-9]+ names the point 777, which is not in the "
     "project\n"},
    {"a setup on no point", "UPDATE Setup SET Station=777", "network update Main",
     "warned: warning: the column Station of the Setup row with Id [0-9]+ names the point 777, which is not in the "
     "project\n"},
    {"a setup on point 0", "UPDATE Setup SET Station=0", "network update Main",
     "refused: velmora: the column Station of the Setup row with Id [0-9]+ is 0, which is no point; nothing was "
     "computed from it\n"},
    {"a shot to point 0", "UPDATE Observation SET Point=0 WHERE SetupId!=0", "shot list --network Main",
     "warned: warning: the column Point of the Observation row with Id [0-9]+ is 0, which is no point\n"},
    {"a shot to point 0", "UPDATE Observation SET Point=0 WHERE SetupId!=0", "network update Main",
     "refused: velmora: the column Point of the Observation row with Id [0-9]+ is 0, which is no point; nothing was "
     "computed from it\n"},
    {"a member of no group",
     "UPDATE List SET ListOwnerId=-1 WHERE rowid=(SELECT MIN(rowid) FROM List WHERE ListName='Group')", "group list",
     "warned: warning: the List row of the member [0-9]+ names the group -1, which is not in the project, so no group "
     "shows it\n"},
    {"a member stored twice", kMemberTwice, "group show street", ""},
    {"a member stored twice", kMemberTwice, "group list", ""},
    {"a member stored twice", kMemberTwice, "point list --group street", ""},
    {"a member that is no number", "UPDATE List SET Id='abc' WHERE ListName='Group'", "group show street",
     "refused: velmora: cannot read the group street: the column Id of the List row with ListOwnerId [0-9]+ holds "
     "\"abc\", which is not a number\n"},
    {"a shot of no setup",
     "CREATE TABLE Kept AS SELECT * FROM Observation; DROP TABLE Observation; ALTER TABLE Kept RENAME TO "
     "Observation; UPDATE Observation SET SetupId=NULL WHERE Point=10", "shot list --network Main",
     "warned: warning: the shot of the Observation row with Id [0-9]+ names no setup: its SetupId holds no value; "
     "it is left out\n"},
    {"a shot of another network's setup",
     "INSERT INTO Network (Id, Revision, Name) VALUES (900, 1, 'Other'); UPDATE Observation SET NetworkId=900 "
     "WHERE SetupId!=0", "network update Other",
     "warned: warning: the shot of the Observation row with Id [0-9]+ names the setup [0-9]+, which the network "
     "Other does not have; it is left out\n"},
    {"a shot of the network's setup that names another network", "UPDATE Observation SET NetworkId=900 WHERE "
     "SetupId!=0", "shot list --network Main",
     "warned: warning: the shot of the Observation row with Id [0-9]+ names the network 900, where its setup [0-9]+ "
     "is one of Main; it is left out\n"},
    {"a figure node given to another figure", "UPDATE FigureNode SET FigureId=999999 WHERE NodeNumber=1",
     "figure show KERB1",
     "warned: warning: Figure KERB1 \\(id [0-9]+\\) has no node 1 among its nodes 0 to 2: another program may have "
     "deleted it or given it to another figure. The figure has the other nodes alone.\n"},
    {"a figure node that is gone", "DELETE FROM FigureNode WHERE NodeNumber=1", "figure list",
     "warned: warning: Figure KERB1 \\(id [0-9]+\\) has no node 1 among its nodes 0 to 2: .*\n"},
    {"a group member of a negative id", kStrayMember, "group show street",
     "warned: warning: the group street lists a point of record id -5, which is not in the project\n"},
    {"a group member of a negative id", kStrayMember, "point list --group street",
     "warned: warning: the group street lists a point of record id -5, which is not in the project\n"},
    {"a group member of id 0",
     "INSERT INTO List SELECT 0, Id, 'Group', 99 FROM PointGroup WHERE Name='street'", "group show street",
     "warned: warning: the group street lists a point of record id 0, which is not in the project\n"},
    {"a group member that is gone", "DELETE FROM Point WHERE Number=101", "point list --group street",
     "warned: warning: the group street lists a point of record id [0-9]+, which is not in the project\n"},
    {"a group member that is gone", "DELETE FROM Point WHERE Number=101", "point list --group street --event 1",
     "warned: warning: the group street lists a point of record id [0-9]+, which is not in the project\n"},
    {"a setup of no network", "UPDATE Setup SET NetworkId=999", "network list",
     "warned: warning: the shot of the Observation row with Id [0-9]+ names the setup [0-9]+, which the network Main "
     "does not have; it is left out\nwarning: the Setup row with Id [0-9]+ names the network 999, which is not in the project, so no "
     "network shows it\n"},
    {"a shot and a traverse of no network",
     "UPDATE Observation SET NetworkId=999 WHERE SetupId!=0; UPDATE Traverse SET NetworkId='x'", "network list",
     "warned: warning: the shot of the Observation row with Id [0-9]+ names the network 999, where its setup [0-9]+ "
     "is one of Main; it is left out\nwarning: the Observation row with Id [0-9]+ names the network 999, .*\n"
     "warning: the Traverse row with Id [0-9]+ names the network 'x', which is not in the project, .*\n"},
    {"traverse stations that name nothing", "UPDATE Traverse SET Stations='x'", "traverse list --network Main",
     "warned: warning: not all of the stations \"x\" of the traverse T are points of the project\n"},
    {"traverse stations of a range without its start", "UPDATE Traverse SET Stations='-1,2'",
     "traverse list --network Main",
     "warned: warning: not all of the stations \"-1,2\" of the traverse T are points of the project\n"},

    // Two records of one name, which another writer may store: none is picked without its id.
    {"two point groups of one name", kTwoGroups, "group show street",
     "refused: velmora: the name street is that of 2 point groups, with the ids [0-9]+ and 900; name one of them "
     "with --id ID\n"},
    {"two point groups of one name", kTwoGroups, "group edit street --description x",
     "refused: velmora: the name street is that of 2 point groups, .*; name one of them with --id ID\n"},
    {"two point groups of one name", kTwoGroups, "group delete street",
     "refused: velmora: the name street is that of 2 point groups, .*; name one of them with --id ID\n"},
    {"two point groups of one name", kTwoGroups, "group add street 102",
     "refused: velmora: the name street is that of 2 point groups, .*; name one of them with --id ID\n"},
    {"two point groups of one name", kTwoGroups, "point list --group street",
     "refused: velmora: the name street is that of 2 point groups, with the ids [0-9]+ and 900; give one another "
     "name with 'velmora -C site group edit street --of points --id ID --name NAME'\n"},
    {"two point groups of one name", kTwoGroups, "group show street --id 901",
     "refused: velmora: there is no point group street with the id 901\n"},
    {"two networks of one name", kTwoNetworks, "network update Main",
     "refused: velmora: the name Main is that of 2 networks, with the ids [0-9]+ and 900; name one of them with "
     "--id ID\n"},
    {"two networks of one name", kTwoNetworks, "network delete Main",
     "refused: velmora: the name Main is that of 2 networks, .*; name one of them with --id ID\n"},
    {"two networks of one name", kTwoNetworks, "shot list --network Main",
     "refused: velmora: the name Main is that of 2 networks, with the ids [0-9]+ and 900; give one another name "
     "with 'velmora -C site network edit Main --id ID --name NAME'\n"},
    {"two networks of one name", kTwoNetworks, "property get network Main Owner",
     "refused: velmora: the name Main is that of 2 networks, .*; name one of them with --id ID\n"},
    {"two queries of one name", kTwoQueries, "query run Near",
     "refused: velmora: the name Near is that of 2 queries, with the ids [0-9]+ and 900; name one of them with --id "
     "ID\n"},
    {"two queries of one name", kTwoQueries, "query delete Near",
     "refused: velmora: the name Near is that of 2 queries, .*; name one of them with --id ID\n"},
    {"two traverses of one name", kTwoTraverses, "traverse delete --network Main T",
     "refused: velmora: the name T is that of 2 traverses, with the ids [0-9]+ and 900; name one of them with --id "
     "ID\n"},
    {"two figures of one name", kTwoFigures, "figure offset KERB1 2 KERB9",
     "refused: velmora: the name KERB1 is that of 2 figures, with the ids [0-9]+ and 900; name one of them as "
     "id:ID\n"},
};
// clang-format on

TEST_F(StoredValues, EachIsReadAsItsColumnMeansItOrRefusedByName) {
    // A run is judged in one of three ways, by how the outcome begins. A refusal must exit with 1,
    // print nothing on standard output and leave the tables as they were. A warned command must
    // exit with 0 and say the expected text. Otherwise the output must equal that of the same
    // command on a second copy with the ordinary value. The first two end their turn with
    // `continue`, so just the last kind reaches the second copy.
    for (const Case& test : kCases) {
        // Adds the case to each failure until the end of the turn. EXPECT goes on after a failure,
        // so one run may report several cases of the table.
        SCOPED_TRACE(testing::PrintToString(test));
        // The statement carries its own semicolon because it is joined in front of the SQL of the
        // case, and later in front of that of the outcome. Either of these may be empty, and the
        // joined text is still a whole script.
        const std::string setting = test.curvatureSettingOn
                                        ? "UPDATE NamedValue SET Value=1 WHERE Name='CurvatureAndRefractionCorrection';"
                                        : "";
        copy(setting + test.stored);
        // The ids come from the copy just made. They hold for the second copy as well, since both
        // start from the same site, so the command can be used again unchanged.
        const std::string command = "-C site " + withIds(test.command);
        // Taken after the odd value is stored and before the command runs, so that a difference
        // found later is the work of the command and not of the case.
        const std::string before = contents();
        const ProgramResult result = velmora(command);
        if (const std::string_view outcome = test.outcome; outcome.starts_with(kRefused)) {
            EXPECT_EQ(result.exitCode, 1);
            // A row is named by its Id, and by its number or name where it has one.
            const std::string expected =
                replaceAll(outcome.substr(kRefused.size()), "{keys}", "( and (Number [0-9]+|Name [^ ]+))?");
            // `MatchesRegex` has to match the whole text, so an extra line on standard error fails
            // the case. The mark `{keys}` becomes an optional group, which lets both `row with Id
            // 12 holds` and `row with Id 12 and Number 101 holds` through. A pattern that spells
            // out ` and Number 101` instead fixes the name that the row must be given.
            EXPECT_THAT(result.err, MatchesRegex(expected));
            EXPECT_EQ(result.out, "");
            // Catches a command that wrote some records before it met the odd one and did not take
            // them back. The exit code and the message alone would not show that.
            EXPECT_EQ(contents(), before);
            continue;
        }
        if (const std::string_view outcome = test.outcome; outcome.starts_with(kWarned)) {
            // The tables are not compared after a warning, because some of these commands write by
            // design: `network update` stores the points that it computes even while it leaves a
            // stray shot out.
            EXPECT_EQ(result.exitCode, 0) << result.err;
            // A pattern that ends in `)+` takes the same warning several times over, for SQL that
            // reaches more than one row, such as the -1 stored in the Mask of the known
            // coordinates. Where the pattern has no plus, the warning has to come once. `{keys}`
            // works as it does for a refusal.
            EXPECT_THAT(result.err, MatchesRegex(replaceAll(outcome.substr(kWarned.size()), "{keys}",
                                                            "( and (Number [0-9]+|Name [^ ]+))?")));
            continue;
        }
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // The first output is already held in `result`, so the site may be replaced now. With an
        // empty outcome this gives the untouched site, or that site with just the curvature
        // setting turned on.
        copy(setting + test.outcome);
        // Equal output shows what the odd value was taken to mean, not merely that it was
        // accepted. A Closed of -1 must show the figure as 1 does. A flag word less 2147483648
        // must show the same as the word plus 2147483648: the two are 4294967296 apart and so have
        // the same 32 bits.
        EXPECT_EQ(ok(command), result.out);
    }
}

// A code or a kind of property that another version may have stored is named with its place, and never taken for one
// that this program knows.
TEST_F(StoredValues, AQueryOfAnUnknownPartIsNamedAndDoesNotRun) {
    // Each entry is a text replacement in the stored XML of the query Kerb, with the place that
    // the message must name. The comparator 8 is that of its one condition, `Description begins
    // KERB`. Besides a code that is merely too large, a negative one must be told as it stands,
    // and so must 2147483648, which is one more than a signed number of 32 bits holds and would
    // turn negative if it were narrowed.
    const struct {
        std::string_view from;
        std::string_view to;
        std::string_view part;
    } cases[] = {
        {"comparator=\"8\"", "comparator=\"99\"", "condition 1 of sub-query 1 of the points holds the comparator '99'"},
        {"comparator=\"8\"", "comparator=\"-1\"", "condition 1 of sub-query 1 of the points holds the comparator '-1'"},
        {"comparator=\"8\"", "comparator=\"2147483648\"",
         "condition 1 of sub-query 1 of the points holds the comparator '2147483648'"},
        {":18:Description:", ":99:Description:",
         "condition 1 of sub-query 1 of the points holds the identifier '0:0:99:Description:Description'"},
        {"operation=\"0\"", "operation=\"2\"", "sub-query 1 of the points holds the operation '2'"},
        {"option=\"2\"", "option=\"3\"", "the points holds the option '3'"},
        {"order-by=\"0:0:13:", "order-by=\"0:4:13:", "the points holds the order-by '0:4:13:Number:Number'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        // SQLite's `replace` returns the text unchanged when it does not find what it looks for.
        // The query would then run and the check for a refusal would fail, so a change in how
        // queries are stored is noticed here and does not pass as a success.
        copy(fmt::format("UPDATE MetaQuery SET MetaQueryXML=replace(MetaQueryXML, '{}', '{}') WHERE Name='Kerb'",
                         c.from, c.to));
        // The common ending is added here, so the entries hold the place and the code alone. The
        // same words must come from running the query and from showing it.
        expectQueryRefused("Kerb", fmt::format("{}, which this program does not know", c.part));
        // A delete goes by the name and must not need to understand the query, or a query from
        // another writer could not be got rid of with this program. It comes last in the turn,
        // since the query is gone afterwards.
        EXPECT_THAT(ok("-C site query delete Kerb"), testing::HasSubstr("Deleted the query Kerb"));
    }
}

// A condition compares the number that its value starts with; another writer's value that starts with none would
// compare as 0, and select what the query does not ask for.
TEST_F(StoredValues, AQueryValueThatIsNoNumberIsNamedAndDoesNotRun) {
    // The values fail in different ways: `abc` and `x` start with no digit, `nan` is a word that
    // the number parsing of C takes, `1e400` is beyond a double, `1e300` fits a double but not the
    // range to 1e12, and 4294967296 is one more than the largest unsigned number of 32 bits. The
    // reason differs with the property: an Elevation has to be a number, and a Number a whole one.
    const struct {
        std::string_view property;
        std::string_view value;
        std::string_view why;
    } cases[] = {
        {"Elevation", "abc", "which is no number"},   {"Elevation", "nan", "which is no number"},
        {"Elevation", "1e400", "which is no number"}, {"Elevation", "1e300", "which is out of the range -1e12 to 1e12"},
        {"Number", "x", "which is no whole number"},  {"Number", "4294967296", "which is no whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}", c.property, c.value));
        copy("");
        // The program writes the query with an ordinary 5, and the odd value replaces it
        // afterwards as another writer's would. `run -` reads its script from the text given as
        // second argument. The replacement below looks for this 5, so the two have to be changed
        // together.
        ok("-C site run -", fmt::format("query create High\nquery where High points {} '>=' 5\n", c.property));
        // The search text stops right after the 5 and leaves out the closing quote, so the value
        // is changed from its start and whatever follows the digit stays. The connection is a
        // temporary and closes with this statement, before the query is run.
        SqlConnection(folder / "site/Survey.sqlite", SqlConnection::Access::ReadWrite)
            .executeScript(fmt::format("UPDATE MetaQuery SET MetaQueryXML=replace(MetaQueryXML, 'value=\"5', "
                                       "'value=\"{}') WHERE Name='High'",
                                       c.value));
        // For the value 1e300 the run has to say `velmora: cannot run the query High: condition 1
        // of sub-query 1 of the points holds the value '1e300', which is out of the range -1e12 to
        // 1e12`. The result of the show is kept for its standard output, which the helper does not
        // judge: there the value and the reason stand in brackets at the condition.
        const ProgramResult shown = expectQueryRefused(
            "High", fmt::format("condition 1 of sub-query 1 of the points holds the value '{}', {}", c.value, c.why));
        EXPECT_THAT(shown.out, testing::HasSubstr(fmt::format("(the value '{}', {})", c.value, c.why)));
    }
}

// Read as equality, a comparator of another version would be shown as a test that the query does not make.
TEST_F(StoredValues, AConditionOfAnUnknownComparatorIsShownAsItIsStored) {
    copy(
        "UPDATE MetaQuery SET MetaQueryXML=replace(MetaQueryXML, 'comparator=\"8\"', 'comparator=\"99\"') "
        "WHERE Name='Kerb'");
    // Calls the program directly and not through `expectQueryRefused`, because the exit code of
    // the show is part of what is tested: a query that is refused when it is run can still be
    // shown with success.
    const ProgramResult shown = velmora("-C site query show Kerb");
    EXPECT_EQ(shown.exitCode, 0);
    // The code takes the place of the comparator's word, and the property and the value around it
    // are kept. The expected text ends with a line break, so nothing may follow the value on its
    // line.
    EXPECT_THAT(shown.out, testing::HasSubstr("where Description (unknown comparator '99') \"KERB\"\n"));
}

/// A reader of each table that the program keeps, and the row of the site that it reads.
struct TableReader {
    // Has to equal the name in the program's table definitions, by which the test looks the entry
    // up. A table without an entry fails the test, so a new table has to be given its reader here,
    // or a null command when no command reads it.
    std::string_view table;
    // The condition must fit a row of the site. Otherwise the UPDATE changes nothing, no message
    // comes, and the test fails for a reason that has nothing to do with the column. `1` fits
    // every row, which suits Setup and ImportEvent with their one row. It is null where the
    // command is null.
    const char* row;      ///< The SQL condition that picks the row.
    const char* command;  ///< A command that reads it, run with -C site.
    /// How a warning may name its row besides "the List row with", if it may: a member is named by its group.
    const char* alsoNamed = nullptr;
};

// One command per table has to notice a bad value in whichever tested column it is put, so these
// are commands that read the record whole. Observation is read through `network update` and not
// through a listing, so there a bad value must stop the command, where a listing would leave the
// row out and go on.
const TableReader kTableReaders[] = {
    {"Point", "Number=101", "point list"},
    {"PointGroup", "Name='street'", "group show street"},
    {"List", "ListName='Group'", "group show street", "the group street lists"},
    {"Figure", "Name='KERB1'", "figure show KERB1"},
    {"FigureNode", "NodeNumber=1", "figure show KERB1"},
    {"Network", "Name='Main'", "network list"},
    {"Setup", "1", "setup list --network Main"},
    {"Observation", "SetupId!=0", "network update Main"},
    {"Traverse", "Name='T'", "traverse list --network Main"},
    {"MetaQuery", "Name='Near'", "query list"},
    {"NamedValue", "Name='ScaleFactor'", "settings get ScaleFactor"},
    {"ImportEvent", "1", "event list"},
    // The program makes no rows of these, and reads none of their values.
    {"FigureGroup", nullptr, nullptr},
    {"NetworkGroup", nullptr, nullptr},
};

/// The columns that the program writes and no command reads: a value beyond their domains reaches nothing.
const std::pair<std::string_view, std::string_view> kUnread[] = {{"List", "ProcessOrder"}};

/// The columns that a listing reads of every row at once, before it reads any record: beyond their domains they stop
/// it.
const std::pair<std::string_view, std::string_view> kReadOfAll[] = {{"Point", "Number"}, {"Setup", "Station"}};

/// Values just beyond each end of `domain`; a real stays within the measures that every real column keeps, so that
/// the domain is what refuses it.
std::vector<double> beyond(const ValueDomain& domain) {
    // Domains of reals, and those that depend on the kind of the value, get a step in proportion
    // to their width. The others hold whole numbers, where the nearest value outside is one away.
    // An unsigned number of 32 bits thus gives -1 and 4294967296, both of which a double holds
    // exactly.
    const bool isReal = domain.kind == ValueDomain::Kind::Real || domain.kind == ValueDomain::Kind::ByKind;
    // A thousandth of the width lands close outside the domain. Heights from -1000 to 1000 give a
    // step of 2, and so -1002 and 1002; scale factors from 0.5 to 1.5 give 0.499 and 1.501. The
    // width is taken as 1e-3 at least, so the step stays above 0 when both ends are the same.
    const double step = isReal ? std::max(1e-3, domain.most - domain.least) / 1e3 : 1;
    std::vector<double> values;
    // Whole numbers are kept as they are. A real further than 2e12 from 0 is dropped, so the list
    // may have fewer than two values, and with none the caller's loop simply does nothing. For a
    // distance from 0 to 1e12 the step is 1e9, and both -1e9 and 1.001e12 stay.
    for (const double value : {domain.least - step, domain.most + step})
        if (!isReal || std::abs(value) <= 2e12) values.push_back(value);
    return values;
}

// Every column of every table has a domain, and a value beyond it is refused by its reader by table, column and row.
TEST_F(StoredValues, AValueBeyondTheDomainOfItsColumnIsRefusedNamingItsRow) {
    // Walks the program's own table definitions, so a column that is added there is tested without
    // a change here, as long as the command listed for its table reads it.
    for (const TableDefinition* table : SvDb::allTables()) {
        const auto reader = std::ranges::find(kTableReaders, table->name, &TableReader::table);
        // When no entry has the name, `reader` is the end of the array, and the next line would
        // read past it. ASSERT ends the test at this point, where EXPECT would go on.
        ASSERT_NE(reader, std::end(kTableReaders)) << "no reader of the table " << table->name;
        // Has to come before the loop over the columns, because `row` is null in these entries too
        // and is put into the SQL there.
        if (!reader->command) continue;
        for (const ColumnDefinition& column : table->columns) {
            // A column without a numeric domain has no ends for `beyond` to step over. A column in
            // kUnread gives no message whatever it holds, so the checks below cannot apply to it.
            if (!column.domain.isNumeric() ||
                std::ranges::find(kUnread, std::pair(table->name, column.name)) != std::end(kUnread))
                continue;
            for (const double value : beyond(column.domain)) {
                // For the height of a setup, whose domain is -1000 to 1000, this gives `UPDATE
                // [Setup] SET [Theodolite]=1002 WHERE 1`. The brackets are needed for a column
                // such as Order, which is a keyword of SQL.
                const std::string stored =
                    fmt::format("UPDATE [{}] SET [{}]={} WHERE {}", table->name, column.name, value, reader->row);
                SCOPED_TRACE(stored);
                copy(stored);
                const std::string before = contents();
                const ProgramResult result = velmora(fmt::format("-C site {}", reader->command));
                // The exit code is left open for a key, since both answers are right. What has to
                // hold in either case is that the message names the row and the value, so that the
                // odd link can be found in the database.
                if (column.domain.kind == ValueDomain::Kind::Key) {
                    // A key beyond its domain finds no row, or the row of none: the reader refuses it, or warns of
                    // the row that no record shows.
                    const std::string row = fmt::format("the {} row", table->name);
                    // A reader without a second wording falls back to the first, and both matchers
                    // then look for the same text. For List the message may say `the group street
                    // lists` in place of `the List row`, because a member that leads to no point
                    // is told through its group.
                    EXPECT_THAT(result.err,
                                testing::AnyOf(testing::HasSubstr(row),
                                               testing::HasSubstr(reader->alsoNamed ? reader->alsoNamed : row)));
                    EXPECT_THAT(result.err, testing::HasSubstr(fmt::format("{}", value)));
                    // A command that succeeded may have written something, as `network update`
                    // does, so the dump is compared after a failure alone.
                    if (result.exitCode != 0) {
                        EXPECT_EQ(contents(), before);
                    }
                    continue;
                }
                // The ending `with ` makes sure that the message goes on to tell which row it is,
                // without fixing the id. The dump has to be the same afterwards for a listing as
                // well as for a refusal.
                EXPECT_THAT(result.err, testing::HasSubstr(fmt::format("the column {} of the {} row with ", column.name,
                                                                       table->name)));
                EXPECT_EQ(contents(), before);
                // A listing shows the other records, and names the one that it leaves out.
                if (std::string_view(reader->command).find(" list") != std::string_view::npos &&
                    std::ranges::find(kReadOfAll, std::pair(table->name, column.name)) == std::end(kReadOfAll)) {
                    // Reached for commands such as `point list`, which are known by a blank
                    // followed by `list`. The columns in kReadOfAll do not come here: a bad Number
                    // of one point stops `point list` before it prints anything, so they go on to
                    // the check for a failure below.
                    EXPECT_EQ(result.exitCode, 0) << result.err;
                    EXPECT_THAT(result.err, testing::HasSubstr("; the listing leaves it out\n"));
                    continue;
                }
                // The message has been checked already, so it is enough that the code is not 0.
                // Standard output is added to the failure text, as it shows what the command made
                // of the value.
                EXPECT_NE(result.exitCode, 0) << result.out;
            }
        }
    }
}

// One odd value stops only what computes on it: a listing shows the other records and names the odd one, and a record
// that cannot be read can still be deleted.
TEST_F(StoredValues, OneOddValueStopsOnlyWhatItReaches) {
    // An entry spoils one record, lists its kind, deletes the record by its ordinary command and
    // lists again. The texts lean on the layout of the listings: `   102 ` with its blanks is not
    // found inside a longer number, and `kerb1` is not found in KERB1, because `HasSubstr`
    // observes case. Where the one record of its kind is spoiled, `Name` or `Id` stands for the
    // heading that is still printed.
    const struct {
        const char* stored;
        const char* listing;
        const char* listed;  ///< What the listing still shows.
        const char* deleting;
        const char* gone;  ///< What the listing shows no more once it is deleted.
    } cases[] = {
        {"UPDATE Figure SET LastAz=7.5 WHERE Id=900", "figure list", "KERB1 ", "figure delete id:900", "kerb1"},
        {"UPDATE Point SET Revision=-1 WHERE Number=102", "point list", "   103 ", "point delete 102", "   102 "},
        {"UPDATE PointGroup SET Revision=-1 WHERE Name='street'", "group list", "kerb ", "group delete street",
         "street"},
        {"UPDATE MetaQuery SET Revision=-1 WHERE Name='Near'", "query list", "Kerb", "query delete Near", "Near"},
        {"UPDATE Traverse SET InitialStation=-5", "traverse list --network Main", "Name",
         "traverse delete --network "
         "Main T",
         "T "},
        {"UPDATE Network SET AutomaticUpdate=-5", "network list", "Name", "network delete Main", "Main"},
        {"UPDATE Setup SET Orientation=99", "setup list --network Main", "Id", "network delete Main", nullptr},
        {"UPDATE Observation SET Data1=-50 WHERE SetupId!=0", "shot list --network Main", "Id", "network delete Main",
         nullptr},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.stored);
        // The second figure goes into each copy, though just the first entry spoils it by its id
        // 900. It leaves KERB1 as an ordinary figure for the listing to show. The semicolon is
        // added here because kTwoFigures ends without one.
        copy(fmt::format("{}; {}", kTwoFigures, test.stored));
        const ProgramResult listed = velmora(fmt::format("-C site {}", test.listing));
        EXPECT_EQ(listed.exitCode, 0) << listed.err;
        EXPECT_THAT(listed.out, testing::HasSubstr(test.listed));
        // The pattern has to cover the whole of standard error, from its first word to the last
        // line break, so another message in front of the warning or behind it fails the case.
        EXPECT_THAT(listed.err, MatchesRegex("warning: the column [A-Za-z0-9]+ of the [A-Za-z]+ row with Id [0-9]+.* "
                                             "holds .*; the listing leaves it out\n"));
        ok(fmt::format("-C site {}", test.deleting));
        // Deleting the network takes the setup or the shot along, but also the network that the
        // listing needs as its argument, so there is nothing left to list.
        if (!test.gone) continue;
        // The empty standard error matters as much as the missing name: a warning that is still
        // given would mean that the odd row, or a part of it, is still stored.
        const ProgramResult after = velmora(fmt::format("-C site {}", test.listing));
        EXPECT_EQ(after.err, "");
        EXPECT_THAT(after.out, testing::Not(testing::HasSubstr(test.gone)));
    }

    // The units of a setup's equipment say only what it is shown in: a code of none is no fault of the setup.
    copy("UPDATE Setup SET EquipmentDistanceUnit=0, EquipmentAngleUnit=9");
    // `project translate` refuses a setup whose prism constant is odd, as the main table shows, so
    // it does read the equipment. The two unit codes must not stop it, nor the listing and the
    // update that follow.
    EXPECT_THAT(ok("-C site project translate --base 0,0 --by 1,1"), testing::HasSubstr("Translated"));
    EXPECT_THAT(ok("-C site setup list --network Main"), testing::HasSubstr("Sample"));
    ok("-C site network update Main");
}

/// The first value of the first row of `sql` in the copy, as text.
std::string storedValue(const Path& database, const std::string& sql) {
    // The connection ends with this function, so the database is closed again before the caller
    // runs its next command. Callers that need to tell a number from a text put `quote` into the
    // query themselves, as the value comes back as plain text either way.
    SqlConnection connection(database, SqlConnection::Access::ReadOnly);
    const std::vector<std::string> values = connection.prepare(sql).queryColumn<std::string>();
    return values.empty() ? "none" : values.front();
}

// A delete reads the other records as they are stored, and never writes one back whole: the network that stays keeps
// every value that it held, and only its place in the order changes. A later line of the same run that computes on it
// reads it anew, and is refused by its value.
TEST_F(StoredValues, ADeleteLeavesEveryOtherRecordAsItIsStored) {
    // The values are SQL literals and go into the statement unquoted, so the real 1.5 and the blob
    // x'00ff' are stored with their own kind. Revision is tried on both sides of its range, one
    // below 0 and one above 4294967295.
    const struct {
        const char* column;
        const char* value;
    } cases[] = {
        {"AutomaticUpdate", "-5"},  {"NeedsUpdate", "7"},       {"ImportEventId", "5000000000"}, {"Revision", "-1"},
        {"Revision", "4294967296"}, {"AutomaticUpdate", "1.5"}, {"Description", "x'00ff'"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(fmt::format("{}={}", test.column, test.value));
        copy("");
        // Main was made first, so B comes second in the order, at place 1. Deleting Main moves B
        // to place 0, which makes the program write to the very row that holds the odd value.
        ok("-C site network create B");
        const Path database = folder / "site/Survey.sqlite";
        SqlConnection(database, SqlConnection::Access::ReadWrite)
            .executeScript(fmt::format("UPDATE Network SET [{}]={} WHERE Name='B'", test.column, test.value));
        // `quote` makes the comparison exact in kind as well as in value. A program that read the
        // row and wrote a tidied value back, such as 2 for 1.5 or a text for the blob, would be
        // found out.
        const std::string column = fmt::format("SELECT quote([{}]) FROM Network WHERE Name='B'", test.column);
        const std::string before = storedValue(database, column);
        EXPECT_EQ(ok("-C site network delete Main"), "Deleted the network Main\n");
        EXPECT_EQ(storedValue(database, column), before);
        // The 0 shows that the row was updated, so the unchanged value checked above is not just
        // that of a row that was left alone. ORDER is a keyword of SQL, hence the brackets.
        EXPECT_EQ(storedValue(database, "SELECT quote([Order]) FROM Network WHERE Name='B'"), "0");
    }

    copy("");
    ok("-C site network create B");
    ok("-C site network create C");
    const Path database = folder / "site/Survey.sqlite";
    SqlConnection(database, SqlConnection::Access::ReadWrite)
        .executeScript("UPDATE Network SET AutomaticUpdate=-5, ImportEventId=5000000000 WHERE Name='B'");
    const ProgramResult run = velmora("-C site run -", "network delete Main\nnetwork edit B --description Changed\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, testing::HasSubstr("line 2: a value stored in the survey database is out of its domain, so "
                                            "the command changed nothing: the column AutomaticUpdate of the Network "
                                            "row with Id"));
    // The values are joined into one text, so one comparison covers the row. AutomaticUpdate and
    // ImportEventId are as they were planted, the order has gone to 0 by the first line, and the
    // description is still empty because the second line was refused.
    EXPECT_EQ(storedValue(database,
                          "SELECT AutomaticUpdate || ',' || ImportEventId || ',' || [Order] || ',' || "
                          "quote(Description) FROM Network WHERE Name='B'"),
              "-5,5000000000,0,''");
    // C moves from place 2 to place 1. Together with the next check this shows that the work of
    // the first line stays done, although the run as a whole exits with 1.
    EXPECT_EQ(storedValue(database, "SELECT [Order] FROM Network WHERE Name='C'"), "1");
    EXPECT_EQ(storedValue(database, "SELECT COUNT(*) FROM Network WHERE Name='Main'"), "0");
}

// A figure or a query goes whatever it holds, by every command that deletes it, as a point or a network does.
TEST_F(StoredValues, AFigureOrAQueryIsDeletedWhateverItHolds) {
    // The figure is deleted by name, by id, with `--linework`, and through the import that made
    // it. The entries with the command `linework` differ: it makes the figure anew from the
    // points, so KERB1 has to be there afterwards with ordinary values, and `gone` is null.
    const struct {
        const char* stored;
        const char* command;  ///< With the marks of `withIds`.
        const char* listing;
        const char* gone;  ///< What the listing no longer shows, if anything.
    } cases[] = {
        {"UPDATE FigureNode SET X='abc'", "figure delete KERB1", "figure list", "KERB1"},
        {"UPDATE FigureNode SET X='abc'", "figure delete id:{kerb}", "figure list", "KERB1"},
        {"UPDATE Figure SET LastAz=9e999", "figure delete KERB1", "figure list", "KERB1"},
        {"UPDATE Figure SET LastAz=9e999", "figure delete --linework", "figure list", "KERB1"},
        {"UPDATE FigureNode SET Bulge=9e999", "figure delete --linework", "figure list", "KERB1"},
        {"UPDATE FigureNode SET X='abc'", "event delete {import}", "figure list", "KERB1"},
        {"UPDATE Figure SET LastAz=9e999", "linework", "figure show KERB1", nullptr},
        {"UPDATE FigureNode SET X='abc'", "linework", "figure show KERB1", nullptr},
        {"UPDATE MetaQuery SET Revision='abc' WHERE Name='Near'", "query delete Near", "query list", "Near"},
        {"UPDATE MetaQuery SET Revision=4294967296 WHERE Name='Near'", "query delete Near", "query list", "Near"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(fmt::format("{}: {}", test.stored, test.command));
        copy("");
        // The ids are looked up while the copy is still untouched, so the value that the case
        // spoils has no part in finding the record.
        const std::string command = withIds(test.command);
        SqlConnection(folder / "site/Survey.sqlite", SqlConnection::Access::ReadWrite).executeScript(test.stored);
        ok("-C site " + command);
        const ProgramResult after = velmora(fmt::format("-C site {}", test.listing));
        EXPECT_EQ(after.exitCode, 0) << after.err;
        // No warning may be left. For the entries with `linework` this is the main check: `figure
        // show` would tell of an infinity in LastAz or a text in X, so an empty standard error
        // means that the odd values have been replaced.
        EXPECT_EQ(after.err, "");
        if (test.gone) {
            EXPECT_THAT(after.out, testing::Not(testing::HasSubstr(test.gone)));
        }
    }
}

// A network with an odd value is named by every command that works in it, and keeps no command from another.
TEST_F(StoredValues, ANetworkThatCannotBeReadIsNamedNotMissing) {
    // NeedsUpdate is a flag, which may hold 0, 1 or -1, so 7 makes the row of the network
    // unreadable. Main is the one network of the site, so the update needs no condition.
    copy("UPDATE Network SET NeedsUpdate=7");
    for (const char* listing : {"control list", "setup list", "shot list", "traverse list"}) {
        SCOPED_TRACE(listing);
        const std::string error = fails(fmt::format("-C site {} --network Main", listing));
        EXPECT_THAT(error, testing::HasSubstr("the column NeedsUpdate of the Network row with Id"));
        EXPECT_THAT(error, testing::HasSubstr("holds 7, which is no flag"));
        // Guards against the misleading answer. A lookup that silently skipped the row it could
        // not read would find nothing and report that Main does not exist, which invites the user
        // to create it a second time.
        EXPECT_THAT(error, testing::Not(testing::HasSubstr("there is no network")));
    }
    // Here the odd value sits in a second network and Main is whole. A lookup of Main by its name
    // must neither stop at Spare nor warn of it, hence the empty standard error expected below.
    copy("INSERT INTO Network (Id, Revision, Name, NeedsUpdate) VALUES (900, 1, 'Spare', 7)");
    for (const char* listing : {"control list", "setup list", "shot list", "traverse list"}) {
        SCOPED_TRACE(listing);
        const ProgramResult listed = velmora(fmt::format("-C site {} --network Main", listing));
        EXPECT_EQ(listed.exitCode, 0) << listed.err;
        EXPECT_EQ(listed.err, "");
    }
}

// A revision never wraps: a record at the largest that its column holds is refused by name, and nothing is written.
TEST_F(StoredValues, ARevisionAtItsLargestIsRefusedNotWrapped) {
    // An edit raises the revision of its record by one, so each of these commands would have to
    // step over the limit. The shot and the setup have no name to be called by, and are given by
    // the marks of `withIds`.
    const struct {
        const char* table;
        const char* row;  ///< The condition that picks the record.
        const char* command;
    } cases[] = {
        {"Point", "Number=101", "point edit 101 --description NEW"},
        {"Observation", "SetupId!=0", "shot edit --network Main {shot} --slope 3001"},
        {"Setup", "1", "setup edit --network Main {setup} --height 1.6"},
        {"Network", "Name='Main'", "network edit Main --description NEW"},
        {"Figure", "Name='KERB1'", "figure edit KERB1 --layer LOTS"},
        {"MetaQuery", "Name='Near'", "query edit Near --name Far"},
        {"PointGroup", "Name='street'", "group edit street --name lane"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.command);
        // 4294967295 is the largest unsigned number of 32 bits, so the stored record is itself
        // within its domain and can be read. The edit would need 4294967296, which wraps to 0 in
        // 32 bits and would make the newest state look like the oldest.
        copy(fmt::format("UPDATE [{}] SET Revision=4294967295 WHERE {}", test.table, test.row));
        const std::string command = withIds(test.command);
        const std::string before = contents();
        const std::string error = fails("-C site " + command);
        // The message has to give the computed 4294967296 and not the stored value. `[^,]*` leaves
        // room for a number or a name after the id, such as ` and Number 101`, and stops at the
        // first comma, so it cannot run on into the range.
        EXPECT_THAT(error,
                    testing::ContainsRegex(fmt::format("the Revision computed for the {} row with Id [0-9]+[^,]* "
                                                       "is 4294967296, which is out of the range of an "
                                                       "unsigned number of 32 bits, 0 to 4294967295",
                                                       test.table)));
        EXPECT_EQ(contents(), before);
    }
}

// Takes groups, networks, queries and traverses that are stored twice under one name. The command
// with `--id 900` has to act on the added record and leave the first. For groups, networks and
// queries a command by the name alone follows, which could not succeed while two records shared
// it. The steps build on each other in one copy, so their order has to stay.
TEST_F(StoredValues, OfTwoRecordsOfOneNameTheIdChoosesOne) {
    // The first text is made a `std::string` because two character pointers cannot be added. The
    // semicolons separate the four statements, which have none of their own.
    copy(std::string(kTwoGroups) + ";" + kTwoNetworks + ";" + kTwoQueries + ";" + kTwoTraverses);
    EXPECT_EQ(ok("-C site group delete street --id 900"), "Deleted the group STREET\n");
    // The added group has no members, so the answer 101 shows that the right one was deleted. That
    // the name alone is enough shows that one group is left.
    EXPECT_EQ(ok("-C site group show street"), "101\n");
    // Has to come before the commands below that give `Main` without an id, namely the update and
    // the two for traverses. They would be refused as long as two networks fit the name.
    EXPECT_EQ(ok("-C site network edit Main --id 900 --name Spare"), "Changed the network Spare\n");
    ok("-C site network update Main");
    // kTwoQueries turned Control into NEAR with the id 900, so this gives that query the name Far.
    // Near is then the name of one query again and runs without an id.
    EXPECT_EQ(ok("-C site query edit Near --id 900 --name Far"), "Changed the query Far\n");
    ok("-C site query run Near");
    EXPECT_EQ(ok("-C site traverse delete --network Main T --id 900"), "Deleted the traverse T\n");
    // The search observes case: had the record 900 stayed and the first one gone, the listing
    // would show a small t and the check would fail.
    EXPECT_THAT(ok("-C site traverse list --network Main"), testing::HasSubstr("T "));
}

// A shot that the listings leave out must not be out of reach. It can be deleted by its id, as the
// warnings give it, and it goes along when its network is deleted or cleared, so no observation is
// left behind that belongs to nothing.
TEST_F(StoredValues, AShotUnderNoSetupGoesWithItsNetwork) {
    for (const char* stray : {kStrayShot, kShotOfSetupZero}) {
        copy(stray);
        // The shot is found by its point 10, because a condition on SetupId cannot tell it from
        // the known coordinates once it has been moved to setup 0. The id is read from the copy
        // that has just been altered.
        SqlConnection database(folder / "site/Survey.sqlite", SqlConnection::Access::ReadOnly);
        const std::string id =
            database.prepare("SELECT Id FROM Observation WHERE Point=10").queryColumn<std::string>().front();
        EXPECT_THAT(ok("-C site shot delete --network Main " + id), testing::StartsWith("Deleted 1 shot\n")) << stray;
    }
    for (const char* command : {"network delete Main", "network clear Main"}) {
        copy(kStrayShot);
        ok(std::string("-C site ") + command);
        // Opened after the command, so the query sees what the command left. The table must be
        // empty altogether: the known coordinates of the control points go with the network just
        // as the stray shot does.
        SqlConnection database(folder / "site/Survey.sqlite", SqlConnection::Access::ReadOnly);
        EXPECT_THAT(database.prepare("SELECT Id FROM Observation").queryColumn<std::string>(), testing::IsEmpty())
            << command;
    }
}

// Looks at the result and not at the switches: point 10 is computed anew and its printed
// coordinates are compared. A shot whose row has no switch columns must be reduced as the
// project's setting says. The texts `before` and `on` end with semicolons, so they can be joined
// in either order and put in front of further SQL.
TEST_F(StoredValues, ShotsFromBeforeTheSwitchesFollowTheSettingsWhereverTheyAreReduced) {
    const std::string before =
        "ALTER TABLE Observation DROP COLUMN FlagCurvatureAndRefraction;"
        "ALTER TABLE Observation DROP COLUMN FlagAtmosphericConditionsCorrection;";
    const std::string on = "UPDATE NamedValue SET Value=1 WHERE Name='CurvatureAndRefractionCorrection';";
    // Each call starts from a fresh copy, so it makes no difference which side of a comparison C++
    // evaluates first. What comes back is the listing of point 10, the one that the shot measures.
    const auto updated = [&](const std::string& sql) {
        copy(sql);
        ok("-C site network update Main");
        return ok("-C site point list --csv 10");
    };
    // With the columns gone, the setting must act like a switch of 1. The next comparison is the
    // reverse: with the setting left off, the shot must come out like one whose own switch is 0,
    // and that one is tried with the setting on, so a stored 0 wins over the setting.
    EXPECT_EQ(updated(before + on), updated(on + "UPDATE Observation SET FlagCurvatureAndRefraction=1"));
    EXPECT_EQ(updated(before), updated(on + "UPDATE Observation SET FlagCurvatureAndRefraction=0"));
    // Without this the two comparisons above would hold even if the correction did nothing. The
    // shot is 3000 metres long, over which the curvature of the earth alone amounts to about 0.7
    // metres (3000 squared, divided by twice the radius of 6371000), so the two results differ
    // plainly.
    EXPECT_NE(updated(before + on), updated(before));

    // Other commands that read shots have to manage without the two columns as well. Here it is
    // enough that they succeed, as the numbers are compared above.
    copy(before);
    ok("-C site network check Main");
    ok("-C site fieldbook --network Main -o book.txt");
    ok("-C site drawing insert networks");
}

// The program goes on counting from the largest stored value, for ids as for the process order. At
// the limit it has to refuse, because a number that wrapped around could be that of an existing
// record or sort ahead of the older ones.
TEST_F(StoredValues, NoRecordIsAddedPastTheLargestIdOrProcessOrder) {
    // Opens the database at each call and closes it on return, so the same lambda can be used
    // before and after a command and sees what the command wrote.
    const auto table = [&](const char* sql) {
        SqlConnection database(folder / "site/Survey.sqlite", SqlConnection::Access::ReadOnly);
        return database.prepare(sql).queryColumn<std::string>();
    };
    // The large id sits in NetworkGroup, a table that the program makes no rows of, and still no
    // point can be added. The next id is thus taken over several tables together and not from the
    // Point table alone.
    copy("INSERT INTO NetworkGroup (Id,Name) VALUES (4294967294,'X')");
    const std::string points = "SELECT Id||' '||Number||' '||ProcessOrder FROM Point ORDER BY Id";
    const std::vector<std::string> stored = table(points.c_str());
    EXPECT_EQ(fails("-C site point add 9001 1 2 3"),
              "velmora: cannot add point 9001: the survey database could not be read or written (no record can be "
              "added: its id would pass the largest, 4294967295)\n");
    // Looks for the refused point from both sides: the program does not find it by its number, and
    // the table has the same ids, numbers and process orders as before.
    EXPECT_EQ(fails("-C site point show 9001"), "velmora: there is no point 9001\n");
    EXPECT_EQ(table(points.c_str()), stored);

    // The shot is placed two below the largest process order, 2147483647. The first added shot
    // still fits and takes that number itself, two above the one before, as the expected rows
    // show. The next one would pass the limit, and must be refused without leaving a row for its
    // point 12.
    copy("UPDATE Observation SET ProcessOrder=2147483645 WHERE SetupId!=0");
    ok("-C site shot add --network Main 11 --angle 10 --slope 5");
    EXPECT_EQ(fails("-C site shot add --network Main 12 --angle 20 --slope 5"),
              "velmora: cannot add the shot: the survey database could not be read or written (no row can be added to "
              "the Observation table: its process order would pass the largest, 2147483647)\n");
    EXPECT_EQ(table("SELECT Point||' '||ProcessOrder FROM Observation WHERE SetupId!=0 ORDER BY ProcessOrder"),
              (std::vector<std::string>{"10 2147483645", "11 2147483647"}));
}

// SQL compares a stored value as it stands, and orders a text or bytes after every number: a condition of a query
// would take or pass over a value that every reader refuses, and the query would seem to have run.
TEST_F(StoredValues, AQueryOverAValueThatItsColumnCouldNotHoldIsRefusedNamingItsRow) {
    // A stored value of the point 102, or of the figure KERB1, and a condition of `query where` on its column that
    // passes the value over.
    const struct {
        // In each case SQL leaves the spoiled row out of the result. The text 'abc' and the blob
        // x'00' sort after the numbers, so `< 100` is false for them; 1e300 is not below 100,
        // -2e12 is not above 0, and 2.5 is not above 5. A check of the selected records alone
        // would therefore not meet the odd value, and the query would print a list that looks
        // complete.
        bool ofFigure;
        const char* column;
        const char* stored;
        const char* test;
    } cases[] = {
        {false, "Elevation", "'abc'", "'<' 100"}, {false, "Elevation", "1e300", "'<' 100"},
        {false, "Elevation", "x'00'", "'<' 100"}, {false, "Northing", "-2e12", "'>' 0"},
        {false, "Easting", "'9x'", "= 1000"},     {true, "FirstPtX", "'abc'", "'<' 1e9"},
        {true, "PointCount", "-1", "'>' 0"},      {true, "PointCount", "2.5", "'>' 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}", c.column, c.stored));
        copy("");
        ok("-C site query create Q");
        // The query is made while the database is still in order, and the odd value is stored
        // after it. A refusal can then come from running the query and not from building it.
        ok(fmt::format("-C site query where Q {} {} {}", c.ofFigure ? "figures" : "points", c.column, c.test));
        SqlConnection(folder / "site/Survey.sqlite", SqlConnection::Access::ReadWrite)
            .executeScript(fmt::format("UPDATE {} SET {}={} WHERE {}", c.ofFigure ? "Figure" : "Point", c.column,
                                       c.stored, c.ofFigure ? "Name='KERB1'" : "Number=102"));
        const ProgramResult result = velmora("-C site query run Q");
        EXPECT_EQ(result.exitCode, 1) << result.out;
        // Column and row both have to be named, so that the value can be found and mended. In the
        // second pattern `holds` follows the id directly: here the row is named by its Id alone,
        // without its number or name.
        EXPECT_THAT(result.err, testing::HasSubstr(fmt::format("the column {} of the ", c.column)));
        EXPECT_THAT(result.err, testing::ContainsRegex(" row with Id [0-9]+ holds "));
    }
}

// The next id and the next process order come from the largest stored value, which its column's domain checks as any
// reader of the row would.
TEST_F(StoredValues, TheNextIdOrProcessOrderIsTakenOnlyFromAValueThatItsColumnHolds) {
    // Written once for the whole test, since `copy` replaces just the folder `site` and leaves
    // this file beside it. The points 201 and 202 are new to the project, so the import has to
    // find ids and process orders for them.
    folder.write("more.csv", "201,1030,1010,10,TREE\n202,1040,1020,10,TREE\n");
    const auto more = fmt::format("import '{}' --format PNEZD", (folder / "more.csv").string());
    // The imports meet the odd value when they look for the next process order, and `point add`
    // when it looks for the next id. The last entry shows that the ids in List count as well. The
    // text 9x has to be refused as a whole, where a cast in SQLite would read it as 9 and go on
    // counting from there.
    const struct {
        const char* stored;
        // A `std::string` and not a pointer as in the other tables, because the import command is
        // put together at run time with the path of its file.
        std::string command;
        const char* refusal;  ///< A regular expression.
    } cases[] = {
        {"UPDATE Point SET ProcessOrder=3000000000 WHERE Number=102", more,
         "the column ProcessOrder of the Point row with Id [0-9]+ holds 3000000000, which is out of the range of a "
         "signed number of 32 bits, -2147483648 to 2147483647"},
        {"UPDATE Point SET ProcessOrder=1e300 WHERE Number=102", more,
         "the column ProcessOrder of the Point row with Id [0-9]+ holds 1e\\+300, which is too large a number"},
        {"UPDATE Point SET ProcessOrder='abc' WHERE Number=102", more,
         "the column ProcessOrder of the Point row with Id [0-9]+ holds \"abc\", which is not a number"},
        {"UPDATE Point SET ProcessOrder='9x' WHERE Number=102", more,
         "the column ProcessOrder of the Point row with Id [0-9]+ holds \"9x\", which is not a number"},
        {"UPDATE Point SET Id=5000000000 WHERE Number=102", "point add 9001 1 2 3",
         "the column Id of the Point row holds 5000000000, which is out of the range of an id of a record, 0 to "
         "4294967295"},
        {"UPDATE List SET Id=1e300 WHERE ListName='Group'", "point add 9001 1 2 3",
         "the column Id of the List row holds 1e\\+300, which is too large a number"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.stored);
        copy(test.stored);
        const std::string before = contents();
        const ProgramResult result = velmora("-C site " + test.command);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_THAT(result.err, testing::ContainsRegex(test.refusal));
        // The import brings two points, so the equal dump also shows that neither of them, nor a
        // record of the import itself, was left behind.
        EXPECT_EQ(contents(), before);
    }
}

// Project settings that cannot be taken: what the commands say, and what they leave stored.

struct SettingCase {
    // May be empty, as in the cases about files that are not UTF-8, which start from the untouched
    // site. Several cases use the same SQL with different commands, since the same odd value has
    // to stop one command and leave another alone.
    const char* stored;   ///< SQL that stores the values.
    const char* command;  ///< Run with -C site.
    /// What the command says on standard output and standard error, as a regular expression. A refusal starts with
    /// "velmora: ".
    const char* says;
    /// Settings and their stored values after the command, as "Name=value" apart by blanks.
    const char* after;
};

// An overload beside the one for `Case`, chosen by the type of the argument. The cases here have
// no title, so the SQL and the command together tell which one failed.
void PrintTo(const SettingCase& test, std::ostream* out) {
    *out << test.stored << " | " << test.command;
}

// A text where a whole number belongs cannot be read at all, so a command that needs the setting
// fails, while setting it anew mends it. The view is made from a string literal, so `data()`
// points to text that ends with a zero byte and can serve as the `const char*` of a case.
constexpr std::string_view kText = "UPDATE NamedValue SET Value='abc' WHERE Name='LinearPrecision';";
// Lies beyond 32 bits as well as beyond the setting's range of 0 to 16, so the message has to give
// the number in full and not what narrowing would make of it. Setting the value to 5 must work in
// spite of what is stored.
constexpr std::string_view kTooLarge = "UPDATE NamedValue SET Value=99999999999 WHERE Name='LinearPrecision';";
// Differs from the two above in that 99 can be read as a number but is none of the choices. The
// program then warns, goes on with the choice 1, and leaves the 99 stored until that setting
// itself is set.
constexpr std::string_view kNoChoice = "UPDATE NamedValue SET Value=99 WHERE Name='AngleUnit';";

// clang-format off
const SettingCase kSettingCases[] = {
    // Setting a value that cannot be read mends it, and leaves every other stored value as it is.
    {kText.data(), "settings set LinearPrecision 3", "LinearPrecision is now 3\n",
     "LinearPrecision=3 AngleUnit=1 Revision=2"},
    {kTooLarge.data(), "settings set LinearPrecision 5", "LinearPrecision is now 5\n", "LinearPrecision=5"},
    {kText.data(), "settings import linear.txt", "Imported the project settings from linear.txt\n",
     "LinearPrecision=2"},
    {"UPDATE NamedValue SET Value='x' WHERE Name='CommandEcho'", "settings set CommandEcho false",
     "CommandEcho is now false\n", "CommandEcho=0"},
    {"UPDATE NamedValue SET Value='abc' WHERE Name IN ('LinearPrecision','AngleUnit')",
     "settings set LinearPrecision 3", "LinearPrecision is now 3\n", "LinearPrecision=3 AngleUnit='abc'"},
    {kText.data(), "settings import angle.txt", "Imported the project settings from angle.txt\n",
     "LinearPrecision='abc' AnglePrecision=6"},
    {kText.data(), "settings get AnglePrecision", "4\n", "LinearPrecision='abc'"},

    // A command that needs a setting that cannot be read says how to mend it, and changes nothing.
    {kText.data(), "point list",
     "velmora: a value stored in the survey database is out of its domain: the column Value of the NamedValue row "
     "with Name LinearPrecision holds \"abc\", which is not a number; set it again with 'velmora -C site settings set LinearPrecision VALUE'\n",
     "LinearPrecision='abc'"},
    {kTooLarge.data(), "point add 9001 10 20",
     "velmora: a value stored in the survey database is out of its domain, so the command changed nothing: the "
     "column Value of the NamedValue row with Name LinearPrecision holds 99999999999, which is out of the range 0 to 16; set it again with "
     "'velmora -C site settings set LinearPrecision VALUE'\n",
     "LinearPrecision=99999999999 Revision=1"},
    {"UPDATE NamedValue SET Value='abc' WHERE Name='AngleUnit'", "settings set AngularDifference 10",
     "velmora: .*Name AngleUnit holds \"abc\", which is not a number; set it again with "
     "'velmora -C site settings set AngleUnit VALUE'\n",
     "AngleUnit='abc' Revision=1"},
    {"UPDATE NamedValue SET Value='abc' WHERE Name='DistanceUnit'", "settings set DistanceDifference 0.5",
     "velmora: .*Name DistanceUnit holds \"abc\", .*; set it again with 'velmora -C site settings set DistanceUnit VALUE'\n",
     "DistanceUnit='abc' DistanceDifference=0.1524"},
    {kText.data(), "settings export out.txt", "velmora: .*; set it again with 'velmora -C site settings set LinearPrecision VALUE'\n",
     "LinearPrecision='abc'"},

    // A choice outside its list stays stored until it is set.
    {kNoChoice.data(), "settings set LinearPrecision 4",
     "warning: The project setting AngleUnit holds 99, which it cannot take; 1 \\(.+\\) is used in its place until "
     "it is set again.\nLinearPrecision is now 4\n", "AngleUnit=99 LinearPrecision=4"},
    {kNoChoice.data(), "settings import linear.txt", "", "AngleUnit=99 LinearPrecision=2"},
    {kNoChoice.data(), "settings set AngleUnit 1", "", "AngleUnit=1"},
    {"UPDATE NamedValue SET Value='EPSG:99999' WHERE Name='Zone'", "settings set LinearPrecision 4",
     "warning: The project setting Zone holds \"EPSG:99999\", .*\nLinearPrecision is now 4\n",
     "Zone='EPSG:99999' LinearPrecision=4"},
    {"UPDATE NamedValue SET Value='EPSG:99999' WHERE Name='Zone'", "settings set Zone EPSG:32631", "",
     "Zone='EPSG:32631'"},

    // A settings file is UTF-8: a line that is not is passed over, or for the user's settings refused.
    {"", "settings import latin.txt",
     "warning: latin.txt, line 2: the line is not UTF-8 text; the line was passed over\n"
     "Imported the project settings from latin.txt\n",
     "BatchFileName='batch.txt' LinearPrecision=2"},
    {"", "settings import latin-marked.txt",
     "warning: latin-marked.txt, line 2: the line is not UTF-8 text; the line was passed over\n"
     "Imported the project settings from latin-marked.txt\n",
     "BatchFileName='batch.txt' LinearPrecision=2"},
    {"", "settings --user import latin-user.txt", "velmora: latin-user.txt, line 1: the line is not UTF-8 text\n", ""},
    {"UPDATE NamedValue SET Value=0 WHERE Name='HorizontalAdjustmentMethod'", "settings set LinearPrecision 4",
     "warning: The project setting HorizontalAdjustmentMethod holds 0, .*\nLinearPrecision is now 4\n",
     "HorizontalAdjustmentMethod=0 LinearPrecision=4"},
};
// clang-format on

TEST_F(StoredValues, SettingOneMendsItAndLeavesTheOthersAsTheyAreStored) {
    // Looks at both what the command said and what the settings hold afterwards. A command that
    // sets one setting may not tidy up another that is odd, and may not fail because of it unless
    // it needs that one too: AngularDifference cannot be set while AngleUnit cannot be read,
    // whereas LinearPrecision can.
    for (const SettingCase& test : kSettingCases) {
        SCOPED_TRACE(testing::PrintToString(test));
        copy(test.stored);
        // The files lie beside the site and are written again for each case, so none depends on
        // what an earlier command did. A line is a name with the prefix Sv, a tab and a value. The
        // prefix is not part of the stored name, so this line sets LinearPrecision to 2.
        folder.write("linear.txt", "SvLinearPrecision\t2\n");
        folder.write("angle.txt", "SvAnglePrecision\t6\n");
        // In UTF-8 the byte E9 opens a sequence of three bytes, and a full stop cannot continue
        // it, so the second line is not valid text. The lines around it are. The case expects
        // BatchFileName to be 'batch.txt' and LinearPrecision to be 2 afterwards, so the bad line
        // is passed over without ending the import.
        folder.write("latin.txt",
                     "SvUiSettingsType\tQorvSvProjectSettings\nSvBatchFileName\tcaf\xe9.txt\n"
                     "SvLinearPrecision\t2\n");
        // Begins with EF BB BF, the byte order mark of UTF-8. It must not be taken for a part of
        // the first name, or LinearPrecision would not be set to 2. The bad line is again the
        // second, and the warning has to count it so.
        folder.write("latin-marked.txt", "\xef\xbb\xbfSvLinearPrecision\t2\nSvBatchFileName\tcaf\xe9.txt\n");
        // Here the bad byte stands right before the line break of the one line. For the user's own
        // settings such a line refuses the whole file, where the import into a project passes it
        // over with a warning.
        folder.write("latin-user.txt", "DefaultEquipmentName\tcaf\xe9\n");
        const ProgramResult result = velmora("-C site " + std::string(test.command));
        const std::string_view says = test.says;
        // The exit code follows from the expected text: a refusal begins with `velmora: `, and a
        // warning leaves the code at 0. An empty `says` therefore still asks for success, though
        // the text itself is then not compared.
        EXPECT_EQ(result.exitCode, says.starts_with("velmora: ") ? 1 : 0) << result.err;
        if (!says.empty()) {
            // Standard error comes first in the joined text, so a pattern has the warnings ahead
            // of a line such as `LinearPrecision is now 4`, whichever the program printed first.
            // The pattern has to fit the two together from start to end.
            EXPECT_THAT(result.err + result.out, MatchesRegex(std::string(says)));
        }
        // The pairs are split at blanks, so a value with a blank in it cannot be given in `after`.
        for (const std::string_view pair : splitWords(test.after, " ")) {
            const auto equals = pair.find('=');
            // The value is expected in the form that `quote` gives, so `AngleUnit='abc'` and
            // `AngleUnit=1` claim a text and a number. Revision in some of the cases tells whether
            // the settings count as changed: it is 2 after LinearPrecision was set, and still 1
            // after a refusal.
            EXPECT_EQ(storedSetting(pair.substr(0, equals)), pair.substr(equals + 1)) << pair;
        }
    }
}

}  // namespace
}  // namespace qorv::test
