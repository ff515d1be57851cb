/*
 * Runs the user settings through whole program runs: the fixture loads the module, and restart()
 * unloads and reloads it, so that whatever is read afterwards came from the profile file. Tests
 * that need a certain stored state write the profile text first and restart on it. The rest change
 * settings and check what is saved, ignored, announced or filled in from defaults.
 */
#include "settings/user_settings.h"

#include <gmock/gmock.h>

#include "base/environment.h"
#include "base/profile.h"
#include "settings/user_setting_table.h"
#include "support/module.h"
#include "support/project_fixture.h"
#include "support/temp_folder.h"

namespace qorv {
namespace {

using testing::ElementsAre;
using enum QorvSvStatus;

class UserSettings : public testing::Test {
protected:
    // Fetched anew on each call, because a reference kept across restart() would point into the
    // unloaded module.
    static QorvSvUserSettings& user() { return *QorvSvUserSettings::getCurrent(); }

    // Unloading stores pending changes and loading reads the profile again, so the two steps
    // together act as the end of one run and the start of the next.
    void restart() {
        module.reset();
        module.emplace();
    }

    // Call this before changing any setting: the unload inside restart() saves pending changes to
    // the same file.
    void startWithProfile(std::string_view text) {
        ASSERT_TRUE(createFolders(userDataFolder()) && replaceFile(Profile::file(), text));
        restart();
    }

    test::TempFolder folder;
    // Declared after the folder and so destroyed before it: the module still finds the folder when
    // it unloads.
    std::optional<test::LoadedModule> module{std::in_place};
};

TEST_F(UserSettings, EverySettingOutlivesTheRunWithoutAnExplicitSave) {
    // Text settings below take their own name as value, so this is the style sheet such a name
    // refers to, in the folder that the path settings are given.
    folder.write("LoggingXslFile.xsl", "");
    std::map<std::string_view, SettingValue> expected;
    for (const UserSetting& setting : userSettingTable()) {
        SettingValue value = user().getValue(setting);
        if (auto* flag = std::get_if<bool>(&value)) *flag = !*flag;
        // Steps up unless the value is already at its maximum, where a step up would leave the
        // range.
        if (auto* number = std::get_if<std::int32_t>(&value)) *number += *number < setting.range.max ? 1 : -1;
        // Alters each of the three low bytes and leaves the top one: 0x004C0099 becomes
        // 0x004D029A.
        if (auto* color = std::get_if<std::uint32_t>(&value)) *color ^= 0x10203;
        // A third seldom has a short decimal form, so the profile must keep enough digits to give
        // back the exact double.
        if (auto* number = std::get_if<double>(&value)) *number /= 3;
        if (auto* text = std::get_if<std::string>(&value))
            *text = setting.name.ends_with("Path") ? folder.path().string() : std::string(setting.name);
        user().setValue(setting, expected[setting.name] = value);
    }
    restart();
    for (const UserSetting& setting : userSettingTable())
        EXPECT_EQ(user().getValue(setting), expected[setting.name]) << setting.name;
}

TEST_F(UserSettings, FillsTheGapsOfAStoredProfile) {
    startWithProfile("[Machine]\nQORVContent_Dir = " + folder.path().string() +
                     "\nTextEditor = ed\n[Preferences\\QorvUiSurvey130]\n"
                     "EquipmentDbPath =\nLoggingXslPath =\nCurrentF2FDefinition =\nRevision = 5\n");
    // The content folder of the machine section supplies the paths left blank, and its TextEditor
    // stands in for the editor that the preferences do not name.
    EXPECT_EQ(user().getEquipmentDbPath(), folder / "Survey");
    EXPECT_EQ(user().getLoggingXslPath(), "");
    EXPECT_EQ(user().getCurrentF2FDefinitionFilePath(), folder / "Survey/Sample.f2f_xdef");
    EXPECT_EQ(user().getExternalEditor(), "ed");
    EXPECT_EQ(user().getBacksightLineColorRgb(), 0x004C0099u);

    // A load drops what was not saved, but a property group that the profile does not name stays as it is shown.
    user().setFiguresSite("Elsewhere");
    user().setShowFigureProperties(true);
    ASSERT_EQ(user().load(), Ok);
    EXPECT_NE(user().getFiguresSite(), "Elsewhere");
    EXPECT_TRUE(user().getShowFigureProperties());
    EXPECT_FALSE(user().isModified());

    user().setShowBaseline(false);
    EXPECT_EQ(user().save(), Ok);
    // The count goes on from the 5 in the profile. The save also keeps the machine section, which
    // holds no preferences.
    EXPECT_EQ(user().getRevision(), 6u);
    EXPECT_THAT(readFile(Profile::file()).value(), testing::HasSubstr("TextEditor = ed"));
}

TEST_F(UserSettings, NeverSavesOverAProfileThatDoesNotLoad) {
    // A folder in the place of the profile can be neither read nor written as a file, and its
    // content would be lost if a save replaced it.
    ASSERT_TRUE(createFolders(Profile::file() / "inside"));
    restart();
    user().setPointIdOffset(100);
    EXPECT_EQ(user().save(), NotStored);
    EXPECT_TRUE(user().isModified());
    // The offset is still unsaved here, so the unload tries once more and must leave the folder
    // alone as well.
    restart();
    EXPECT_EQ(fileKind(Profile::file()), FileKind::Folder);
    EXPECT_TRUE(pathExists(Profile::file() / "inside"));
}

// A line that is no setting costs only itself: the others are taken, and a save keeps that line.
TEST_F(UserSettings, ALineThatIsNoSettingCostsOnlyItself) {
    startWithProfile("[Preferences\\QorvUiSurvey130]\nExternalEditor = \"ed\"\nnot a setting\n");
    EXPECT_EQ(user().getExternalEditor(), "ed");
    user().setPointIdOffset(100);
    EXPECT_EQ(user().save(), Ok);
    EXPECT_THAT(readFile(Profile::file()).value_or(""), testing::HasSubstr("\nnot a setting\n"));
    restart();
    EXPECT_EQ(user().getPointIdOffset(), 100);
    EXPECT_EQ(user().getExternalEditor(), "ed");
}

TEST_F(UserSettings, IgnoresWhatIsNoChange) {
    test::EventLog equipment(*QorvSvUserSettings::getEquipmentDbNotifier());
    user().setImportDataType(17);
    // Differs from the current name only in case, which does not count as a change for a database
    // name. For the field book file below it does.
    user().setEquipmentDbName("SAMPLE");
    EXPECT_FALSE(user().isModified());

    user().setEquipmentDbName("Crew");
    // The log has listened since the start of the test, so a single event also proves that the
    // calls above announced nothing.
    EXPECT_THAT(equipment.take(), ElementsAre(3));

    user().setFieldbookFilename("day.fbk");
    user().setFieldbookFilename("DAY.fbk");
    // No point file was set, and its name follows that of the field book.
    EXPECT_EQ(user().getPointFileName(), "DAY.fbk") << "another file, though only the case differs";
}

TEST_F(UserSettings, ANewCatalogFolderGetsItsDefaultDatabaseOnSave) {
    user().setFigurePrefixDbPath(folder.path());
    EXPECT_EQ(user().save(), Ok);
    EXPECT_TRUE(fileExists(folder / "Sample.fdb_xdef"));
    // Both catalogs could use this folder, but only the one whose path was changed gets its
    // database.
    EXPECT_FALSE(fileExists(folder / "Sample.edb_xdef"));

    user().setEquipmentDbPath(folder.path());
    // No save is called for the equipment path: the one made on unloading creates the database
    // too.
    restart();
    EXPECT_TRUE(fileExists(folder / "Sample.edb_xdef"));
}

TEST_F(UserSettings, FallsBackOnTheLastStyleSheetOfTheFolder) {
    folder.write("a.xsl", "");
    folder.write("b.XSL", "");
    user().setLoggingXslPath(folder.path());
    // No sheet of this folder has been chosen yet, so the last by name is taken; the extension
    // counts in either case.
    EXPECT_EQ(user().getLoggingXslFilePath(), folder / "b.XSL");
    user().setLoggingXslFile("a");
    EXPECT_EQ(user().getLoggingXslFile(), "a");
}

TEST_F(UserSettings, SeedTheOptionsOfAnImportRun) {
    startWithProfile(
        "[Preferences\\QorvUiSurvey130]\nFieldbookFilename = a.fbk\nPointFileName = b.csv\n"
        "PointIdOffset = 500\nProcessLineworkSequenceType = 7\n");
    QorvSvTransientImportSettings run;
    // The source decides which of the two stored file names is used, and seeding the same object
    // again replaces the first name.
    run.initFromUserSettings(QorvSvImportSource::FieldBook);
    EXPECT_EQ(run.getFileName(), "a.fbk");
    run.initFromUserSettings(QorvSvImportSource::PointFile);
    EXPECT_EQ(run.getFileName(), "b.csv");
    EXPECT_EQ(run.getPointIdOffset(), 500);
    EXPECT_EQ(run.getPointType(), QorvSvImportPointType::NonControl);
    // The stored 7 comes out as the order of import.
    EXPECT_EQ(run.getProcessLineworkSequenceType(), QorvSvLineworkSequence::ByImportOrder);
}

TEST(UserColors, AreWordedByTheirKind) {
    // Red is the lowest byte: 0x0A, 0x14 and 0x1E give 10, 20 and 30. Indexed colors are worded by
    // name if they have one, otherwise by number.
    EXPECT_EQ(QorvSvUserSettings::textFromColor(RgbColor::unpack(0x1E140A)), "10,20,30");
    EXPECT_EQ(QorvSvUserSettings::textFromColor(Color::Red), "red");
    EXPECT_EQ(QorvSvUserSettings::textFromColor(Color{8}), "8");
    EXPECT_EQ(QorvSvUserSettings::textFromColor(Color::ByBlock), "ByBlock");
}

}  // namespace
}  // namespace qorv
