#include "points/point_listing.h"

#include "points/point.h"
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
            if (!row.next()) continue;
            point.setNumber(row.get<PointNumber>(0));
            point.setNameRaw(row.get<std::string_view>(1));
            point.setCoordinates(row.get<double>(2), row.get<double>(3), row.get<double>(4));
            point.setDescriptionRaw(row.get<std::string_view>(5));
            visit(point);
        }
    });
}

}  // namespace qorv
