/*
 * Checks how the name of a staged file is split into the file it stands for and the project that
 * staged it, including names that must yield nothing.
 */
#include <optional>
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "project/staged_file.h"

namespace qorv {
namespace {

constexpr std::string_view kOwner = "0b3c3e6a-1d2f-4c55-9a0e-7f1e2d3c4b5a";
constexpr std::string_view kToken = "9f8e7d6c-5b4a-4392-8a1b-0c9d8e7f6a5b";

TEST(StagedName, NamesTheFileAndTheProjectThatStagedIt) {
    const std::string staged = fmt::format("plan.v2.drawing.{}.{}.staged", kOwner, kToken);
    // The file name has dots of its own, so its end cannot be found at the first dot. A token with
    // "x" for its first digit keeps its length but is not hexadecimal, and two ids with no file
    // name before them are refused too.
    const struct {
        std::string name;
        std::optional<std::string> file;
    } cases[] = {
        {staged, "plan.v2.drawing"},
        {fmt::format(".{}.1234.tmp", staged), "plan.v2.drawing"},
        // Saves that did not say who staged them belong to no other project.
        {fmt::format("plan.drawing.{}.staged", kToken), std::nullopt},
        {fmt::format("plan.drawing.{}.{}.staged.bak", kOwner, kToken), std::nullopt},
        {fmt::format("plan.drawing.{}.x{}.staged", kOwner, kToken.substr(1)), std::nullopt},
        {fmt::format("{}.{}.staged", kOwner, kToken), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<StagedFile::OwnedName> parsed = StagedFile::parseOwnedName(c.name);
        ASSERT_EQ(parsed.has_value(), c.file.has_value());
        if (!parsed) continue;
        EXPECT_EQ(parsed->file, *c.file);
        EXPECT_EQ(parsed->owner, kOwner);
    }
}

}  // namespace
}  // namespace qorv
