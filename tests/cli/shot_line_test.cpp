#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "support/program.h"

// The line that a written shot prints says where the shot and its point are as they are stored, though the write
// carries on to the setup: a first reading of the backsight gives it the zero that the shot is then turned from.

namespace qorv::test {
namespace {

std::vector<std::string> fieldsOf(const std::string& row) {
    std::vector<std::string> fields;
    std::istringstream line(row);
    for (std::string field; std::getline(line, field, ',');) fields.push_back(field);
    if (!row.empty() && row.back() == ',') fields.emplace_back();
    return fields;
}

/// As a shot's line shows a position: "N 1000.0000 E 2030.0000 Z 139.500", without the Z where there is no elevation,
/// from the columns of northing, easting and elevation that start at `northing`.
std::string positionOf(const std::vector<std::string>& fields, std::size_t northing) {
    const std::string plan = fmt::format("N {} E {}", fields.at(northing), fields.at(northing + 1));
    return fields.at(northing + 2).empty() ? plan : plan + " Z " + fields.at(northing + 2);
}

/// The rows of a CSV listing, by their first column, without the header.
std::map<std::string, std::vector<std::string>> rowsOf(const std::string& csv) {
    std::map<std::string, std::vector<std::string>> rows;
    std::istringstream lines(csv);
    std::string row;
    std::getline(lines, row);
    while (std::getline(lines, row)) {
        std::vector<std::string> fields = fieldsOf(row);
        rows.emplace(fields.at(0), std::move(fields));
    }
    return rows;
}

/// What a shot's line says: the shot, where it puts its point, and where the point is when the line says that it
/// moved or stays.
struct ShotLine {
    std::string id;
    std::string position;
    std::optional<std::string> pointNow;
};

ShotLine parseShotLine(const std::string& out) {
    static const std::regex shot(R"((?:Added shot (\d+) to [^:]+|Changed shot (\d+)): ([^;\n]+)(.*))");
    static const std::regex point(
        R"(; point \S+ (?:moved from .+? to (N [^,;]+)|, which no shot made, stays at (N .+?) until))");
    std::smatch line;
    if (!std::regex_search(out, line, shot)) {
        ADD_FAILURE() << "no line of a shot in " << out;
        return {};
    }
    ShotLine said{line[1].matched ? line[1].str() : line[2].str(), line[3].str(), std::nullopt};
    const std::string rest = line[4].str();
    if (std::smatch clause; std::regex_search(rest, clause, point))
        said.pointNow = clause[1].matched ? clause[1].str() : clause[2].str();
    return said;
}

/// A project of its own for each case, with a setup on point 1 at (1000, 2000, 100) that sights point 2, due north
/// of it, and has no orientation.
class ShotLines : public ProgramTest {
protected:
    void createProject(const std::string& name) {
        ok("project create " + name + " --units meter");
        ok("-C " + name + " run -", R"(network create Main
                                      control add --network Main 1 1000 2000 100
                                      control add --network Main 2 1100 2000 100
                                      setup add --network Main 1 --backsight 2 --height 1.5)");
        project_ = name;
    }

    std::string in(const std::string& arguments) const { return ok("-C " + project_ + " " + arguments); }

    /// Each stored point as a shot's line shows a position, by its number.
    std::map<std::string, std::string> points() const {
        std::map<std::string, std::string> positions;
        for (const auto& [number, fields] : rowsOf(in("point list --csv"))) positions[number] = positionOf(fields, 1);
        return positions;
    }

private:
    std::string project_;
};

// Each step runs in the case's project; "{shot}" is the id of the shot that the last shot's line told of, "{setup}"
// that of the setup that the project starts with.
TEST_F(ShotLines, TheLineOfAWrittenShotTellsWhatIsStored) {
    const std::vector<std::string> cases[] = {
        {"shot add --network Main 2 --angle 30 --slope 100 --zenith 90 --target 1.5"},
        {"shot add --network Main 2 --deflection 30 --slope 100 --zenith 90 --target 1.5"},
        {"shot add --network Main 2 --azimuth 30 --slope 100 --zenith 90 --target 1.5"},
        // The backsight turns the foresight before it.
        {"shot add --network Main 10 --angle 50 --horizontal 40",
         "shot add --network Main 2 --angle 30 --horizontal 100",
         "shot add --network Main 10 --angle 50 --horizontal 40.5"},
        {"shot add --network Main 2 --azimuth 0 --horizontal 100", "shot edit --network Main {shot} --angle 30"},
        {"shot add --network Main 10 --face1 40 --slope 100 --zenith 90 --target 1.5",
         "shot add --network Main 2 --face1 10 --slope 100 --zenith 90",
         "shot add --network Main 10 --face2 220.0020 --slope 100 --zenith 270 --target 1.5",
         "shot add --network Main 2 --face2 190.0040 --slope 100 --zenith 270",
         "shot edit --network Main {shot} --face2 190.0020"},
        // A backsight that the shot to it makes.
        {"setup add --network Main 1 --backsight 3 --azimuth 90",
         "shot add --network Main 3 --angle 30 --horizontal 50",
         "setup add --network Main 1 --backsight 4 --azimuth 90",
         "shot add --network Main 4 --face1 30 --slope 50 --zenith 80 --target 1.5"},
        {"point add 50 1500 2500 90", "shot add --network Main 2 --angle 30 --horizontal 100",
         "shot add --network Main 50 --angle 90 --horizontal 30"},
        // The station of a later setup moves at once, to the mean of the shots to it.
        {"shot add --network Main 3 --angle 90 --horizontal 100", "setup add --network Main 3 --backsight 1",
         "shot add --network Main 4 --angle 90 --horizontal 50",
         "shot add --network Main 3 --setup {setup} --angle 90 --horizontal 100.5"},
    };
    int count = 0;
    for (const std::vector<std::string>& steps : cases) {
        createProject(fmt::format("case{}", ++count));
        const std::string setups = in("setup list --network Main --csv");
        const std::string setup = rowsOf(setups).begin()->first;
        std::string shot;
        for (std::string step : steps) {
            for (const auto& [name, value] : {std::pair{"{shot}", shot}, std::pair{"{setup}", setup}})
                if (const std::size_t at = step.find(name); at != std::string::npos)
                    step.replace(at, std::string_view(name).size(), value);
            SCOPED_TRACE(step);
            const std::map<std::string, std::string> before = points();
            const std::string out = in(step);
            if (!step.starts_with("shot ")) continue;

            const ShotLine said = parseShotLine(out);
            shot = said.id;
            const auto listed = rowsOf(in("shot list --network Main --csv"));
            ASSERT_TRUE(listed.contains(said.id)) << out;
            EXPECT_EQ(said.position, positionOf(listed.at(said.id), 7)) << out;

            const std::string& number = listed.at(said.id).at(2);
            const std::map<std::string, std::string> after = points();
            if (said.pointNow)
                EXPECT_EQ(*said.pointNow, after.at(number)) << out;
            else if (before.contains(number))
                EXPECT_EQ(before.at(number), after.at(number)) << out;
            else
                EXPECT_EQ(said.position, after.at(number)) << out;
        }
    }
}

}  // namespace
}  // namespace qorv::test
