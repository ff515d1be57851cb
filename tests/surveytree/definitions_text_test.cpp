/*
 * Tests the text form of property definitions: import, export, and the defaults that a new side
 * database starts with. The fixture imports through a file in the temporary folder and exports to
 * a single string, so a test can compare whole texts. Reports from an import arrive in `messages`,
 * which the tests compare with the exact wording or expect to be empty.
 */
#include <fmt/format.h>

#include "base/text.h"
#include "properties_fixture.h"
#include "settings/user_settings.h"

namespace qorv::test {
namespace {

class DefinitionsTextTest : public PropertiesTest {
protected:
    // Lines that start with `!` are dropped, so the expected texts hold definitions only. The
    // lines are joined with nothing between them, as they carry their own line ends.
    std::string exported() {
        std::vector<std::string> lines;
        EXPECT_OK(project.writeExtendedPropertyDefinitions(lines));
        std::erase_if(lines, [](const std::string& line) { return line.starts_with('!'); });
        return fmt::format("{}", fmt::join(lines, ""));
    }

    void import(std::string_view text) {
        EXPECT_OK(project.readExtendedPropertyDefinitions(folder.write("in.txt", text)));
    }
};

// The first import also carries a comment, a blank line, a quoted heading and CRLF line ends, none
// of which may show in the export.
TEST_F(DefinitionsTextTest, RoundTripsAndChangesNothingTheSecondTime) {
    const std::string text =
        "2\t13\tJob\tJob number\t.\t1\t0\n"
        "8\t20\t.\tMonuments\t.\t0\t1\n"
        "8\t18\tOwner\t.\tWho set it\t0\t1\tTown\tState\n"
        "5001\t2\tArea\t.\t.\t0\t1\n";
    import("! comment\r\n\r\n\"heading\"\r\n" + replaceAll(text, "\n", "\r\n"));
    EXPECT_EQ(exported(), text);
    // Saving clears the modified mark, so that the check after the second import sees only what
    // that import did.
    ASSERT_OK(project.saveSdxDatabase());
    import(text);
    EXPECT_FALSE(project.sdxDatabase()->isModified());
    EXPECT_THAT(messages, testing::IsEmpty());
}

// A bad line must not stop the import: the last line, which is good, is still applied after all
// the bad ones.
TEST_F(DefinitionsTextTest, BadLinesAreReportedByNumberAndTheOthersApplied) {
    // The stored value is what keeps the type of `Used` from being changed by a line below.
    // `Unused` has no value, so its type may change from 18 to 13.
    ASSERT_OK(writer().setValue(1, {define("Used"), "x"}));
    define("Unused");
    const struct {
        std::string_view line;
        ResourceText message;
        std::size_t column = 0;
        std::string_view shown;
    } cases[] = {
        {"8\t18\tA\t.\t\t0\t1", Text::DefinitionTooShort},
        {"8\t18\t \t.\t.\t0\t1", Text::DefinitionTooShort},
        {"x\ty\tA\t.\t.\t0\t1", Text::DefinitionBadCollection},
        {"15\t18\tA\t.\t.\t0\t1", Text::DefinitionBadCollection},
        {"8\t21\tA\t.\t.\t0\t1", Text::DefinitionBadType},
        {"8\t18\tA\t.\t.\t-1\t2", Text::DefinitionBadRequired},
        {"8\t18\tA\t.\t.\t0\tyes", Text::DefinitionBadDisplayed},
        {"8\t13\tUsed\t.\t.\t0\t1", Text::DefinitionTypeInUse},
        // What the name or a text holds of these would be cut short, or steer a terminal, where it is shown.
        {std::string_view("8\t18\tOwn\0er\t.\t.\t0\t1", 18), Text::DefinitionHoldsControl, 9, "\\x00"},
        {"8\t18\tB\tT\u00e9\x1B[31m\t.\t0\t1", Text::DefinitionHoldsControl, 10, "\\x1B"},
        {"8\t18\tC\t.\tsaid\rhidden\t0\t1", Text::DefinitionHoldsControl, 14, "\\x0D"},
        {"8\t18\tD\t.\t\u0085\t0\t1", Text::DefinitionHoldsControl, 10, "\\xC2\\x85"},
    };
    std::string text;
    std::vector<std::string> expected;
    for (const auto& [line, message, column, shown] : cases) {
        text += std::string(line) + '\n';
        // `expected` holds one entry for each line before this one, so its size plus one is the
        // line's number, counted from 1.
        expected.push_back(fmt::format("{}: {}", (folder / "in.txt").string(),
                                       formatWording(message.wording, expected.size() + 1, column, shown)));
    }
    import(text + "8\t13\t Unused \t.\t\"Count\" of pins\t0\t1\tignored");
    EXPECT_EQ(messages, expected);
    // In the last line the blanks around the name are trimmed, the text after the closing quote is
    // dropped and the surplus field is ignored.
    EXPECT_EQ(exported(), "8\t18\tUsed\t.\t.\t0\t1\n8\t13\tUnused\t.\tCount\t0\t1\n");
    EXPECT_EQ(project.readExtendedPropertyDefinitions(folder / "missing"), Status::SdxNoDefaultsFile);
}

// What an export writes reads back as it was: a description that holds a tab or would read otherwise is quoted, and a
// text that no line could carry is refused where it is made.
TEST_F(DefinitionsTextTest, WhatIsDefinedIsExportedSoThatItReadsBack) {
    // A lone `.` stands for an empty text in a line, so a description that is really a dot has to
    // be quoted. Quotes inside a description need nothing, as only a leading one starts a quoted
    // field.
    const struct {
        std::string_view description;
        std::string_view field;
    } carried[] = {
        {"left\tright", "\"left\tright\""},
        {".", "\".\""},
        {"the \"big\" oak", "the \"big\" oak"},
        {"", "."},
    };
    std::string text;
    int number = 0;
    for (const auto& [description, field] : carried) {
        const std::string name = fmt::format("P{}", ++number);
        AttributeId id = 0;
        ASSERT_OK(writer().defineAttribute(name, std::string(description), PropertyType::Text, id));
        text += fmt::format("8\t18\t{}\t.\t{}\t0\t1\n", name, field);
    }
    EXPECT_EQ(exported(), text);
    // Without the file the project starts a new side database, so the import has to make the
    // definitions and not merely match them.
    ASSERT_TRUE(removeFile(file()));
    reopen();
    import(text);
    EXPECT_THAT(messages, testing::IsEmpty());
    EXPECT_EQ(exported(), text);

    // Each of these would be read back differently: a tab calls for quoting but the text holds
    // quotes itself, a leading quote would be taken as the start of a quoted field, and a line
    // break or an escape character cannot stand in a line.
    for (const std::string_view description : {"one\ttwo \"three\"", "\"big\" oak", "\"oak", "one\ntwo", "a\x1B[31m"}) {
        AttributeId id = 0;
        EXPECT_EQ(writer().defineAttribute("Q", std::string(description), PropertyType::Text, id),
                  Status::DefinitionTextInvalid)
            << description;
    }
    AttributeId id = 0;
    EXPECT_EQ(writer().defineAttribute("a\tb", "", PropertyType::Text, id), Status::DefinitionNameInvalid);
    EXPECT_EQ(writer().setStringChoices(define("Owner"), {"Town", "Sta\tte"}), Status::DefinitionTextInvalid);
    // The refused calls leave nothing behind: neither `Q` nor `a\tb` is there, and `Owner` has no
    // choices.
    EXPECT_EQ(exported(), text + "8\t18\tOwner\t.\t.\t0\t1\n");
}

// The defaults are looked for in a folder, hence the parent path of the file written here.
TEST_F(DefinitionsTextTest, ANewSideDatabaseStartsWithTheUsersDefaults) {
    QorvSvUserSettings& user = *QorvSvUserSettings::getCurrent();
    const std::string previous = user.getSdxDefaultsPath();
    user.setSdxDefaultsPath(folder.write("defaults/sample.sdx_def", "8\t18\tOwner\t.\t.\t0\t1\n").parent_path());
    ASSERT_TRUE(removeFile(file()));
    reopen();
    // The setting is put back before the second reopening, so `Owner` can then come only from what
    // the project stored, not from the defaults being read again.
    user.setSdxDefaultsPath(previous);
    reopen();
    EXPECT_TRUE(isDefined("Owner"));
}

}  // namespace
}  // namespace qorv::test
