/*
 * Checks the info file's text form in both directions: the exact bytes written, the looser input
 * the reader accepts, and what writing does to a symbolic link.
 */
#include "project/info_file.h"

#include "base/encoding.h"
#include "support/project_fixture.h"

namespace qorv::test {
namespace {

std::string utf16File(std::string_view text) {
    return "\xFF\xFE" + toUtf16Le(text);
}

TEST(InfoFile, EntriesKeepTheirPlaceAndTypeInTheFile) {
    const TempFolder folder;
    QorvSvSurveySdbxInfo info(folder / "info");
    info.setSdbVersion(3);
    info.setEntry("Gone", 1.5);
    info.setEntry("Path", std::string("/jobs/ø=1:2"));
    // The entry is already an Int32, so the text 4 is converted and keeps its first place, while
    // "four" is refused and leaves 4 standing.
    EXPECT_TRUE(info.setEntry("SdbVersion", std::string("4")));
    EXPECT_FALSE(info.setEntry("SdbVersion", std::string("four")));
    EXPECT_TRUE(info.setEntry("Gone", {}));
    ASSERT_OK(info.write());

    EXPECT_EQ(readFile(folder / "info"),
              utf16File("[Survey.sqlite.Info Version 1.0]\r\n\r\n"
                        "\"SdbVersion\"=Int32:\"4\"\r\n\"Path\"=String:\"/jobs/ø=1:2\"\r\n"));
    QorvSvSurveySdbxInfo read;
    ASSERT_OK(read.read(folder / "info"));
    EXPECT_EQ(*read.findEntry("Path"), *info.findEntry("Path"));
}

TEST(InfoFile, ALinkInTheFilesPlaceIsReplacedAndWhatItLeadsToStays) {
    const TempFolder folder;
    const Path outside = folder.write("outside.txt", "mine");
    std::filesystem::create_symlink(outside, folder / "info");
    QorvSvSurveySdbxInfo info(folder / "info");
    info.setSdbVersion(4);
    // Has to put a new file in the link's place; writing through the path would follow the link
    // and overwrite outside.txt.
    ASSERT_OK(info.write());
    EXPECT_EQ(readFile(outside), "mine");
    EXPECT_TRUE(isPlainFile(folder / "info"));
    ASSERT_OK(info.read());
    EXPECT_EQ(info.sdbVersion(), 4);
}

TEST(InfoFile, ReadsMoreThanItWrites) {
    const TempFolder folder;
    const std::string header = "[SURVEY.SQLITE.INFO VERSION 1.0]\n";
    const std::pair<std::string, int> cases[] = {
        {header + "  SdbVersion = Int16 : 4 ", 4},
        {header + "SdbVersion=Int32:3\nSdbVersion=Int32:4", 3},
        {header + "SdbVersion=Int32:\"\"\nSdbVersion=int32:1\nSdbVersion=Int32:x\n=:\n\"\nSdbVersion=Byte:2", 2},
        {header + std::string(1022, '\n') + "SdbVersion=Int32:4", 4},
        {header + std::string(1023, '\n') + "SdbVersion=Int32:4", 0},
        {"[Other]\nSdbVersion=Int32:4", 0},
    };
    QorvSvSurveySdbxInfo info;
    for (const auto& [text, version] : cases) {
        EXPECT_OK(info.read(folder.write("info", utf16File(text))));
        EXPECT_EQ(info.sdbVersion(), version) << text;
    }
    // Text without the byte order mark is an error, unlike a foreign header, which reads
    // successfully as version 0.
    EXPECT_EQ(info.read(folder.write("info", header)), QorvSvStatus::InfoFileFailed);
    EXPECT_EQ(info.read(folder / "missing"), QorvSvStatus::InfoFileFailed);
}

}  // namespace
}  // namespace qorv::test
