/*
 * Visits stored points without loading them into the cache, either in the order of an id list or
 * by ascending number. One point object is refilled for every row, so a visitor must copy what it
 * wants to keep. The first function turns storage errors into a status, while the second lets them
 * through.
 */
#include "points/point_listing.h"

#include <optional>
#include <utility>

#include "points/point.h"
#include "project/point_marker.h"
#include "project/project.h"

namespace qorv {

QorvSvStatus forEachListedPoint(QorvSvProject& project, const QorvSvIdList& ids,
                                const std::function<void(const QorvSvPoint&)>& visit) {
    return guardStorage([&] {
        const SqlCommand select = project.prepare(
            "SELECT [Number],[Name],[Easting],[Northing],[Elevation],[Description],[Id] FROM [Point] WHERE [Id]=?");
        QorvSvPoint point(&project);
        for (const RecordId id : ids) {
            SqlReader row = select.query(id);
            // An id without a stored point is passed over and is no error.
            if (!row.next()) continue;
            // Every field that a visitor may read is set anew, or it would show the value of the
            // previous row.
            point.setNumber(row.get<PointNumber>(0));
            point.setNameRaw(row.get<std::string_view>(1));
            point.setCoordinates(row.get<double>(2), row.get<double>(3), row.get<double>(4));
            point.setDescriptionRaw(row.get<std::string_view>(5));
            visit(point);
        }
    });
}

void forEachPointNumbered(QorvSvProject& project, const QorvSvPointMarker& numbers,
                          const std::function<void(const QorvSvPoint&)>& visit) {
    const SqlCommand select =
        project.prepare("SELECT * FROM [Point] WHERE [Number] BETWEEN ? AND ? ORDER BY [Number],[Id]");
    QorvSvPoint point(&project);
    const auto visitRun = [&](PointNumber first, PointNumber last) {
        PointNumber previous = 0;
        for (SqlReader row = select.query(first, last); row.next();) {
            row.read(point);
            // Rows with one number come in order of id, so the first is the oldest and the others
            // are skipped. Rows 7 with id 3, 7 with id 9 and 8 with id 4 give visits to ids 3 and
            // 4.
            if (point.getNumber() == std::exchange(previous, point.getNumber())) continue;
            visit(point);
        }
    };
    std::optional<PointNumber> first;
    PointNumber last = 0;
    for (const PointNumber number : numbers) {
        // Numbers 4, 5, 6, 9 are read as 4 to 6 and 9 to 9.
        if (first && number == last + 1) {
            last = number;
            continue;
        }
        if (first) visitRun(*first, last);
        first = last = number;
    }
    // The last run has no successor to trigger its visit.
    if (first) visitRun(*first, last);
}

}  // namespace qorv
