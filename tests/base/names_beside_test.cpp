/*
 * Checks how the names of staged and temporary files are built, taken apart and matched to the
 * file that they lie beside. parseNameBeside has only the name to go by, while isNameBeside and
 * parseStagedNameOf are also given the file, which settles names that can be read in two ways. The
 * tables also hold names that nearly fit, since a loose match would tie a name to a file it does
 * not belong to.
 */
#include "base/names_beside.h"

#include <optional>
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace qorv {
namespace {

constexpr std::string_view kOwner = "0B3C3E6A-1D2F-4C55-9A0E-7F1E2D3C4B5A";
constexpr std::string_view kToken = "9F8E7D6C-5B4A-4392-8A1B-0C9D8E7F6A5B";

using Kind = NameBeside::Kind;

// The names that builds of every version left beside a file, and names that only look like them.
TEST(NamesBeside, AreReadIntoTheirParts) {
    const std::string staged = fmt::format("plan.v2.drawing.{}.{}.staged", kOwner, kToken);
    // A temporary name loses only its outer layer: that of a staged name gives the whole staged
    // name as its file, with owner and token empty. Refused are a GUID with an x in it, two GUIDs
    // with no dot between them, a name with no file in it, and a number of ten digits, although
    // 1234567890 would fit 32 bits.
    const struct {
        std::string name;
        std::optional<NameBeside> parsed;
    } cases[] = {
        {staged, NameBeside{Kind::Staged, "plan.v2.drawing", std::string(kOwner), std::string(kToken)}},
        // Saves that did not say who staged them.
        {fmt::format("Survey.sdxx.{}.staged", kToken),
         NameBeside{Kind::Staged, "Survey.sdxx", "", std::string(kToken)}},
        {fmt::format(".{}.1234.tmp", staged), NameBeside{Kind::Temporary, staged, "", "", 1234}},
        {".Survey.drawing.42.tmp", NameBeside{Kind::Temporary, "Survey.drawing", "", "", 42}},
        {".a.log.report.7.tmp", NameBeside{Kind::Temporary, "a.log.report", "", "", 7}},
        {fmt::format("plan.drawing.{}.{}.staged.bak", kOwner, kToken), std::nullopt},
        {fmt::format("plan.drawing.{}.x{}.staged", kOwner, kToken.substr(1)), std::nullopt},
        {fmt::format("plan.drawing.{}{}.staged", kOwner, kToken), std::nullopt},
        {fmt::format("{}.staged", kToken), std::nullopt},
        {"Survey.drawing.42.tmp", std::nullopt},
        {".Survey.drawing.tmp", std::nullopt},
        {".42.tmp", std::nullopt},
        {".Survey.drawing.4x.tmp", std::nullopt},
        {".Survey.drawing.1234567890.tmp", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<NameBeside> parsed = parseNameBeside(c.name);
        ASSERT_EQ(parsed.has_value(), c.parsed.has_value());
        // Both are empty here, as their has_value() agreed; past this line both may be
        // dereferenced.
        if (!parsed) continue;
        EXPECT_EQ(parsed->kind, c.parsed->kind);
        EXPECT_EQ(parsed->file, c.parsed->file);
        EXPECT_EQ(parsed->owner, c.parsed->owner);
        EXPECT_EQ(parsed->token, c.parsed->token);
        EXPECT_EQ(parsed->writer, c.parsed->writer);
    }
}

TEST(NamesBeside, AreMadeAsTheyAreRead) {
    EXPECT_EQ(stagedName("d.drawing", kOwner, kToken), fmt::format("d.drawing.{}.{}.staged", kOwner, kToken));
    EXPECT_EQ(stagedName("Survey.sdxx", "", kToken), fmt::format("Survey.sdxx.{}.staged", kToken));
    EXPECT_EQ(temporaryName("d.drawing", 42), ".d.drawing.42.tmp");
    // The tag goes between name and number, where a reader without the file at hand cannot tell it
    // from the name: parseNameBeside gives "a.log.report" as the file.
    EXPECT_EQ(temporaryName("a.log", 42, "report"), ".a.log.report.42.tmp");
}

// A file's name may itself end in a GUID: an older staged name of it is not taken for one of another file's.
TEST(NamesBeside, AreTheFilesWhoseNameTheyBegin) {
    // Read for "plan", the first GUID of the staged name is the owner; read for this file, it is
    // part of the file's name and the owner is empty.
    const std::string guidFile = fmt::format("plan.{}", kOwner);
    // The file's name must end at a dot, so ".plan.report.12.tmp" lies beside "plan" but
    // ".planb.12.tmp" does not. The letter case counts for the ending too: ".STAGED" and ".TMP"
    // match only when it is ignored.
    const struct {
        std::string name;
        std::string file;
        LetterCase letterCase;
        bool beside;
        std::string_view owner;
    } cases[] = {
        {fmt::format("plan.{}.{}.staged", kOwner, kToken), "plan", LetterCase::Exact, true, kOwner},
        {fmt::format("plan.{}.{}.staged", kOwner, kToken), guidFile, LetterCase::Exact, true, ""},
        {fmt::format("plan.{}.{}.staged", kOwner, kToken), "pla", LetterCase::Exact, false, ""},
        {fmt::format("plan.x.{}.staged", kToken), "plan", LetterCase::Exact, false, ""},
        {fmt::format("PLAN.{}.STAGED", kToken), "plan", LetterCase::Exact, false, ""},
        {fmt::format("PLAN.{}.STAGED", kToken), "plan", LetterCase::Ignored, true, ""},
        {".plan.12.tmp", "plan", LetterCase::Exact, true, ""},
        {fmt::format(".plan.{}.{}.staged.12.tmp", kOwner, kToken), "plan", LetterCase::Exact, true, ""},
        {".plan.report.12.tmp", "plan", LetterCase::Exact, true, ""},
        {".PLAN.12.TMP", "plan", LetterCase::Exact, false, ""},
        {".PLAN.12.TMP", "plan", LetterCase::Ignored, true, ""},
        {".planb.12.tmp", "plan", LetterCase::Ignored, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " beside " + c.file);
        EXPECT_EQ(isNameBeside(c.name, c.file, c.letterCase), c.beside);
        // parseStagedNameOf is given no letter case, so only exact matches that end in ".staged"
        // go on, which are the first two rows.
        if (c.letterCase != LetterCase::Exact || !c.beside || !c.name.ends_with(".staged")) continue;
        const std::optional<NameBeside> staged = parseStagedNameOf(c.name, c.file);
        ASSERT_TRUE(staged);
        EXPECT_EQ(staged->file, c.file);
        EXPECT_EQ(staged->owner, c.owner);
    }
}

}  // namespace
}  // namespace qorv
