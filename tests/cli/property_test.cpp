/*
 * Drives the command-line program through its property commands and checks what it prints, how it
 * exits and what it leaves on disk. The tests share no state in memory with the program: a value
 * or definition is written by one run and read by another, so it has to survive in the project's
 * files. Scripts passed to "run -" group several commands in one process, while -C picks a second
 * or third project for moving definitions about. Two ways of moving definitions are covered,
 * tab-separated text and XML packages, and they treat a bad entry differently. Many tests pair a
 * refusal with a check that the stored data is as it was.
 */
#include <cmath>
#include <regex>

#include <fmt/format.h>

#include "base/numbers.h"
#include "base/text.h"
#include "support/program.h"

namespace qorv::test {
namespace {

using testing::HasSubstr;

// GoogleTest builds a new fixture object for each test, so the project made in the constructor
// never carries definitions or values from one test to the next.
class PropertyCommands : public ProgramTest {
protected:
    // The unit matters to the expected numbers: a length typed as 100 is 100 feet until a test
    // changes DistanceUnit.
    PropertyCommands() { ok("project create . --units foot"); }

    // Property data of the project in the test folder itself lives here. Tests compare its
    // contents or its stamp to prove that a command wrote nothing; projects made in subfolders
    // have their own file of the same name.
    Path sideFile() const { return folder / "Survey.sdxx"; }
};

// Each property is named after its type, which is why {0} appears twice in the define line. One
// process defines and sets them all, and a second one reads them.
TEST_F(PropertyCommands, ValuesOfEveryKindOfTypeComeBackInANewProcess) {
    const struct {
        std::string type, typed, shown;
    } cases[] = {
        {"text", "'Rue de l’Église'", "Rue de l’Église"},
        {"integer", "-12", "-12"},
        {"boolean", "yes", "true"},
        {"number", "0.1", "0.1"},
        {"percent", "7", "7"},
        {"length", "100", "100.000"},
        {"volume", "27", "27.000"},
        {"angle", "12.3456", "12.3456"},
        {"azimuth", "S45W", "225.0000"},
    };
    std::string define, get, expected;
    for (const auto& c : cases) {
        define +=
            fmt::format("property define project {0} --type {0}\nproperty set project {0} {1}\n", c.type, c.typed);
        // Read in the opposite order, so that nothing can lean on the ids of the first process.
        get.insert(0, "property get project " + c.type + '\n');
        // Put in front just as the get line is, so both lists run backwards together and the first
        // expected line belongs to azimuth: S45W is 180 + 45 = 225.
        expected.insert(0, c.shown + '\n');
    }
    ok("run -", define);
    EXPECT_EQ(ok("run -", get), expected);

    ok("settings set DistanceUnit 2");
    // Changing the unit converts what is shown without setting the values again: 100 ft is 30.480
    // m, and 27 ft³ × 0.0283168 gives 0.765 m³.
    EXPECT_EQ(ok("run -", "property get project length\nproperty get project volume"), "30.480\n0.765\n");
    EXPECT_THAT(fails("property set project integer 1.5", 2), HasSubstr("VALUE"));
    // Property names are matched by case: "integer" exists here, "Integer" does not.
    EXPECT_THAT(fails("property get project Integer"), HasSubstr("no project property 'Integer'"));
    // The text property still holds a value, which blocks its deletion. Once no record has a
    // value, deletion works, as the figure test further down shows.
    EXPECT_THAT(fails("property delete project text"), HasSubstr("cannot delete"));
}

// A latitude lies between the poles and a longitude within half a circle either way, at both ends inclusive.
TEST_F(PropertyCommands, ALatitudeOrALongitudeIsHeldToTheEarth) {
    ok("run -", "property define project Lat --type latitude\nproperty define project Lon --type longitude");
    // The order of the values counts: the last of each loop, 45.3000 here and -180 below, is what
    // the final check reads back after the refused values, so it also proves that a refusal leaves
    // the old value.
    for (const std::string_view value : {"90", "-90", "45.3000"}) ok(fmt::format("property set project Lat {}", value));
    for (const std::string_view value : {"180", "-180"}) ok(fmt::format("property set project Lon {}", value));
    EXPECT_THAT(fails("property set project Lat 91", 2),
                HasSubstr("VALUE 91 is out of range: a latitude lies from -90.0000 to 90.0000"));
    EXPECT_THAT(fails("property set project Lat -90.0001", 2), HasSubstr("a latitude"));
    EXPECT_THAT(fails("property set project Lon -181", 2), HasSubstr("a longitude lies from -180.0000 to 180.0000"));
    EXPECT_EQ(ok("run -", "property get project Lat\nproperty get project Lon"), "45.30000000\n-180.00000000\n");
}

// An export read back gives the same definitions: what a definitions file cannot carry is refused where it is made,
// here and from a package alike.
TEST_F(PropertyCommands, AnExportReadBackGivesTheSameDefinitions) {
    // Both descriptions are awkward for the text format: a tab separates its fields, and a lone
    // dot fills columns in the lines written by hand in other tests. The two must come back as
    // typed.
    ok("run -",
       "property define point Kerb --type text --description 'left\tright'\n"
       "property define point Dot --type text --description .");
    EXPECT_THAT(fails("property define point 'a\tb' --type text"), HasSubstr("not a valid name"));
    ok("property export defs.txt");
    ok("property export defs.xml");
    const std::string package = *readFile(folder / "defs.xml");
    // The name refused above is smuggled into the package as a character reference, because an XML
    // reader turns a literal tab in an attribute into a space.
    folder.write("tab.xml", std::regex_replace(package, std::regex("Xml_Name=\"Dot\""), "Xml_Name=\"D&#9;t\""));

    ok("project create other");
    // File arguments are found from the folder the program starts in, not from the project given
    // with -C, so defs.txt needs no "../".
    ok("-C other property import defs.txt");
    EXPECT_EQ(ok("-C other property list --csv"), ok("property list --csv"));
    ok("-C other property export again.txt");
    EXPECT_EQ(readFile(folder / "again.txt"), readFile(folder / "defs.txt"));

    ok("project create third");
    // One refused definition does not fail the import of a package: the exit code stays 0 and the
    // summary counts it, leaving Kerb alone in the list.
    const ProgramResult tab = velmora("-C third property import tab.xml");
    EXPECT_EQ(tab.exitCode, 0) << tab.err;
    EXPECT_THAT(tab.out, HasSubstr("(1 added, 1 refused)"));
    EXPECT_EQ(ok("-C third property list --csv"),
              "kind,name,type,required,displayed,used,description,choices\n"
              "point,Kerb,text,no,yes,no,left\tright,\n");
}

// An area and a volume have domains of their own, in their own units: what one project shows, another takes back.
TEST_F(PropertyCommands, AnAreaOrAVolumeShownInAnotherUnitIsTakenBack) {
    const struct {
        std::string type, typed;
    } cases[] = {{"area", "500000000000"}, {"area", "-3e24"}, {"volume", "1e15"}, {"volume", "-5e36"}};
    // The values are typed in metric units and shown in feet later. All fit: -3e24 m² is about
    // -3.23e25 ft², inside the area limit of 4.30556e25, and -5e36 m³ is about -1.77e38 ft³,
    // inside the volume limit of 2.82517e38.
    ok("settings set DistanceUnit 2");
    std::string define;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        define += fmt::format("property define project P{0} --type {1}\nproperty set project P{0} {2}\n", i,
                              cases[i].type, cases[i].typed);
    ok("run -", define);
    ok("settings set DistanceUnit 1");
    // 500000000000 m² divided by 0.3048² gives this figure.
    EXPECT_EQ(ok("property get project P0"), "5381955208354.861\n");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].type + " " + cases[i].typed);
        const std::string name = fmt::format("P{}", i);
        const std::string shown(trim(ok("property get project " + name)));
        ok("property set project " + name + " " + shown);
        // The tolerance is relative, since the values range from about 5e12 to 1e38 and no fixed
        // margin would suit them all. A reply that does not parse counts as 0 and fails the
        // comparison.
        EXPECT_NEAR(parseDouble(trim(ok("property get project " + name))).value_or(0), parseDouble(shown).value(),
                    std::abs(parseDouble(shown).value()) * 1e-12);
    }
    EXPECT_EQ(ok("property get project P0"), "5381955208354.861\n");
    // Beyond its own domain, each is refused with the ends in the project's unit, which are taken when typed.
    EXPECT_THAT(fails("property set project P0 1e30", 2),
                HasSubstr("VALUE 1e30 is out of range: an area lies from -4.30556e+25 to 4.30556e+25 ft\u00B2"));
    EXPECT_THAT(fails("property set project P2 1e40", 2),
                HasSubstr("VALUE 1e40 is out of range: a volume lies from -2.82517e+38 to 2.82517e+38 ft\u00B3"));
    // The printed ends have six digits. Had they been rounded outwards, typing them back would be
    // refused.
    ok("run -", "property set project P0 -4.30556e+25\nproperty set project P2 2.82517e+38");
}

TEST_F(PropertyCommands, AValueGoesWithItsRecordUnlessTheDeletionIsUndone) {
    const std::string add = "figure add LOT1 ne=0,0 ne=0,10";
    ok("run -", add + "\nproperty define figure Owner --type text\nproperty set figure LOT1 Owner Town");
    // LOT1 comes before the missing name, so its deletion may already have been made when the
    // command fails. The value read next shows that the figure and its property are both back.
    EXPECT_THAT(fails("figure delete LOT1 MISSING"), HasSubstr("no figure MISSING"));
    EXPECT_EQ(ok("property get figure LOT1 Owner"), "Town\n");

    // The new figure gets the record id of the deleted one.
    ok("figure delete LOT1");
    ok(add);
    // An empty line means no value: had the old value stayed under the reused id, "Town" would
    // appear on a figure that never had it.
    EXPECT_EQ(ok("property get figure LOT1 Owner"), "\n");
    ok("property delete figure Owner");
}

TEST_F(PropertyCommands, DefinitionsMoveToAnotherProjectAndBadLinesAreNamed) {
    ok("property define figure Owner --type text --choice Town --choice State --required --description 'Who, if "
       "known'");
    ok("property export defs.txt");
    // The bad line goes in front of the exported ones, so the import has to carry on past it to
    // reach Owner.
    folder.write("defs.txt", "6\t99\tBad\t.\t.\t0\t1\n" + *readFile(folder / "defs.txt"));
    ok("project create other");

    const ProgramResult result = velmora("-C other property import defs.txt");
    EXPECT_THAT(result.out, HasSubstr("1 new property definition from defs.txt; 1 line rejected"));
    EXPECT_THAT(result.err, HasSubstr("defs.txt: Line 1"));
    // The description is quoted because it contains a comma, and the choices share one column,
    // joined by "; ".
    EXPECT_EQ(ok("-C other property list --csv"),
              "kind,name,type,required,displayed,used,description,choices\n"
              "figure,Owner,text,yes,yes,no,\"Who, if known\",Town; State\n");
}

// Unlike the rejected line in the test above, which is skipped, a refusal by the schema undoes the
// whole import, including the good line before it.
TEST_F(PropertyCommands, AFailingLineIsUndoneAndTheLinesBeforeItAreKept) {
    // The second line is refused by the schema, after the first has been applied.
    folder.write("half.txt", "8\t18\tHalf\t.\t.\t0\t1\n8\t18\t \t.\t.\t0\t1\n");
    const auto before = readFile(sideFile());
    EXPECT_THAT(fails("property import half.txt"), HasSubstr("needs a name"));
    EXPECT_EQ(readFile(sideFile()), before);

    // In a script each line stands for itself: Kept, defined by an earlier line, remains, while
    // the failed import leaves no Half behind.
    EXPECT_EQ(velmora("run -", "property define point Kept --type text\nproperty import half.txt").exitCode, 1);
    EXPECT_THAT(ok("property list"), testing::AllOf(HasSubstr("Kept"), testing::Not(HasSubstr("Half"))));
}

TEST_F(PropertyCommands, APackageOfManyDefinitionsIsCountedInEveryPart) {
    std::string package = R"(<?xml version="1.0" encoding="utf-8"?><Survey_Data_Package obj_major="1" obj_minor="0">)"
                          R"(<Extended_Property_Definitions obj_major="1" obj_minor="0">)";
    for (int number = 1; number <= 1200; ++number) {
        package +=
            fmt::format(R"(<Extended_Property_Definition Feature="{}" Source="4" Value_Type="{}" Xml_Name="P{}"/>)",
                        number % 2 ? 4 : 3, number % 3 ? 8 : 13, number);
    }
    folder.write("many.xml", package + "</Extended_Property_Definitions></Survey_Data_Package>");
    EXPECT_THAT(ok("property import many.xml"),
                HasSubstr("Imported 1,200 property definitions (1,200 added) from many.xml"));
    EXPECT_THAT(ok("property import many.xml"),
                HasSubstr("Imported 1,200 property definitions (1,200 unchanged) from many.xml"));
    // The order is that of the package, not of the alphabet, which would put P20 right after P2.
    EXPECT_THAT(ok("property list figure --csv"), HasSubstr("figure,P2,length,no,no,no,,\nfigure,P4,length,no,no,no,,\n"
                                                            "figure,P6,integer,no,no,no,,\nfigure,P8,length"));
}

TEST_F(PropertyCommands, APackageKeepsWhatTheProjectTakesUnlessTheFileIsDamaged) {
    ok("run -",
       "property define point Owner --type text\nproperty define point Depth --type length\n"
       "property define figure Kind --type text --description 'Kind of line'");
    ok("property export defs.xml");
    const std::string package = *readFile(folder / "defs.xml");
    // Kind is the one figure definition, so just that entry loses its kind of record and the two
    // point definitions stay good.
    const std::string badKind = std::regex_replace(package, std::regex("Feature=\"3\""), "Feature=\"9\"");
    folder.write("bad.xml", badKind);
    ok("project create other");
    // Sets up one case of each outcome: Depth clashes in type, Kind lacks the description and gets
    // updated, and Owner is absent and gets added.
    ok("-C other run -", "property define point Depth --type integer\nproperty define figure Kind --type text");

    // A definition that would change a type is left out, and the others are added or updated.
    const ProgramResult result = velmora("-C other property import defs.xml");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("Imported 3 property definitions (1 added, 1 updated, 1 refused) from defs.xml"));
    EXPECT_THAT(result.err, HasSubstr("warning: Point property Depth"));
    EXPECT_EQ(ok("-C other property list --csv"),
              "kind,name,type,required,displayed,used,description,choices\n"
              "point,Depth,integer,no,yes,no,,\npoint,Owner,text,no,yes,no,,\n"
              "figure,Kind,text,no,yes,no,Kind of line,\n");
    EXPECT_THAT(ok("-C other property import defs.xml"),
                HasSubstr("Imported 3 property definitions (2 unchanged, 1 refused) from defs.xml"));

    // A definition of no kind of record is refused alone; a file that cannot be read whole changes nothing.
    ok("project create third");
    const auto before = readFile(folder / "third/Survey.sdxx");
    folder.write("cut.xml", package.substr(0, package.size() / 2));
    EXPECT_THAT(fails("-C third property import cut.xml"), HasSubstr("nothing was changed"));
    EXPECT_EQ(readFile(folder / "third/Survey.sdxx"), before);
    const ProgramResult bad = velmora("-C third property import bad.xml");
    EXPECT_EQ(bad.exitCode, 0) << bad.err;
    EXPECT_THAT(bad.out, HasSubstr("Imported 3 property definitions (2 added, 1 refused) from bad.xml"));
    EXPECT_THAT(bad.err, HasSubstr("[Feature='9']"));
}

TEST_F(PropertyCommands, TheFileIsLeftAloneWhenUnchangedOrDamaged) {
    ok("run -", "property define project Job --type text\nproperty set project Job 42");
    const auto stamp = fileStamp(sideFile());
    // Setting the value it already has must not rewrite the file, and neither must a change of
    // settings.
    ok("run -", "property set project Job 42\nsettings set LinearPrecision 2");
    EXPECT_EQ(fileStamp(sideFile()), stamp);

    const std::string damaged = readFile(sideFile())->substr(0, 200);
    folder.write("Survey.sdxx", damaged);
    EXPECT_THAT(fails("property define point Owner --type text"), HasSubstr("Survey.sdxx"));
    // A file that cannot be read must stay as found, not be replaced by a new one holding just the
    // new definition.
    EXPECT_EQ(readFile(sideFile()), damaged);
}

}  // namespace
}  // namespace qorv::test
