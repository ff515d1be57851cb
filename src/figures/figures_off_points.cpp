#include "figures/figures_off_points.h"

#include <map>
#include <optional>
#include <span>
#include <unordered_map>

#include "figures/figure.h"
#include "figures/vertex_record.h"
#include "points/point.h"
#include "points/point_listing.h"
#include "project/project.h"
#include "project/util/unset.h"

namespace qorv {
namespace {

struct TiedVertex {
    RecordId figure;
    PointNumber point;
    Point3d position;
};

/// The vertices on the points `among`. Parked node rows belong to no figure.
std::vector<TiedVertex> findTiedVertices(QorvSvProject& project, const QorvSvPointMarker& among) {
    std::vector<TiedVertex> tied;
    const std::vector<PointNumber> numbers(among.begin(), among.end());
    // No index leads from a point to its nodes, so SQLite reads them all; only the rows on the points come out of it,
    // however far apart the points lie.
    for (SqlReader row = project.executeQuery("SELECT [FigureId],[NodeNumber],[Code],[Point0],[X],[Y],[Z] FROM "
                                              "[FigureNode] WHERE [Point0] BETWEEN ? AND ? "
                                              "AND [Point0] IN (SELECT value FROM json_each(?)) AND [FigureId]!=0",
                                              numbers.front(), numbers.back(), std::span<const RecordId>(numbers));
         row.next();) {
        const auto number = row.get<PointNumber>(3);
        const auto code = static_cast<FigureNodeCode>(row.get<std::int32_t>(2));
        const auto place = row.get<std::int32_t>(1);
        if (place < 0 || !followsItsPoint(code, place == 0)) continue;
        tied.push_back({row.get<RecordId>(0), number, {row.get<double>(4), row.get<double>(5), row.get<double>(6)}});
    }
    return tied;
}

bool liesOn(const Point3d& vertex, const Point3d& point) {
    if (!vertex.plan().isEqualTo(point.plan())) return false;
    // A vertex without an elevation, or on a point without one, keeps its own.
    return !isSet(vertex.z) || !isSet(point.z) || vertex.z == point.z;
}

}  // namespace

std::vector<FigureOffItsPoints> findFiguresOffTheirPoints(QorvSvProject& project, const QorvSvPointMarker& among) {
    if (among.empty()) return {};
    const std::vector<TiedVertex> tied = findTiedVertices(project, among);
    if (tied.empty()) return {};

    QorvSvPointMarker numbers;
    for (const TiedVertex& vertex : tied) numbers.add(vertex.point);
    std::unordered_map<PointNumber, std::optional<Point3d>> positions;
    forEachPointNumbered(project, numbers, [&](const QorvSvPoint& point) {
        const Point3d position = point.getPosition();
        // A point without a position in plan moves no vertex.
        positions.emplace(point.getNumber(), hasPlanPosition(position) ? std::optional(position) : std::nullopt);
    });

    std::map<RecordId, FigureOffItsPoints> figures;
    for (const TiedVertex& vertex : tied) {
        const auto found = positions.find(vertex.point);
        if (found == positions.end()) {
            figures[vertex.figure].deletedPoints.add(vertex.point);
        } else if (found->second && !liesOn(vertex.position, *found->second)) {
            figures[vertex.figure].movedPoints.add(vertex.point);
        }
    }
    const SqlCommand select = project.prepare("SELECT [Name],[IsGenerated],[TypeFlags] FROM [Figure] WHERE [Id]=?");
    std::vector<FigureOffItsPoints> off;
    for (auto& [id, figure] : figures) {
        SqlReader row = select.query(id);
        // A node row of a figure that is gone shows in no figure.
        if (!row.next()) continue;
        figure.id = id;
        figure.name = row.get<std::string>(0);
        figure.shapedByLinework = !QorvSvFigure::isReshapedFromNodes(
            row.get<std::int32_t>(1) != 0, FigureTypeFlags::fromBits(row.get<std::uint32_t>(2)));
        off.push_back(std::move(figure));
    }
    return off;
}

}  // namespace qorv
