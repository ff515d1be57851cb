/*
 * Pins down the text form of the project settings: the lines an export writes, how an import reads
 * a single line, and where either one gives up. The objects have no project, so they start from
 * the defaults, and a refused value shows as the default still in place.
 */
#include <gmock/gmock.h>

#include "settings/project_setting_table.h"
#include "settings/project_settings.h"

namespace qorv {
namespace {

using Lines = std::vector<std::string>;

Lines exported(const QorvSvProjectSettings& settings) {
    Lines lines;
    EXPECT_EQ(settings.exportText(lines), QorvSvStatus::Ok);
    return lines;
}

TEST(SettingsText, HasItsFixedLayout) {
    const Lines lines = exported(QorvSvProjectSettings(nullptr));
    ASSERT_EQ(lines.size(), 61u);
    EXPECT_EQ(lines[0], "SvUiSettingsType\tQorvSvProjectSettings\n");
    EXPECT_EQ(lines[4], "SvDirectionUnit\tBearings\n");
    EXPECT_EQ(lines[5], "SvTemperatureUnit\tFahrenheit\n");
    EXPECT_EQ(lines[29], "SvAngleError\t0.00002424\n");
    EXPECT_EQ(lines[37], "SvAutoPointStartNumber\t1\n");
    EXPECT_EQ(lines[59], "SvLoggingEnabledforChangeReporting\tNo\n");
}

TEST(SettingsText, ReadsEachLineByTheRulesOfItsSetting) {
    struct Case {
        const char* line;
        const char* setting;
        SettingValue expected;
    };
    // Names match in any case, and spaces around name and value are dropped. A tab or a comma
    // separates them, but a comma after the tab belongs to the value. Numbers out of range or
    // unreadable leave the default, while a missing one counts as 0. 4294967298 is 2^32 + 2 and
    // would wrap to 2 if it were cut to 32 bits.
    const Case cases[] = {
        {"svangleprecision , 6 ", "AnglePrecision", 6},
        {"SvAnglePrecision\t20", "AnglePrecision", 4},
        {"SvAnglePrecision\tsix", "AnglePrecision", 4},
        {"SvAnglePrecision", "AnglePrecision", 0},
        {"SvAutoPointStartNumber\t4294967298", "AutoPointNumber", 1u},
        {"SvDistanceUnit\tCubit", "DistanceUnit", 1},
        {"SvHorizontalAdjustmentMethod\tGuess", "HorizontalAdjustmentMethod", 1},
        {"SvBalanceAngles\tyes", "BalanceAngles", false},
        {"SvDirectionUnit\tNorth Azimuths", "Azimuths", true},
        {"SvDirectionUnit\tNorth Azimuths", "SouthAzimuths", false},
        {"SvBatchFileName\tout,2.txt\n", "BatchFileName", "out,2.txt"},
        {"SvBatchFileName,day.txt", "BatchFileName", "day.txt"},
        {"SvBatchFileName\t\n", "BatchFileName", ""},
    };
    for (const Case& test : cases) {
        QorvSvProjectSettings settings(nullptr);
        // The unknown name and the empty line come first, so the import must pass over both to
        // reach the tested line.
        EXPECT_EQ(settings.importText(Lines{"Unknown\t1", "", test.line}), QorvSvStatus::Ok);
        EXPECT_EQ(settings.getValue(*findProjectSetting(test.setting)), test.expected) << test.line;
    }
}

TEST(SettingsText, StopsAtWhatItCannotCarry) {
    QorvSvProjectSettings settings(nullptr);
    EXPECT_EQ(settings.importText(Lines{"SvLinearPrecision\t5", "SvUiSettingsType\tOther", "SvAnglePrecision\t6"}),
              QorvSvStatus::WrongSettingsType);
    // Lines are applied as they are read: the 5 ahead of the wrong type stays, and the 6 behind it
    // is never reached.
    EXPECT_EQ(settings.getLinearPrecision(), 5);
    EXPECT_EQ(settings.getAnglePrecision(), 4);
    EXPECT_EQ(settings.importFromFile("missing.SDB_SET"), QorvSvStatus::FileReadFailed);

    Lines lines;
    // The export has no wording for this value and fails as a whole.
    settings.setConfidenceInterval(2);
    EXPECT_EQ(settings.exportText(lines), QorvSvStatus::InvalidArgument);
}

}  // namespace
}  // namespace qorv
