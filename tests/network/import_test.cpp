/*
 * Imports small point files into the current network and checks the records that result. The
 * importFile helper writes the text to a file and runs the import on it, collecting the import
 * events; the tests then read the role mask of each point's observation from the database. They
 * cover the generic format and the application's own, whose rows choose the role by whether they
 * carry values, along with undoing an import and a row that fails.
 */
#include "app/survey_app.h"
#include "network_fixture.h"
#include "points/import/import_entry.h"
#include "support/kvn_lines.h"

namespace qorv {
namespace {

using enum ObservationRole;

class NetworkImport : public test::NetworkTest {
protected:
    // The file is named day1.txt each time, and the group that the import makes for it is called
    // "day1".
    QorvSvStatus importFile(std::string_view format, const std::string& text) {
        QorvSvTransientImportSettings options;
        options.setPointFileFormat(std::string(format));
        options.setPointType(QorvSvImportPointType::Control);
        options.setFileList({folder.write("day1.txt", text)});
        return importPointFiles(options, nullptr, &project, &network(), &drawing, events);
    }

    // A point without an observation gives -1, which cannot be mistaken for a mask of role bits.
    int maskOf(PointNumber point) {
        return project.queryValue<int>("SELECT [Mask] FROM [Observation] WHERE [Point]=?", point).value_or(-1);
    }

    // Joins roles into one mask to compare with maskOf. A call without roles does not compile,
    // since a fold over | needs at least one operand.
    static int bits(std::same_as<ObservationRole> auto... roles) { return (static_cast<int>(roles) | ...); }

    QorvSvIdList events;
};

TEST_F(NetworkImport, PointsBecomeKnownPointsAndLeaveWithTheirEvent) {
    settings().setDistanceUnit(QorvSvDistanceUnit::Meter);
    // Northing comes before easting, and the last field is the elevation. Point 11 leaves it
    // empty, so its record must lack the Elevation role.
    ASSERT_OK(importFile("PNEZD", "10,500,600,7\n11,600,600,\n"));
    EXPECT_EQ(maskOf(10), bits(Control, PlanCoordinates, Elevation));
    EXPECT_EQ(maskOf(11), bits(Control, PlanCoordinates));
    EXPECT_TRUE(stored(10).isControlPoint());
    EXPECT_TRUE(project.getPointNumbers(network().getId()).value.contains(11));

    const Ref<QorvSvImportEvent> event = findImportEventById(&project, events.getAt(0)).value;
    ASSERT_OK(event->eraseImportedData(CreatedNetworks::Keep));
    // Points 1 and 2 of the fixture and their two records are what remains.
    EXPECT_EQ(countRows("Point"), 2);
    EXPECT_EQ(countRows("Observation"), 2);
}

TEST_F(NetworkImport, AKvnPointIsControlWhenItHasNoValues) {
    ASSERT_OK(importFile(getSurveyApplicationGuidText(),
                         test::kvnLine(10, 1, "") + test::kvnLine(11, 1, test::kvnValues(0, 0, 0, 0))));
    // Values that are all zero still count as values: point 11 becomes a sideshot although the
    // settings ask for control.
    EXPECT_EQ(maskOf(10), bits(Control, PlanCoordinates, Elevation));
    EXPECT_EQ(maskOf(11), bits(Sideshot, PlanCoordinates, Elevation));
}

TEST_F(NetworkImport, TheFilesGroupIsCommittedAgainAfterItsMembersOnlyByTheGenericImport) {
    const struct {
        std::string_view format;
        std::string text;
        int revision;
    } files[] = {
        {"PNEZD", "10,500,600,7\n", 2},
        {getSurveyApplicationGuidText(), test::kvnLine(11, 1, ""), 1},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.format);
        // The group is removed first so that its revision counts the commits of this one import.
        // The generic import ends at 2, once for making the group and once after its members.
        project.executeStatement("DELETE FROM PointGroup WHERE Name='day1'");
        ASSERT_OK(importFile(file.format, file.text));
        EXPECT_EQ(project.queryValue<int>("SELECT Revision FROM PointGroup WHERE Name='day1'"), file.revision);
    }
}

TEST_F(NetworkImport, ARowThatCannotBeWrittenIsReportedAndFailsTheFile) {
    failOn("INSERT ON Point WHEN NEW.Number=10");
    // The first row fails in the database. The import as a whole reports failure, yet the second
    // row stays, so the file is not rolled back as a unit.
    EXPECT_EQ(importFile(getSurveyApplicationGuidText(), test::kvnLine(10, 1, "") + test::kvnLine(11, 1, "")),
              QorvSvStatus::ImportCancelled);
    EXPECT_THAT(messages, testing::Contains(testing::HasSubstr("line 1 was left out")));
    EXPECT_FALSE(project.pointNumberExists(10));
    EXPECT_EQ(maskOf(10), -1);
    EXPECT_TRUE(project.pointNumberExists(11));
}

}  // namespace
}  // namespace qorv
