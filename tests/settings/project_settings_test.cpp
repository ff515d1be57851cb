/*
 * Checks how project settings are stored, exchanged as text, announced and used for conversions,
 * against a live project from the shared fixture. Most tests change the object the project owns,
 * reached through settings(), and then read the outcome through a second object built on the same
 * project, which sees just what was stored. Objects built with a null project serve where no
 * storage is wanted. The save at the start of several tests matters: it gives them a stored,
 * unmodified state to compare with.
 */
#include "settings/project_settings.h"

#include <sstream>

#include <gmock/gmock.h>

#include "project/util/angle_units.h"
#include "project/util/unset.h"
#include "settings/project_setting_table.h"
#include "support/project_fixture.h"

namespace qorv {
namespace {

using enum QorvSvStatus;
using Settings = QorvSvProjectSettings;

class ProjectSettings : public test::ProjectTest {
protected:
    Settings& settings() { return *project.getSettings(); }

    /// Gives every setting that a zone does not decide another value.
    void changeEverything() {
        for (const ProjectSetting& setting : projectSettingTable()) {
            SettingValue value = settings().getValue(setting);
            if (auto* flag = std::get_if<bool>(&value)) *flag = !*flag;
            // Each new value must be one that setValue accepts unchanged, as the assertion at the
            // end of the loop demands, so this setting steps down where the others step up.
            if (auto* number = std::get_if<std::int32_t>(&value))
                *number += setting.name == "NetworkAdjustmentType" ? -1 : 1;
            if (auto* number = std::get_if<std::uint32_t>(&value)) *number = 500'000'000;
            if (auto* number = std::get_if<double>(&value)) {
                // Eighths, which the text form keeps exactly.
                *number = 0.125 * (setting.textLine + 1);
                if (!setting.range.admits(*number)) *number = setting.range.min + 0.125 * (setting.textLine % 8 + 1);
            }
            // The prefix puts a non-ASCII letter and a comma into the text, and a comma is also a
            // separator of the text form.
            if (auto* text = std::get_if<std::string>(&value)) *text = setting.name == "Zone" ? "." : "ø, " + *text;
            settings().setValue(setting, value);
            ASSERT_EQ(settings().getValue(setting), value) << setting.name;
        }
    }
};

TEST_F(ProjectSettings, EverySettingSurvivesALoadAndTheTextForm) {
    changeEverything();
    ASSERT_EQ(settings().save(), Ok);
    // The constructor reads the stored values itself, so no load() is needed here.
    Settings loaded(&project);

    std::vector<std::string> lines;
    ASSERT_EQ(settings().exportText(lines), Ok);
    Settings imported(nullptr);
    // The import has to arrive at the same values whatever unit the receiving object started with.
    imported.setDistanceUnit(QorvSvDistanceUnit::Foot);
    ASSERT_EQ(imported.importText(lines), Ok);

    for (const ProjectSetting& setting : projectSettingTable()) {
        SCOPED_TRACE(setting.name);
        const SettingValue expected = settings().getValue(setting);
        // The verbose mode was changed and saved like the rest, yet a newly built object has to
        // start with it off.
        EXPECT_EQ(loaded.getValue(setting), setting.name == "LoggingVerboseMode" ? SettingValue(false) : expected);
        // A text line of 0 marks a setting that has no line of its own in the text form.
        if (setting.textLine != 0) {
            EXPECT_EQ(imported.getValue(setting), expected);
        }
    }
    EXPECT_TRUE(imported.getSouthAzimuths());
}

TEST_F(ProjectSettings, StoredValuesOutOfRangeLoadAsTheFirstAdjustmentMethodOrTheDefault) {
    ASSERT_EQ(settings().save(), Ok);
    // The save before this clears the modified flag, so the flag shows that the setter ignored the
    // 10. The adjustment method below behaves differently: a 9 ends up as method 1.
    settings().setAngleType(10);
    EXPECT_FALSE(settings().isModified());
    settings().setVerticalAdjustmentMethod(9);
    EXPECT_EQ(settings().getVerticalAdjustmentMethod(), 1);

    // Writing the named values directly goes around the setters, which leaves load() to deal with
    // the numbers.
    project.setNamedValue("HorizontalAdjustmentMethod", 6);
    project.setNamedValue("AngleUnit", 6);
    project.setNamedValue("DistanceUnit", 3);
    ASSERT_EQ(settings().load(), Ok);
    EXPECT_EQ(settings().getHorizontalAdjustmentMethod(), 1);
    EXPECT_EQ(settings().getAngleUnit(), QorvSvAngleUnit::Dms);

    std::ostringstream header;
    settings().writeFieldBookHeader(header);
    EXPECT_EQ(header.str(), "UNITS DMS\nUNITS USFOOT\nSCALE FACTOR 1.00000000\n");
}

TEST_F(ProjectSettings, AnnounceSavesAndTheSavesOfOthers) {
    test::EventLog recorder(settings());
    const std::uint32_t revision = settings().getRevision();
    // The temporary dies at the end of this statement and its destructor saves, which stands for
    // another user's save to the same project.
    Settings(&project).setLinearPrecision(6);

    ASSERT_EQ(settings().load(), Ok);
    ASSERT_EQ(settings().load(), Ok);
    EXPECT_EQ(settings().getLinearPrecision(), 6) << "saved by the destructor";
    ASSERT_EQ(settings().save(), Ok);
    // One step comes from the temporary's save and one from the save above. The log may hold just
    // two events for two loads and a save, so loading the same revision again must not add a
    // third.
    EXPECT_EQ(settings().getRevision(), revision + 2);
    EXPECT_THAT(recorder.take(), testing::ElementsAre(0, 1));
}

TEST_F(ProjectSettings, AFailedSaveWritesNothingAndKeepsTheChanges) {
    ASSERT_EQ(settings().save(), Ok);
    // The trigger refuses only the row named Revision, so rows of other settings can be accepted
    // before the save fails. A new object that still reads 3, not 6, shows that they were rolled
    // back.
    project.getConnection()->executeScript(
        "CREATE TRIGGER Full BEFORE INSERT ON NamedValue WHEN NEW.Name='Revision' BEGIN SELECT RAISE(ABORT,'full'); "
        "END");
    settings().setLinearPrecision(6);
    EXPECT_EQ(settings().save(), DatabaseError);
    EXPECT_TRUE(settings().isModified());
    EXPECT_EQ(Settings(&project).getLinearPrecision(), 3);
}

TEST_F(ProjectSettings, AZoneImposesItsUnitAndConvertsInMeters) {
    settings().setSpheroidRadius(6'400'000);
    Settings(nullptr).setZone("EPSG:32631");
    EXPECT_EQ(settings().getSpheroidRadius(), 6'400'000) << "the zone of other settings";

    settings().setZone("EPSG:2263");
    EXPECT_EQ(settings().getDistanceUnit(), QorvSvDistanceUnit::UsSurveyFoot);
    EXPECT_EQ(settings().getSpheroidRadius(), kDefaultSpheroidRadius);
    // The zone's own unit is the US survey foot. Choosing meters afterwards must not disturb the
    // conversion, whose grid side is in meters: an easting of 971909.0048 feet is about 296238.457
    // m.
    settings().setDistanceUnit(QorvSvDistanceUnit::Meter);

    double easting = 0, northing = 0, longitude = 0, latitude = 0;
    ASSERT_TRUE(settings().geographicToGrid(degreesToRadians(-74.0445), degreesToRadians(40.6892), easting, northing));
    EXPECT_NEAR(easting, 971909.0048 * kMetersPerUsSurveyFoot, 0.001);
    EXPECT_NEAR(northing, 190373.7151 * kMetersPerUsSurveyFoot, 0.001);
    ASSERT_TRUE(settings().gridToGeographic(easting, northing, longitude, latitude));
    EXPECT_NEAR(radiansToDegrees(longitude), -74.0445, 1e-9);
    EXPECT_NEAR(radiansToDegrees(latitude), 40.6892, 1e-9);

    // An unset input makes the conversion fail, and the outputs are overwritten too: latitude held
    // 40.6892 from the call above.
    EXPECT_FALSE(settings().gridToGeographic(kSvUnsetValue, northing, longitude, latitude));
    EXPECT_TRUE(isUnset(latitude));
}

TEST_F(ProjectSettings, AZoneThatIsNoGridIsReportedOnceAndDropped) {
    // EPSG:4326 is a geographic system in degrees, with no grid to convert to. The first request
    // reports that and clears the zone, so the second has nothing left to report.
    settings().setZone("EPSG:4326");
    EXPECT_FALSE(settings().getCoordinateSystem());
    EXPECT_FALSE(settings().getCoordinateSystem());
    EXPECT_THAT(messages, testing::ElementsAre(testing::HasSubstr("EPSG:4326")));
    EXPECT_EQ(settings().getZone(), "");
}

TEST_F(ProjectSettings, ConvertValuesToTextAndBack) {
    // The converters are called as static functions but follow the unit set here, so 0.3048 m
    // reads as 1 foot.
    settings().setDistanceUnit(QorvSvDistanceUnit::Foot);
    using Conversion = std::function<bool(double&, std::string&, Convert)>;
    const Conversion area = [](auto&&... all) { return Settings::convertAreaText(all...); };
    const Conversion volume = [](auto&&... all) { return Settings::convertVolumeText(all..., 5); };
    const auto ofKind = [](auto convert, PrecisionKind kind) -> Conversion {
        // The -1 names no precision, which leaves the number of decimals to the kind: four for a
        // coordinate, three for an elevation.
        return [=](double& value, std::string& text, Convert way) { return convert(value, text, kind, way, -1); };
    };
    // Angles are worded as degrees, then minutes and seconds behind the point: 270.5 degrees is
    // 270 degrees 30 minutes, hence "270.3000".
    const std::tuple<Conversion, double, std::string> cases[] = {
        {area, 1, "10.764"},
        {area, kSvUnsetValue, ""},
        {volume, 1, "35.31467"},
        {ofKind(Settings::convertCoordinateText, PrecisionKind::Coordinate), 0.3048, "1.0000"},
        {ofKind(Settings::convertCoordinateText, PrecisionKind::Elevation), 0.3048, "1.000"},
        {ofKind(Settings::convertAngleText, PrecisionKind::Other), degreesToRadians(270.5), "270.3000"},
        {ofKind(Settings::convertAngleText, PrecisionKind::Longitude), degreesToRadians(-74.5), "-74.30000000"},
        {formatPercentValue, 0.125, "12.50"},
    };
    // Bound by value because the cases are const, while the converters take number and text by
    // non-const reference.
    for (auto [convert, value, expected] : cases) {
        SCOPED_TRACE(expected);
        std::string text;
        EXPECT_TRUE(convert(value, text, Convert::ToText));
        EXPECT_EQ(text, expected);

        double read = 7;
        // Exponents are refused, and a refused text leaves the number as it was.
        EXPECT_FALSE(convert(read, text = "1e3", Convert::ToValue));
        EXPECT_EQ(read, 7);
        EXPECT_TRUE(convert(read, expected, Convert::ToValue));
        // The tolerance covers the rounding of the text: 10.764 square feet reads back as about
        // 1.0000083 square meters.
        EXPECT_NEAR(read, value, 1e-5);
    }

    double unset = kSvUnsetValue;
    std::string text = "old";
    EXPECT_TRUE(volume(unset, text, Convert::ToText));
    EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace qorv
