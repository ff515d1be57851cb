#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "base/environment.h"
#include "base/files.h"
#include "storage/connection.h"
#include "support/program.h"

// The revisions that a write raises beyond the survey database's records: the project's settings, the profile and the
// rows of the catalogues.

namespace qorv {
namespace {

/// A counter of revisions, and a command that raises it.
struct Counter {
    const char* command;
    /// Where the counter is kept, from the test's folder.
    Path file;
    /// For a text file: what finds the counter, with its value as the group. Empty for the survey database, which
    /// keeps it as a named value.
    const char* pattern;
    std::int64_t largest;
    /// What the command says when it refuses the revision past `largest`, after "velmora: ".
    std::string refusal;
    /// Other values that the counter may hold, each with the one that the command stores in its place.
    std::vector<std::pair<std::int64_t, std::int64_t>> raised;
};

class Revisions : public test::ProgramTest {
protected:
    void store(const Counter& counter, std::int64_t value) const {
        const Path file = folder / counter.file;
        if (!*counter.pattern) {
            SqlConnection(file, SqlConnection::Access::ReadWrite)
                .executeScript(fmt::format("UPDATE NamedValue SET Value={} WHERE Name='Revision'", value));
            return;
        }
        std::string text = readFile(file).value_or("");
        std::smatch found;
        ASSERT_TRUE(std::regex_search(text, found, std::regex(counter.pattern))) << file;
        text.replace(static_cast<std::size_t>(found.position(1)), static_cast<std::size_t>(found.length(1)),
                     std::to_string(value));
        ASSERT_TRUE(replaceFile(file, text));
    }

    /// All that is kept where the counter is: the settings of the project, or the whole file.
    std::string contents(const Counter& counter) const {
        const Path file = folder / counter.file;
        if (*counter.pattern) return readFile(file).value_or("");
        std::string all;
        for (const std::string& row : SqlConnection(file, SqlConnection::Access::ReadOnly)
                                          .prepare("SELECT Name || '=' || quote(Value) FROM NamedValue ORDER BY Name")
                                          .queryColumn<std::string>())
            all += row + "\n";
        return all;
    }

    std::string stored(const Counter& counter) const {
        const Path file = folder / counter.file;
        if (!*counter.pattern)
            return SqlConnection(file, SqlConnection::Access::ReadOnly)
                .prepare("SELECT Value FROM NamedValue WHERE Name='Revision'")
                .queryColumn<std::string>()
                .front();
        const std::string text = readFile(file).value_or("");
        std::smatch found;
        return std::regex_search(text, found, std::regex(counter.pattern)) ? found[1].str() : "none";
    }
};

// A revision never wraps: one at the largest that its counter keeps is refused by name, and nothing is written.
TEST_F(Revisions, ACounterAtItsLargestIsRefusedByNameAndNothingIsWritten) {
    ok("project create site --units meter");
    // The first write of a project records its database file as well.
    ok("-C site settings set AngleUnit DMS");
    ok("settings --user set InsertVelmoraPoints true");
    ok("prefix add EP --layer ROAD");
    const Path home = std::filesystem::relative(userDataFolder(), folder.path());
    const std::string profile = (userDataFolder() / "profile.ini").string();
    const std::string equipment = (userDataFolder() / "Survey/Sample.edb_xdef").string();
    const std::string prefixes = (userDataFolder() / "Survey/Sample.fdb_xdef").string();
    const std::string unsignedRange =
        "is 4294967296, which is out of the range of an unsigned number of 32 bits, 0 to "
        "4294967295; nothing was written\n";
    const std::string signedRange =
        "is 2147483648, which is out of the range of a signed number of 32 bits, "
        "-2147483648 to 2147483647; nothing was written\n";
    const Counter counters[] = {
        {"-C site settings set AngleUnit degrees",
         "site/Survey.sqlite",
         "",
         4294967295,
         "cannot save the settings: the Value computed for the NamedValue row with Name Revision " + unsignedRange,
         {}},
        {"settings --user set InsertVelmoraPoints false",
         home / "profile.ini",
         "\nRevision = ([-0-9]+)",
         4294967295,
         fmt::format("cannot write the user settings to {0}: the Revision computed for the section "
                     "[Preferences\\QorvUiSurvey130] of {0} ",
                     profile) +
             unsignedRange,
         {}},
        {"equipment edit Sample --description NEW",
         home / "Survey/Sample.edb_xdef",
         "<kRevision>([-0-9]+)",
         2147483647,
         fmt::format("cannot change Sample: the kRevision computed for record 1 (Sample) of {} ", equipment) +
             signedRange,
         {{-1, 0}, {-2147483648, -2147483647}}},
        {"prefix edit EP --layer LOTS",
         home / "Survey/Sample.fdb_xdef",
         "<kRevision>([-0-9]+)",
         2147483647,
         fmt::format("cannot change the prefix EP: the kRevision computed for record 1 (EP) of {} ", prefixes) +
             signedRange,
         {{-1, 0}}},
    };
    for (const Counter& counter : counters) {
        SCOPED_TRACE(counter.command);
        store(counter, counter.largest);
        const std::string before = contents(counter);
        const test::ProgramResult refused = velmora(counter.command);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(refused.err, "velmora: " + counter.refusal);
        EXPECT_EQ(contents(counter), before);

        std::vector<std::pair<std::int64_t, std::int64_t>> raised = counter.raised;
        raised.emplace_back(counter.largest - 1, counter.largest);
        for (const auto& [value, next] : raised) {
            store(counter, value);
            ok(counter.command);
            EXPECT_EQ(stored(counter), std::to_string(next)) << "from " << value;
        }
    }
}

}  // namespace
}  // namespace qorv
