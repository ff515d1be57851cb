/*
 * Gives the point tests a project with a working drawing and short ways to save a point, load it
 * again, create an import event and make a statement fail. The helpers report failures without
 * stopping the test, so a caller may go on with an object that was not saved or loaded.
 */
#pragma once

#include <string_view>

#include "drawing/database.h"
#include "points/import_event.h"
#include "points/point.h"
#include "support/project_fixture.h"

namespace qorv::test {

/// A project and a working drawing in meters.
class PointsTest : public ProjectTest {
protected:
    // The body runs once `drawing` is built, and the destructor's body before it is destroyed, so
    // the working database never points at a dead object.
    PointsTest() { setWorkingDatabase(&drawing); }
    ~PointsTest() override { setWorkingDatabase(nullptr); }

    // Pass 0 as the number to have it derived from the name; the returned point carries the number
    // and id it was saved with.
    QorvSvPoint addPoint(PointNumber number, std::string_view name = {}, Point3d position = {10, 20, 30}) {
        QorvSvPoint point(&project, number, position);
        point.setName(name);
        EXPECT_TRUE(point.saveNew());
        return point;
    }

    QorvSvPoint stored(PointNumber number) {
        QorvSvPoint point(&project);
        EXPECT_TRUE(point.loadByNumber(number)) << number;
        return point;
    }

    /// The project's own object of a new event.
    Ref<QorvSvImportEvent> addEvent(std::string_view name, std::int32_t offset = 0) {
        QorvSvImportEvent event(&project);
        event.setName(name);
        event.setImportType(SvImportType::PointFile);
        event.setSourceUnit(HostUnit::UsSurveyFoot);
        event.setUsePointIdOffset(offset != 0);
        event.setPointIdOffset(offset);
        EXPECT_OK(event.commit());
        return findImportEventById(&project, event.getId()).value;
    }

    int countRows(const std::string& from) { return *project.queryValue<int>("SELECT COUNT(*) FROM " + from); }

    /// Makes every `statement`, such as "INSERT ON Point", fail from now on.
    void failOn(const std::string& statement) {
        // The trigger is temporary: it lives in this connection, not in the project's file, and is
        // gone after a reopen. Its name is fixed, so one connection can hold only one.
        project.getConnection()->executeScript("CREATE TEMP TRIGGER broken BEFORE " + statement +
                                               " BEGIN SELECT RAISE(ABORT,'disk full'); END");
    }

    void TearDown() override { takeStorageFailure(); }

    Database drawing;
};

}  // namespace qorv::test
