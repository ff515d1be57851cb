#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/text.h"
#include "storage/connection.h"
#include "support/paths.h"
#include "support/program.h"

// Project settings that another writer stored as something the program cannot take: what the commands say, and what
// they leave stored.

namespace qorv::test {
namespace {

namespace fs = std::filesystem;
using testing::MatchesRegex;

/// A project made once, with two settings files beside it: `copy` gives each case its own.
class UnreadableSettings : public ProgramTest {
protected:
    static void SetUpTestSuite() {
        made_ = new TempFolder;
        const std::string program =
            fmt::format("cd '{}' && '{}'", made_->path().string(), test::programPath().string());
        ASSERT_EQ(std::system((program + " project create site --units meter >/dev/null").c_str()), 0);
    }
    static void TearDownTestSuite() {
        delete made_;
        made_ = nullptr;
    }

    void copy(const std::string& sql) const {
        fs::remove_all(folder / "site");
        fs::copy(made_->path() / "site", folder / "site", fs::copy_options::recursive);
        folder.write("linear.txt", "SvLinearPrecision\t2\n");
        folder.write("angle.txt", "SvAnglePrecision\t6\n");
        SqlConnection(folder / "site/Survey.sqlite", SqlConnection::Access::ReadWrite).executeScript(sql);
    }

    /// The stored value of `name` as SQL writes it, such as 3 or 'abc'.
    std::string stored(std::string_view name) const {
        SqlConnection database(folder / "site/Survey.sqlite", SqlConnection::Access::ReadOnly);
        const auto values = database.prepare(fmt::format("SELECT quote(Value) FROM NamedValue WHERE Name='{}'", name))
                                .queryColumn<std::string>();
        return values.empty() ? "none" : values.front();
    }

    static inline TempFolder* made_ = nullptr;
};

struct Case {
    const char* stored;   ///< SQL that stores the values.
    const char* command;  ///< Run with -C site.
    /// What the command says on standard output and standard error, as a regular expression. A refusal starts with
    /// "velmora: ".
    const char* says;
    /// Settings and their stored values after the command, as "Name=value" apart by blanks.
    const char* after;
};

void PrintTo(const Case& test, std::ostream* out) {
    *out << test.stored << " | " << test.command;
}

constexpr std::string_view kText = "UPDATE NamedValue SET Value='abc' WHERE Name='LinearPrecision';";
constexpr std::string_view kTooLarge = "UPDATE NamedValue SET Value=99999999999 WHERE Name='LinearPrecision';";
constexpr std::string_view kNoChoice = "UPDATE NamedValue SET Value=99 WHERE Name='AngleUnit';";

// clang-format off
const Case kCases[] = {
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
     "velmora: the survey database could not be read: the column Value of the NamedValue row with Name "
     "LinearPrecision holds \"abc\", which is not a number; set it again with settings set LinearPrecision VALUE\n",
     "LinearPrecision='abc'"},
    {kTooLarge.data(), "point add 1 10 20",
     "velmora: the survey database failed, and the command was undone: the column Value of the NamedValue row with "
     "Name LinearPrecision holds 99999999999, which is out of the range -2147483648 to 2147483647; set it again with "
     "settings set LinearPrecision VALUE\n",
     "LinearPrecision=99999999999 Revision=1"},
    {"UPDATE NamedValue SET Value='abc' WHERE Name='AngleUnit'", "settings set AngularDifference 10",
     "velmora: .*Name AngleUnit holds \"abc\", which is not a number; set it again with settings set AngleUnit "
     "VALUE\n",
     "AngleUnit='abc' Revision=1"},
    {"UPDATE NamedValue SET Value='abc' WHERE Name='DistanceUnit'", "settings set DistanceDifference 0.5",
     "velmora: .*Name DistanceUnit holds \"abc\", .*; set it again with settings set DistanceUnit VALUE\n",
     "DistanceUnit='abc' DistanceDifference=0.1524"},
    {kText.data(), "settings export out.txt", "velmora: .*; set it again with settings set LinearPrecision VALUE\n",
     "LinearPrecision='abc'"},

    // A choice outside its list stays stored until it is set.
    {kNoChoice.data(), "settings set LinearPrecision 4",
     "warning: The project setting AngleUnit holds 99, which it cannot take; 1 \\(.+\\) is used in its place until "
     "it is set again.\nLinearPrecision is now 4\n", "AngleUnit=99 LinearPrecision=4"},
    {kNoChoice.data(), "settings import linear.txt", "", "AngleUnit=99 LinearPrecision=2"},
    {kNoChoice.data(), "settings set AngleUnit 1", "", "AngleUnit=1"},
    {"UPDATE NamedValue SET Value=0 WHERE Name='HorizontalAdjustmentMethod'", "settings set LinearPrecision 4",
     "warning: The project setting HorizontalAdjustmentMethod holds 0, .*\nLinearPrecision is now 4\n",
     "HorizontalAdjustmentMethod=0 LinearPrecision=4"},
};
// clang-format on

TEST_F(UnreadableSettings, SettingOneMendsItAndLeavesTheOthersAsTheyAreStored) {
    for (const Case& test : kCases) {
        SCOPED_TRACE(testing::PrintToString(test));
        copy(test.stored);
        const ProgramResult result = velmora("-C site " + std::string(test.command));
        const std::string_view says = test.says;
        EXPECT_EQ(result.exitCode, says.starts_with("velmora: ") ? 1 : 0) << result.err;
        if (!says.empty()) {
            EXPECT_THAT(result.err + result.out, MatchesRegex(std::string(says)));
        }
        for (const std::string_view pair : splitWords(test.after, " ")) {
            const auto equals = pair.find('=');
            EXPECT_EQ(stored(pair.substr(0, equals)), pair.substr(equals + 1)) << pair;
        }
    }
}

}  // namespace
}  // namespace qorv::test
