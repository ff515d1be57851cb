#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "storage/connection.h"
#include "storage/schema.h"
#include "support/program.h"

// What the program writes with values at the edges of what a surveyor types, read back by the program itself.

namespace qorv::test {
namespace {

class WrittenValues : public ProgramTest {
protected:
    /// Every table of the project's survey database with its columns, as the program created them.
    std::vector<std::pair<std::string, std::vector<std::string>>> createdColumns() const {
        SqlConnection database(folder.path() / "site/Survey.sqlite", SqlConnection::Access::ReadOnly);
        std::vector<std::pair<std::string, std::vector<std::string>>> tables;
        for (const std::string& table :
             database.prepare("SELECT name FROM sqlite_schema WHERE type='table' AND name NOT LIKE 'sqlite%'")
                 .queryColumn<std::string>())
            tables.emplace_back(
                table,
                database.prepare("SELECT name FROM pragma_table_info(?) ORDER BY cid").queryColumn<std::string>(table));
        return tables;
    }

    /// Reads every stored number of every row, as a reader of its column does, so that each is held to its domain.
    void readEveryNumber() const {
        SqlConnection database(folder.path() / "site/Survey.sqlite", SqlConnection::Access::ReadOnly);
        for (const auto& created : createdColumns()) {
            const std::string& table = created.first;
            for (const std::string& column : created.second) {
                const ValueDomain* domain = SvDb::findDomain(table, column);
                if (!domain || !domain->isNumeric() || domain->kind == ValueDomain::Kind::ByKind) continue;
                SCOPED_TRACE(table + "." + column);
                const auto read = [&] {
                    for (SqlReader rows = database.prepare(fmt::format("SELECT [{}] FROM [{}]", column, table)).query();
                         rows.next();)
                        static_cast<void>(rows.get<double>(0));
                };
                EXPECT_NO_THROW(read());
            }
        }
    }
};

// Each writer driven with input at the edge of what it takes: a bulb of nearly a full turn either way, angles just
// short of a circle, the longest lengths and the highest instrument. Whatever it stores every reader takes.
TEST_F(WrittenValues, WhatAWriterStoresFromValidInputEveryReaderTakes) {
    ok("project create site --units meter");
    const char* const writers[] = {
        "point add 1 1000 1000 10",
        "point add 2 1020 1040 12",
        "point add 3 -700000000000 700000000000 -999999999999",
        "figure add BULB 1 2 delta=15,300",
        "figure add LEFT 1 2 delta=-15,359.5959",
        "figure add C1 1 2",
        "figure continue C1 delta=15,300",
        "figure add LEGS 1 az=359.5959,100 angle=359.5959,100 right=999999",
        "network create Main",
        "control add --network Main 10 1000 2000 100",
        "control add --network Main 11 1100 2000",
        "setup add --network Main 10 --backsight 11 --orientation 359.5959 --height 999",
        "shot add --network Main 12 --angle 359.5959 --slope 999999 --zenith 179.5959 --target -999",
        "shot add --network Main 13 --azimuth 359.5959 --horizontal 0.001 --vertical -999",
        "network update Main",
        "project translate --base 1000,1000 --rotate 359.5959",
    };
    for (const char* writer : writers) {
        SCOPED_TRACE(writer);
        EXPECT_EQ(velmora(fmt::format("-C site {}", writer)).exitCode, 0);
    }
    const char* const readers[] = {
        "figure list",
        "figure show BULB",
        "figure show LEFT",
        "figure show C1",
        "figure show LEGS",
        "point list",
        "network list",
        "drawing insert",
        "fieldbook --figures -o book.fbk",
        "project translate --base 0,0 --by 1,1",
        "network update Main",
        "figure recompute BULB",
        "figure delete LEFT",
    };
    for (const char* reader : readers) {
        SCOPED_TRACE(reader);
        const ProgramResult run = velmora(fmt::format("-C site {}", reader));
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "");
    }
    readEveryNumber();
}

// A column that the program creates without a domain would be written and read unchecked: every one has its own, and
// one of numbers where it is declared to hold numbers.
TEST_F(WrittenValues, EveryColumnThatTheProgramCreatesHasADomainOfItsKind) {
    ok("project create site --units meter");
    ok("-C site network create Main");
    ok("-C site query create Q");
    SqlConnection database(folder.path() / "site/Survey.sqlite", SqlConnection::Access::ReadOnly);
    const auto tables = createdColumns();
    ASSERT_FALSE(tables.empty());
    for (const auto& [table, columns] : tables) {
        for (const std::string& column : columns) {
            SCOPED_TRACE(table + "." + column);
            const ValueDomain* domain = SvDb::findDomain(table, column);
            ASSERT_TRUE(domain);
            const std::string declared = database.prepare("SELECT type FROM pragma_table_info(?) WHERE name=?")
                                             .queryColumn<std::string>(table, column)
                                             .front();
            const bool numeric = declared.starts_with("INTEGER") || declared.starts_with("REAL");
            if (domain->kind != ValueDomain::Kind::Setting) {
                EXPECT_EQ(domain->isNumeric(), numeric) << declared;
            }
        }
    }
}

// A revision that a batch raises in SQL is held to its domain as a bound one is: at the end of its range the batch is
// refused by name and nothing moves, so that every reader still takes each row.
TEST_F(WrittenValues, ARevisionRaisedPastItsDomainIsRefusedAndNothingMoves) {
    ok("project create site --units meter");
    ok("-C site point add 1 1000 1000");
    ok("-C site point add 2 1020 1040");
    ok("-C site figure add F 1 2");
    SqlConnection(folder.path() / "site/Survey.sqlite", SqlConnection::Access::ReadWrite)
        .executeScript("UPDATE Point SET Revision=4294967295 WHERE Number=2");
    const ProgramResult translate = velmora("-C site project translate --base 0,0 --by 1,1");
    EXPECT_NE(translate.exitCode, 0);
    EXPECT_THAT(translate.err, testing::HasSubstr("Revision"));
    EXPECT_THAT(ok("-C site point list"), testing::HasSubstr("1000.0000"));
    readEveryNumber();
}

struct TypedBound {
    const char* refused;  ///< A command whose value lies beyond the domain; "{}" stands for the value.
    const char* value;
    /// What of the refusal gives the ends of the domain, as they are typed.
    const char* ends;
};

// A value is held to its domain in the unit that it is kept in, so that a project in feet takes what one in metres
// does; the refusal gives the ends in the project's unit, rounded so that each is taken when it is typed back.
TEST_F(WrittenValues, AnEndThatARefusalGivesIsTakenWhenTypedBack) {
    ok("project create site --units foot");
    ok("-C site network create Main");
    ok("-C site control add --network Main 1 0 0");
    ok("-C site control add --network Main 2 100 0");
    ok("-C site setup add --network Main 1 --backsight 2");
    ok("-C site point add 2003 100 1000000000001");
    const TypedBound bounds[] = {
        {"point edit 2003 --easting {}", "3280839895014", "lies from (\\S+) to (\\S+) ft"},
        {"shot add --network Main 10 --angle 10 --slope {}", "-5", "lies from (\\S+) to (\\S+) ft"},
        {"setup add --network Main 1 --backsight 2 --height {}", "5000", "lies from (\\S+) to (\\S+) ft"},
        {"settings set ElevationDifference {}", "-1", "from (\\S+) to (\\S+) ft"},
        {"settings set AngleUnit 5 && settings set AngularDifference {}", "4", "from (\\S+) to (\\S+), not"},
    };
    for (const TypedBound& bound : bounds) {
        SCOPED_TRACE(bound.refused);
        std::string command = bound.refused;
        if (const auto both = command.find(" && "); both != std::string::npos) {
            ok("-C site " + command.substr(0, both));
            command.erase(0, both + 4);
        }
        const auto typed = [&](std::string_view value) {
            std::string line = command;
            return "-C site " + line.replace(line.find("{}"), 2, value);
        };
        const ProgramResult refused = velmora(typed(bound.value));
        EXPECT_NE(refused.exitCode, 0);
        std::smatch ends;
        ASSERT_TRUE(std::regex_search(refused.err, ends, std::regex(bound.ends))) << refused.err;
        for (const std::string& end : {ends[1].str(), ends[2].str()}) EXPECT_EQ(velmora(typed(end)).exitCode, 0) << end;
    }
    // A file in feet is read as the option reads it.
    folder.write("far.csv", "2005,100,1000000000001,5,X\n2006,100,3280839895014,5,X\n");
    EXPECT_THAT(ok("-C site import " + (folder.path() / "far.csv").string()), testing::HasSubstr("Imported 1 point"));
}

struct RefusedWrite {
    const char* units;
    /// The script that makes the project, and the command whose write is refused.
    const char* script;
    const char* command;
    /// What the refusal names: the column, the value and the domain, in the project's unit.
    const char* said;
};

// However a command comes to write a value that its column does not take, the refusal is told as one, in the project's
// unit, never as a failed database or a record not found, and nothing is written.
TEST_F(WrittenValues, AValueRefusedWhereItIsWrittenIsToldAsOneOnEveryPath) {
    const RefusedWrite writes[] = {
        {"foot", "point add 1 3000000000000 100", "project translate --base 0,0 --by 500000000000,0",
         "the Northing computed for the Point row with Id 1 is 3500000000000, which is out of the range of a "
         "coordinate or a length, -3280839895013.123 to 3280839895013.123 ft; nothing was written"},
        {"foot",
         "network create N\ncontrol add --network N 1 3000000000000 0\ncontrol add --network N 2 3000000000000 "
         "100\nsetup add --network N 1 --backsight 2",
         "shot add --network N 3 --azimuth 0 --horizontal 1000000000000",
         "the Northing computed for the Point row with Id [0-9]+ and Number 3 from the Observation row with Id [0-9]+ "
         "is "
         "4000000000000, which is out of the range of a coordinate or a length, -3280839895013.123 to "
         "3280839895013.123 ft; nothing was written"},
        {"foot",
         "network create N\ncontrol add --network N 1 3000000000000 0\ncontrol add --network N 2 3000000000000 "
         "100\nsetup add --network N 1 --backsight 2\nshot add --network N 4 --azimuth 0 --horizontal 50",
         "shot edit --network N 7 --horizontal 1000000000000",
         "the Northing computed for the Point row with Id [0-9]+ and Number 4 from the Observation row with Id 7 is "
         "4000000000000, which is out of the range of a coordinate or a length, -3280839895013.123 to "
         "3280839895013.123 ft; nothing was written"},
        {"foot", "point add 69 3000000000000 3000000000000",
         "figure add FY ne=3000000000000,3000000000000 az=45,3000000000000",
         "the X computed for the FigureNode row with Id [0-9]+ is 5121320343559.643, which is out of the range of a "
         "coordinate or a length, -3280839895013.123 to 3280839895013.123 ft; nothing was written"},
        {"meter", "point add 1 900000000000 0\npoint add 2 900000000000 10\nfigure add FA 1 2\ndrawing insert",
         "drawing move FA --by 900000000000,0",
         "the [A-Za-z]+ computed for the [A-Za-z]+ row with Id [0-9]+ is 1800000000000(\\.0*1)?, which is out of the "
         "range of a coordinate or a length, -1e12 to 1e12 metres; nothing was written"},
    };
    for (const RefusedWrite& write : writes) {
        SCOPED_TRACE(write.command);
        std::filesystem::remove_all(folder.path() / "site");
        ok(fmt::format("project create site --units {}", write.units));
        ok("-C site run -", write.script);
        const std::string before = ok("-C site point list --csv") + ok("-C site figure list");
        const ProgramResult refused = velmora("-C site " + std::string(write.command));
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_THAT(refused.err, testing::ContainsRegex(write.said));
        for (const std::string& said : {refused.err, refused.out})
            EXPECT_THAT(said, testing::Not(testing::AnyOf(testing::HasSubstr("could not be read or written"),
                                                          testing::HasSubstr("not found"))));
        EXPECT_EQ(ok("-C site point list --csv") + ok("-C site figure list"), before);
    }
}

// An update is held to the domains of the values that it changes; a stored value that it leaves as it is does not stop
// it, and is kept as it is stored.
TEST_F(WrittenValues, AnOddValueThatAWriteLeavesAsItIsDoesNotStopIt) {
    ok("project create site --units meter");
    ok("-C site network create Main");
    ok("-C site point add 50 100 100");
    SqlConnection(folder.path() / "site/Survey.sqlite", SqlConnection::Access::ReadWrite)
        .executeScript(
            "UPDATE Point SET Monument=-5, NetworkId=(SELECT Id FROM Network WHERE Name='Main') WHERE "
            "Number=50");
    EXPECT_THAT(ok("-C site network delete Main"), testing::HasSubstr("Deleted the network Main"));
    SqlConnection database(folder.path() / "site/Survey.sqlite", SqlConnection::Access::ReadOnly);
    EXPECT_EQ(database.prepare("SELECT Monument+0 FROM Point WHERE Number=50").queryValue<std::int64_t>(), -5);
    EXPECT_EQ(database.prepare("SELECT NetworkId FROM Point WHERE Number=50").queryValue<std::int64_t>(), 0);
}

}  // namespace
}  // namespace qorv::test
