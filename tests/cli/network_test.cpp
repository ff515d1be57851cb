#include <filesystem>
#include <sstream>

#include <fmt/core.h>

#include "storage/connection.h"
#include "support/program.h"

namespace qorv::test {
namespace {

using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;

namespace fs = std::filesystem;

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
        EXPECT_THAT(fails(command, 2),
                    testing::MatchesRegex(".* is out of range: .* lies from -?[0-9.]+ to [0-9.]+ m\n"));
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
                MatchesRegex("velmora: cannot add the shot: the Easting computed for the Point row with Id [0-9]+ and "
                             "Number 12 from the Observation row with Id [0-9]+ is 1800000000000, which is out of the "
                             "range of a coordinate or a length, -1e12 to 1e12 metres; nothing was written\n"));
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
                    MatchesRegex("velmora: cannot change the (shot|setup): the Easting computed for the Point row "
                                 "with Id [0-9]+ and Number 12 from the Observation row with Id " +
                                 far + " is " + edit.easting +
                                 ", which is out of the range of a coordinate or a length, -1e12 to 1e12 metres; "
                                 "nothing was written\n"));
        EXPECT_EQ(point("12"), placed);
        EXPECT_EQ(ok("shot list --network Main --csv"), listed);
    }
    // A shot that the update reduces is named by the setup whose shots the point is the mean of.
    SqlConnection(folder / "Survey.sqlite", SqlConnection::Access::ReadWrite)
        .executeScript("UPDATE Observation SET Data0=3.141592653589793 WHERE Id=" + far);
    EXPECT_THAT(fails("network update Main"),
                MatchesRegex("velmora: cannot update the network Main: the Easting computed for the Point row with "
                             "Id [0-9]+ and Number 12 from the Setup row with Id [0-9]+ is 1000000000009, which is out "
                             "of the range of a coordinate or a length, -1e12 to 1e12 metres; nothing was written\n"));
    EXPECT_EQ(point("12"), placed);
    ok("shot delete --network Main " + far);
    EXPECT_THAT(fails("project translate --base 0,0 --by 0,200000000000"),
                testing::ContainsRegex("^velmora: cannot translate the project: the Easting computed for the Setup row "
                                       "with Id [0-9]+ is 1100000000000, which is out of the range of a coordinate or "
                                       "a length, -1e12 to 1e12 metres; nothing was written\n$"));
    EXPECT_EQ(point("3") + point("10"), before);
    EXPECT_THAT(ok("shot list --network Main --csv"), HasSubstr(shots.substr(shots.find('\n'))));
}

// A station point deleted by mistake is made again from the shot that measured it, with a word of it.
TEST_F(NetworkCommands, TheUpdateMakesAgainAStationThatIsNotInTheProject) {
    addShot("10 --angle 90 --horizontal 30");
    ok("setup add --network Main 10 --backsight 1 --height 1.5");
    addShot("11 --angle 180 --horizontal 20");
    ok("point delete 10");
    const ProgramResult update = velmora("network update Main");
    EXPECT_EQ(update.exitCode, 0) << update.err;
    EXPECT_THAT(update.err, HasSubstr("names the point 10, which is not in the project"));
    EXPECT_THAT(point("10"), HasSubstr("10,1000.0000,2030.0000"));
    EXPECT_THAT(point("11"), HasSubstr("11,1000.0000,2050.0000"));
}

TEST_F(NetworkCommands, AnEditMovesThePointsThatDependOnItAtTheUpdate) {
    const std::string shot = addShot("10 --angle 90 --horizontal 50");
    ok("setup add --network Main 10 --backsight 1");
    addShot("11 --angle 90 --horizontal 20");
    ok("drawing insert");

    EXPECT_THAT(ok("shot edit --network Main " + shot + " --horizontal 60"), HasSubstr("network update Main"));
    EXPECT_THAT(point("11"), HasSubstr("1020.0000,2050.0000"));
    // The drawing's marker of a point that the update moves goes with the network's, and nothing else is added.
    ok("point add 99 5 5 0");
    ok("network update Main");
    EXPECT_THAT(point("11"), HasSubstr("1020.0000,2060.0000"));
    ok("drawing plot -o plot.txt");
    const std::string plot = readFile(folder / "plot.txt").value_or("");
    EXPECT_THAT(plot, testing::ContainsRegex("\\(2060\\.000,1020\\.000,[-.0-9]+\\) shape=Dot"));
    EXPECT_THAT(plot, Not(testing::ContainsRegex("\\(2050\\.000,1020\\.000,[-.0-9]+\\) shape=Dot")));
    EXPECT_THAT(plot, Not(HasSubstr("\"99\"")));

    ok("network edit Main --auto-update on");
    ok("control add --network Main 2 900 2000");
    EXPECT_THAT(point("11"), HasSubstr("980.0000,1940.0000"));

    EXPECT_THAT(ok("drawing list"), HasSubstr("Survey Network"));
    ok("network delete Main");
    EXPECT_THAT(ok("drawing list"), Not(HasSubstr("Survey Network")));
    EXPECT_THAT(fails("point list 11"), HasSubstr("no point 11"));
}

// Backsight and point on face 1, then the point and the backsight on face 2, as another program may leave the rows.
// Each reading of the point is turned 90° from the backsight's reading that is left to it, on either face.
TEST_F(NetworkCommands, ACircleReadingIsTurnedFromABacksightReadingOfItsOwnSetup) {
    ok("network create Other");
    const std::string left[] = {
        "UPDATE Observation SET ProcessOrder=0 WHERE SetupId={setup}",
        "UPDATE Observation SET Data0=-1e20 WHERE Id={backsight}",
        "UPDATE Observation SET NetworkId=(SELECT Id FROM Network WHERE Name='Other'), Data0=0.87 WHERE Id={backsight}",
    };
    int number = 10;
    for (const std::string& edit : left) {
        const std::string added = ok("setup add --network Main 1 --backsight 2").substr(sizeof "Added setup");
        const std::string setup = added.substr(0, added.find(' '));
        const std::string point = std::to_string(++number);
        const std::string backsight = addShot("2 --face1 40 --zenith 90 --setup " + setup);
        addShot(point + " --face1 130 --horizontal 50 --setup " + setup);
        addShot(point + " --face2 310 --horizontal 50 --setup " + setup);
        addShot("2 --face2 220 --zenith 270 --setup " + setup);
        SqlConnection(folder / "Survey.sqlite", SqlConnection::Access::ReadWrite)
            .executeScript(fmt::format(fmt::runtime(edit), fmt::arg("setup", setup), fmt::arg("backsight", backsight)));
        ok("network update Main");
        EXPECT_THAT(this->point(point), HasSubstr(point + ",1000.0000,2050.0000,")) << edit;
        const std::string shots = ok("shot list --network Main --csv --setup " + setup);
        for (const std::string_view face : {"face1 130.0000", "face2 310.0000"})
            EXPECT_THAT(shots, HasSubstr(fmt::format(",{},{},horizontal 50.000,,,1000.0000,2050.0000,", point, face)))
                << edit;
    }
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
    EXPECT_THAT(result.out, HasSubstr("Shot " + stray + " from 1 to 10: the distance differs by 0.400 m"));
    ok("shot delete --network Main " + stray);
    ok("network check Main");
}

// The check shows, for each point of a setup, the mean that the update puts the point at, of the shots that the update
// takes: with IncludeToleranceErrorsInCalculations off, not of a shot beyond its tolerance, which it marks.
TEST_F(NetworkCommands, TheCheckShowsTheMeanThatTheUpdateComputes) {
    struct Case {
        std::string_view include;
        std::string_view shots;
        std::string_view mark;
    };
    const Case cases[] = {{"true", " 3 ", ""}, {"false", " 2 of 3 ", "; it is left out of the mean"}};
    ok("settings set UseDistanceDifference true");
    addShot("10 --angle 90 --horizontal 50 --target 1.5");
    const std::string stray = addShot("10 --angle 90.0010 --horizontal 50.4 --target 1.5");
    addShot("10 --angle 90.0020 --horizontal 50.02 --target 1.5");
    for (const Case& each : cases) {
        ok(fmt::format("settings set IncludeToleranceErrorsInCalculations {}", each.include));
        const ProgramResult check = velmora("network check Main");
        ok("network update Main");
        // Under the headings "10,N,E,…": where the update put it, as the check is to show it.
        std::istringstream placed(point("10").substr(sizeof "number,northing,easting,elevation,description,name"));
        std::string number, northing, easting;
        std::getline(std::getline(std::getline(placed, number, ','), northing, ','), easting, ',');
        EXPECT_EQ(check.exitCode, 1);
        EXPECT_THAT(check.out, HasSubstr(fmt::format("Shot {} from 1 to 10: the distance differs by 0.400 m{}\n", stray,
                                                     each.mark)))
            << each.include;
        EXPECT_THAT(check.out, testing::ContainsRegex(fmt::format("{} .* {} +{} ", each.shots, northing, easting)))
            << each.include;
    }
}

// A setup whose backsight an earlier setup has placed orients by it, and its row shows where its own shots put it.
TEST_F(NetworkCommands, TheCheckShowsWhatEachSetupMeasuresOfItsBacksight) {
    addShot("2 --face1 0 --horizontal 100.010");
    addShot("2 --face1 0 --horizontal 100.010");
    addShot("3 --angle 90 --horizontal 50");
    addShot("3 --angle 90 --horizontal 50");
    const struct {
        std::string backsight, shots, row;
    } cases[] = {
        {"2", "--face1 0 --horizontal 100.020", "0.0000 +0.0000 +100.020 +1100.0200 +2000.0000\n"},
        {"3", "--face1 0 --horizontal 50.030", "0.0000 +90.0000 +50.030 +1000.0000 +2050.0300\n"},
    };
    for (const auto& [backsight, shots, row] : cases) {
        SCOPED_TRACE(backsight);
        const std::string setup =
            ok("setup add --network Main 1 --backsight " + backsight).substr(sizeof "Added setup");
        addShot(backsight + " " + shots);
        addShot(backsight + " " + shots);
        EXPECT_THAT(ok("network check Main"),
                    testing::ContainsRegex("\n +" + setup.substr(0, setup.find(' ')) + " +1 +" + backsight + " +" +
                                           backsight + " +2 +" + row));
    }
    // Where the first setup put them.
    ok("network update Main");
    EXPECT_THAT(point("2"), HasSubstr("2,1100.0000,2000.0000,"));
    EXPECT_THAT(point("3"), HasSubstr("3,1000.0000,2050.0000,"));
}

// A backsight that is read by angle has no face to name.
TEST_F(NetworkCommands, TheCheckNamesTheFacesOfABacksightThatDisagree) {
    ok("run -", R"(settings set UseAngularDifference true
                   settings set AngularDifference 0.0010
                   settings set UseDistanceDifference true)");
    addShot("2 --face1 10.0000 --zenith 90.0000");
    const std::string face2 = addShot("2 --face2 190.0040 --zenith 270.0000");
    ok("setup add --network Main 1 --backsight 2 --height 1.5");
    addShot("2 --angle 0 --horizontal 100");
    const std::string longer = addShot("2 --angle 0 --horizontal 100.2");
    const ProgramResult check = velmora("network check Main");
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_THAT(check.out, HasSubstr(fmt::format("Shot {} from 1 to 2, the backsight, on face 2: the angle differs by "
                                                 "0°00'40\" from its reading on face 1\n",
                                                 face2)));
    EXPECT_THAT(check.out, HasSubstr(fmt::format(
                               "Shot {} from 1 to 2, the backsight: the distance differs by 0.200 m\n", longer)));
}

// A reading of the backsight that a tolerance leaves out of the mean still serves as the zero of the circle readings
// next to it, and its line names them.
TEST_F(NetworkCommands, ABacksightReadingLeftOutOfTheMeanNamesTheShotsTurnedFromIt) {
    ok("run -", R"(settings set UseAngularDifference true
                   settings set AngularDifference 0.0010
                   settings set IncludeToleranceErrorsInCalculations false)");
    const std::string first = addShot("2 --face1 0.0000 --horizontal 100");
    const std::string foresight = addShot("10 --face1 90.0000 --horizontal 100");
    const std::string stray = addShot("2 --face1 0.0040 --horizontal 100");
    const ProgramResult check = velmora("network check Main");
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_THAT(check.out, HasSubstr(fmt::format("Shot {} from 1 to 2, the backsight, on face 1: the angle differs by "
                                                 "0°00'40\" from its reading on face 1; it is left out of the mean, "
                                                 "but shots {} and {} are still turned from it\n",
                                                 stray, first, foresight)));
    ok("network update Main");
    EXPECT_THAT(point("10"), HasSubstr("10,1000.0194,2100.0000,"));
    // Deleted, it leaves the readings to the nearest one that is left.
    ok("shot delete --network Main " + stray);
    ok("network update Main");
    EXPECT_THAT(point("10"), HasSubstr("10,1000.0000,2100.0000,"));
}

// With the collimation corrected, the backsight's two faces are compared after it, as the line says.
TEST_F(NetworkCommands, TheCheckComparesTheFacesOfTheBacksightAfterTheCollimation) {
    ok("run -", R"(equipment add Twenty --horizontal-collimation 0.0020
                   settings set HorizontalCollimationCorrection true
                   settings set UseAngularDifference true
                   settings set AngularDifference 0.0010)");
    const struct {
        std::string face2;
        bool differs;
    } cases[] = {{"180.0040", false}, {"180.0000", true}};
    for (const auto& [face2, differs] : cases) {
        SCOPED_TRACE(face2);
        ok("setup add --network Main 1 --backsight 2 --equipment Twenty");
        addShot("2 --face1 0.0000 --zenith 90");
        const std::string second = addShot("2 --face2 " + face2 + " --zenith 270");
        const std::string said = fmt::format(
            "Shot {} from 1 to 2, the backsight, on face 2: the angle differs by "
            "0°00'40\" from its reading on face 1, each corrected for collimation\n",
            second);
        const ProgramResult check = velmora("network check Main");
        EXPECT_EQ(check.exitCode, differs ? 1 : 0);
        if (differs) {
            EXPECT_THAT(check.out, HasSubstr(said));
        } else {
            EXPECT_THAT(check.out, Not(HasSubstr("Shot " + second)));
        }
    }
}

// Of a point that two setups shoot, the update keeps what the later gives; only the position check names the two.
TEST_F(NetworkCommands, APointShotFromTwoSetupsTakesTheLatersPosition) {
    addShot("10 --angle 90 --horizontal 50");
    ok("setup add --network Main 1 --backsight 2");
    const std::string later = addShot("10 --angle 90 --horizontal 50.3");
    ok("network update Main");
    EXPECT_THAT(point("10"), HasSubstr("10,1000.0000,2050.3000,"));
    EXPECT_THAT(ok("network check Main"), HasSubstr("No tolerance is in use"));
    ok("run -", "settings set UseDistanceDifference true\nsettings set UseAngularDifference true");
    EXPECT_THAT(ok("network check Main"), HasSubstr("No tolerance is exceeded"));
    ok("run -", "settings set UseCoordinateDifference true\nsettings set CoordinateDifference 0.1");
    EXPECT_THAT(velmora("network check Main").out,
                HasSubstr("Shot " + later + " from 1 to 10: the position differs by 0.300 m\n"));
}

// A horizontal distance takes the prism constant and the weather as the slope distance that it gives, as the help says.
TEST_F(NetworkCommands, AHorizontalDistanceIsCorrectedAsASlopeDistanceIs) {
    ok("run -", R"(equipment add Prism --prism-constant -0.0344
                   settings set EDMPrismEccentricityCorrection true
                   settings set AtmosphericConditionsCorrection true
                   setup add --network Main 1 --backsight 2 --equipment Prism)");
    addShot("10 --angle 90 --horizontal 50");
    EXPECT_THAT(point("10"), HasSubstr("10,1000.0000,2049.9656,"));
    addShot("11 --angle 90 --horizontal 1000 --temperature 68 --pressure 25");
    addShot("12 --angle 90 --slope 1000 --zenith 90 --temperature 68 --pressure 25");
    const std::string slope = point("12");
    EXPECT_THAT(point("11"), HasSubstr(slope.substr(slope.find("12,") + 3, sizeof "1000.0000,3000.0000")));
    EXPECT_THAT(slope, Not(HasSubstr("2999.9656")));
    EXPECT_THAT(ok("shot add --help"),
                HasSubstr("the prism constant and the weather correct it as the slope distance"));
    EXPECT_THAT(ok("equipment add --help"), HasSubstr("and to horizontal ones as the slope distance that they give"));
}

// A deflection is turned from the backsight's line as the circle reads it, less the orientation.
TEST_F(NetworkCommands, ADeflectionIsTurnedByTheOrientation) {
    ok("setup add --network Main 1 --backsight 2 --orientation 100");
    addShot("10 --deflection 10 --horizontal 50");
    EXPECT_THAT(point("10"), HasSubstr("10,1000.0000,2050.0000,"));
    EXPECT_THAT(ok("shot add --help"), HasSubstr("less the setup's --orientation when it has one"));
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

// The readings that the equipment's words give, with an index error i = 15" and its correction -0.0015 typed: 1800 m at
// a zenith of 85°30' from (5000, 1000, 850), turned 33°33'33" from the backsight at atan(3 / 4) = 36°52'11.63", with
// heights of 1.55 and 1.7, is N 5601.0939 E 2690.7813 Z 991.076 (worked out with the faces below) on each circle and
// either face. A face-2 zenith typed in its face-1 form, here 360° - 274°30'15" on the nadir circle, is corrected the
// wrong way: 30" off. A zenith of the other face's half of the circle is taken as it stands, and told.
TEST_F(ProgramTest, EachVerticalCircleReadAsItCountsGivesOnePoint) {
    ok("project create . --units meter");
    ok("run -", R"(settings set VerticalCollimationCorrection true
                   network create Main
                   control add --network Main 1 5000 1000 850
                   control add --network Main 2 5400 1300 851
                   equipment add zenith --vertical-collimation -0.0015
                   equipment add horizon --vertical-collimation -0.0015 --vertical-angles horizon
                   equipment add nadir --vertical-collimation -0.0015 --vertical-angles nadir)");
    const struct {
        std::string circle, face1, face2;
    } circles[] = {
        {"zenith", "85.3015", "274.3015"}, {"horizon", "4.2945", "175.2945"}, {"nadir", "265.3015", "94.3015"}};
    const auto addShot = [&](const std::string& readings) {
        return velmora("shot add --network Main 600 --slope 1800 --target 1.7 " + readings);
    };
    for (const auto& [circle, face1, face2] : circles) {
        ok("setup add --network Main 1 --backsight 2 --height 1.55 --equipment " + circle);
        for (const std::string& shot : {"--face1 33.3333 --zenith " + face1, "--face2 213.3333 --zenith " + face2}) {
            const ProgramResult said = addShot(shot);
            EXPECT_THAT(said.out, HasSubstr(": N 5601.0939 E 2690.7813 Z 991.076")) << circle << " " << shot;
            EXPECT_EQ(said.err, "") << circle << " " << shot;
        }
        const struct {
            std::string readings, face, other, zenith;
        } swapped[] = {{"--face1 33.3333 --zenith " + face2, "1", "2", face2},
                       {"--face2 213.3333 --zenith " + face1, "2", "1", face1}};
        for (const auto& [readings, face, other, zenith] : swapped) {
            const ProgramResult said = addShot(readings);
            EXPECT_THAT(said.out, testing::ContainsRegex(": N [0-9.]+ E [0-9.]+ Z [0-9.]+\n")) << circle << readings;
            EXPECT_THAT(said.err, MatchesRegex(fmt::format("warning: shot [0-9]+ to 600 is read on face {}, but a "
                                                           "vertical circle counted from the {} reads its zenith {} "
                                                           "on face {}; its horizontal reading is taken as face {} "
                                                           "reads it, but the curvature and the eccentricity of the "
                                                           "distance meter as face {} turns them: .*",
                                                           face, circle, zenith, other, face, other)))
                << circle << readings;
        }
    }
    EXPECT_THAT(ok("shot add --network Main 601 --face2 213.3333 --slope 1800 --target 1.7 --zenith 265.2945"),
                Not(HasSubstr("Z 991.076")));
}

// The atmospheric correction needs both the temperature and the pressure, and applies neither alone.
TEST_F(NetworkCommands, HalfTheWeatherIsRefusedAndAStoredHalfIsShown) {
    ok("settings set AtmosphericConditionsCorrection true");
    const std::string dry = addShot("10 --angle 90 --slope 1000 --zenith 90 --target 1.5");
    const std::pair<std::string, std::string> halves[] = {
        {"shot add --network Main 11 --angle 90 --slope 1000 --temperature 68", "a temperature and no pressure"},
        {"shot add --network Main 11 --angle 90 --slope 1000 --pressure 29.92", "give --temperature too"},
        {"shot edit --network Main " + dry + " --temperature 68", "give --pressure too"},
    };
    for (const auto& [command, advice] : halves) EXPECT_THAT(fails(command, 2), HasSubstr(advice)) << command;
    EXPECT_THAT(point(""), Not(HasSubstr("\n11,")));
    EXPECT_THAT(point("10"), HasSubstr("10,1000.0000,3000.0000,"));

    // 287.96 - 105.45 x 500 / (20 + 273.15) = 108.10 ppm at 20 °C and 500 mmHg (19.685 inHg).
    const std::string whole = addShot("12 --angle 90 --slope 1000 --zenith 90 --temperature 68 --pressure 19.685");
    EXPECT_THAT(point("12"), HasSubstr("12,1000.0000,3000.1081,"));

    // As another program may leave it.
    SqlConnection(folder / "Survey.sqlite", SqlConnection::Access::ReadWrite)
        .executeScript("UPDATE Observation SET CorrectionPressure=-1e20 WHERE Id=" + whole);
    const std::string shots = ok("shot list --network Main --csv");
    EXPECT_THAT(shots, HasSubstr(",atmosphere lacks pressure\n"));
    EXPECT_THAT(shots, HasSubstr("\n" + dry +
                                 ",1,10,angle 90.0000,slope 1000.000,zenith 90.0000,1.500,1000.0000,"
                                 "3000.0000,100.000,atmosphere\n"));
}

// The update moves a point that a shot names but did not make, such as an imported one; a shot moves only the station
// of a later setup, and the shots from that wait for the update.
TEST_F(NetworkCommands, WhatMovesAPointThatExistsSaysSo) {
    ok("point add 50 1500 2500 90");
    EXPECT_THAT(ok("shot add --network Main 50 --angle 90 --horizontal 30"),
                HasSubstr(": N 1000.0000 E 2030.0000; point 50, which no shot made, stays at N 1500.0000 E 2500.0000 "
                          "Z 90.000 until 'velmora network update Main' moves it to where its shots place it\n"));
    for (int made = 0; made < 2; ++made)
        EXPECT_THAT(ok("shot add --network Main 51 --angle 90 --horizontal 40"), Not(HasSubstr("; point")));

    const ProgramResult update = velmora("network update Main");
    EXPECT_EQ(update.exitCode, 0) << update.err;
    EXPECT_THAT(update.err, HasSubstr("point 50, which no shot made, moved from N 1500.0000 E 2500.0000 Z 90.000 to "
                                      "N 1000.0000 E 2030.0000 Z 90.000, where the shots of Main place it\n"));
    EXPECT_THAT(update.err, Not(HasSubstr("point 51")));
    EXPECT_THAT(velmora("network update Main").err, Not(HasSubstr("moved")));

    // Deleted, a point that the shots made is made again by the update, and stays the network's own.
    ok("point delete 51");
    ok("network update Main");
    EXPECT_THAT(point("51"), HasSubstr("51,1000.0000,2040.0000,"));
    EXPECT_THAT(ok("shot add --network Main 51 --angle 90 --horizontal 43"), Not(HasSubstr("; point")));
    const ProgramResult again = velmora("network update Main");
    EXPECT_THAT(point("51"), HasSubstr("51,1000.0000,2041.0000,"));
    EXPECT_THAT(again.err, Not(HasSubstr("point 51")));

    const std::string toStation = addShot("52 --angle 90 --horizontal 40");
    ok("setup add --network Main 52 --backsight 1 --height 1.5");
    addShot("60 --angle 90 --horizontal 10");
    EXPECT_THAT(ok("shot edit --network Main " + toStation + " --horizontal 45"),
                HasSubstr("; point 52 moved from N 1000.0000 E 2040.0000 to N 1000.0000 E 2045.0000, and the "
                          "points shot from it move at "
                          "'velmora network update Main'\n"));
    EXPECT_THAT(point("52"), HasSubstr("52,1000.0000,2045.0000,"));
    EXPECT_THAT(point("60"), HasSubstr("60,1010.0000,2040.0000,"));
    ok("network update Main");
    EXPECT_THAT(point("60"), HasSubstr("60,1010.0000,2045.0000,"));
}

// c = 20" turns a level reading 1000 m out by 1000 x 20 / 206264.8 = 0.0970 m; 40" twice that.
TEST_F(NetworkCommands, ASetupKeepsItsEquipmentUntilItIsGivenIt) {
    ok("run -", R"(settings set HorizontalCollimationCorrection true
                   equipment add Robot --horizontal-collimation 0.0020
                   setup add --network Main 1 --backsight 2 --height 1.5 --equipment Robot
                   shot add --network Main 10 --face1 90 --horizontal 1000)");
    EXPECT_THAT(point("10"), HasSubstr("10,999.9030,3000.0000,"));
    ok("equipment edit Robot --horizontal-collimation 0.0040");
    ok("network update Main");
    EXPECT_THAT(point("10"), HasSubstr("10,999.9030,3000.0000,"));
    const std::string setups = ok("setup list --network Main --csv");
    const std::string robot = setups.substr(setups.rfind('\n', setups.size() - 2) + 1);
    EXPECT_THAT(ok("setup edit --network Main " + robot.substr(0, robot.find(',')) + " --equipment robot"),
                HasSubstr("'velmora network update Main' brings its points up to date"));
    ok("network update Main");
    EXPECT_THAT(point("10"), HasSubstr("10,999.8061,3000.0000,"));
}

// A name in use gives the folder the next free one, made or renamed alike, and the command names it; one that no folder
// can have is refused with why, and so is a change that a file of the user's in the folder's place stops.
TEST_F(NetworkCommands, TheFolderOfANetworkThatCannotHaveItsNameIsNamed) {
    folder.write("Userdir/mine.txt", "mine");
    folder.write("UserFile", "mine");
    ok("network create South");
    const std::pair<std::string, std::string> named[] = {
        {"network create Userdir", "Created the network Userdir; its files lie in the folder Userdir.1"},
        {"network edit South --name UserFile", "Changed the network UserFile; its files lie in the folder UserFile.1"},
        {"network edit UserFile --name Survey.sqlite",
         "Changed the network Survey.sqlite; its files lie in the folder Survey.sqlite.1"},
        {"network edit Main --name MAIN", "Changed the network MAIN; its files lie in the folder Main"},
    };
    for (const auto& [command, said] : named) EXPECT_THAT(ok(command), MatchesRegex(said + "\n?")) << command;
    EXPECT_EQ(readFile(folder / "Userdir/mine.txt"), "mine");
    EXPECT_EQ(readFile(folder / "UserFile"), "mine");
    // And the list says it for good.
    const std::string listed = ok("network list --csv");
    EXPECT_THAT(listed, HasSubstr(",folder\n"));
    for (const char* row :
         {"\nMAIN,1,0,manual,needs update,,Main\n", "\nSurvey.sqlite,0,0,manual,up to date,,Survey.sqlite.1\n",
          "\nUserdir,0,0,manual,up to date,,Userdir.1\n"})
        EXPECT_THAT(listed, HasSubstr(row));

    const std::string tooLong(300, 'a');
    const std::pair<std::string, std::string> refused[] = {
        {"network create " + tooLong, "cannot name a network " + tooLong + ": the name is too long for a folder"},
        {"network edit MAIN --name " + tooLong, "the name is too long for a folder"},
    };
    for (const auto& [command, said] : refused) EXPECT_THAT(fails(command), HasSubstr(said));
    EXPECT_THAT(velmora("point add 9 1 1").err, Not(HasSubstr("warning")));
    EXPECT_THAT(ok("network list --csv"), Not(HasSubstr(tooLong)));

    fs::remove_all(folder / "Userdir.1");
    folder.write("Userdir.1", "mine");
    EXPECT_THAT(fails("network edit Userdir --description x"),
                HasSubstr("cannot change the network Userdir: the file " + (folder / "Userdir.1").string() +
                          " lies where the folder of the network belongs; move the file away"));
}

TEST_F(NetworkCommands, MistakesAreRefusedWithAdvice) {
    const struct {
        std::string command, advice;
        int exitCode;
    } cases[] = {
        {"network create MAIN", "already a network Main", 1},
        {"shot add --network Other 5 --angle 1", "network create Other", 1},
        {"setup add --network Main 7 --backsight 1",
         "there is no point 7; add it with 'velmora control add --network Main 7 N E', or give --at", 1},
        {"setup add --network Main 1 --backsight 9",
         "there is no point 9; add it with 'velmora control add --network Main 9 N E', or give --azimuth", 1},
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

int countOf(const std::string& text, const std::string& part) {
    int found = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
    return found;
}

// Each sight is read on both faces, or on a nadir circle, with the instrument error that the correction takes out;
// every reading gives the one point. Worked out by hand: 1800 m at a zenith of 85°30' from (5000, 1000, 850), turned
// 33°33'33" from the backsight at atan(3 / 4) = 36°52'11.63", with heights of 1.55 and 1.7, is N 5601.0939 E 2690.7813
// Z 991.076; curvature and refraction lower the zenith by 0.86 x 1800 / (2 x 6370500), to N 5601.0881 E 2690.7651 Z
// 991.294. A level reading of 10° on the face on which the backsight read 10° lies on the line to it, 500 m out. A
// meter on the telescope 0.126 m off the line of sight, with a prism as far off the target, measures sqrt((S + 0.126
// cos z)^2 + (0.126 -+ 0.126 sin z)^2) over S = 20 m at z = 80°: 20.021880 on face 1 and 20.023441 on face 2, with
// vertical distances of S cos z; 19.696155 m out along the backsight's line and 3.472964 m up, that is N 5015.7569 E
// 1011.8177 Z 853.323.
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
        {"EDMPrismEccentricityCorrection", "--edm on-scope --edm-offset 0.126 --prism-offset 0.126 --tilted-prism no",
         R"(
            shot add --network Main 611 --face1 0 --slope 20.021880 --vertical 3.476763 --target 1.7
            shot add --network Main 612 --face2 180 --slope 20.023441 --vertical 3.477034 --target 1.7
            shot add --network Main 613 --face2 180 --horizontal 19.719240 --vertical 3.477034 --target 1.7
            shot add --network Main 614 --face2 180 --slope 20.023441 --zenith 280 --target 1.7)",
         "N 5015.7569 E 1011.8177 Z 853.323", 4},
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
        EXPECT_EQ(countOf(said, test.point), test.count) << said;
    }
}

// The round of one setup: the backsight and the point on face 1, then the point and the backsight on face 2. The
// instrument has a collimation error c of 20" and reads every zenith 30" low, which the equipment's constants and the
// corrections take out: the backsight reads 10° - c on face 1 and 190° + c on face 2 at a zenith of 90°; the point of
// the sight above, turned 33°33'33" at 85°30', reads 43°33'33" - c / sin 85°30' = 43°33'12.93815" and 223°33'53.06185".
// Each reading of the point is placed when it is entered, and stays there at the update: turned from the backsight's
// reading of its face where there is one, else from that of the other face. So is a face-1 point of a setup whose
// backsight was read on face 2 alone.
TEST_F(ProgramTest, TheRoundOfASetupPlacesEachReadingOfAPointWhenItIsEntered) {
    ok("project create . --units meter");
    ok("equipment add Round --horizontal-collimation 0.0020 --vertical-collimation 0.0030");
    const std::string said = ok("run -", R"(
        settings set HorizontalCollimationCorrection true
        settings set VerticalCollimationCorrection true
        network create Main
        control add --network Main 1 5000 1000 850
        control add --network Main 2 5400 1300 851
        setup add --network Main 1 --backsight 2 --height 1.55 --equipment Round
        shot add --network Main 2 --face1 9.5940 --zenith 89.5930
        shot add --network Main 601 --face1 43.3312938 --slope 1800 --zenith 85.2930 --target 1.7
        shot add --network Main 601 --face2 223.3353062 --slope 1800 --zenith 274.2930 --target 1.7
        shot add --network Main 2 --face2 190.0020 --zenith 269.5930
        setup add --network Main 1 --backsight 2 --height 1.55 --equipment Round
        shot add --network Main 2 --face2 190.0020 --zenith 269.5930
        shot add --network Main 602 --face1 43.3312938 --slope 1800 --zenith 85.2930 --target 1.7
        network update Main)");
    EXPECT_EQ(countOf(said, " to 601: N 5601.0939 E 2690.7813 Z 991.076\n"), 2) << said;
    EXPECT_EQ(countOf(said, " to 602: N 5601.0939 E 2690.7813 Z 991.076\n"), 1) << said;
    EXPECT_THAT(ok("point list --csv 601 602"),
                HasSubstr("601,5601.0939,2690.7813,991.076,,\n602,5601.0939,2690.7813,991.076,,\n"));
}

}  // namespace
}  // namespace qorv::test
