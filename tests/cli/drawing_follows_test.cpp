#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <fmt/core.h>

#include "storage/connection.h"
#include "support/program.h"

namespace qorv::test {
namespace {

using testing::HasSubstr;

/// Where the drawing and the project put points, by number, as "northing,easting" to three places.
using Places = std::map<std::string, std::string>;

std::string place(double northing, double easting) {
    return fmt::format("{:.3f},{:.3f}", northing, easting);
}

/// Reads where the project and its drawing put the points.
class PlacesTest : public ProgramTest {
protected:
    /// A project with the network `name` on control 1 and 2 and its setup on 1, which sights 2.
    void startNetwork(const std::string& name, const std::string& options) const {
        ok("project create . --units meter");
        ok("run -", fmt::format("network create {0} {1}\n"
                                "control add --network {0} 1 1000 2000 100\n"
                                "control add --network {0} 2 1100 2000 100\n"
                                "setup add --network {0} 1 --backsight 2",
                                name, options));
    }

    /// Gives its id.
    std::string addShot(const std::string& network, const std::string& arguments) const {
        const std::string said =
            ok(fmt::format("shot add --network {} {}", network, arguments)).substr(sizeof "Added shot");
        return said.substr(0, said.find(' '));
    }

    Places projectPlaces() const {
        Places places;
        std::istringstream rows(ok("point list --csv"));
        std::string row;
        std::getline(rows, row);
        while (std::getline(rows, row)) {
            std::smatch field;
            if (std::regex_search(row, field, std::regex("^([^,]+),([^,]+),([^,]+),")))
                places[field[1]] = place(std::stod(field[2]), std::stod(field[3]));
        }
        return places;
    }

    /// Of the drawing's point markers, not the network's.
    Places drawnPlaces() const {
        ok("drawing plot -o plot.txt");
        const std::string plot = readFile(folder / "plot.txt").value_or("");
        const std::regex marker(R"(\(([-0-9.]+),([-0-9.]+),[-0-9.e+]+\) shape=Dot [^"]*"([^"]+)\")");
        Places places;
        for (std::sregex_iterator each(plot.begin(), plot.end(), marker), end; each != end; ++each)
            places[(*each)[3]] = place(std::stod((*each)[2]), std::stod((*each)[1]));
        return places;
    }
};

/// An automatic network on control 1 and 2 whose setup on 1 shoots 50 twice, at the mean of 40 and 44 m, and a setup on
/// 50 that shoots 51; the drawing shows all of it.
class DrawingFollowsTest : public PlacesTest {
protected:
    DrawingFollowsTest() {
        startNetwork("Main", "--auto-update");
        toFifty = addShot("Main", "50 --angle 90 --horizontal 40");
        againToFifty = addShot("Main", "50 --angle 90 --horizontal 44");
        ok("setup add --network Main 50 --backsight 1");
        toFiftyOne = addShot("Main", "51 --angle 90 --horizontal 20");
        ok("drawing insert");
    }

    std::string toFifty;
    std::string againToFifty;
    std::string toFiftyOne;
};

/// The points that `said` names as shown at their former places, with the command that moves them.
std::set<std::string> namedAsBehind(const std::string& said) {
    std::smatch sentence;
    if (!std::regex_search(said, sentence,
                           std::regex("The drawing still shows (.*) at (its|their) former places?; "
                                      "'velmora drawing insert' moves (it|them) in the drawing\n")))
        return {};
    std::set<std::string> numbers;
    const std::string listed = sentence[1];
    const std::regex number("\\b[0-9]+\\b");
    for (std::sregex_iterator each(listed.begin(), listed.end(), number), end; each != end; ++each)
        numbers.insert(each->str());
    return numbers;
}

/// Each point that the drawing shows elsewhere than the project puts it is named in `said`, and no other.
void expectThoseBehindNamed(const Places& surveyed, const Places& drawn, const std::string& said) {
    const std::set<std::string> named = namedAsBehind(said);
    for (const auto& [number, at] : surveyed)
        EXPECT_EQ(named.contains(number), drawn.at(number) != at) << "point " << number << "\n" << said;
}

/// A command that runs the network's update, which moves point 50.
struct UpdatingCommand {
    const char* name;
    /// Run first, with the update off; the case's command then finds the network waiting for it.
    bool waits;
    /// With {50}, {50 again}, {51} and {setup} for the ids of the shots to those points and of the first setup.
    const char* command;
    /// The standard input of "run -".
    const char* script;
    /// Asked for by the user, so the drawn points follow.
    bool inStep;
};

void PrintTo(const UpdatingCommand& command, std::ostream* out) {
    *out << command.name;
}

constexpr UpdatingCommand kUpdatingCommands[] = {
    {"StationMoved", false, "control add --network Main 1 1004 2000 100", "", false},
    {"BacksightMoved", false, "control add --network Main 2 1100 2010 100", "", false},
    {"ShotChanged", false, "shot edit --network Main {50} --horizontal 45", "", false},
    {"ShotAdded", false, "shot add --network Main 50 --angle 90 --horizontal 45 --setup {setup}", "", false},
    {"ShotDeleted", false, "shot delete --network Main {50 again}", "", false},
    {"SetupChanged", false, "setup edit --network Main {setup} --azimuth 10", "", false},
    {"Script", false, "run -",
     "control add --network Main 1 1004 2000 100\nshot edit --network Main {51} --horizontal 25", false},
    {"UpdateSwitchedOn", true, "network edit Main --auto-update on", "", false},
    {"NetworksDrawnAnew", true, "drawing insert networks", "", false},
    {"AskedFor", true, "network update Main", "", true},
};

class UpdatingCommands : public DrawingFollowsTest, public testing::WithParamInterface<UpdatingCommand> {
protected:
    std::string filled(std::string text) const {
        const std::pair<std::string_view, std::string> slots[] = {
            {"{50}", toFifty}, {"{50 again}", againToFifty}, {"{51}", toFiftyOne}, {"{setup}", firstSetup()}};
        for (const auto& [slot, value] : slots)
            for (std::size_t at; (at = text.find(slot)) != std::string::npos;) text.replace(at, slot.size(), value);
        return text;
    }

    std::string firstSetup() const {
        std::smatch id;
        const std::string setups = ok("setup list --network Main --csv");
        return std::regex_search(setups, id, std::regex("\n([0-9]+),")) ? id[1].str() : std::string();
    }
};

// Whatever sets the update off, each drawn point either moves with its point or the command names it, and says how to
// move it.
TEST_P(UpdatingCommands, LeaveTheDrawingInStepOrSayWhatIsBehind) {
    const Places drawnFirst = drawnPlaces();
    ASSERT_EQ(drawnFirst, projectPlaces());
    if (GetParam().waits)
        ok("run -", filled("network edit Main --auto-update off\nshot edit --network Main {50} --horizontal 45"));

    const ProgramResult run = velmora(filled(GetParam().command), filled(GetParam().script));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Places surveyed = projectPlaces();
    ASSERT_NE(surveyed.at("50"), drawnFirst.at("50")) << "the update moved no point";
    expectThoseBehindNamed(surveyed, drawnPlaces(), run.out);
    EXPECT_EQ(namedAsBehind(run.out).empty(), GetParam().inStep) << run.out;
}

// A script stops at the line that fails and keeps what the lines before it did, and so the points that their updates
// moved and left behind in the drawing.
TEST_F(DrawingFollowsTest, AScriptThatStopsAtAFailureNamesWhatItsKeptUpdatesLeftBehind) {
    const ProgramResult run =
        velmora("run -", "control add --network Main 1 1004 2000 100\npoint edit 999 --northing 5\n");
    ASSERT_EQ(run.exitCode, 1) << run.err;
    ASSERT_THAT(run.err, HasSubstr("line 2"));
    const Places surveyed = projectPlaces();
    ASSERT_EQ(surveyed.at("1"), place(1004, 2000)) << "the first line was not kept";
    expectThoseBehindNamed(surveyed, drawnPlaces(), run.out);
    EXPECT_FALSE(namedAsBehind(run.out).empty()) << run.out;
}

// A line that fails after it changed the drawing leaves the file as the kept lines left it, and the run names what the
// file still shows at former places, not what the changes it dropped did.
TEST_F(DrawingFollowsTest, AScriptWhoseDrawingInsertFailsNamesWhatTheDrawingFileStillShows) {
    ok("point add 60 1200 2100");
    ok("figure add F 1 50 60");
    ok("drawing insert");
    SqlConnection(folder / "Survey.sqlite", SqlConnection::Access::ReadWrite)
        .executeScript("UPDATE Figure SET LastAz=7.5");
    const ProgramResult run = velmora("run -", "point edit 60 --northing 1250\ndrawing insert\n");
    ASSERT_EQ(run.exitCode, 1) << run.err;
    ASSERT_THAT(run.err, HasSubstr("line 2: cannot insert the figures"));
    const Places surveyed = projectPlaces();
    ASSERT_EQ(surveyed.at("60"), place(1250, 2100)) << "the first line was not kept";
    expectThoseBehindNamed(surveyed, drawnPlaces(), run.out);
    EXPECT_FALSE(namedAsBehind(run.out).empty()) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Each, UpdatingCommands, testing::ValuesIn(kUpdatingCommands),
                         testing::PrintToStringParamName());

/// A network that is updated only when asked, on control 1 and 2: its setup on 1 shoots 50 twice and 51, and a setup on
/// 50 shoots 52. Points 60 and 61 come from an import. The figures F1 over 1, 50 and 51, F2 over 50 and 52 and F3 over
/// 60 and 61 have their vertices on their points, and the drawing shows all of it.
class PointMovingCommands : public PlacesTest, public testing::WithParamInterface<UpdatingCommand> {
protected:
    PointMovingCommands() {
        startNetwork("Manual", "");
        toFifty = addShot("Manual", "50 --angle 90 --horizontal 40");
        againToFifty = addShot("Manual", "50 --angle 90 --horizontal 44");
        addShot("Manual", "51 --angle 45 --horizontal 30");
        ok("setup add --network Manual 50 --backsight 1");
        addShot("Manual", "52 --angle 90 --horizontal 20");
        folder.write("site.csv", "60,1200,2100,0\n61,1210,2100,0\n");
        folder.write("again.csv", "60,1250,2150,0\n");
        ok("run -",
           "network update Manual\nimport site.csv\nfigure add F1 1 50 51\nfigure add F2 50 52\n"
           "figure add F3 60 61\ndrawing insert");
    }

    std::string filled(std::string text) const {
        const std::pair<std::string_view, std::string> slots[] = {{"{50}", toFifty},
                                                                  {"{50 again}", againToFifty},
                                                                  {"{setup}", firstId("setup list --network Manual")},
                                                                  {"{event}", firstId("event list")}};
        for (const auto& [slot, value] : slots)
            for (std::size_t at; (at = text.find(slot)) != std::string::npos;) text.replace(at, slot.size(), value);
        return text;
    }

    /// Of the first row that the listing shows.
    std::string firstId(const std::string& listing) const {
        std::smatch id;
        const std::string rows = ok(listing + " --csv");
        return std::regex_search(rows, id, std::regex("\n([0-9]+),")) ? id[1].str() : std::string();
    }

    /// The figures with a vertex on a point that lies elsewhere, or that is gone.
    std::set<std::string> figuresOffTheirPoints(const Places& surveyed) const {
        std::set<std::string> off;
        const std::regex vertex(R"(\n +[0-9]+ +([0-9]+) +([-0-9.]+) +([-0-9.]+))");
        for (const std::string figure : {"F1", "F2", "F3"}) {
            const std::string shown = ok("figure show " + figure);
            for (std::sregex_iterator each(shown.begin(), shown.end(), vertex), end; each != end; ++each) {
                const auto point = surveyed.find((*each)[1]);
                if (point == surveyed.end() || point->second != place(std::stod((*each)[2]), std::stod((*each)[3])))
                    off.insert(figure);
            }
        }
        return off;
    }

    std::string toFifty;
    std::string againToFifty;
};

/// What a run told of the figures, and the commands that it advised, without "velmora".
struct Told {
    std::set<std::string> offTheirPoints;
    std::set<std::string> onDeletedPoints;
    std::vector<std::string> commands;
};

Told toldOfFigures(const std::string& said) {
    Told told;
    const std::regex sentence(
        "The figures? (.*?)(, which linework shaped,)? (no longer lies? on (its|their) points; "
        "'velmora ([^']+)' (puts|makes) (it|them)|keeps? vertices where the deleted )");
    const std::regex name("F[0-9]+");
    for (std::sregex_iterator each(said.begin(), said.end(), sentence), end; each != end; ++each) {
        const std::string named = (*each)[1];
        std::set<std::string>& figures = (*each)[5].matched ? told.offTheirPoints : told.onDeletedPoints;
        for (std::sregex_iterator figure(named.begin(), named.end(), name); figure != end; ++figure)
            figures.insert(figure->str());
        if ((*each)[5].matched) told.commands.emplace_back((*each)[5]);
    }
    if (!namedAsBehind(said).empty()) told.commands.emplace_back("drawing insert");
    return told;
}

constexpr UpdatingCommand kPointMovingCommands[] = {
    {"PointEdited", false, "point edit 1 --northing 1004", "", false},
    {"DescriptionEdited", false, "point edit 1 --description KERB", "", true},
    {"ControlAdded", false, "control add --network Manual 1 1004 2000 100", "", false},
    // The station of the later setup moves at once, the points that it shoots at the update.
    {"ShotAdded", false, "shot add --network Manual 50 --angle 90 --horizontal 50 --setup {setup}", "", false},
    {"ShotEdited", false, "shot edit --network Manual {50} --horizontal 45", "", false},
    {"ShotDeleted", false, "shot delete --network Manual {50 again}", "", true},
    {"SetupEdited", false, "setup edit --network Manual {setup} --azimuth 10", "", true},
    {"PointDeleted", false, "point delete 51", "", false},
    {"ImportDeleted", false, "event delete {event}", "", false},
    {"PointAddedAgain", false, "run -", "point delete 51\npoint add 51 1010 2010", false},
    {"ImportedAgain", false, "run -", "point delete 60\nimport again.csv", false},
    {"ImportedBeside", false, "import site.csv --on-conflict keep", "", true},
    {"NetworkUpdated", true, "network update Manual", "", false},
    {"FiguresRecomputed", false, "run -", "point edit 1 --northing 1004\nfigure recompute", false},
    {"DrawingInserted", false, "run -", "point edit 1 --northing 1004\ndrawing insert", true},
};

// Whatever moves, adds or deletes points, each drawn point is where its point lies or the run names it, and each vertex
// on a point lies on it or the run names its figure; what the run advises brings them in step, but for the vertices on
// deleted points, which stay where their points lay.
TEST_P(PointMovingCommands, LeaveDrawingAndFiguresInStepOrSayWhatLags) {
    if (GetParam().waits) ok("point edit 1 --northing 1004");
    const Places surveyedFirst = projectPlaces();

    const ProgramResult run = velmora(filled(GetParam().command), filled(GetParam().script));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Places surveyed = projectPlaces();
    const std::set<std::string> named = namedAsBehind(run.out);
    for (const auto& [number, at] : drawnPlaces())
        EXPECT_EQ(named.contains(number), surveyed.contains(number) && surveyed.at(number) != at)
            << "point " << number << "\n"
            << run.out;
    const Told told = toldOfFigures(run.out);
    std::set<std::string> toldOfAll = told.offTheirPoints;
    toldOfAll.insert(told.onDeletedPoints.begin(), told.onDeletedPoints.end());
    EXPECT_EQ(toldOfAll, figuresOffTheirPoints(surveyed)) << run.out;
    EXPECT_EQ(toldOfAll.empty() && named.empty(), GetParam().inStep) << run.out;
    if (!GetParam().inStep) {
        EXPECT_NE(surveyed, surveyedFirst) << "no point moved";
    }

    for (const std::string& command : told.commands) ok(command);
    const Places followed = projectPlaces();
    for (const auto& [number, at] : drawnPlaces())
        if (followed.contains(number)) {
            EXPECT_EQ(followed.at(number), at) << "point " << number;
        }
    EXPECT_EQ(figuresOffTheirPoints(followed), told.onDeletedPoints) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Each, PointMovingCommands, testing::ValuesIn(kPointMovingCommands),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace qorv::test
