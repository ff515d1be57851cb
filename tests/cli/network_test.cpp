#include <fmt/core.h>

#include "storage/connection.h"
#include "support/program.h"

namespace qorv::test {
namespace {

using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;

/// A setup on point 1 at (1000, 2000, 100) that sights point 2, due north of it.
class NetworkCommands : public ProgramTest {
protected:
    NetworkCommands() {
        ok("project create . --units meter");
        ok("run -", R"(network create Main
                       control add --network Main 1 1000 2000 100
                       control add --network Main 2 1100 2000
                       setup add --network Main 1 --backsight 2 --height 1.5)");
    }

    /// Gives its id.
    std::string addShot(const std::string& arguments) const {
        const std::string said = ok("shot add --network Main " + arguments).substr(sizeof "Added shot");
        return said.substr(0, said.find(' '));
    }

    std::string point(const std::string& number) const { return ok("point list --csv " + number); }
};

TEST_F(NetworkCommands, EveryWayToTypeAShotReachesTheSamePlace) {
    // 30 m east, and 40 m above the instrument.
    const std::string readings[] = {
        "--angle 90 --horizontal 30 --vertical 40",    "--deflection -90 --slope 50 --vertical 40",
        "--azimuth 90 --slope 50 --zenith 36.5211632", "--bearing N90E --horizontal 30 --zenith 36.5211632",
        "--face1 90 --horizontal 30 --vertical 40",    "--angle 90 --stadia 83.333333 --zenith 36.5211632",
    };
    int number = 10;
    for (const std::string& reading : readings) {
        addShot(fmt::format("{} {} --target 2 --description GND", ++number, reading));
        EXPECT_THAT(point(std::to_string(number)), HasSubstr("1000.0000,2030.0000,139.500,GND")) << reading;
    }
    addShot("oak --angle 180 --horizontal 10");
    EXPECT_THAT(point("OAK"), HasSubstr("OAK,990.0000,2000.0000,,"));
}

TEST_F(NetworkCommands, AShotThatReplacesTheDescriptionOfAStoredPointSaysSo) {
    ok("control add --network Main 3 1000 2050 --description CTRL1");
    const std::pair<std::string, std::string> cases[] = {
        {"3 --angle 90 --horizontal 50 --description STN", "; the description of point 3, CTRL1, is now STN"},
        {"3 --angle 90 --horizontal 50 --description STN", ""},
        {"3 --angle 90 --horizontal 50 --description ''", "; the description of point 3, STN, is now empty"},
        {"3 --angle 90 --description CL", "no position; the description of point 3 is now CL"},
        {"3 --angle 90 --horizontal 50", ""},
        {"4 --angle 90 --horizontal 10 --description NEW", ""},
    };
    for (const auto& [shot, said] : cases) {
        const std::string line = ok("shot add --network Main " + shot);
        if (said.empty())
            EXPECT_THAT(line, Not(HasSubstr("description"))) << shot;
        else
            EXPECT_THAT(line, HasSubstr(said + "\n")) << shot;
    }
    EXPECT_THAT(ok("shot edit --network Main " + addShot("3 --angle 90") + " --description X"),
                HasSubstr("; the description of point 3, CL, is now X\n"));
    EXPECT_THAT(point("3"), HasSubstr("3,1000.0000,2050.0000,,X,"));
}

TEST_F(NetworkCommands, AMeasureBeyondWhatAnImportTakesIsRefusedAndChangesNothing) {
    const std::string shot = addShot("10 --angle 90 --slope 30");
    ok("point add 3 1 1 1");
    const std::string before = point("3") + point("10");
    const std::string shots = ok("shot list --network Main --csv");
    const std::string typed[] = {
        "point edit 3 --northing 1e300",
        "point edit 3 --elevation -2e12",
        "point add 4 1e13 1",
        "control add --network Main 5 1 1e300",
        "shot edit --network Main " + shot + " --slope 1e300",
        "shot add --network Main 11 --angle 10 --horizontal 1e13",
        "setup add --network Main 1 --backsight 2 --height 1e300",
        "project translate --base 0,0 --by 1e13,0",
    };
    for (const std::string& command : typed) {
        SCOPED_TRACE(command);
        EXPECT_THAT(fails(command, 2), HasSubstr("is out of range: a coordinate or a length lies within 1e12"));
    }

    // Within it, a value that its column holds to less is refused in the project's unit.
    const struct {
        std::string command, says;
    } held[] = {
        {"setup add --network Main 1 --backsight 2 --height 1e9", "a height of an instrument or a target lies from"},
        {"setup add --network Main 1 --backsight 2 --height 1000.001",
         "--height 1000.001 is out of range: a height of an instrument or a target lies from -1000.000 to 1000.000 "
         "m"},
        {"shot add --network Main 11 --angle 10 --slope 5 --target -1000000", "a height of an instrument or a target"},
        {"shot add --network Main 11 --angle 10 --slope -50", "--slope -50 is out of range: a distance lies from"},
        {"shot add --network Main 11 --angle 10 --slope 5 --prism-constant 2", "a prism constant lies from -1.000"},
        {"shot edit --network Main " + shot + " --prism-offset -101", "an offset of a prism or a distance meter"},
    };
    for (const auto& [command, says] : held) {
        SCOPED_TRACE(command);
        EXPECT_THAT(fails(command, 2), HasSubstr(says));
    }

    // Within the range on their own, a station and a shot may put a point beyond it.
    ok("control add --network Main 5 1000 900000000000");
    const std::string setup = ok("setup add --network Main 5 --backsight 1").substr(sizeof "Added setup");
    EXPECT_THAT(fails("shot add --network Main 12 --angle 180 --slope 900000000000 --zenith 90"),
                MatchesRegex("velmora: cannot add the shot: the survey database could not be read or written \\(the "
                             "Easting computed for the Point row with Id [0-9]+ and Number 12 from the Observation "
                             "row with Id [0-9]+ is 1800000000000, which is out of the range -1e12 to 1e12; nothing "
                             "was written\\)\n"));
    // An edit is refused as the add is, though it leaves the point where it is until the update: 100000000009 m to
    // the west is within the range, to the east beyond it.
    const std::string near = ok("shot add --network Main 12 --angle 0 --slope 100000000009 --zenith 90");
    const std::string far = near.substr(near.find("shot ") + 5, near.find(" to ") - near.find("shot ") - 5);
    const std::string placed = point("12");
    const std::string listed = ok("shot list --network Main --csv");
    const struct {
        std::string command, easting;
    } edits[] = {
        {"shot edit --network Main " + far + " --angle 180", "1000000000009"},
        {"shot edit --network Main " + far + " --angle 180 --slope 900000000000", "1800000000000"},
        {"setup edit --network Main " + setup.substr(0, setup.find(' ')) + " --orientation 180", "1000000000009"},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.command);
        EXPECT_THAT(fails(edit.command),
                    MatchesRegex(".*\\(the Easting computed for the Point row with Id [0-9]+ and Number 12 from the "
                                 "Observation row with Id " +
                                 far + " is " + edit.easting +
                                 ", which is out of the range -1e12 to 1e12; nothing was written\\)\n"));
        EXPECT_EQ(point("12"), placed);
        EXPECT_EQ(ok("shot list --network Main --csv"), listed);
    }
    // A shot that the update reduces is named by the setup whose shots the point is the mean of.
    SqlConnection(folder / "Survey.sqlite", SqlConnection::Access::ReadWrite)
        .executeScript("UPDATE Observation SET Data0=3.141592653589793 WHERE Id=" + far);
    EXPECT_THAT(fails("network update Main"),
                MatchesRegex("velmora: cannot update the network Main: the survey database could not be read or "
                             "written \\(the Easting computed for the Point row with Id [0-9]+ and Number 12 from "
                             "the Setup row with Id [0-9]+ is 1000000000009, which is out of the range -1e12 to 1e12; "
                             "nothing was written\\)\n"));
    EXPECT_EQ(point("12"), placed);
    ok("shot delete --network Main " + far);
    EXPECT_THAT(fails("project translate --base 0,0 --by 0,200000000000"),
                HasSubstr("the Easting of the Setup row with Id"));
    EXPECT_EQ(point("3") + point("10"), before);
    EXPECT_THAT(ok("shot list --network Main --csv"), HasSubstr(shots.substr(shots.find('\n'))));
}

TEST_F(NetworkCommands, AnEditMovesThePointsThatDependOnItAtTheUpdate) {
    const std::string shot = addShot("10 --angle 90 --horizontal 50");
    ok("setup add --network Main 10 --backsight 1");
    addShot("11 --angle 90 --horizontal 20");
    ok("drawing insert");

    EXPECT_THAT(ok("shot edit --network Main " + shot + " --horizontal 60"), HasSubstr("network update Main"));
    EXPECT_THAT(point("11"), HasSubstr("1020.0000,2050.0000"));
    ok("network update Main");
    EXPECT_THAT(point("11"), HasSubstr("1020.0000,2060.0000"));

    ok("network edit Main --auto-update on");
    ok("control add --network Main 2 900 2000");
    EXPECT_THAT(point("11"), HasSubstr("980.0000,1940.0000"));

    EXPECT_THAT(ok("drawing list"), HasSubstr("Survey Network"));
    ok("network delete Main");
    EXPECT_THAT(ok("drawing list"), Not(HasSubstr("Survey Network")));
    EXPECT_THAT(fails("point list 11"), HasSubstr("no point 11"));
}

TEST_F(NetworkCommands, AChangedPrismIsStoredForThatShotAlone) {
    ok("settings set EDMPrismEccentricityCorrection true");
    ok("shot edit --network Main " + addShot("10 --angle 90 --horizontal 50") + " --prism-constant 0.03");
    addShot("11 --angle 90 --horizontal 50");
    ok("network update Main");
    EXPECT_THAT(point("10"), HasSubstr("1000.0000,2050.0300"));
    EXPECT_THAT(point("11"), HasSubstr("1000.0000,2050.0000"));
}

TEST_F(NetworkCommands, ANewBacksightDoesNotInheritTheAzimuthOfTheOld) {
    const std::string said = ok("setup add --network Main 1 --backsight 8 --azimuth 45").substr(sizeof "Added setup");
    const std::string edit = "setup edit --network Main " + said.substr(0, said.find(' '));
    EXPECT_THAT(fails(edit + " --backsight 9"), HasSubstr("give --azimuth"));
    ok(edit + " --backsight 2");
    EXPECT_THAT(ok("shot add --network Main 10 --angle 90 --horizontal 50"), HasSubstr("N 1000.0000 E 2050.0000"));
}

TEST_F(NetworkCommands, ControlThatCannotMoveThePointOfAnotherNetworkSaysSo) {
    ok("network create Second");
    EXPECT_EQ(velmora("control add --network Second 1 1000 2000 100").err, "");
    EXPECT_THAT(velmora("control add --network Second 2 5 5").err, HasSubstr("belongs to another network"));
}

TEST_F(NetworkCommands, CheckGivesTheMeansAndFailsOnAToleranceError) {
    addShot("10 --angle 90 --horizontal 50");
    const std::string stray = addShot("10 --angle 90.0010 --horizontal 50.4");
    EXPECT_THAT(ok("network check Main"), testing::ContainsRegex("90.0005 +50.200"));

    ok("settings set UseDistanceDifference true");
    const ProgramResult result = velmora("network check Main");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.out, HasSubstr("Shot " + stray + " from 1 to 10: the distance differs by 0.400"));
    ok("shot delete --network Main " + stray);
    ok("network check Main");
}

TEST_F(NetworkCommands, TranslatingAndBackRestoresTheFieldBook) {
    addShot("10 --azimuth 45 --horizontal 50 --temperature 68 --pressure 29.92");
    ok("control direction --network Main 1 2 --azimuth 0.3000");
    const auto fieldBook = [&] {
        ok("fieldbook --network Main -o main.fbk");
        return readFile(folder / "main.fbk").value();
    };
    const std::string before = fieldBook();
    EXPECT_THAT(before, HasSubstr("TEMP 20.00000000 C\n  PRESS 760.00000000 MM"));

    ok("project translate --base 1000,2000 --by 10,20,5 --rotate 30");
    EXPECT_THAT(fieldBook(), HasSubstr("AZ 1 2 30.30000000"));
    ok("project translate --base 1010,2020 --by -10,-20,-5 --rotate -30");
    EXPECT_EQ(fieldBook(), before);
}

TEST_F(NetworkCommands, AShotWithoutATargetIsBookedAsOne) {
    addShot("10 --angle 90 --slope 50 --zenith 90 --target 1.8");
    const std::string bare = addShot("11 --angle 180 --slope 40 --zenith 90");
    const std::string stadia = addShot("12 --angle 45 --stadia 30 --zenith 90 --target 1.5");
    ok("shot edit --network Main " + stadia + " --slope 30");
    ok("fieldbook --network Main -o main.fbk");
    const std::string book = readFile(folder / "main.fbk").value();
    EXPECT_THAT(book, HasSubstr("  PRISM 1.80000000\n  AD VA 10 "));
    EXPECT_THAT(book, HasSubstr("  PRISM NULL\n  AD VA 11 "));
    EXPECT_THAT(book, HasSubstr("  PRISM 1.50000000\n  AD VA 12 "));
    EXPECT_THAT(point("11"), HasSubstr("11,960.0000,2000.0000,,"));
    // Nor is it stored as one with a target height of no height.
    SqlConnection database(folder / "Survey.sqlite", SqlConnection::Access::ReadOnly);
    EXPECT_EQ(database.prepare("SELECT ObservationType & 0x24000 FROM Observation WHERE Id=?")
                  .queryValue<int>(std::stoi(bare)),
              0);
}

TEST_F(NetworkCommands, AShotKeepsItsCorrectionsUntilTheyAreSetOnIt) {
    const std::string shot = addShot("10 --angle 90 --slope 1000 --zenith 90 --target 1.5");
    ok("settings set CurvatureAndRefractionCorrection true");
    ok("network update Main");
    EXPECT_THAT(point("10"), HasSubstr("1000.0000,3000.0000,100.000"));
    EXPECT_THAT(ok("shot edit --network Main --all --curvature on"), HasSubstr("Changed 1 shot of Main"));
    ok("network update Main");
    EXPECT_THAT(point("10"), HasSubstr("1000.0000,3000.0000,100.067"));
    EXPECT_THAT(ok("shot list --network Main --csv"), HasSubstr(",curvature\n"));
    ok("shot edit --network Main " + shot + " --curvature off --atmosphere on");
    EXPECT_THAT(ok("shot list --network Main --csv"), HasSubstr(",atmosphere\n"));
    EXPECT_THAT(fails("shot edit --network Main --all --slope 3", 2), HasSubstr("shot by shot"));
}

TEST_F(NetworkCommands, MistakesAreRefusedWithAdvice) {
    const struct {
        std::string command, advice;
        int exitCode;
    } cases[] = {
        {"network create MAIN", "already a network Main", 1},
        {"shot add --network Other 5 --angle 1", "network create Other", 1},
        {"setup add --network Main 7 --backsight 1",
         "there is no point 7; add it with 'velmora control add', or give --at", 1},
        {"setup add --network Main 1 --backsight 9",
         "there is no point 9; add it with 'velmora control add', or give --azimuth", 1},
        {"shot add --network Main 1 --angle 1", "stands on 1", 1},
        {"shot add --network Main 5 --slope 3", "--angle", 2},
        {"shot add --network Main 5 --angle 1 --stadia 30", "--target", 2},
        {"shot add --network Main 5 --angle 1 --pressure 1013", "PressureUnit", 2},
        {"shot add --network Main 5 --angle 10 --horizontal 3 --zenith 400",
         "--zenith 400 is a full circle or more; in the project's AngleUnit a full circle is 360", 2},
        {"shot add --network Main 5 --angle 400.0000 --horizontal 3", "--angle 400.0000 is a full circle", 2},
        {"shot add --network Main 5 --angle 30 --description CHIMNEY",
         "the shot to 5 gives it no position, so no point keeps --description CHIMNEY", 1},
        {"shot edit --network Main 999 --slope 3", "shot list", 1},
        {"shot edit --network Main --all --curvature yes --atmosphere maybe",
         "--atmosphere must be on or off, yes or no, true or false, 1 or 0, not \"maybe\"", 2},
        {"settings set CurvatureAndRefractionCorrection maybe",
         "CurvatureAndRefractionCorrection must be true or false, on or off, yes or no, 1 or 0", 2},
        {"traverse add --network Main T --backsight 2 --start 1 --stations 8 --foresight 2", "stations '8'", 1},
    };
    const std::string points = point("");
    for (const auto& c : cases) EXPECT_THAT(fails(c.command, c.exitCode), HasSubstr(c.advice)) << c.command;
    EXPECT_EQ(point(""), points);
}

// Each sight is read on both faces, or on a nadir circle, with the instrument error that the correction takes out;
// every reading gives the one point. Worked out by hand: 1800 m at a zenith of 85°30' from (5000, 1000, 850), turned
// 33°33'33" from the backsight at 36°52'12", with heights of 1.55 and 1.7, is N 5601.0939 E 2690.7813 Z 991.076;
// curvature and refraction lower the zenith by 0.86 x 1800 / (2 x 6370500), to N 5601.0881 E 2690.7651 Z 991.294. A
// level reading of 10° on the face on which the backsight read 10° lies on the line to it, 500 m out.
TEST_F(ProgramTest, BothFacesOfASightGiveOnePoint) {
    struct Case {
        std::string setting;
        std::string equipment;
        std::string shots;
        std::string point;
        int count;
    };
    const Case cases[] = {
        {"CurvatureAndRefractionCorrection", "", R"(
            shot add --network Main 601 --face1 33.3333 --slope 1800 --zenith 85.3000 --target 1.7
            shot add --network Main 602 --face2 213.3333 --slope 1800 --zenith 274.3000 --target 1.7
            setup add --network Main 1 --backsight 2 --height 1.55 --equipment Nadir
            shot add --network Main 603 --face1 33.3333 --slope 1800 --zenith 94.3000 --target 1.7)",
         "N 5601.0881 E 2690.7651 Z 991.294", 3},
        {"VerticalCollimationCorrection", "--vertical-collimation 0.0005", R"(
            shot add --network Main 601 --face1 33.3333 --slope 1800 --zenith 85.2955 --target 1.7
            shot add --network Main 602 --face2 213.3333 --slope 1800 --zenith 274.2955 --target 1.7)",
         "N 5601.0939 E 2690.7813 Z 991.076", 2},
        {"HorizontalCollimationCorrection", "--horizontal-collimation 0.0005", R"(
            shot add --network Main 2 --face1 10
            shot add --network Main 700 --face1 10 --slope 500 --zenith 90 --target 1.55
            shot add --network Main 2 --face2 190
            shot add --network Main 701 --face2 190 --slope 500 --zenith 270 --target 1.55)",
         "N 5400.0000 E 1300.0000 Z 850.000", 2},
    };
    ok("equipment add Nadir --vertical-angles nadir");
    for (const Case& test : cases) {
        ok("project create " + test.setting + " --units meter");
        ok("equipment add " + test.setting + " " + test.equipment);
        const std::string said = ok("-C " + test.setting + " run -", fmt::format(R"(
            settings set {0} true
            network create Main
            control add --network Main 1 5000 1000 850
            control add --network Main 2 5400 1300 851
            setup add --network Main 1 --backsight 2 --height 1.55 --equipment {0}
            {1})",
                                                                                 test.setting, test.shots));
        int found = 0;
        for (auto at = said.find(test.point); at != std::string::npos; at = said.find(test.point, at + 1)) ++found;
        EXPECT_EQ(found, test.count) << said;
    }
}

}  // namespace
}  // namespace qorv::test
