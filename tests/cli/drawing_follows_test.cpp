#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <fmt/core.h>

#include "support/program.h"

namespace qorv::test {
namespace {

using testing::HasSubstr;

/// Where the drawing and the project put points, by number, as "northing,easting" to three places.
using Places = std::map<std::string, std::string>;

std::string place(double northing, double easting) {
    return fmt::format("{:.3f},{:.3f}", northing, easting);
}

/// An automatic network on control 1 and 2 whose setup on 1 shoots 50 twice, at the mean of 40 and 44 m, and a setup on
/// 50 that shoots 51; the drawing shows all of it.
class DrawingFollowsTest : public ProgramTest {
protected:
    DrawingFollowsTest() {
        ok("project create . --units meter");
        ok("run -", R"(network create Main --auto-update
                       control add --network Main 1 1000 2000 100
                       control add --network Main 2 1100 2000 100
                       setup add --network Main 1 --backsight 2)");
        toFifty = addShot("50 --angle 90 --horizontal 40");
        againToFifty = addShot("50 --angle 90 --horizontal 44");
        ok("setup add --network Main 50 --backsight 1");
        toFiftyOne = addShot("51 --angle 90 --horizontal 20");
        ok("drawing insert");
    }

    /// Gives its id.
    std::string addShot(const std::string& arguments) const {
        const std::string said = ok("shot add --network Main " + arguments).substr(sizeof "Added shot");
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

INSTANTIATE_TEST_SUITE_P(Each, UpdatingCommands, testing::ValuesIn(kUpdatingCommands),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace qorv::test
