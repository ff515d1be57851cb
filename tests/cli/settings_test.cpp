/*
 * Runs the settings commands, and the commands that depend on settings, as a user would, and
 * checks exit codes, both output streams and what is left on the disk. Values live in two stores,
 * the NamedValue table of a project's Survey.sqlite and profile.ini under VELMORA_HOME. Tests
 * change them by command, or directly by SQL and by rewriting the file, then look at how the
 * program reports and preserves them. A recurring pattern is to record a value or a folder's
 * contents, provoke a refusal, and compare afterwards. Some tests put pipes, folders or links in
 * the place of files, or make system calls fail through strace, and skip those parts where the
 * tools cannot run.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/files.h"
#include "base/scope.h"
#include "base/text.h"
#include "settings/project_setting_table.h"
#include "settings/weather_units.h"
#include "storage/connection.h"
#include "storage/domain.h"
#include "support/paths.h"
#include "support/program.h"
#include "support/traced_calls.h"

namespace qorv {
namespace {

using testing::HasSubstr;

class SettingsCommands : public test::ProgramTest {
protected:
    // Many expected values rest on this unit: lengths come back in international feet, so an
    // imported 0.3048 m reads as 1.
    SettingsCommands() { ok("project create site --units foot"); }

    // The words follow "settings" directly, so a caller may begin them with --user and reach the
    // profile through the same helper.
    std::string settings(const std::string& words) const { return ok("-C site settings " + words); }
};

TEST_F(SettingsCommands, ValuesComeBackAsTheyWereTyped) {
    const std::pair<std::string, std::string> cases[] = {
        {"DistanceDifference", "0.07"}, {"AngularDifference", "0.0130"},   {"SeaLevelCorrection", "true"},
        {"ScaleFactor", "0.99960127"},  {"RefractionCoefficient", "-0.2"}, {"AutoPointNumber", "536870911"},
        {"CommandEcho", "false"},       {"BatchFileName", "a,b.txt"},
    };
    for (const auto& [name, value] : cases) settings("set " + name + " " + value);
    // Reading starts once all values are set, so this also shows that setting one value leaves
    // those set before it alone.
    for (const auto& [name, value] : cases) EXPECT_EQ(settings("get " + name), value + "\n");

    // Changing the unit converts stored lengths instead of relabelling them: 0.07 ft times 0.3048
    // is 0.021336 m. The lower-case name shows that the case of a setting's name does not matter.
    settings("set distanceunit meter");
    EXPECT_EQ(settings("get DistanceDifference"), "0.021336\n");
}

TEST_F(SettingsCommands, AChoiceGoesByItsNumberItsNameOrTheWordOfTheOtherCommands) {
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"AngleUnit", "dms", "1"},
        {"AngleUnit", "Degrees DMS", "1"},
        {"AngleUnit", "degrees dms (ddd.mmss)", "1"},
        {"AngleUnit", "decimal degrees", "3"},
        {"AngleUnit", "degrees", "3"},
        {"AngleUnit", "MILS", "4"},
        {"DistanceUnit", "US survey foot", "3"},
        {"DistanceUnit", "metre", "2"},
        {"DistanceUnit", "foot", "1"},
        {"TemperatureUnit", "celsius", "2"},
    };
    for (const auto& [name, word, value] : cases) {
        // The single quotes keep a choice of several words, such as US survey foot, together as
        // one argument.
        settings("set " + name + " '" + word + "'");
        EXPECT_EQ(settings("get " + name), value + "\n") << word;
    }
    // A shortened word is not completed: "deg" could only mean degrees to a reader, yet it is
    // refused with exit code 2 and the list of what is taken.
    EXPECT_THAT(
        fails("-C site settings set AngleUnit deg", 2),
        HasSubstr("choose from 1, DMS, Degrees DMS or Degrees DMS (DDD.MMSS); 2 or Grads; 3, degrees or Decimal "
                  "Degrees; 4 or Mils; 5 or Radians (names in any case)"));
    // The plural is refused too, although "metre" is accepted above.
    EXPECT_THAT(fails("-C site settings set DistanceUnit metres", 2),
                HasSubstr("1, foot or International Foot; 2, metre or Meter; 3, us-foot or US Survey Foot"));
}

TEST_F(SettingsCommands, TheListShowsLengthsToTheProjectsPrecisionsAndKeepsThemWhole) {
    ok("project create us --units us-foot");
    const std::string list = ok("-C us settings list --csv");
    for (const char* line : {"\nDistanceDifference,0.500,US ft\n", "\nElevationDifference,0.500,US ft\n",
                             "\nCoordinateDifference,0.5000,US ft\n", "\nCoordinateConvergence,0.0328,US ft\n",
                             "\nSpheroidRadius,20900548.750,US ft\n"})
        EXPECT_THAT(list, HasSubstr(line));
    // The list rounds to three decimals and shows 0.500, while get gives the value in full. Half
    // an international foot is 0.1524 m, which is 0.499999 US survey feet.
    EXPECT_EQ(ok("-C us settings get DistanceDifference"), "0.499999\n");

    // With seven decimals the list shows the difference that three decimals hid.
    ok("-C us settings set LinearPrecision 7");
    EXPECT_THAT(ok("-C us settings list --csv"), HasSubstr("\nDistanceDifference,0.4999990,US ft\n"));

    // 15 seconds of arc, which no number of decimals shows exactly in degrees.
    ok("-C us settings set AngleUnit 3");
    // 15 seconds are 15 / 3600 = 0.0041666... degrees. The list shows four decimals, and get shows
    // enough of them for the value to be typed back closely.
    EXPECT_THAT(ok("-C us settings list --csv"), HasSubstr("\nAngularDifference,0.0042,Decimal Degrees\n"));
    EXPECT_EQ(ok("-C us settings get AngularDifference"), "0.0041666667\n");
}

TEST_F(SettingsCommands, WhatIsRefusedChangesNothing) {
    // The zone has to be set first, for it moves the project to US survey feet. The limits below
    // are in that unit: 1000 m times 3937 / 1200 is 3280.833. It also makes the later change of
    // DistanceUnit a conflict with the zone.
    EXPECT_THAT(settings("set Zone EPSG:2263"), HasSubstr("DistanceUnit is now 3"));
    // The acceptable LinearPrecision stands before the line that gives the wrong type, so the
    // final comparison would show it if the import applied lines as it read them.
    folder.write("type.txt", "SvLinearPrecision\t6\nSvUiSettingsType\tQorvSvUserSettings\n");
    folder.write("points.csv", "1,100,200\n");
    // Taken after the zone has changed the units, so that this wanted change is not counted as a
    // difference.
    const std::string before = settings("list");

    // Exit code 2 goes with a value or a name that cannot be taken as typed; 1 goes with an
    // unusable zone, a conflict with the zone, or a file of the wrong kind. The angle 0.0075 reads
    // as 0 degrees, 00 minutes and 75 seconds, and seconds must stay below 60.
    const std::tuple<std::string, int, std::string> cases[] = {
        {"set Colour 1", 2, "no setting 'Colour'"},
        {"set AnglePrecision 17", 2, "from 0 to 16"},
        {"set ConfidenceInterval 2", 2, "0 or 95% confidence; 1 or 99% confidence"},
        {"set AngleError 0.0075", 2, "60 seconds"},
        {"set ScaleFactor 0", 2, "ScaleFactor must be from 0.5 to 1.5, not 0"},
        {"set Zone EPSG:0", 1, "no coordinate zone"},
        {"set Zone EPSG:4326", 1, "not a grid"},
        {"set DistanceUnit 2", 1, "decides DistanceUnit"},
        {"set DistanceDifference -1", 2, "DistanceDifference must be from 0 to 3280.833 US ft, not -1"},
        {"set SpheroidRadius 0.001", 2, "SpheroidRadius must be from 19685000 to 22965833.333 US ft, not 0.001"},
        {"import points.csv", 1, "holds no project settings"},
        {"import type.txt", 1, "does not hold survey project settings"},
    };
    for (const auto& [words, exitCode, message] : cases)
        EXPECT_THAT(fails("-C site settings " + words, exitCode), HasSubstr(message));
    // One comparison after the loop covers all the refusals, since a change made by any of them
    // would remain in the list.
    EXPECT_EQ(settings("list"), before);
}

TEST_F(SettingsCommands, AUserSettingEditedOutOfItsRangeIsNamedAndTakesItsDefault) {
    ok("settings --user set PointType 0");
    // The test process and the programs it starts share this variable, so the path names the very
    // profile that the commands read.
    const Path profile = Path(std::getenv("VELMORA_HOME")) / "profile.ini";
    const std::string text = readFile(profile).value_or("");
    // Without this check, a changed layout of the profile would make the replacement do nothing,
    // and the test would then examine an unedited file.
    ASSERT_THAT(text, HasSubstr("PointType = 0\n"));
    ASSERT_TRUE(replaceFile(profile, replaceAll(text, "PointType = 0\n", "PointType = 7\n")));

    const test::ProgramResult result = velmora("settings --user get PointType");
    EXPECT_EQ(result.exitCode, 0);
    // The value in effect goes to standard output alone and the warning to standard error, so a
    // script that reads the value still gets a clean 1.
    EXPECT_EQ(result.out, "1\n");
    EXPECT_EQ(result.err,
              "warning: The user setting PointType holds 7, which it cannot take; 1 is used in its place until it is "
              "set again.\n");
}

TEST_F(SettingsCommands, AUserSettingOutOfItsRangeStaysStoredUntilItIsSet) {
    ok("settings --user set PointType 0");
    const Path profile = Path(std::getenv("VELMORA_HOME")) / "profile.ini";
    // The text is edited once in memory and written anew before each case, since a command may
    // have replaced the 7.
    const std::string edited = replaceAll(readFile(profile).value_or(""), "PointType = 0\n", "PointType = 7\n");
    // This file does not mention PointType and the next one does. The pair separates a setting
    // that is merely saved along from one that is set.
    folder.write("offset.txt", "PointIdOffset\t9\n");
    folder.write("type.txt", "PointIdOffset\t9\nPointType\t1\n");
    const struct {
        std::string_view command;
        std::string_view stored;  ///< What the profile holds for PointType afterwards.
    } cases[] = {
        {"settings --user set PointIdOffset 5", "PointType = 7\n"},
        {"settings --user import offset.txt", "PointType = 7\n"},
        // The default that stood in for the stored value is set all the same.
        {"settings --user set PointType 1", "PointType = 1\n"},
        {"settings --user import type.txt", "PointType = 1\n"},
    };
    for (const auto& [command, stored] : cases) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(replaceFile(profile, edited));
        ok(std::string(command));
        // A writer that saved the values in effect would store the default 1 in all four cases.
        // The 7 must survive wherever PointType was not named.
        EXPECT_THAT(readFile(profile).value_or(""), HasSubstr(stored));
    }
}

// A text that is no value of the setting's type is named as it stands, and kept until that setting is set.
TEST_F(SettingsCommands, AUserSettingThatCannotBeReadIsNamedAndKept) {
    // Any write will do: it makes the profile, and the lines of the settings edited below are then
    // expected to be in it.
    ok("settings --user set PointType 0");
    const Path profile = Path(std::getenv("VELMORA_HOME")) / "profile.ini";
    const std::string text = readFile(profile).value_or("");
    // The values fail in different ways: below the range, not a number at all, beyond a double
    // (1e400), not finite, one past the largest signed 32-bit number, and a word that is no
    // boolean here.
    const struct {
        std::string name;
        std::string stored;
    } cases[] = {
        {"BaselineColor", "-1"},
        {"BaselineColor", "abc"},
        {"BaselineColor", "1e400"},
        {"BaselineColor", "nan"},
        {"PreviewVerticalExaggeration", "abc"},
        {"PointIdOffset", "2147483648"},
        {"InsertVelmoraPoints", "yes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " = " + c.stored);
        // Read while the profile is still sound, so this is the value that must later stand in for
        // the unreadable one.
        const std::string before = ok("settings --user get " + c.name);
        const std::string line = fmt::format("{} = {}\n", c.name, trim(before));
        ASSERT_THAT(text, HasSubstr(line));
        // Each case edits the same original text, so just one setting is unreadable at a time.
        ASSERT_TRUE(replaceFile(profile, replaceAll(text, line, c.name + " = " + c.stored + "\n")));

        const test::ProgramResult got = velmora("settings --user get " + c.name);
        EXPECT_EQ(got.out, before);
        EXPECT_EQ(got.err, fmt::format("warning: The user setting {} holds {}, which it cannot take; {} is used in its "
                                       "place until it is set again.\n",
                                       c.name, c.stored, trim(before)));
        // Saving a different setting must carry the unreadable text along, character for
        // character.
        ok("settings --user set PointType 1");
        EXPECT_THAT(readFile(profile).value_or(""), HasSubstr(c.name + " = " + c.stored + "\n"));
        // Setting the value again replaces the unreadable text, which ends the warning and leaves
        // the setting readable for the next case that uses it.
        ok("settings --user set " + c.name + " " + std::string(trim(before)));
        EXPECT_THAT(readFile(profile).value_or(""), HasSubstr(line));
        EXPECT_EQ(velmora("settings --user get " + c.name).err, "");
    }
}

// Every command that reads the profile says once what stands in its place.
TEST_F(SettingsCommands, AProfileThatCannotBeReadIsToldOnceByEveryReader) {
    const Path profile = Path(std::getenv("VELMORA_HOME")) / "profile.ini";
    // mkfifo fails if the path exists, so a profile already there has to go first.
    std::filesystem::remove(profile);
    // Opening a pipe for reading normally blocks until a writer comes. A program that opened this
    // one like a file would hang the test.
    ASSERT_EQ(::mkfifo(profile.c_str(), 0600), 0);
    const std::string pipe = profile.string() + " is a device or a pipe, not a file";
    for (const char* command : {"-C site equipment list", "-C site point list", "settings --user list"}) {
        SCOPED_TRACE(command);
        const std::string err = velmora(command).err;
        EXPECT_THAT(err, HasSubstr(pipe));
        // The first and the last occurrence coincide only if the text appears once. Both searches
        // would also agree if it were absent, which is why its presence is checked first.
        EXPECT_EQ(err.find(pipe), err.rfind(pipe));
    }
    std::filesystem::remove(profile);
    folder.write("profile.ini", "not a profile\n");
    std::filesystem::rename(folder / "profile.ini", profile);
    const std::string err = velmora("-C site equipment list").err;
    EXPECT_EQ(err, "warning: " + profile.string() +
                       ", line 1: \"not a profile\" is no setting of the form NAME = VALUE in a [section], and is "
                       "passed over; the other settings are read, and the line is kept as it stands.\n");
    // A command that just reads must not tidy the file: the unusable line is still there, and
    // nothing was added.
    EXPECT_EQ(readFile(profile), "not a profile\n");
}

// Where the profile cannot be read, a project is made on the defaults, as every other command works on them.
TEST_F(SettingsCommands, AnUnreadableProfileLetsAProjectBeMadeOnTheDefaults) {
    const Path profile = Path(std::getenv("VELMORA_HOME")) / "profile.ini";
    // A setting is stored first so that there is a profile to move out of the way.
    ok("settings --user set ExternalEditor vi");
    const Path kept = folder / "kept.ini";
    std::filesystem::rename(profile, kept);
    enum class Kind { Pipe, Folder };
    for (const Kind kind : {Kind::Pipe, Kind::Folder}) {
        SCOPED_TRACE(static_cast<int>(kind));
        if (kind == Kind::Pipe) {
            ASSERT_EQ(::mkfifo(profile.c_str(), 0600), 0);
        } else {
            std::filesystem::create_directory(profile);
        }
        // The number of the kind makes the name, new0 or new1, so the second round does not run
        // into the project of the first.
        const std::string name = fmt::format("new{}", static_cast<int>(kind));
        const test::ProgramResult created = velmora("project create " + name + " --units meter");
        EXPECT_EQ(created.exitCode, 0) << created.err;
        EXPECT_THAT(created.out, HasSubstr("Created the project " + name));
        EXPECT_THAT(created.err, HasSubstr(profile.string() + " is "));
        EXPECT_EQ(ok("-C " + name + " settings get DistanceUnit"), "2\n");
        // remove_all takes away the pipe as well as the folder, which clears the path for the next
        // kind.
        std::filesystem::remove_all(profile);
    }
}

// One line that is no setting costs only itself: the user's chosen equipment stays the default, and the line stays.
TEST_F(SettingsCommands, ALineOfTheProfileThatIsNoSettingCostsOnlyItself) {
    const Path profile = Path(std::getenv("VELMORA_HOME")) / "profile.ini";
    ok("equipment add TS --prism-constant -0.0344");
    ok("equipment use TS");
    const std::string before = readFile(profile).value_or("");
    ASSERT_TRUE(before.ends_with('\n'));
    ASSERT_TRUE(replaceFile(profile, before + "EquipmentDbName Sample\n"));
    const std::string line = fmt::format("{}, line {}: \"EquipmentDbName Sample\" is no setting", profile.string(),
                                         std::ranges::count(before, '\n') + 1);
    const test::ProgramResult listed = velmora("equipment list --csv");
    EXPECT_EQ(listed.exitCode, 0);
    // TS is still marked as the equipment in use, which shows that the settings before the bad
    // line were read.
    EXPECT_THAT(listed.out, HasSubstr("\nTS,yes,"));
    EXPECT_THAT(listed.err, HasSubstr(line));
    EXPECT_EQ(listed.err.find(line), listed.err.rfind(line));
    EXPECT_THAT(velmora("settings --user get ExternalEditor").err, HasSubstr(line));
    // A write rebuilds the profile, so this is the moment at which an unrecognised line could get
    // lost.
    ok("settings --user set ExternalEditor vi");
    EXPECT_THAT(readFile(profile).value_or(""), HasSubstr("\nEquipmentDbName Sample\n"));
    EXPECT_EQ(ok("settings --user get ExternalEditor"), "vi\n");
    EXPECT_THAT(ok("equipment list --csv"), HasSubstr("\nTS,yes,"));
}

TEST_F(SettingsCommands, AnExportSeedsOtherProjects) {
    settings("set AngleUnit 2");
    settings("export Office.SDB_SET");
    ok("project create imported");
    const test::ProgramResult imported = velmora("-C imported settings import Office.SDB_SET");
    // A file that the program exported itself must be imported without a single warning.
    EXPECT_EQ(imported.err, "");
    EXPECT_EQ(ok("-C imported settings get AngleUnit"), "2\n");
    // The second name is misspelt on purpose. The first line must still take effect, so
    // LinearPrecision becomes 5 and not 6.
    folder.write("typed.SDB_SET", "SvLinearPrecision\t5\nSvLinearPrecisoin\t6\n");
    EXPECT_THAT(velmora("-C imported settings import typed.SDB_SET").err,
                HasSubstr("typed.SDB_SET, line 2: there is no setting SvLinearPrecisoin; the line was passed over"));
    EXPECT_EQ(ok("-C imported settings get LinearPrecision"), "5\n");

    // The path and the base name, without its extension, together lead to the Office.SDB_SET
    // exported above. The value 2 for AngleUnit then shows that the new project was started from
    // that file.
    ok("settings --user set SdbSettingsPath .");
    ok("settings --user set SdbSettingsFile Office");
    ok("project create seeded");
    EXPECT_EQ(ok("-C seeded settings get AngleUnit"), "2\n");
}

// A profile that cannot be read leaves the catalogues in the user's folder: no command writes where the user stands or
// takes a file there for a catalogue, and one that only reads writes nothing at all.
TEST_F(SettingsCommands, AnUnreadableProfileWritesNothingWhereTheUserStands) {
    namespace fs = std::filesystem;
    ok("-C site point add 1 10 20");
    // Rover marks the user's own catalogue. The copy in the other folder has Stranger in its
    // place, so the list tells which file was read.
    ok("equipment add Rover");
    ok("settings --user set ExternalEditor vi");
    const Path home = std::getenv("VELMORA_HOME");
    const Path profile = home / "profile.ini";
    const Path stand = folder / "stand";
    fs::create_directory(stand);
    // Where the user stands lies a catalogue of another instrument, which no command may take for the user's.
    ASSERT_TRUE(
        replaceFile(stand / "Sample.edb_xdef", replaceAll(readFile(home / "Survey/Sample.edb_xdef").value_or(""),
                                                          "<kName>Rover</kName>", "<kName>Stranger</kName>")));
    // Takes a snapshot of both folders as paths and content hashes. The profile is left out
    // because the test itself replaces it, and entries that are not regular files get the hash of
    // an empty text, so a pipe is not opened.
    const auto everything = [&] {
        // Each file's content by its hash, so that a failure shows the names.
        std::map<Path, std::size_t> files;
        for (const Path& root : {home, folder.path()})
            for (const auto& entry : fs::recursive_directory_iterator(root))
                if (!entry.path().string().starts_with(profile.string()))
                    files[entry.path()] = std::hash<std::string>()(
                        entry.is_regular_file() ? readFile(entry.path()).value_or("") : std::string());
        return files;
    };
    // Changing to another user needs privileges, so a harmless command tries it first. The
    // unreadable profile is tested under that user because root may read a file whatever its mode.
    const bool asOther = std::system("setpriv --reuid=65534 --regid=65534 --clear-groups true >/dev/null 2>&1") == 0;
    if (asOther) {
        // Everything is opened to the other user, so that the profile, closed later, is the one
        // thing that can be refused to it.
        for (const Path& root : {home, folder.path()}) {
            for (const auto& entry : fs::recursive_directory_iterator(root))
                fs::permissions(entry.path(), fs::perms::all);
            fs::permissions(root, fs::perms::all);
        }
        // Reaching a path needs the execute right on each folder along it, so the parent of the
        // test's folder must grant it too.
        fs::permissions(folder.path().parent_path(), fs::perms::others_exec, fs::perm_options::add);
    }
    const Path kept = folder / "kept.ini";
    // The original is moved aside and later copied back for the unreadable case, which needs a
    // real profile whose mode forbids reading.
    fs::rename(profile, kept);

    enum class Kind { Pipe, Folder, Unreadable };
    for (const Kind kind : {Kind::Pipe, Kind::Folder, Kind::Unreadable}) {
        // Without the change of user this case would prove nothing, so it is left out while the
        // other two still run.
        if (kind == Kind::Unreadable && !asOther) continue;
        SCOPED_TRACE(static_cast<int>(kind));
        switch (kind) {
        case Kind::Pipe: ASSERT_EQ(::mkfifo(profile.c_str(), 0600), 0); break;
        case Kind::Folder: fs::create_directory(profile); break;
        case Kind::Unreadable: fs::copy_file(kept, profile), fs::permissions(profile, fs::perms::none); break;
        }
        // The destructor runs at the end of each round, after the comparison, and clears the path
        // for the next kind.
        const ScopeExit removeProfile([&] { fs::remove_all(profile); });
        const auto before = everything();
        // The program runs inside the other folder, so the project is named by ../site. None of
        // these commands has a reason to write.
        for (const char* command : {"-C ../site point list", "equipment list", "codeset show", "prefix list"}) {
            SCOPED_TRACE(command);
            // Doubled braces give single ones in the formatted text, so the shell sees
            // ${ASAN_OPTIONS:+...}, which puts any options already set, with a colon, before the
            // added one. The output goes to the test's folder, not to the one where the program
            // stands.
            const std::string run = fmt::format(
                "cd '{}' && ASAN_OPTIONS=${{ASAN_OPTIONS:+$ASAN_OPTIONS:}}detect_leaks=0 {} '{}' {} >'{}/out' "
                "2>/dev/null",
                stand.string(), kind == Kind::Unreadable ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "",
                test::programPath().string(), command, folder.path().string());
            EXPECT_EQ(std::system(run.c_str()), 0);
            if (std::string_view(command) == "equipment list") {
                EXPECT_THAT(readFile(folder / "out").value_or(""),
                            testing::AllOf(HasSubstr("Rover"), testing::Not(HasSubstr("Stranger"))));
            }
            // The test's own output file lies inside a watched folder and must be gone before the
            // snapshots are compared.
            fs::remove(folder / "out");
        }
        // The snapshots match only if no file was added, removed or rewritten, either in the
        // user's folder or where the program stood.
        EXPECT_EQ(everything(), before);
    }
}

// A device or a pipe is written where it lies, so its folder, which few users may write in, plays no part.
TEST_F(SettingsCommands, AnExportToADeviceOrAPipeWorksForAUserWhoMayNotWriteInItsFolder) {
    if (std::system("setpriv --reuid=65534 --regid=65534 --clear-groups true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "cannot run as another user here";
    // The other user gets an empty home of its own, named by the relative VELMORA_HOME=home in the
    // command.
    std::filesystem::create_directory(folder / "home");
    // The other user must be able to reach and write the project, so that an export can fail only
    // because of its target.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::all);
    std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
    // The program names the project by its full path.
    std::filesystem::permissions(folder.path().parent_path(), std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    const std::string exports[] = {"settings export", "settings --user export", "property export"};
    for (const std::string& exported : exports) {
        for (const char* device : {"/dev/null", "/dev/stdout"}) {
            SCOPED_TRACE(fmt::format("{} {}", exported, device));
            // The other user's shell makes the pipe that the program's standard output is.
            const std::string command = fmt::format(
                "cd '{}' && setpriv --reuid=65534 --regid=65534 --clear-groups sh -c \"{{ "
                "ASAN_OPTIONS=${{ASAN_OPTIONS:+$ASAN_OPTIONS:}}detect_leaks=0 VELMORA_HOME=home '{}' -C site {} {} "
                "2>error; echo \\$? >status; }} | cat >out\"",
                folder.path().string(), test::programPath().string(), exported, device);
            // A pipeline ends with the status of its last command, here cat. The program's own
            // status is therefore written to a file and checked separately.
            ASSERT_EQ(std::system(command.c_str()), 0);
            EXPECT_EQ(readFile(folder / "status"), "0\n") << readFile(folder / "error").value_or("");
            // The line that reports the export appears for both targets, since the program's
            // standard output is the pipe in either case.
            EXPECT_THAT(readFile(folder / "out").value_or(""), HasSubstr("Exported"));
        }
    }
    // The file still holds the last run, the property export to /dev/stdout, so the exported text
    // itself must have come through the pipe as well.
    EXPECT_THAT(readFile(folder / "out").value_or(""), HasSubstr("! Extended-property definitions"));
}

// A link that leads to a file is followed, and only the folder of that file need be writable.
TEST_F(SettingsCommands, AnExportThroughALinkInAReadOnlyFolderReplacesTheFileThatItLeadsTo) {
    ok("-C site property define point Color --type text");
    // The target lies outside the folder that becomes read-only; just the link to it is inside.
    const Path target = folder.write("out.txt", "old");
    std::filesystem::create_directory(folder / "ro");
    std::filesystem::create_symlink(target, folder / "ro/link.txt");
    setReadOnly(folder / "ro", true);
    // Writing is allowed again however the test ends, since a read-only folder would keep its
    // entries from being deleted.
    const ScopeExit writable([&] { static_cast<void>(setReadOnly(folder / "ro", false)); });
    for (const char* exported : {"settings export", "property export"}) {
        SCOPED_TRACE(exported);
        ok(fmt::format("-C site {} ro/link.txt", exported));
        EXPECT_NE(readFile(target), "old");
        // An export that replaced the link itself with a file would pass the check before this
        // one, but not this check.
        EXPECT_TRUE(std::filesystem::is_symlink(folder / "ro/link.txt"));
        // The old text is put back so that the second export cannot pass on the result of the
        // first.
        ASSERT_TRUE(replaceFile(target, "old"));
    }
}

// A file of the user's that is no file is refused at once, named with what it is: a pipe is never waited on.
TEST_F(SettingsCommands, AUserFileThatIsNoFileIsNamedWithWhatItIs) {
    // The report cases need a change log, so logging is switched on before a point is added for it
    // to record.
    settings("set LoggingEnabled true");
    ok("-C site point add 1 10 20");
    ok("-C site equipment list");
    const Path home = std::getenv("VELMORA_HOME");
    enum class Kind { Pipe, Folder, LinkToNothing };
    const struct {
        const char* file;
        Kind kind;
        const char* command;
        const char* said;
    } cases[] = {
        {"Survey/Sample Change Report.xsl", Kind::Pipe, "-C site log report", "is a device or a pipe, not a file"},
        {"profile.ini", Kind::Pipe, "-C site log report", "is a device or a pipe, not a file"},
        {"profile.ini", Kind::Folder, "settings --user list", "is a folder, not a file"},
        {"profile.ini", Kind::LinkToNothing, "settings --user set LoggingXslFile Other",
         "is a link that leads nowhere"},
        {"Survey/Sample.edb_xdef", Kind::Pipe, "-C site equipment list", "is a device or a pipe, not a file"},
        {"Survey/Sample.fdb_xdef", Kind::Folder, "-C site prefix list", "is a folder, not a file"},
        {"Survey/Sample.f2f_xdef", Kind::Pipe, "-C site codeset show", "is a device or a pipe, not a file"},
        {"point-formats.txt", Kind::Folder, "format list", "is a folder, not a file"},
        // A link of the user's is never replaced by a default, and is named as what it is.
        {"Survey/Sample Change Report.xsl", Kind::LinkToNothing, "-C site log report", "is a link that leads nowhere"},
        {"Survey/Sample.fdb_xdef", Kind::LinkToNothing, "-C site prefix list", "is a link that leads nowhere"},
        {"Survey/Sample.f2f_xdef", Kind::LinkToNothing, "-C site codeset show", "is a link that leads nowhere"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} for {}", c.command, c.file));
        const Path file = home / c.file;
        const Path kept = home / "kept";
        // A file that exists is moved aside, not deleted. Where there is none, "kept" is not made,
        // and the restore step then has nothing to bring back.
        if (std::filesystem::exists(file)) std::filesystem::rename(file, kept);
        const ScopeExit restore([&] {
            // remove_all handles the pipe, the folder and the link alike. For a link it removes
            // the link itself.
            std::filesystem::remove_all(file);
            if (std::filesystem::exists(kept)) std::filesystem::rename(kept, file);
        });
        switch (c.kind) {
        case Kind::Pipe: ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); break;
        case Kind::Folder: std::filesystem::create_directory(file); break;
        // The link's target is never created by the test, so the link leads nowhere.
        case Kind::LinkToNothing: std::filesystem::create_symlink(folder / "nowhere", file); break;
        }
        EXPECT_THAT(fails(c.command), HasSubstr(fmt::format("{} {}", file.string(), c.said)));
        // Writing through such a link would create its target, so a file there would betray a
        // default written by way of the link.
        EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));
        // This catches a link replaced by a regular file, and also a pipe or a folder that has
        // become a link.
        EXPECT_EQ(std::filesystem::is_symlink(file), c.kind == Kind::LinkToNothing);
    }
    // The defaults of a new project, and the lines that head an export of definitions, are passed over with a word.
    const Path defaults = home / "Survey/Sample.SDX_DEF";
    // From here on the bad file is one that the command can do without, so the expected outcome is
    // a warning, not a failure.
    std::filesystem::create_directory(defaults);
    const ScopeExit removeDefaults([&] { std::filesystem::remove(defaults); });
    EXPECT_THAT(velmora("project create new").err, HasSubstr(defaults.string() + " is a folder, not a file"));
    // The database exists, so the project was made in spite of the unusable defaults.
    EXPECT_TRUE(std::filesystem::exists(folder / "new/Survey.sqlite"));
    const Path header = home / "Survey/QorvSvExtendedPropertyDefinition.sdx_def_hdr";
    std::filesystem::rename(header, home / "kept");
    ASSERT_EQ(::mkfifo(header.c_str(), 0600), 0);
    // The pipe is deleted before the original is moved back to the same path.
    const ScopeExit restoreHeader([&] {
        std::filesystem::remove(header);
        std::filesystem::rename(home / "kept", header);
    });
    EXPECT_THAT(velmora("-C site property export definitions.txt").err,
                HasSubstr(header.string() + " is a device or a pipe, not a file"));
}

TEST_F(SettingsCommands, ALineOfTheDefinitionsOfANewProjectThatIsLeftOutIsNamedWithItsFile) {
    const Path defaults = Path(std::getenv("VELMORA_HOME")) / "Survey/Sample.SDX_DEF";
    // The escape is split from "er" because e is a hexadecimal digit and would be taken into \x1B.
    // The first definition holds the control character, and the second is sound.
    ASSERT_TRUE(replaceFile(defaults,
                            "8\t18\tOwn\x1B"
                            "er\t.\t.\t0\t1\n8\t18\tColour\t.\t.\t0\t1\n"));
    const ScopeExit removeDefaults([&] { std::filesystem::remove(defaults); });
    const test::ProgramResult created = velmora("project create new");
    EXPECT_EQ(created.exitCode, 0) << created.err;
    EXPECT_THAT(created.err, HasSubstr("warning: " + defaults.string() + ": Line 1 holds the control character \\x1B"));
    // Leaving out the first line must not cost the second, so Colour is defined and nothing
    // beginning with Own is.
    EXPECT_THAT(ok("-C new property list point"), testing::AllOf(HasSubstr("Colour"), testing::Not(HasSubstr("Own"))));
}

TEST_F(SettingsCommands, ANewProjectTellsOfTheLinesOfItsSettingsFileThatMayNotMeanWhatTheySet) {
    const Path defaults = Path(std::getenv("VELMORA_HOME")) / "Survey/Office.SDB_SET";
    ASSERT_TRUE(
        replaceFile(defaults, "SvDistanceDifference\t0.5\t0.3048\nSvElevationDifference\t0.5\rSvAngleUnit\tGrads\n"));
    ok("settings --user set SdbSettingsFile Office");
    // The second line of the file holds two settings parted by a carriage return alone. That is
    // not taken as a line break: SvElevationDifference has 21 characters, the tab is the 22nd, 0.5
    // fills 23 to 25, and the return is at column 26.
    const test::ProgramResult created = velmora("project create new");
    EXPECT_EQ(created.exitCode, 0) << created.err;
    EXPECT_THAT(
        created.err,
        testing::AllOf(HasSubstr("warning: " + defaults.string() +
                                 ", line 1: it holds 3 fields where a setting has two; the value read is the "
                                 "last field, '0.3048'"),
                       HasSubstr(", line 2: it holds the control character \\x0D at column 26; the value read is the "
                                 "last field, 'Grads'")));
    // The last field counts, not the second: 0.3048 m is 1 ft, where 0.5 m would have given about
    // 1.64.
    EXPECT_EQ(ok("-C new settings get DistanceDifference"), "1\n");
}

TEST_F(SettingsCommands, AnImportPassesOverWhatSetRefuses) {
    // A number of a thousand digits is quoted by its first 40 and an ellipsis, so a refused value
    // cannot flood the message.
    const std::string sevens(1000, '7');
    // A text form gives lengths in meters; the project shows them in feet.
    const struct {
        // An empty setSays or importWarns means that the value is accepted there. The last field
        // is what get must give after the import, before the same value is typed.
        std::string name, value, setSays, importWarns, stored;
    } cases[] = {
        {"ElevationDifference", "-1", "ElevationDifference must be from 0 to 3280.839 ft, not -1",
         "ElevationDifference must be from 0 to 1000 m, not -1", "0.5"},
        // So is a number beyond what a double holds.
        {"ElevationDifference", "1e400", "ElevationDifference must be from 0 to 3280.839 ft, not 1e400",
         "ElevationDifference must be from 0 to 1000 m, not 1e400", "0.5"},
        {"ElevationDifference", "+0.3048", "", "", "1"},
        {"MaxNumberOfIterations", "-3", "must be from 1 to 1000, not -3",
         "MaxNumberOfIterations must be from 1 to 1000", "8"},
        {"MaxNumberOfIterations", "2.5", "must be a whole number, not \"2.5\"",
         "MaxNumberOfIterations must be a whole number, not \"2.5\"", "8"},
        {"AutoPointNumber", "-5", "must be from 1 to 536870911, not -5", "must be from 1 to 536870911, not -5", "1"},
        {"AnglePrecision", "17", "must be from 0 to 16", "AnglePrecision must be from 0 to 16", "4"},
        // A whole number beyond what its type holds is out of the range as well.
        {"AnglePrecision", "2147483648", "must be from 0 to 16, not 2147483648",
         "AnglePrecision must be from 0 to 16, not 2147483648", "4"},
        {"AutoPointNumber", "99999999999", "must be from 1 to 536870911, not 99999999999",
         "must be from 1 to 536870911, not 99999999999", "1"},
        // The files of the commands are written in the network's folder, and their names may not lead out of it.
        {"OutputFileName", "../../y.txt", "OutputFileName must be the name of a file in the network's folder",
         "OutputFileName must be the name of a file in the network's folder", "output.txt"},
        {"BatchFileName", "day/batch.txt", "BatchFileName must be the name of a file in the network's folder",
         "BatchFileName must be the name of a file in the network's folder", "batch.txt"},
        {"AnglePrecision", "abc", "must be a whole number, not \"abc\"", "must be a whole number, not \"abc\"", "4"},
        {"AnglePrecision", "", "must be a whole number, not \"\"", "must be a whole number, not \"\"", "4"},
        {"AnglePrecision", sevens, "must be from 0 to 16, not " + sevens.substr(0, 40) + "\u2026",
         "must be from 0 to 16, not " + sevens.substr(0, 40) + "\u2026", "4"},
        {"SeaLevelCorrection", "maybe", "must be true or false", "must be true or false", "false"},
        {"SeaLevelCorrection", "on", "", "", "true"},
        {"AngleType", "gon", "AngleType cannot be 'gon'", "AngleType has no choice named 'gon'; AngleType is now 0",
         "0"},
        {"DistanceUnit", "metres", "DistanceUnit cannot be 'metres'",
         "DistanceUnit has no choice named 'metres'; DistanceUnit is now 1 (International Foot)", "1"},
        {"HorizontalAdjustmentMethod", "gon", "cannot be 'gon'",
         "HorizontalAdjustmentMethod has no choice named 'gon'; HorizontalAdjustmentMethod is now 1 (None)", "1"},
    };
    // The rows share one project, so their order counts. An accepted value stays, which is why the
    // refused values of ElevationDifference come before +0.3048, and "maybe" before "on": each
    // refusal expects the default still in place.
    for (const auto& c : cases) {
        // The name in a settings file can differ from the name in commands: AutoPointNumber is
        // written as SvAutoPointStartNumber. The result is used unchecked, so each name in the
        // table must be one that the lookup finds.
        const std::string key = findProjectSetting(c.name)->textKey();
        folder.write("one.SDB_SET", key + "\t" + c.value + "\n");
        const test::ProgramResult imported = velmora("-C site settings import one.SDB_SET");
        // A refused line does not fail the import; the command still ends with 0 and tells of the
        // line in a warning.
        EXPECT_EQ(imported.exitCode, 0) << c.value;
        // An empty text is a substring of anything, so the absence of a warning needs a comparison
        // of its own.
        if (c.importWarns.empty())
            EXPECT_EQ(imported.err, "") << c.value;
        else
            EXPECT_THAT(imported.err, HasSubstr("one.SDB_SET, line 1: ")) << c.value;
        EXPECT_THAT(imported.err, HasSubstr(c.importWarns)) << c.value;
        // Read before the set below, which would otherwise overwrite what the import left.
        EXPECT_EQ(settings("get " + c.name), c.stored + "\n") << c.value;

        // The quotes keep an empty value as an argument of its own; without them the command would
        // lack one.
        const test::ProgramResult set = velmora("-C site settings set " + c.name + " '" + c.value + "'");
        EXPECT_EQ(set.exitCode, c.setSays.empty() ? 0 : 2) << c.value;
        EXPECT_THAT(set.err, HasSubstr(c.setSays)) << c.value;
    }

    // Each line stands alone.
    folder.write(
        "tolerances.SDB_SET",
        "SvElevationDifference\t-1\nSvLinearPrecision\t5\nSvMaxNumberOfIterations,-3\nSvDistanceDifference\t0.5\n"
        "SvAnglePrecision\t17\nSvAutoPointStartNumber\t-5\n");
    // Refused lines alternate with sound ones, and the third parts its fields with a comma. The
    // line numbers in the warnings show that passed-over lines are counted too.
    const test::ProgramResult imported = velmora("-C site settings import tolerances.SDB_SET");
    EXPECT_EQ(imported.exitCode, 0);
    for (const char* warning :
         {"line 1: ElevationDifference must be from 0 to 1000 m, not -1; the line was passed over",
          "line 3: MaxNumberOfIterations must be from 1 to 1000, not -3; the line was passed over",
          "line 5: AnglePrecision must be from 0 to 16", "line 6: AutoPointNumber must be"})
        EXPECT_THAT(imported.err, HasSubstr(warning));
    EXPECT_EQ(settings("get LinearPrecision"), "5\n");
    // The file gives 0.5 m, and 0.5 / 0.3048 is 1.64041994751 ft.
    EXPECT_EQ(settings("get DistanceDifference"), "1.64041994751\n");
}

TEST_F(SettingsCommands, AnImportTakesTheLastFieldOfALineAndWarnsWhereThatMayNotBeWhatItMeans) {
    // A text form gives lengths in meters; the project shows them in feet.
    const struct {
        // This text is placed after a line that states the type, so the line of interest is the
        // second one of the file.
        std::string lines;
        std::string warning;  ///< of the second line; none when empty
        // For the carriage return the last field is 0.001, which is 0.00328083989501 ft. For three
        // fields parted by commas it is 0.6096 m, or 2 ft.
        std::string name, stored;
    } cases[] = {
        {"SvDistanceDifference\t0.3048\n", "", "DistanceDifference", "1"},
        {"SvDistanceDifference\t0.5\t0.3048\n",
         "line 2: it holds 3 fields where a setting has two; the value read is the last field, '0.3048'",
         "DistanceDifference", "1"},
        {"SvDistanceDifference,0.5,0.6096\n", "line 2: it holds 3 fields", "DistanceDifference", "2"},
        {"SvDistanceDifference\t0.5\rSvAngularDifference\t0.001\n",
         "line 2: it holds the control character \\x0D at column 25; the value read is the last field, '0.001'",
         "DistanceDifference", "0.00328083989501"},
        {"SvSeaLevelCorrection\tNo\tYes\n", "line 2: it holds 3 fields", "SeaLevelCorrection", "true"},
        {"SvAngleUnit\tGrads\x1B\n", "line 2: it holds the control character \\x1B at column 18", "AngleUnit", "1"},
        // A text takes all that follows the tab, commas too.
        {"SvBatchFileName\tout,2.txt\n", "", "BatchFileName", "out,2.txt"},
    };
    for (const auto& [lines, warning, name, stored] : cases) {
        folder.write("one.SDB_SET", "SvUiSettingsType\tQorvSvProjectSettings\n" + lines);
        const test::ProgramResult imported = velmora("-C site settings import one.SDB_SET");
        EXPECT_EQ(imported.exitCode, 0) << lines;
        // As an empty warning would match any output, a line without one must leave standard error
        // empty.
        if (warning.empty())
            EXPECT_EQ(imported.err, "") << lines;
        else
            EXPECT_THAT(imported.err, HasSubstr("warning: one.SDB_SET, " + warning)) << lines;
        EXPECT_EQ(settings("get " + name), stored + "\n") << lines;
    }
}

TEST_F(SettingsCommands, EveryNumberIsHeldToItsRangeWhetherTypedImportedOrStored) {
    ok("project create metric --units meter");
    ok("project create imperial --units foot");
    // What stands in for a stored value is given as the project shows it, in its units: a length with its unit.
    const struct {
        // The limits are rounded inwards, so that a limit as printed lies in the range: 6000000 m
        // is 19685039.37008 ft and shows as 19685039.371, while 7000000 m is 22965879.26509 ft and
        // shows as 22965879.265.
        std::string name, outside, says, unit;
        // Chooses the store: the profile when true, otherwise the database of the project named in
        // the next field.
        bool user = false;
        std::string project = "metric";
    } cases[] = {
        {"SpheroidRadius", "0.001", "SpheroidRadius must be from 6000000 to 7000000 m, not 0.001", " m"},
        {"SpheroidRadius", "0", "SpheroidRadius must be from 19685039.371 to 22965879.265 ft, not 0", " ft", false,
         "imperial"},
        {"SpheroidRadius", "-1", "SpheroidRadius must be from 6000000 to 7000000 m", " m"},
        {"ScaleFactor", "0", "ScaleFactor must be from 0.5 to 1.5, not 0"},
        {"RefractionCoefficient", "2", "RefractionCoefficient must be from -1 to 1"},
        {"MaxNumberOfIterations", "-1", "MaxNumberOfIterations must be from 1 to 1000, not -1"},
        {"HorizontalClosureLimit", "0", "HorizontalClosureLimit must be from 1 to 1000000000"},
        {"CoordinateConvergence", "-0.5", "CoordinateConvergence must be from 0 to 1000 m", " m"},
        {"DistanceDifference", "5000", "DistanceDifference must be from 0 to 1000 m, not 5000", " m"},
        {"AngularDifference", "-5", "AngularDifference must be from 0.0000 to 180.0000, not -5"},
        {"AngleError", "270", "AngleError must be from 0.0000 to 180.0000"},
        {"AutoPointNumber", "0", "AutoPointNumber must be from 1 to 536870911"},
        // A point number is no larger than any point can have.
        {"AutoPointNumber", "536870912", "AutoPointNumber must be from 1 to 536870911, not 536870912"},
        {"PreviewVerticalExaggeration", "0", "PreviewVerticalExaggeration must be from 0.01 to 1000", "", true},
        {"BaselineColor", "16777216", "BaselineColor must be from 0 to 16777215", "", true},
        {"PointIdOffset", "-536870912", "PointIdOffset must be from -536870911 to 536870911", "", true},
    };
    const Path profile = Path(std::getenv("VELMORA_HOME")) / "profile.ini";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " " + c.outside);
        // This string hides the fixture's method of the same name inside the loop, so the commands
        // here go through ok and fails directly.
        const std::string settings = c.user ? "settings --user " : "-C " + c.project + " settings ";
        const std::string before = ok(settings + "get " + c.name);
        EXPECT_THAT(fails(settings + "set " + c.name + " " + c.outside, 2), HasSubstr(c.says));
        EXPECT_EQ(ok(settings + "get " + c.name), before);

        // What another program or a hand stored is named, and the default stands in for it.
        if (c.user) {
            // Setting the value in effect makes sure that the profile has a line for it, which the
            // edit then finds.
            ok(settings + "set " + c.name + " " + std::string(trim(before)));
            const std::string text = readFile(profile).value_or("");
            const std::string line = c.name + " = " + std::string(trim(before));
            ASSERT_THAT(text, HasSubstr(line));
            ASSERT_TRUE(replaceFile(profile, replaceAll(text, line, c.name + " = " + c.outside)));
        } else {
            // The direct update goes round the check that set has just applied, and leaves a value
            // that the command would refuse.
            SqlConnection(folder / c.project / "Survey.sqlite", SqlConnection::Access::ReadWrite)
                .executeScript(fmt::format("UPDATE NamedValue SET Value={} WHERE Name='{}'", c.outside, c.name));
        }
        const test::ProgramResult stored = velmora(settings + "get " + c.name);
        // The value from before the edit stands in for the stored one. It is the default, since
        // each earlier row put its own back.
        EXPECT_EQ(stored.out, before);
        EXPECT_THAT(stored.err, HasSubstr(fmt::format("setting {} holds {}, which it cannot take; {}{} is used", c.name,
                                                      c.outside, trim(before), c.unit)));
        // SpheroidRadius comes up three times and AutoPointNumber twice, so a bad value left in
        // the store would spoil the later row's first reading.
        ok(settings + "set " + c.name + " " + std::string(trim(before)));
    }
}

TEST_F(SettingsCommands, AStoredFileNameThatLeadsOutOfItsFolderIsNamedAndKept) {
    // The command would refuse this name, so SQL has to store it. The name leads one folder up.
    SqlConnection(folder / "site/Survey.sqlite", SqlConnection::Access::ReadWrite)
        .executeScript("UPDATE NamedValue SET Value='../y.txt' WHERE Name='OutputFileName'");
    const test::ProgramResult got = velmora("-C site settings get OutputFileName");
    EXPECT_EQ(got.out, "output.txt\n");
    EXPECT_EQ(got.err,
              "warning: The project setting OutputFileName holds \"../y.txt\", which it cannot take; "
              "\"output.txt\" is used in its place until it is set again.\n");
    // Saving another setting must not replace the bad name with the default that stood in for it.
    settings("set BatchFileName day.txt");
    // The row is read directly, since get would give output.txt whether the bad name was kept or
    // not.
    SqlConnection database(folder / "site/Survey.sqlite", SqlConnection::Access::ReadOnly);
    EXPECT_EQ(database.prepare("SELECT Value FROM NamedValue WHERE Name='OutputFileName'").queryColumn<std::string>(),
              std::vector<std::string>{"../y.txt"});
}

// The mode bits say so, for root as well.
TEST_F(SettingsCommands, AnExportToAReadOnlyFileOrPipeIsRefusedAsReadOnly) {
    folder.write("ro.txt", "old");
    ASSERT_TRUE(setReadOnly(folder / "ro.txt", true));
    // Mode 0444 takes the write right from everyone. Opening a pipe for writing usually waits for
    // a reader, so the refusal has to come from the mode and not from an attempt to open it.
    ASSERT_EQ(::mkfifo((folder / "ro.pipe").c_str(), 0444), 0);
    // The file is made writable again when the test ends, whether or not its checks hold.
    const ScopeExit writable([&] { static_cast<void>(setReadOnly(folder / "ro.txt", false)); });
    for (const char* target : {"ro.txt", "ro.pipe"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(fails(fmt::format("-C site settings export {}", target)),
                  fmt::format("velmora: cannot write {}: it is read-only\n", target));
    }
    EXPECT_EQ(readFile(folder / "ro.txt"), "old");
}

TEST_F(SettingsCommands, UserSettingsAreImportedWholeOrNotAtAll) {
    // Three different numbers tell the outcomes apart: -20 is in the export, 5 is in effect, and 9
    // stands in the file that is refused.
    ok("settings --user set PointIdOffset -20");
    ok("settings --user export mine.txt");
    ok("settings --user set PointIdOffset 5");

    // The first line is sound and the second is not. If lines took effect one by one, the offset
    // would read 9 after the failure.
    folder.write("bad.txt", "PointIdOffset\t9\nPointType\t2\n");
    EXPECT_THAT(fails("settings --user import bad.txt"), HasSubstr("bad.txt, line 2"));
    EXPECT_EQ(ok("settings --user get PointIdOffset"), "5\n");
    ok("settings --user import mine.txt");
    EXPECT_EQ(ok("settings --user get PointIdOffset"), "-20\n");
}

TEST_F(SettingsCommands, AnImportQuotesAValueShortAndWhole) {
    // That is 1048576 characters, far more than any message should repeat.
    const std::string longText(1 << 20, 'Q');
    const struct {
        // An explicit length keeps the zero byte inside a text, which a plain literal would end
        // at. In the last case the literal is also split after \0, or the digits that follow would
        // be read as part of the octal escape.
        std::string options, line, quote;
    } cases[] = {
        {"--user", longText + "\t1\n", "there is no user setting '" + std::string(40, 'Q') + "\u2026'"},
        {"--user", std::string("Point\0Type\t1\n", 13), "there is no user setting 'Point\\x00Type'"},
        {"", "SvZone\t" + longText + "\n", "there is no coordinate zone '" + std::string(40, 'Q') + "\u2026'"},
        {"",
         std::string("SvZone\tEPSG:\0"
                     "2263\n",
                     17),
         "Zone cannot hold a line break, a tab or another control character: 'EPSG:\\x002263'"},
    };
    for (const auto& c : cases) {
        folder.write("bad.txt", c.line);
        // A project's settings pass over the line; the user's are refused whole.
        const test::ProgramResult result = velmora("-C site settings " + c.options + " import bad.txt");
        EXPECT_EQ(result.exitCode, c.options.empty() ? 0 : 1);
        EXPECT_THAT(result.err, HasSubstr(c.quote));
        // The limit leaves room for the wording and a quote of 40 characters, and fails if the
        // long text gets through.
        EXPECT_LT(result.err.size(), 300U);
    }
}

TEST_F(SettingsCommands, ATextSettingHoldsOneLine) {
    // Written out as it stands, this value would add a second line to the file, and an import
    // would read it as a LinearPrecision of 9.
    const std::string forged = "x\nSvLinearPrecision\t9";
    EXPECT_THAT(fails("-C site settings set OutputFileName \"$(printf 'x\\nSvLinearPrecision\\t9')\"", 2),
                HasSubstr("OutputFileName cannot hold a line break, a tab or another control character: "
                          "'x\\x0ASvLinearPrecision\\x099'"));
    EXPECT_THAT(fails("settings --user set SdxDefaultsFile \"$(printf 'a\\033[31mb')\"", 2),
                HasSubstr("SdxDefaultsFile cannot hold a line break, a tab or another control character: "
                          "'a\\x1B[31mb'"));

    // A line that the file gives whole, and the zone that a line gives, are passed over as any refused line is.
    folder.write("escape.SDB_SET",
                 "SvBatchFileName\tout\x1b[31m.txt\nSvZone\tEPSG:99999999999\n"
                 "SvLinearPrecision\t6\n");
    // The first two lines are refused for different reasons, a control character and an unknown
    // zone. The third shows that reading goes on after both.
    const test::ProgramResult imported = velmora("-C site settings import escape.SDB_SET");
    EXPECT_EQ(imported.exitCode, 0);
    EXPECT_THAT(imported.err, HasSubstr("line 1: BatchFileName cannot hold a line break, a tab or another control "
                                        "character: 'out\\x1B[31m.txt'; the line was passed over"));
    EXPECT_THAT(imported.err, HasSubstr("line 2: there is no coordinate zone 'EPSG:99999999999'; a zone is a code "
                                        "such as EPSG:32631; the line was passed over"));
    EXPECT_EQ(settings("get LinearPrecision"), "6\n");
    EXPECT_EQ(settings("get BatchFileName"), "batch.txt\n");

    // What another writer stored is not exported, for it would start a line of its own.
    SqlConnection(folder / "site/Survey.sqlite", SqlConnection::Access::ReadWrite)
        .executeScript("UPDATE NamedValue SET Value='" + forged + "' WHERE Name='OutputFileName';");
    // A file of settings has one line for each, so the stored line break makes the export fail as
    // a whole.
    EXPECT_THAT(fails("-C site settings export out.SDB_SET"),
                HasSubstr("cannot export the settings: OutputFileName holds a line break"));
    // The check must come before the target is created, since not even an empty file may be left.
    EXPECT_FALSE(std::filesystem::exists(folder / "out.SDB_SET"));
}

TEST_F(SettingsCommands, TheReportShowsOldAndNewValuesWhateverTheFolderIsCalled) {
    // The name mixes characters that mean something to a shell, to markup and to web addresses,
    // and one outside ASCII. It holds no single quote, so single quotes can enclose it on the
    // command line.
    const std::string name = "R&D \"50%41\" #ø";
    ok("project create '" + name + "'");
    // The three commands come through standard input. With -q the setting changes print nothing,
    // which leaves the path of the page and a line feed.
    const std::string path = ok("-q -C '" + name + "' run -",
                                "settings set LoggingEnabled true\nsettings set LinearPrecision 5\nlog report");
    // The last character is cut off because it is the line feed after the path.
    EXPECT_THAT(readFile(folder / path.substr(0, path.size() - 1)).value(),
                HasSubstr("<td>LinearPrecision</td><td class=\"old\">3</td><td class=\"new\">5</td>"));
}

// A writer may begin an event in the log at any moment of a report: the report is made of what it read of the log at
// once, and not of a line half written after that.
TEST_F(SettingsCommands, AReportIsMadeOfTheLogAsItWasReadWhateverAWriterAddsMeanwhile) {
    if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace cannot run here";
    ok("-C site settings set LoggingEnabled true");
    ok("-C site point add 1 10 20");
    // The resolved path is used because strace matches calls by the path that the kernel sees. The
    // command delays the third and later opens of the log by 2000000 microseconds, that is two
    // seconds.
    const Path log = std::filesystem::canonical(folder / "site/site.log");
    // Any open of the log after the two that read it waits, so that the line below comes before it.
    const std::string command = fmt::format(
        "cd '{}' && ASAN_OPTIONS=${{ASAN_OPTIONS:+$ASAN_OPTIONS:}}detect_leaks=0 exec strace -o calls -P '{}' -e "
        "trace=openat,close -e inject=openat:delay_enter=2000000:when=3+ '{}' -C site log report >/dev/null 2>error",
        folder.path().string(), log.string(), test::programPath().string());
    // The report runs in a child process, so that this process can write to the log while the
    // report is being made.
    const pid_t report = ::fork();
    ASSERT_GE(report, 0);
    if (report == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Counts the closes in the trace. The trace is limited to the log's path, so two of them mean
    // that both opening reads are over.
    const auto closes = [&] {
        const std::string calls = readFile(folder / "calls").value_or("");
        std::size_t found = 0;
        for (std::size_t at = calls.find("close("); at != calls.npos; at = calls.find("close(", at + 1)) ++found;
        return found;
    };
    int status = 0;
    // Polls every five milliseconds until the second close. The wait does not block, and it also
    // ends the loop if the child has gone, so an early failure cannot hang the test.
    while (closes() < 2 && ::waitpid(report, &status, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The event is cut off inside an attribute, so a report that read the log again would meet
    // malformed text. The stream is a temporary and is closed, with its text written out, at the
    // end of the statement.
    std::ofstream(log, std::ios::app) << "  <QorvSvLogEvent user=\"other\" level=\"1\" datetime=\"2026-";
    // If the loop has already collected the child, this wait fails, and -1 makes the check below
    // fail, as it is not the status of a normal exit.
    if (::waitpid(report, &status, 0) != report) status = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(folder / "error").value_or("");
}

TEST_F(SettingsCommands, SaysWhatAChangeReportLacks) {
    // The folder exists and is not empty, so the message must rest on the lack of a style sheet
    // and not on a missing folder.
    folder.write("styles/readme.txt", "no style sheet here");
    settings("--user set LoggingXslPath " + (folder / "styles").string());
    EXPECT_THAT(fails("-C site log report"), HasSubstr("no style sheet for it in " + (folder / "styles").string()));

    // The style sheet is still missing here, so the message shows that a missing log is reported
    // ahead of it.
    ASSERT_TRUE(removeFile(folder / "site/site.log"));
    EXPECT_THAT(fails("-C site log report"), HasSubstr("has no change log yet"));
}

// A style sheet that makes no page is named with what stopped it, the one cause each: never the log's, unless the log
// is what could not be read. No page is left, and a sheet that reads or writes another file reaches none.
TEST_F(SettingsCommands, AStyleSheetThatMakesNoPageSaysWhy) {
    ok("-C site run -", "settings set LoggingEnabled true\npoint add 1 1 1");
    // The file is made empty just to have its path; each case writes its own text into it.
    const Path sheet = folder.write("styles/Sample Change Report.xsl", "");
    const std::string other = folder.write("other.xml", "<a>other</a>").string();
    settings("--user set LoggingXslPath " + sheet.parent_path().string());
    // Builds the smallest sheet that has one template for the whole log. The second argument goes
    // before the template, where instructions such as x:output belong.
    const auto styleSheet = [](std::string_view body, std::string_view output = {}) {
        return fmt::format(
            "<x:stylesheet version='1.0' xmlns:x='http://www.w3.org/1999/XSL/Transform'>{}<x:template match='/'>{}"
            "</x:template></x:stylesheet>",
            output, body);
    };
    const std::string sheetIs = "cannot make the change report: the style sheet " + sheet.string();
    const std::string mayNot =
        ", and a style sheet may read nothing but the change log, and write nothing but the page";
    const struct {
        // The expected text must open the message, after "velmora: ", so a general failure placed
        // before the true cause would not pass.
        std::string text, said;
    } cases[] = {
        {"not xml", sheetIs + " is no XSLT style sheet: line 1: Start tag expected, '<' not found"},
        {"<a/>", sheetIs + " is no XSLT style sheet: "},
        {styleSheet("<p><x:value-of select=\"document('" + other + "')\"/></p>"),
         sheetIs + " tried to read " + other + mayNot},
        {styleSheet("<x:document href='" + other + "'>x</x:document>"), sheetIs + " tried to write " + other + mayNot},
        {"<x:stylesheet version='1.0' xmlns:x='http://www.w3.org/1999/XSL/Transform'><x:import href='" + other +
             "'/></x:stylesheet>",
         sheetIs + " tried to read file://" + other + mayNot},
        {styleSheet("<p><x:value-of select=\"document('http://localhost:1/x')\"/></p>"),
         sheetIs + " tried to reach http://localhost:1/x" + mayNot},
        {styleSheet("<x:message terminate='yes'>no page today</x:message>"),
         sheetIs + " stopped the report: no page today"},
        {styleSheet("", "<x:output method='text'/>"), sheetIs + " made an empty page"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(replaceFile(sheet, c.text));
        const std::string said = fails("-C site log report");
        EXPECT_THAT(said, testing::StartsWith("velmora: " + c.said));
        EXPECT_THAT(said, testing::Not(HasSubstr("turned into a report")));
        EXPECT_FALSE(pathExists(folder / "site/site.html"));
        // The contents are compared because one of the sheets tries to write to this very file.
        EXPECT_EQ(readFile(other), "<a>other</a>");
    }

    // The style sheet or the log that the disk fails to read is told as the disk's.
    if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace cannot run here";
    // This sheet is sound and makes a page, so the read errors injected below are the one reason
    // left for a failure.
    ASSERT_TRUE(replaceFile(sheet, styleSheet("<p/>")));
    // The first read of the file itself fails; strace counts only the calls on the path it is given.
    for (const Path& file : {sheet, std::filesystem::canonical(folder / "site/site.log")}) {
        SCOPED_TRACE(file);
        // The first read on the named path fails with EIO. The sheet and the log take turns, and
        // the message must name the file concerned.
        const std::string inject = fmt::format("-o /dev/null -P '{}' -e trace=read -e inject=read:error=EIO:when=1",
                                               std::filesystem::canonical(file).string());
        EXPECT_NE(std::system(underStrace(inject, "-C site log report").c_str()), 0);
        EXPECT_THAT(readFile(folder / "error").value_or(""),
                    HasSubstr("cannot make the change report: the disk failed to read " + file.string() +
                              ": input/output error; see to the disk, and try again"));
    }
}

TEST_F(SettingsCommands, ReportsMadeSideBySideAllSucceed) {
    ok("-C site run -", "settings set LoggingEnabled true\nsettings set LinearPrecision 5");
    constexpr int kReports = 8;
    std::string runs;
    // Each command ends in & and has an output file of its own, so the eight run at the same time
    // without mixing their texts.
    for (int run = 0; run < kReports; ++run)
        runs += fmt::format("'{}' -C site log report >report{}.out 2>&1 & ", test::programPath().string(), run);
    ASSERT_EQ(std::system(fmt::format("cd '{}' && {{ {} wait; }}", folder.path().string(), runs).c_str()), 0);
    for (int run = 0; run < kReports; ++run)
        EXPECT_EQ(readFile(folder / fmt::format("report{}.out", run)), (folder / "site/site.html").string() + "\n");
    EXPECT_THAT(readFile(folder / "site/site.html").value(), HasSubstr("LinearPrecision"));
    // A page under construction has a temporary name, and none of these may be left once the last
    // report is done.
    for (const Path& entry : listFolder(folder / "site")) EXPECT_NE(entry.extension(), ".tmp") << entry;
}

// The page is written as it is made, never held whole: a full disk at any write of it fails the report with the
// disk's reason and leaves no page, nor a part of one.
TEST_F(SettingsCommands, AFullDiskWhileThePageIsWrittenIsToldAsTheDisks) {
    if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace cannot run here";
    std::string script = "settings set LoggingEnabled true\n";
    // Forty points make the log, and so the page, large enough to need more than one write.
    for (int point = 1; point <= 40; ++point) script += fmt::format("point add {0} {0} 20\n", point);
    ok("-C site run -", script);
    const Path page = std::filesystem::canonical(folder / "site") / "site.html";
    // Which of the writes of a report write the page, each named by the file that it writes.
    const std::string trace = (folder / "writes").string();
    // A first run without errors records the writes. The option -y adds the path to each
    // descriptor, which tells writes of the page from those to the terminal or other files.
    ASSERT_EQ(std::system(underStrace(fmt::format("-o '{}' -y -e trace=write", trace), "-C site log report").c_str()),
              0);
    std::vector<int> pageWrites;
    // The page is written under a hidden temporary name that starts with .site.html., so the
    // search is for that and not for the final name. The number kept is the call's position in the
    // trace.
    for (const test::TracedCall& call : test::tracedCalls(trace))
        if (call.text.find("/.site.html.") != std::string::npos) pageWrites.push_back(call.number);
    // With a single write, the loop below would not test a failure in the middle of a page.
    ASSERT_GE(pageWrites.size(), 2U);
    // The trial run made a page. It has to go, or its presence would be mistaken for one left by a
    // failed report.
    ASSERT_TRUE(removeFile(page));

    for (const int when : pageWrites) {
        // The same kind of call is traced as in the trial run, so that when= counts alike and each
        // number hits the same write.
        const std::string command =
            underStrace(fmt::format("-o /dev/null -e trace=write -e inject=write:error=ENOSPC:when={}", when),
                        "-C site log report");
        const int status = std::system(command.c_str());
        const std::string said = readFile(folder / "error").value_or("");
        // The status is taken apart so that a program ended by a signal is not taken for one that
        // reports the error and exits with 1.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << when << ": " << said;
        EXPECT_THAT(said, HasSubstr(fmt::format("cannot make the change report {}: the disk is full\n", page.string())))
            << when;
        EXPECT_FALSE(pathExists(page)) << when;
        // The part written before the failure must be cleared away, whichever write it was that
        // failed.
        for (const Path& entry : listFolder(folder / "site")) EXPECT_NE(entry.extension(), ".tmp") << entry;
    }
}

// A folder or a page that may not be written is told as such, and the page of the last report stays as it was, with
// nothing new beside it.
TEST_F(SettingsCommands, AReportInAFolderThatMayNotBeWrittenSaysWhy) {
    ok("-C site settings set LoggingEnabled true");
    // This first report succeeds and makes the page that the failing ones must leave alone.
    ok("-C site log report");
    const Path site = folder / "site";
    const Path page = site / "site.html";
    const std::string lastPage = readFile(page).value();
    // The names are recorded while the folder is in order, so that a forgotten temporary file
    // shows up as a difference.
    const std::vector<Path> entries = listFolder(site);
    const struct {
        Path readOnly;
        std::string said;
    } cases[] = {
        {site, fmt::format("cannot write {}: the folder {} is read-only", page.string(), site.string())},
        {page, fmt::format("cannot make the change report: {} is read-only", page.string())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readOnly.string());
        ASSERT_TRUE(setReadOnly(c.readOnly, true));
        // The right to write comes back at the end of each round. Otherwise the read-only folder
        // of the first case would also decide the second, which is about the page.
        const ScopeExit restore([&] { static_cast<void>(setReadOnly(c.readOnly, false)); });
        EXPECT_THAT(fails("-C site log report"), HasSubstr(c.said));
        EXPECT_EQ(readFile(page), lastPage);
        EXPECT_EQ(listFolder(site), entries);
    }
}

// What a setting does, or that this program leaves it alone, is said where the settings are described.
TEST(SettingsDocument, GivesEachSettingItsLine) {
    const std::string document = readFile(test::sourcePath("docs/commands/settings.md")).value();
    // The search starts at the section's heading, so a name mentioned earlier in the document does
    // not count. If the heading is gone, substr throws, and the test fails.
    const std::string table = document.substr(document.find("\n## Each setting\n"));
    for (const ProjectSetting& setting : projectSettingTable())
        EXPECT_THAT(table, HasSubstr(fmt::format("`{}`", setting.name)));
}

// The limits of the weather that a refusal and the documents give are those that are kept, in each unit.
TEST_F(SettingsCommands, TheWeatherIsTakenWithinTheLimitsThatAreSaidInTheUnitThatIsSet) {
    // A shot needs a setup to belong to, so the network gets two control points and a setup at
    // one, sighted on the other.
    ok("-C site run -", R"(network create N
                           control add --network N 1 0 0
                           control add --network N 2 10 0
                           setup add --network N 1 --backsight 2)");
    const std::string document = readFile(test::sourcePath("docs/commands/network.md")).value();
    // The units of pressure and of temperature come as tables of different types, so the lambda
    // takes either. The domain gives the limits as stored, and the unit's scale turns them into
    // typed ones.
    const auto tryUnits = [&](const auto& units, std::string_view setting, std::string_view option,
                              const ValueDomain& domain) {
        for (const auto& unit : units) {
            SCOPED_TRACE(unit.symbol);
            const WeatherLimits limits = typedLimits(unit.scale, domain.least, domain.most);
            const std::string least = formatWeatherLimit(limits.least);
            const std::string most = formatWeatherLimit(limits.most);
            const std::string range = fmt::format("{} to {} {}", least, most, unit.symbol);
            // The same text, made from the limits in the code, must stand in the document and
            // later in the refusal, so the three cannot drift apart.
            EXPECT_THAT(document, HasSubstr(range));
            settings(fmt::format("set {} {}", setting, static_cast<int>(unit.code)));
            // The weather value that is not under test keeps a fixed figure within its range, so a
            // refusal can come only from the one under test.
            const std::string other = option == "--pressure" ? "--temperature 20" : "--pressure 760";
            const std::string shot = fmt::format("-C site shot add --network N 5 --angle 1 --slope 3 {} ", other);
            // The limits belong to the range: both ends, in the very digits that the messages
            // print, must be accepted.
            for (const std::string& taken : {least, most}) ok(fmt::format("{}{} {}", shot, option, taken));
            // This is one unit in the last decimal that a limit is printed with, the smallest
            // overstep that can be typed at that precision.
            const double step = std::pow(10.0, -kWeatherDecimals);
            // Beyond either end by a step, as it would be typed.
            for (const double beyond : {limits.least - step, limits.most + step}) {
                EXPECT_THAT(fails(fmt::format("{}{} {:.{}f}", shot, option, beyond, kWeatherDecimals), 2),
                            HasSubstr(fmt::format("{} lies from {} in the unit that the setting {} names", option,
                                                  range + ",", setting)));
            }
        }
    };
    // The fixed temperature of 20 needs a known unit while the units of pressure change.
    settings("set TemperatureUnit 2");
    tryUnits(kPressureUnits, "PressureUnit", "--pressure", Domain::Pressure);
    // The calls before have left PressureUnit at the last one tried, so it is set again before 760
    // serves as the fixed pressure.
    settings("set PressureUnit 2");
    tryUnits(kTemperatureUnits, "TemperatureUnit", "--temperature", Domain::Temperature);
}

// A surveyor who converts constants by hand meets the factors that the program converts the weather with.
TEST_F(SettingsCommands, TheDocumentsAndTheHelpGiveThePressureFactorsOfTheProgram) {
    // Both factors are printed to six decimals, as the texts give them. The quotients that the
    // document names, 1013.2 / 760 and 29.92 / 760, come to 1.333158 and 0.039368.
    const std::string hectopascals = fmt::format("{:.6f}", scaleOf(QorvSvPressureUnit::Millibars).factor);
    const std::string inches = fmt::format("{:.6f}", scaleOf(QorvSvPressureUnit::InchesOfMercury).factor);
    const std::string document = readFile(test::sourcePath("docs/commands/equipment.md")).value();
    // The expected text contains a line feed, so it fixes where the document breaks this sentence,
    // and not just its numbers.
    EXPECT_THAT(document, HasSubstr(fmt::format("1 mmHg is\n{} inHg (29.92 / 760) and {} hPa (1013.2 / 760)", inches,
                                                hectopascals)));
    EXPECT_THAT(document, HasSubstr("C multiplied by the same " + hectopascals));
    // The help is taken from the running program, which ties its wording to the same factor as the
    // document.
    EXPECT_THAT(ok("equipment add --help"), HasSubstr("a C for hPa times " + hectopascals + ")"));
}

}  // namespace
}  // namespace qorv
