/*
 * Runs the equipment, prefix and codeset commands as a user would and checks what they print, how
 * they fail and what the catalogue files hold afterwards. Many tests follow one pattern: a command
 * makes the default file, the test alters its XML text, and further commands must either work with
 * it or name what is wrong and leave the bytes alone. Commands that add a setup join in where an
 * instrument's values would be copied into a project. ok() gives the output of a command that must
 * succeed, fails() the message of one that must not.
 */
#include <regex>

#include <fmt/core.h>

#include "base/environment.h"
#include "base/files.h"
#include "base/text.h"
#include "storage/schema.h"
#include "support/program.h"

namespace qorv {
namespace {

using testing::AllOf;
using testing::HasSubstr;

class CatalogCommands : public test::ProgramTest {
protected:
    // The catalogues live in the user's data folder, not in the project; a name with ../ can be
    // given to look outside that folder.
    static Path catalogFile(const char* name) { return userDataFolder() / "Survey" / name; }

    /// A project here with the network Main, whose points 1 and 2 a setup can stand on and sight.
    void makeNetwork() const {
        ok("project create . --units meter");
        ok("run -",
           "network create Main\ncontrol add --network Main 1 1000 2000\ncontrol add --network Main 2 1100 2000");
    }
};

TEST_F(CatalogCommands, FirstUseMakesTheDefaults) {
    // Nothing was added before, so what is listed comes from the defaults that the program makes:
    // one instrument, no prefixes and the blank as delimiter.
    EXPECT_THAT(ok("equipment list --csv"), HasSubstr("Sample,yes,meter,0.0000,"));
    EXPECT_EQ(ok("prefix list --csv"), "name,layer,style,site,breakline,lot_line\n");
    EXPECT_THAT(ok("codeset show --csv"),
                AllOf(HasSubstr("Delimiter,blank\nEscape,/\n"), HasSubstr("Continue,CONT\n")));
}

TEST_F(CatalogCommands, FirstUseMakesEveryMissingFolderOfTheCatalogue) {
    struct Case {
        const char* setting;
        const char* command;
        const char* listed;
    };
    for (const Case& test : {Case{"EquipmentDbPath", "equipment list --csv", "Sample,yes,meter,"},
                             Case{"FigurePrefixDbPath", "prefix database list", "Sample"},
                             Case{"F2FDefinitionPath", "codeset list", "Sample"}}) {
        SCOPED_TRACE(test.setting);
        // None of the three levels exists, so the command has to make the parents too, not only
        // the last folder.
        const Path deep = folder.path() / test.setting / "two" / "levels";
        ok(fmt::format("settings --user set {} '{}'", test.setting, deep.string()));
        EXPECT_THAT(ok(test.command), HasSubstr(test.listed));
        EXPECT_TRUE(folderExists(deep));
    }
}

TEST_F(CatalogCommands, EquipmentIsTypedInItsOwnUnits) {
    // The prism constant is typed in feet and shown in metres after the edit: -0.1 ft is -0.03048
    // m, shown as -0.0305. The collimation is typed as degrees, minutes and seconds run together,
    // so -0.0036 is 36 seconds, which is -0.010000 degrees.
    ok("equipment add Robot --units foot --prism-constant -0.1 --horizontal-collimation -0.0036 --angles left");
    ok("equipment use robot");
    ok("equipment edit Robot --name Rover --units meter --angle-units degrees");
    EXPECT_THAT(ok("equipment show --csv"),
                AllOf(HasSubstr("Name,Rover\n"), HasSubstr("Angles,left\n"), HasSubstr("Prism constant,-0.0305\n"),
                      HasSubstr("Horizontal collimation,-0.010000\n")));

    // Read the same way, 0.0075 would be 75 seconds, and seconds end at 59.
    EXPECT_THAT(fails("equipment add Level --pointing-error 0.0075", 2), HasSubstr("not an angle"));
    // Each constant keeps to what a setup keeps of it, in metres whatever the unit it is typed in.
    const struct {
        const char* options;
        const char* says;
    } beyond[] = {
        {"--prism-constant 5", "--prism-constant 5 is out of the range of a prism constant, -1 to 1 metres"},
        {"--units foot --prism-offset 400", "of an offset of a prism or a distance meter, -100 to 100 metres"},
        {"--circle-error -1", "--circle-error -1 is out of the range of a standard error, 0 to 1e12"},
        {"--carrier-wave 5000", "of a constant of a carrier wave's refraction, 0 to 1000"},
    };
    // The range is checked after the conversion: 400 typed in feet is 121.92 m, beyond the 100 m
    // allowed, though the message gives the limits in metres only.
    for (const auto& [options, says] : beyond)
        EXPECT_THAT(fails(std::string("equipment add Far ") + options, 2), HasSubstr(says)) << options;
    // Rover is the only one left and still the default, although it was chosen as robot: the
    // choice followed the new name.
    ok("equipment delete Sample");
    EXPECT_EQ(ok("equipment list --csv"), "name,default,units,prism_constant,description\nRover,yes,meter,-0.0305,\n");
}

TEST_F(CatalogCommands, PrefixesGoToTheCurrentDatabase) {
    // Once County is in use, the prefixes go there without being told; the commands take county
    // and ep for County and EP.
    ok("run -",
       "prefix database create County\nprefix database use county\nprefix add EP --layer ROAD --breakline\n"
       "prefix add E\nprefix edit ep --style Kerb\n");
    // E fits EP12 too, but the longer EP wins. Its layer comes from the add and its style from the
    // edit.
    EXPECT_THAT(ok("prefix match EP12 --csv"), HasSubstr("EP,ROAD,Kerb,"));
    EXPECT_EQ(ok("prefix database list --csv"), "name,current\nCounty,yes\nSample,\n");
    EXPECT_THAT(fails("prefix match EP12 --database Sample"), HasSubstr("no prefix"));
    EXPECT_THAT(fails("prefix edit E --name Ep"), HasSubstr("already"));
    EXPECT_THAT(fails("prefix database create COUNTY"), HasSubstr("already"));
    EXPECT_THAT(fails("prefix database create ../Outside"), HasSubstr("not a valid name"));
    // A refused name must leave no file behind outside the catalogue folder either.
    EXPECT_FALSE(pathExists(catalogFile("../Outside.fdb_xdef")));
}

TEST_F(CatalogCommands, OfTwoRowsOfOneNameInAFileMadeByHandTheIdChoosesOne) {
    ok("prefix add EP --layer ROAD");
    // A copy of the first row, with another id and perhaps the name in other letters.
    const auto addNamesake = [](const Path& file, std::string_view name, std::string_view namesake) {
        // value() throws if the file is not there, so both databases have to exist before this is
        // called.
        std::string text = readFile(file).value();
        const std::size_t begin = text.find("<Record>");
        const std::size_t end = text.find("</Record>") + std::string_view("</Record>").size();
        std::string row = text.substr(begin, end - begin);
        // 12 is the length of the kId element that is replaced. replace() throws when find() finds
        // nothing, so a change in how the file is written cannot pass unnoticed.
        row.replace(row.find("<kId>1</kId>"), 12, "<kId>9</kId>");
        row.replace(row.find(name), name.size(), namesake);
        // The copy goes right after the first record, so the row with the id 1 stays the first of
        // the name.
        text.insert(end, row);
        ASSERT_TRUE(replaceFile(file, text));
    };
    addNamesake(catalogFile("Sample.edb_xdef"), "<kName>Sample</kName>", "<kName>SAMPLE</kName>");
    addNamesake(catalogFile("Sample.fdb_xdef"), "<kLayer>ROAD</kLayer>", "<kLayer>PATH</kLayer>");
    const std::string twoInstruments = "the name Sample is that of 2 instruments, with the ids 1 and 9; ";
    // The first command names no instrument and so means the default one, whose name is just as
    // ambiguous.
    for (const char* command : {"equipment show", "equipment show Sample", "equipment use Sample",
                                "equipment delete Sample", "equipment edit Sample --edm-ppm 2"})
        EXPECT_THAT(fails(command), HasSubstr(twoInstruments + "name one of them with --id ID")) << command;
    EXPECT_THAT(fails("equipment add Copy --from Sample"),
                HasSubstr(twoInstruments + "give one another name with 'velmora equipment edit Sample --id ID"));
    EXPECT_THAT(fails("prefix delete ep"), HasSubstr("the name ep is that of 2 prefixes, with the ids 1 and 9"));
    // New setups take the first of the name.
    EXPECT_THAT(ok("equipment list --csv"), HasSubstr("\nSample,yes,meter,0.0000,\nSAMPLE,,meter,"));

    // With its id the second row can be renamed, and after that each name is clear again: only
    // Spare got the 2, and Sample keeps its 5.
    ok("equipment edit Sample --id 9 --name Spare --edm-ppm 2");
    EXPECT_THAT(ok("equipment show Sample --csv"), HasSubstr("Standard error: EDM ppm,5\n"));
    EXPECT_THAT(ok("equipment show Spare --csv"), HasSubstr("Standard error: EDM ppm,2\n"));
    // The ROAD row had the id 1, so the row left is the copy with PATH.
    ok("prefix delete EP --id 1");
    EXPECT_EQ(ok("prefix list --csv"),
              "name,layer,style,site,breakline,lot_line\nEP,PATH,Standard,Survey Site,no,no\n");
}

// Two rows of one id cannot be told apart by --id, and a change of either is stored by its id: they are named, and
// nothing is changed.
TEST_F(CatalogCommands, TwoRowsOfOneIdAreNamedAndNeitherIsChanged) {
    ok("prefix add EP --layer ROAD");
    // The copy keeps the id of the first row and differs only in the one element given, so the
    // file holds records 1 and 2 with the id 1.
    const auto addRowWithTheSameId = [](const Path& file, std::string_view from, std::string_view to) {
        std::string text = readFile(file).value();
        const std::size_t begin = text.find("<Record>");
        const std::size_t end = text.find("</Record>") + std::string_view("</Record>").size();
        std::string row = text.substr(begin, end - begin);
        row.replace(row.find(from), from.size(), to);
        text.insert(end, row);
        ASSERT_TRUE(replaceFile(file, text));
    };
    // In the first case the names are alike but for their case, and --id does not help. In the
    // second the names differ, and naming one of them is still not enough to change it. The third
    // does the same for prefixes.
    const struct {
        const char* file;
        const char* from;
        const char* to;
        std::vector<const char*> commands;
        const char* said;
        // What the listing says of each, where it lists them.
        const char* listed = nullptr;
    } cases[] = {
        {"Sample.edb_xdef",
         "<kName>Sample</kName>",
         "<kName>SAMPLE</kName>",
         {"equipment show Sample --id 1", "equipment edit Sample --id 1 --edm-ppm 2", "equipment delete Sample --id 1",
          "equipment show Sample"},
         "Sample.edb_xdef: records 1 (Sample) and 2 (SAMPLE) hold the same id 1, which --id cannot tell apart"},
        {"Sample.edb_xdef",
         "<kName>Sample</kName>",
         "<kName>Spare</kName>",
         {"equipment edit Spare --edm-ppm 2", "equipment delete Spare", "equipment edit Sample --edm-ppm 2"},
         "Sample.edb_xdef: records 1 (Sample) and 2 (Spare) hold the same id 1",
         "\nSample,yes,meter,0.0000,\nSpare,,meter,"},
        {"Sample.fdb_xdef",
         "<kLayer>ROAD</kLayer>",
         "<kLayer>PATH</kLayer>",
         {"prefix delete EP --id 1", "prefix delete EP", "prefix edit EP --layer WALK"},
         "Sample.fdb_xdef: records 1 (EP) and 2 (EP) hold the same id 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        const Path file = catalogFile(c.file);
        const std::string before = readFile(file).value();
        addRowWithTheSameId(file, c.from, c.to);
        // Taken after the row is added, since this is what the refused commands must leave; before
        // serves to begin the next case with one row again.
        const std::string doubled = readFile(file).value();
        for (const char* command : c.commands) EXPECT_THAT(fails(command), HasSubstr(c.said)) << command;
        // Listing still works, as it need not choose between the rows.
        if (c.listed) {
            EXPECT_THAT(ok("equipment list --csv"), HasSubstr(c.listed));
        }
        EXPECT_EQ(readFile(file).value(), doubled);
        ASSERT_TRUE(replaceFile(file, before));
    }
}

TEST_F(CatalogCommands, CodeSetsAreCopiedEditedAndChosen) {
    // Sample gets ST before it is copied, so the new set shows what comes from its source, ST, and
    // what the options changed, the delimiter and the automatic begin.
    ok("codeset edit --begin ST");
    ok("codeset create 'Crew 1.5' --from Sample --delimiter ';' --auto-begin no");
    ok("codeset use 'crew 1.5'");
    EXPECT_THAT(ok("codeset show --csv"), AllOf(HasSubstr("Name,Crew 1.5\n"), HasSubstr("Delimiter,;\n"),
                                                HasSubstr("Auto begin,no\nBegin,ST\n")));
    EXPECT_THAT(fails("codeset create sample"), HasSubstr("already; 'velmora codeset edit sample' changes it"));
    EXPECT_THAT(fails("codeset use Nope"), HasSubstr("no such code set; 'velmora codeset list' shows them"));
    EXPECT_THAT(fails("codeset create ../Outside"), HasSubstr("holds no folder"));
}

// A catalogue's file holds a text of one line, which no terminal escape colours.
TEST_F(CatalogCommands, AControlCharacterInATypedTextIsRefusedByItsOption) {
    ok("prefix add EP");
    ok("equipment add Robot");
    // The two adds above made the files, so these are the bytes that the refused commands must
    // leave unchanged.
    const std::string prefixes = readFile(catalogFile("Sample.fdb_xdef")).value_or("");
    const std::string equipment = readFile(catalogFile("Sample.edb_xdef")).value_or("");
    // Escape, tab, line feed and delete (7F) are tried in names and in other texts. The message
    // writes the escape as \x1B in plain characters, so it cannot colour the terminal that shows
    // it.
    const std::pair<std::string, std::string> cases[] = {
        {"prefix add EP2 --layer 'L\x1b[31m'",
         "--layer must be a text without a line break, a tab or another "
         "control character, not \"L\\x1B[31m\""},
        {"prefix edit EP --site 'a\tb'", "--site must be a text without"},
        {"prefix add 'E\nP'", "NAME must be a text without"},
        {"equipment add Eq2 --description 'd\x1b[31m'", "--description must be a text without"},
        {"equipment edit Robot --name 'R\x7f'", "--name must be a text without"},
        {"codeset edit --description 'a\nb'", "--description must be a text without"},
    };
    for (const auto& [command, says] : cases) {
        SCOPED_TRACE(command);
        EXPECT_THAT(fails(command, 2), HasSubstr(says));
    }
    EXPECT_EQ(readFile(catalogFile("Sample.fdb_xdef")), prefixes);
    EXPECT_EQ(readFile(catalogFile("Sample.edb_xdef")), equipment);
}

// An instrument's constant that is no number is named with its file and instrument, and the user is told that the
// next change to the database writes 0 in its place, as it then does.
TEST_F(CatalogCommands, AConstantThatIsNoNumberIsNamedAndToldToBeWrittenAsZero) {
    // The listing is run for its side effect: it makes the database whose file is altered next.
    ok("equipment list");
    const Path file = catalogFile("Sample.edb_xdef");
    const std::string text = readFile(file).value_or("");
    // replaceAll would change nothing if the file were written in another way, so its text is
    // checked first.
    ASSERT_THAT(text, HasSubstr("<kPrismConstant>0</kPrismConstant>"));
    ASSERT_TRUE(replaceFile(
        file, replaceAll(text, "<kPrismConstant>0</kPrismConstant>", "<kPrismConstant>abc</kPrismConstant>")));
    const std::string warning = "warning: " + file.string() +
                                ", record 1 (Sample): kPrismConstant holds abc, which is no number that it can hold; "
                                "0 is used in its place, and the next change to the file writes 0 there.\n";
    const test::ProgramResult shown = velmora("equipment show Sample --csv");
    EXPECT_THAT(shown.out, HasSubstr("Prism constant,0.0000\n"));
    // Showing gives two warnings: one on reading the file, and one on what the value means for
    // setups. Adding, below, gives only the first.
    EXPECT_EQ(shown.err, warning +
                             "warning: the equipment Sample of the database Sample holds abc in kPrismConstant, which "
                             "is no number, so that no setup can take it\n");
    EXPECT_THAT(readFile(file).value_or(""), HasSubstr("<kPrismConstant>abc</kPrismConstant>"));
    const test::ProgramResult added = velmora("equipment add Robot");
    EXPECT_EQ(added.err, warning);
    // Adding Robot writes Sample's constant again as well, now as 0.
    EXPECT_THAT(readFile(file).value_or(""), AllOf(HasSubstr("<kName>Robot</kName>"),
                                                   testing::Not(HasSubstr("<kPrismConstant>abc</kPrismConstant>"))));
}

// A setup keeps a copy of each number of its instrument in a column of its own. One that another program wrote
// beyond that column's domain, or a code that is none of its choices, is named by `equipment show`, and no setup takes
// it, named or by default, until it is changed.
TEST_F(CatalogCommands, AnInstrumentValueThatASetupCouldNotKeepIsNamedAndNoSetupTakesIt) {
    ok("project create . --units meter");
    ok("run -", R"(network create Main
                   control add --network Main 1 1000 2000
                   control add --network Main 2 1100 2000
                   equipment add Robot)");
    const Path file = catalogFile("Sample.edb_xdef");
    const std::string text = readFile(file).value_or("");
    const std::string noSetups = ok("setup list --network Main --csv");

    // The columns are taken from the file itself, so a number column added to the database is
    // tested without a change here. The pattern relies on dataType standing before name.
    const std::regex numberColumn(R"re(<ColumnDesc dataType="dt(?:Double|Int32)" name="(k\w+)"/>)re");
    int checked = 0;
    for (std::sregex_iterator found(text.begin(), text.end(), numberColumn), end; found != end; ++found) {
        const std::string column = (*found)[1];
        // These two are the row's own bookkeeping, and are not looked for among the setup's
        // columns.
        if (column == "kId" || column == "kRevision") continue;
        SCOPED_TRACE(column);
        // The setup's column is named after the instrument's: kEdmPpm without its k, after
        // Equipment, gives EquipmentEdmPpm.
        const ValueDomain* domain = SvDb::findDomain("Setup", "Equipment" + column.substr(1));
        ASSERT_NE(domain, nullptr) << "a setup keeps no copy of it";
        // One above the largest allowed for a real number; otherwise the column holds a code, and
        // 42 is taken as none of its choices.
        const std::string beyond = domain->kind == ValueDomain::Kind::Real ? fmt::format("{}", domain->most + 1) : "42";

        const auto robot = text.find("<kName>Robot</kName>");
        // The search starts from Robot's name, so the same field in Sample's row is passed over.
        // It works as long as kName stands before these fields in the row.
        const auto start = text.find("<" + column + ">", robot);
        const auto stop = text.find("</" + column + ">", start);
        ASSERT_TRUE(robot != std::string::npos && stop != std::string::npos);
        const std::string field = "<" + column + ">";
        // Built from the unchanged text each time, so only one field is bad at a time.
        ASSERT_TRUE(replaceFile(file, text.substr(0, start) + field + beyond + text.substr(stop)));

        const std::string named =
            fmt::format("the equipment Robot of the database Sample holds {} in {}", beyond, column);
        EXPECT_THAT(velmora("equipment show Robot").err, HasSubstr(named));
        EXPECT_THAT(fails("setup add --network Main 1 --backsight 2 --equipment Robot"),
                    AllOf(HasSubstr(named), HasSubstr("no setup can take it"), HasSubstr("equipment edit Robot")));
        // The same refusal is due when the setup names no instrument and gets the default one.
        // Sample, whose values are good, becomes the default again for the next round.
        ok("equipment use Robot");
        EXPECT_THAT(fails("setup add --network Main 1 --backsight 2"), HasSubstr(named));
        ok("equipment use Sample");
        EXPECT_EQ(ok("setup list --network Main --csv"), noSetups);
        ++checked;
    }
    // Without this the test would pass if the pattern found no column and the loop never ran.
    EXPECT_GT(checked, 20);

    ASSERT_TRUE(replaceFile(file, text));
    EXPECT_THAT(ok("setup add --network Main 1 --backsight 2 --equipment Robot"), HasSubstr("Added setup"));
}

// A decimal comma, a unit or a hexadecimal form is no number to read a part of: no setup takes a value that the file
// does not wholly give, until the next change to the database writes 0 in its place, as the warning says.
TEST_F(CatalogCommands, AnInstrumentNumberThatIsNotWhollyANumberIsNamedAndNoSetupTakesIt) {
    makeNetwork();
    const std::string noSetups = ok("setup list --network Main --csv");
    const Path file = catalogFile("Sample.edb_xdef");
    const std::string text = readFile(file).value_or("");
    ASSERT_THAT(text, HasSubstr("<kEdmPpm>5</kEdmPpm>"));
    for (const std::string typed : {"1,5", "5abc", "0x10", ""}) {
        SCOPED_TRACE(typed);
        const std::string shown = typed.empty() ? "\"\"" : typed;
        ASSERT_TRUE(replaceFile(file, replaceAll(text, "<kEdmPpm>5</kEdmPpm>", "<kEdmPpm>" + typed + "</kEdmPpm>")));
        const test::ProgramResult result = velmora("equipment show Sample --csv");
        // Not the 1 of 1,5 or the 5 of 5abc: no leading part is taken.
        EXPECT_THAT(result.out, HasSubstr("Standard error: EDM ppm,0\n"));
        EXPECT_THAT(result.err, HasSubstr(file.string() + ", record 1 (Sample): kEdmPpm holds " + shown + ", "));
        const std::string refused = "the equipment Sample of the database Sample holds " + shown +
                                    " in kEdmPpm, which is no number, so that no setup can take it";
        EXPECT_THAT(result.err, HasSubstr(refused));
        for (const char* add : {"setup add --network Main 1 --backsight 2",
                                "setup add --network Main 1 --backsight 2 --equipment Sample"})
            EXPECT_THAT(fails(add), HasSubstr(refused)) << add;
        EXPECT_EQ(ok("setup list --network Main --csv"), noSetups);
    }
    // The edit touches only the description, yet it writes the unread number too, as 0. From then
    // on the file gives a number, so a setup takes the instrument.
    ok("equipment edit Sample --description rechecked");
    EXPECT_THAT(readFile(file).value_or(""), HasSubstr("<kEdmPpm>0</kEdmPpm>"));
    EXPECT_THAT(ok("setup add --network Main 1 --backsight 2"), HasSubstr("Added setup"));
}

// A row is known by its id, and a file whose row has none, or lacks a field, is read by no command: each names the
// file, the record and the field, and a new setup takes nothing from it.
TEST_F(CatalogCommands, ADatabaseWithARecordThatCannotBeReadIsNamedByEveryCommandThatNeedsIt) {
    makeNetwork();
    const Path file = catalogFile("Sample.edb_xdef");
    const std::string text = readFile(file).value_or("");
    const struct {
        const char* from;
        const char* to;
        const char* said;
    } cases[] = {
        {"<kId>1</kId>", "<kId>2147483648</kId>", "record 1 (Sample): kId holds 2147483648, which is no record id"},
        {"<kId>1</kId>", "<kId>0</kId>", "record 1 (Sample): kId holds 0, which is no record id"},
        {"<kId>1</kId>", "<kId>-3</kId>", "record 1 (Sample): kId holds -3, which is no record id"},
        {"<kEdm>1</kEdm>", "", "record 1 (Sample) has no field kEdm"},
        {"<tableRoot ", "<!DOCTYPE tableRoot><tableRoot ", "line 1: a document type declaration is not allowed"},
    };
    // 2147483648 is one more than a 32-bit signed number holds, and an id must be above 0. A field
    // that is left out is a fault of the record, not a 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        ASSERT_THAT(text, HasSubstr(c.from));
        ASSERT_TRUE(replaceFile(file, replaceAll(text, c.from, c.to)));
        const std::string named = "Sample.edb_xdef in " + folderOf(file).string() +
                                  ": the file is damaged or is no equipment database: " + c.said;
        for (const char* command :
             {"equipment show Sample", "equipment list", "setup add --network Main 1 --backsight 2",
              "setup add --network Main 1 --backsight 2 --equipment Sample"}) {
            const test::ProgramResult result = velmora(command);
            EXPECT_EQ(result.exitCode, 1) << command;
            // The file is refused as a whole, so there must be no word of a 0 used in place of the
            // value.
            EXPECT_THAT(result.err, AllOf(HasSubstr(named), testing::Not(HasSubstr("0 is used")))) << command;
        }
        EXPECT_EQ(readFile(file), replaceAll(text, c.from, c.to));
    }
}

// A number of a catalogue's file that a change writes back is the one that was read, to the byte, up to the ends of
// what the file can hold; one beyond them is named, and the file is left as it was.
TEST_F(CatalogCommands, ANumberOfAFileIsWrittenBackAsItWasReadOrNamedAsBeyondItsRange) {
    ok("prefix add EP");
    const struct {
        const char* file;
        // A change that does not touch the planted number but makes the program write the file
        // again.
        const char* change;
    } files[] = {
        {"Sample.fdb_xdef", "prefix add NEW"},
        {"Sample.edb_xdef", "equipment add Robot"},
        {"Sample.f2f_xdef", "codeset edit --begin ST"},
    };
    const std::string beyondRevision = ", which is no number from -2147483648 to 2147483647 that it can keep";
    const struct {
        const char* field;
        const char* value;
        /// Empty for a value that is kept.
        std::string said;
        // False for a field that is tried in the prefix file only, where the messages expect the
        // row EP.
        bool everyFile = true;
    } values[] = {
        {"revision", "2147483647", ""},
        {"revision", "-2147483648", ""},
        {"revision", "-1", ""},
        {"revision", "2147483648", "the revision of its RecordDesc is 2147483648" + beyondRevision},
        {"revision", "4294967295", "the revision of its RecordDesc is 4294967295" + beyondRevision},
        {"revision", "-2147483649", "the revision of its RecordDesc is -2147483649" + beyondRevision},
        {"kRevision", "2147483647", "", false},
        {"kRevision", "-2147483648", "", false},
        {"kRevision", "2147483648", "record 1 (EP): kRevision holds 2147483648, which is no number", false},
        {"kId", "2147483647", "", false},
        {"kId", "2147483648", "record 1 (EP): kId holds 2147483648, which is no record id", false},
    };
    // A revision is an attribute of RecordDesc; the other fields are elements of a record, and of
    // these only the first in the file is changed, which is in the row EP.
    const auto withValue = [](const std::string& text, std::string_view field, std::string_view value) {
        if (field == "revision")
            return std::regex_replace(text, std::regex("<RecordDesc revision=\"[^\"]*\""),
                                      fmt::format("<RecordDesc revision=\"{}\"", value));
        return std::regex_replace(text, std::regex(fmt::format("<{0}>[^<]*</{0}>", field)),
                                  fmt::format("<{0}>{1}</{0}>", field, value), std::regex_constants::format_first_only);
    };
    for (const auto& file : files) {
        const Path path = catalogFile(file.file);
        const std::string original = readFile(path).value();
        for (const auto& value : values) {
            // string_view makes this compare the characters, not the two pointers.
            if (!value.everyFile && file.file != std::string_view("Sample.fdb_xdef")) continue;
            SCOPED_TRACE(fmt::format("{} {} {}", file.file, value.field, value.value));
            const std::string planted = withValue(original, value.field, value.value);
            // If the pattern matched nothing, the checks below would be made on a file without the
            // planted number.
            ASSERT_NE(planted, original);
            ASSERT_TRUE(replaceFile(path, planted));
            const std::string written = value.field == std::string_view("revision")
                                            ? fmt::format("<RecordDesc revision=\"{}\"", value.value)
                                            : fmt::format("<{0}>{1}</{0}>", value.field, value.value);
            if (value.said.empty()) {
                ok(file.change);
                // Read back after the write: -1 stays -1, and a revision at the upper end is not
                // counted up.
                EXPECT_THAT(readFile(path).value(), HasSubstr(written));
            } else {
                EXPECT_THAT(fails(file.change), AllOf(HasSubstr(file.file), HasSubstr(value.said)));
                EXPECT_EQ(readFile(path), planted);
            }
            ASSERT_TRUE(replaceFile(path, original));
        }
    }
}

TEST_F(CatalogCommands, TroubleWithAFileIsNamedAndTheFileKept) {
    ok("prefix add EP");
    const Path prefixes = catalogFile("Sample.fdb_xdef");
    {
        // The lock lasts until the end of the block, so the commands after it find the file free.
        const auto lock = FileLock::tryLock(prefixes);
        EXPECT_THAT(fails("prefix list"), HasSubstr("in use"));
    }
    // A sound file of the wrong kind: a prefix database under the name of the code set Sample.
    ASSERT_TRUE(copyFile(prefixes, catalogFile("Sample.f2f_xdef")));
    EXPECT_THAT(fails("codeset edit --end X"), HasSubstr("not a code set"));

    setReadOnly(prefixes, true);
    EXPECT_THAT(fails("prefix delete EP"), HasSubstr("read-only"));

    // An unfinished tag makes a damaged file; the add must not put a new database in its place.
    ASSERT_TRUE(replaceFile(catalogFile("Sample.edb_xdef"), "<tableRoot"));
    EXPECT_THAT(fails("equipment add Robot"), HasSubstr("Sample.edb_xdef"));
    EXPECT_EQ(readFile(catalogFile("Sample.edb_xdef")), "<tableRoot");
}

}  // namespace
}  // namespace qorv
