/*
 * Saves values and loads the profile anew, so that what is compared has been through the text of
 * the file. A read leaves the caller's variable as it was when the key is missing or the value
 * does not fit its type. Both tests write the one file that Profile::file() names.
 */
#include "base/profile.h"

#include <gmock/gmock.h>

#include "base/files.h"

namespace qorv {
namespace {

// The fallback picks the type that is read: 0 reads a signed value, 0u an unsigned one.
template <class T>
T reread(std::string_view key, T fallback) {
    Profile::load()->read("A\\B", key, fallback);
    return fallback;
}

TEST(Profile, KeepsEveryKindOfValueExactly) {
    // Outer spaces, a backslash before an n, an equals sign, quotes, a line break and a bracket
    // could each be taken for syntax.
    const std::string awkward = " C:\\new = \"ø\"\n[x] ";
    Profile profile = Profile::load().value();
    profile.write("A\\B", "Text", awkward);
    profile.write("A\\B", "Flag", true);
    profile.write("A\\B", "Signed", -7);
    profile.write("A\\B", "Unsigned", 0xFFFFFFFFu);
    // The sum is 0.30000000000000004, which takes 17 significant digits to come back equal.
    profile.write("A\\B", "Real", 0.1 + 0.2);
    ASSERT_TRUE(profile.save());

    EXPECT_EQ(reread<std::string>("Text", ""), awkward);
    EXPECT_TRUE(reread("Flag", false));
    EXPECT_EQ(reread("Signed", 0), -7);
    EXPECT_EQ(reread("Unsigned", 0u), 0xFFFFFFFFu);
    EXPECT_EQ(reread("Real", 0.0), 0.1 + 0.2);
    EXPECT_EQ(reread("Missing", 5), 5);
    EXPECT_EQ(reread("Unsigned", 5), 5) << "too large for a signed value";
}

// A hand's slip costs the line that it made: the other values are read, the line is named, and a save keeps it.
TEST(Profile, ALineThatIsNoValueCostsOnlyItself) {
    // "[C" opens no section, so "Text" still belongs to Tools.
    const std::string text =
        "stray before any section\n[A\\B]\nSigned = 4\nno equals sign here\n[Tools]\n[C\nText = kept\n";
    ASSERT_TRUE(createFolders(Profile::file().parent_path()) && replaceFile(Profile::file(), text));
    std::optional<Profile> profile = Profile::load();
    ASSERT_TRUE(profile);
    std::int32_t value = 0;
    EXPECT_EQ(profile->read("A\\B", "Signed", value), Profile::Found::Value);
    EXPECT_EQ(value, 4);
    std::string kept;
    EXPECT_EQ(profile->read("Tools", "Text", kept), Profile::Found::Value);
    EXPECT_EQ(kept, "kept");
    std::vector<std::pair<std::size_t, std::string>> unclear;
    for (const Profile::UnclearLine& line : profile->unclearLines()) unclear.emplace_back(line.number, line.text);
    EXPECT_EQ(unclear, (std::vector<std::pair<std::size_t, std::string>>{
                           {1, "stray before any section"}, {4, "no equals sign here"}, {6, "[C"}}));

    profile->write("A\\B", "Signed", 5);
    ASSERT_TRUE(profile->save());
    // The save puts a section's unclear line after its values, so "[C" moves below "Text".
    EXPECT_EQ(readFile(Profile::file()),
              "stray before any section\n\n[A\\B]\nSigned = 5\nno equals sign here\n\n[Tools]\nText = kept\n[C\n");
    EXPECT_EQ(Profile::load()->unclearLines().size(), 3U);
}

}  // namespace
}  // namespace qorv
