/*
 * Checks the text that the field formatter of each table makes of a raw database value for the
 * change log. Each case becomes a small record of the tested field and its siblings, and the text
 * of that one field is compared. The result depends on the exact field name, on siblings that say
 * what a number means, and on the units of the open project, or of the settings row itself where
 * settings are formatted. Lengths go in as metres and angles as radians.
 */
#include "settings/field_formatters.h"

#include <gmock/gmock.h>

#include "base/clock.h"
#include "project/util/angles.h"
#include "project/util/unset.h"
#include "settings/project_settings.h"
#include "support/project_fixture.h"

namespace qorv {
namespace {

// One field to format and the text expected of it.
struct Case {
    const char* field;
    SqlValue value;
    std::string expected;
    // Other fields of the same record, such as a type or a mask, which the formatter may need to
    // know what the value means.
    SqlFields siblings{};
};

/// In a project of international feet, DMS, Fahrenheit and inches of mercury.
class FieldFormatters : public test::ProjectTest {
protected:
    // Only the distance unit is set here. The other units are those that the project starts with.
    FieldFormatters() { project.getSettings()->setDistanceUnit(QorvSvDistanceUnit::Foot); }

    static void expectTexts(const QorvSvLoggerFieldFormatter& formatter, const std::vector<Case>& cases) {
        for (const Case& test : cases) {
            QorvSvLoggerFieldPairCollection record(&formatter);
            // The tested field goes in first because a sibling may repeat its name: DistanceUnit 3
            // is tested beside siblings that hold DistanceUnit 2, and the lookup has to yield the
            // 3.
            record.addField(test.field, test.value);
            for (const SqlField& sibling : test.siblings) record.addField(sibling.name, sibling.value);
            EXPECT_EQ(record.findField(test.field)->getFormattedValue(), test.expected) << test.field;
        }
    }
};

TEST_F(FieldFormatters, PointsAndImportEvents) {
    // 100 m / 0.3048 gives 328.0840 feet. Field names match by case, so "northing" is unknown and
    // its value stays raw. Text in a numeric field passes through, while a null and the unset
    // value both become empty.
    expectTexts(kPointFieldFormatter, {
                                          {"Northing", 100.0, "328.0840"},
                                          {"northing", 100.0, "100"},
                                          {"Northing", {}, ""},
                                          {"Northing", "n/a", "n/a"},
                                          {"Elevation", kSvUnsetValue, ""},
                                          {"IsFakePoint", 1, "Yes"},
                                      });
    // This moment is 2001-09-09 01:46:40 UTC. Month, year and seconds are spelled out in the
    // pattern below, and only the day, hour and minute are left to the local time zone.
    const std::chrono::seconds stamp(1'000'000'000);
    // A count of seconds is shown in local time, but a negative one stays a number. ISO text
    // without a zone is only rearranged, and with a trailing Z it is left alone. An import type
    // without a name shows its number.
    expectTexts(kImportEventFieldFormatter,
                {
                    {"DateTimeStamp", stamp.count(), formatLocalTime(Time(stamp), "09/%d/2001 %H:%M:40")},
                    {"DateTimeStamp", -5, "-5"},
                    {"DateTimeStamp", "2001-09-09T01:46:40", "09/09/2001 01:46:40"},
                    {"DateTimeStamp", "2001-09-09T01:46:40Z", "2001-09-09T01:46:40Z"},
                    {"ImportType", 8, "Point file"},
                    {"ImportType", 3, "3"},
                });
}

TEST_F(FieldFormatters, FiguresAndTheirNodes) {
    // Flags are padded to eight hexadecimal digits. The azimuth of minus a quarter turn is brought
    // into the full circle: -90 + 360 = 270.
    expectTexts(kFigureFieldFormatter, {{"TypeFlags", 0xA5, "0x000000A5"}, {"LastAz", -kHalfPi, "270.0000"}});

    // Code and NodeNumber together decide what the Double fields of a node hold.
    const auto node = [](int code, int number) { return SqlFields{{"Code", code}, {"NodeNumber", number}}; };
    // The same 3.048 m reads 10.0000 as a coordinate and 10.000 as a distance. Without a node
    // number the value stays raw. Node 0 gives Double3 a label that depends on the code, while
    // node 5 shows it without one. Angles of nodes stay in radians, so a quarter turn reads
    // 1.5708.
    expectTexts(kFigureNodeFieldFormatter, {
                                               {"Code", 14, "CRV_MULTI_EXTRA", node(14, 1)},
                                               {"Code", 15, "", node(15, 1)},
                                               {"Bulge", 0.0, "", node(1, 1)},
                                               {"Double0", 3.048, "10.0000 (Easting)", node(2, 1)},
                                               {"Double0", 3.048, "3.048", {{"Code", 2}}},
                                               {"Double0", kHalfPi, "1.5708 (Azimuth)", node(3, 1)},
                                               {"Double1", 3.048, "10.000 (Distance)", node(4, 1)},
                                               {"Double2", 3.048, "10.000 (Radius)", node(12, 1)},
                                               {"Double3", kHalfPi, "1.5708 (Initial Azimuth)", node(1, 0)},
                                               {"Double3", 3.048, "10.0000 (Radius)", node(10, 0)},
                                               {"Double3", 3.048, "10.0000", node(1, 5)},
                                           });
}

TEST_F(FieldFormatters, Setups) {
    // Codes 0 and 1 of the vertical angle both read Zenith, whereas distance unit 0 has no text.
    // The ppm value is a ratio and is not converted, but the offset is a length: 1 m gives 3.281
    // feet.
    expectTexts(kSetupFieldFormatter, {
                                          {"EquipmentDistanceUnit", 3, "US Survey Foot"},
                                          {"EquipmentDistanceUnit", 0, ""},
                                          {"EquipmentEdm", 1, "On Scope"},
                                          {"EquipmentLeftAngles", 7, "Left"},
                                          {"EquipmentVerticalAngleType", 0, "Zenith"},
                                          {"EquipmentVerticalAngleType", 1, "Zenith"},
                                          {"EquipmentVerticalAngleType", 3, "Nadir"},
                                          {"EquipmentEdmPpm", 5.0, "5.000"},
                                          {"EquipmentEdmOffset", 1.0, "3.281"},
                                      });
}

TEST_F(FieldFormatters, Observations) {
    // The observation type chooses the meaning of the Data fields, and the mask can change it or
    // choose that of the Std fields.
    const auto kind = [](int type, int mask) { return SqlFields{{"ObservationType", type}, {"Mask", mask}}; };
    // An angle of 0.75 pi is 135 degrees, which as a bearing lies 180 - 135 = 45 degrees from
    // south towards east. Mask 0x400 leaves Data1 of type 0x44 raw, and 0x801 in place of 0x800
    // turns Std2 into a plain number with eight decimals. The weather converts as 20 * 1.8 + 32 =
    // 68 and 760 / 25.4 = 29.92.
    expectTexts(kObservationFieldFormatter, {
                                                {"Point", 0, "", kind(0, 0)},
                                                {"Data0", 3.048, "10.0000 (Northing)", kind(0x38, 0x4)},
                                                {"Data0", kHalfPi, "90.0000 (Face 2)", kind(0x400, 0)},
                                                {"Data0", 0.75 * kPi, "45.0000 (Bearing SE)", kind(0x2000, 0)},
                                                {"Data1", 3.048, "10.000 (Slope)", kind(0x41, 0)},
                                                {"Data1", 3.048, "3.048", kind(0x44, 0x400)},
                                                {"Data2", kHalfPi, "90.0000 (Vertical Angle)", kind(0x100, 0)},
                                                {"Data3", 1.524, "5.000 (Prism)", kind(0x4000, 0)},
                                                {"Std1", 0.3048, "1.0000000000 (Semi-minor Axis)", kind(0, 0x800)},
                                                {"Std2", 0.5, "0.50000000", kind(0, 0x801)},
                                                {"Std3", 1.0, "99% confidence (Confidence Interval)", kind(0, 0x800)},
                                                {"CorrectionTemperature", 20.0, "68.00 (°F)", kind(0, 0)},
                                                {"CorrectionPressure", 760.0, "29.92 (Inches Hg)", kind(0, 0)},
                                            });
}

// The weather is stored in degrees Celsius and millimetres of mercury, and shown in the units of the settings.
TEST_F(FieldFormatters, TheWeatherInEachUnit) {
    // Each row pairs one temperature unit with one pressure unit, and the same 20 degrees and 760
    // mm are formatted under each pair.
    const struct {
        QorvSvTemperatureUnit temperatureUnit;
        QorvSvPressureUnit pressureUnit;
        std::string temperature, pressure;
    } units[] = {
        {QorvSvTemperatureUnit::Fahrenheit, QorvSvPressureUnit::InchesOfMercury, "68.00 (°F)", "29.92 (Inches Hg)"},
        {QorvSvTemperatureUnit::Celsius, QorvSvPressureUnit::MillimetersOfMercury, "20.00 (°C)", "760.00 (mm Hg)"},
        {QorvSvTemperatureUnit::Kelvin, QorvSvPressureUnit::Millibars, "293.15 (K)", "1013.20 (mbar)"},
    };
    const SqlFields shot{{"ObservationType", 0}, {"Mask", 0}};
    for (const auto& [temperatureUnit, pressureUnit, temperature, pressure] : units) {
        // The settings are not saved, so the formatter has to follow them as they stand in memory.
        project.getSettings()->setTemperatureUnit(temperatureUnit);
        project.getSettings()->setPressureUnit(pressureUnit);
        expectTexts(kObservationFieldFormatter, {{"CorrectionTemperature", 20.0, temperature, shot},
                                                 {"CorrectionPressure", 760.0, pressure, shot}});
    }
}

TEST_F(FieldFormatters, SettingsUseTheirOwnUnits) {
    // The units and precisions of the settings row under test. They differ from the project's
    // feet, so a text made with the wrong set shows.
    const SqlFields metric{{"DistanceUnit", 2},    {"AngleUnit", 1},          {"AnglePrecision", 4},
                           {"LinearPrecision", 2}, {"ElevationPrecision", 3}, {"CoordinatePrecision", 4}};
    // With the siblings, 0.1524 is rounded to the row's two linear decimals, and without them it
    // stays raw. The angular difference is 15 seconds of arc, written 0.0015 as degrees, minutes
    // and seconds. "007" must not lose its zeros by being taken for a number.
    expectTexts(kProjectSettingsFieldFormatter,
                {
                    {"Zone", "", "None", metric},
                    {"Zone", "EPSG:32631", "EPSG:32631 (WGS 84 / UTM zone 31N)", metric},
                    {"DistanceUnit", 3, "US Survey Foot", metric},
                    {"ConfidenceInterval", 2, "2", metric},
                    {"DistanceDifference", 0.1524, "0.15", metric},
                    {"DistanceDifference", 0.1524, "0.1524"},
                    {"AngularDifference", 7.272205216643038e-05, "0.0015", metric},
                    {"SpheroidRadius", 6370500.0, "6370500.00 (Meter)", metric},
                    {"BatchFileName", "007", "007", metric},
                });
}

}  // namespace
}  // namespace qorv
