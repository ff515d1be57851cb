/*
 * Writes a default code set to a temporary folder, alters the text of that file, and checks which
 * alterations still load and what a load or a save leaves behind. The fixture saves the file
 * before each test body, and the tests then patch it by regular expression or replace its bytes. A
 * failed load matters most: it has to leave both the set in memory and the file on disk as they
 * were.
 */
#include "linework/code_definition_file.h"

#include <regex>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "base/text.h"
#include "support/temp_folder.h"

namespace qorv {
namespace {

using CodeSetFile = QorvSvLwCodeDefinitionF2F_XDef;

class CodeSetFiles : public testing::Test {
protected:
    CodeSetFiles() { EXPECT_EQ(CodeSetFile().saveAs(file), LwStatus::Ok); }

    // The pattern is a regular expression and each match in the file is replaced. A failed
    // assertion leaves only this helper, not the test that called it.
    void edit(const std::string& pattern, const std::string& replacement) {
        ASSERT_TRUE(replaceFile(file, std::regex_replace(*readFile(file), std::regex(pattern), replacement)));
    }
    // A column appears twice in the file, as a ColumnDesc element and as an element that holds the
    // value. The pattern has one alternative for each, so both go.
    void dropColumn(const std::string& name) {
        edit(fmt::format("<ColumnDesc [^>]*\"{0}\"[^>]*>|<{0}>[^<]*</{0}>", name), "");
    }

    // Members are initialised in the order of declaration: the folder has to come before the path
    // built from it, and both exist before the constructor body saves to that path.
    test::TempFolder folder;
    Path file = folder / "Codes.f2f_xdef";
    CodeSetFile codeSet;
};

TEST_F(CodeSetFiles, EveryValueSurvivesAssignmentAndTheFile) {
    CodeSetFile edited;
    edited.setDescription("Straßen");
    edited.setUseLwDesignator(true);
    edited.setLwDesignator("*");
    edited.setDelimiter("\t");
    edited.setFieldCodeEscape("|");
    edited.setStartInCommentMode(true);
    edited.setAllowAutoBegin(false);
    // A different word for each keyword makes two swapped keywords show up as a difference.
    for (std::size_t i = 0; i < kLwKeywordCount; ++i)
        edited.setKeyword(static_cast<LwKeyword>(i), fmt::format("W{}", i));
    codeSet = edited;
    // The set is saved as ROADS.TXT and read back as roads.f2f_xdef: the extension is replaced and
    // the case of the name does not matter.
    ASSERT_EQ(codeSet.saveAs(folder / "ROADS.TXT"), LwStatus::Ok);
    // Saving under a path does not turn the set into one that came from a file.
    EXPECT_TRUE(codeSet.isNewFile());

    CodeSetFile loaded;
    ASSERT_EQ(loaded.loadFile(folder / "roads.f2f_xdef"), LwStatus::Ok);
    edited.setName("ROADS");
    EXPECT_TRUE(loaded == edited);
    EXPECT_NE(readFile(loaded.filePath())->find("<kHOffset>W4</kHOffset><kVOffset>W5</kVOffset>"), std::string::npos);

    // Loading the default file over the edited set must replace the tab by the default delimiter,
    // a space.
    ASSERT_EQ(loaded.loadFile(file), LwStatus::Ok);
    EXPECT_EQ(loaded.delimiter(), " ");
}

TEST_F(CodeSetFiles, TheFirstRevisionUpgrades) {
    dropColumn("kAllowAutoBegin");
    dropColumn("kStartInCommentMode");
    edit("revision=\"3\"", "revision=\"1\"");
    // Both values are the opposite of the defaults, so the load has to put the defaults in for the
    // absent columns rather than keep what the set held.
    codeSet.setAllowAutoBegin(false);
    codeSet.setStartInCommentMode(true);

    ASSERT_EQ(codeSet.loadFile(file), LwStatus::Ok);
    EXPECT_TRUE(codeSet.allowAutoBegin());
    EXPECT_FALSE(codeSet.startInCommentMode());
    ASSERT_EQ(codeSet.save(), LwStatus::Ok);
    EXPECT_NE(readFile(file)->find("revision=\"3\""), std::string::npos);
}

TEST_F(CodeSetFiles, ANewerRevisionLoadsOnlyWithTheSameTableGuid) {
    // Revision 4 is above the 3 that is written here and still loads. It is refused only once the
    // digits E7FEDB33 are changed as well.
    edit("revision=\"3\"", "revision=\"4\"");
    EXPECT_EQ(codeSet.loadFile(file), LwStatus::Ok);
    edit("E7FEDB33", "00000000");
    EXPECT_EQ(codeSet.loadFile(file), LwStatus::ForeignFile);
}

TEST_F(CodeSetFiles, AFileThatDoesNotLoadChangesNothingAndIsNotSavedOver) {
    const std::string intact = *readFile(file);
    // Half a file and an unknown column name count as damage, while a changed identifier marks the
    // file as foreign.
    const std::pair<std::string, LwStatus> cases[] = {
        {intact.substr(0, intact.size() / 2), LwStatus::FileError},
        {replaceAll(intact, "kCircle", "kSquare"), LwStatus::FileError},
        {replaceAll(intact, "7861221A", "00000000"), LwStatus::ForeignFile},
    };
    codeSet.setBeginKeyword("START");
    for (const auto& [bytes, expected] : cases) {
        ASSERT_TRUE(replaceFile(file, bytes));
        EXPECT_EQ(codeSet.loadFile(file), expected);
        EXPECT_EQ(codeSet.beginKeyword(), "START");
        // After the failed load the set must not be saved over the file it could not read; a save
        // under another name still works.
        EXPECT_EQ(codeSet.save(), LwStatus::FileError);
        EXPECT_EQ(readFile(file), bytes);
    }
    EXPECT_EQ(codeSet.saveAs(folder / "Rescued"), LwStatus::Ok);
}

TEST_F(CodeSetFiles, ReportsMissingLockedAndReadOnlyFiles) {
    EXPECT_EQ(codeSet.loadFile(folder / "None.f2f_xdef"), LwStatus::NotFound);
    const auto lock = FileLock::tryLock(file);
    EXPECT_EQ(codeSet.loadFile(file), LwStatus::FileLocked);
    setReadOnly(file, true);
    // The lock is still held, yet the load now succeeds: a read-only file is read in spite of it,
    // and only the save fails.
    EXPECT_EQ(codeSet.loadFile(file), LwStatus::Ok);
    EXPECT_EQ(codeSet.save(), LwStatus::FileError);
}

}  // namespace
}  // namespace qorv
