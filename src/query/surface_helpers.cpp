/*
 * Runs stored queries for the surface code and turns the selected ids into positions, extents and
 * change signatures. The functions that take a project guid go through `load`, which checks the
 * project before it loads the query. Those that take ids read points and figures inside one
 * transaction and convert them to the drawing's coordinates. Positions may lack an elevation,
 * which `SurveyExtents` allows for.
 */
#include <string_view>

#include <fmt/format.h>

#include "geometry/extents.h"
#include "points/coord_sys_converter.h"
#include "points/point.h"
#include "points/point_cache.h"
#include "project/project.h"
#include "project/util/unset.h"
#include "query/high_level_query.h"
#include "query/native_query.h"
#include "query/project_opener.h"
#include "query/query_helpers.h"

namespace qorv::QorvQssQueryHelpers {
namespace {

// Checks in a fixed order, so the status names the first obstacle: a null project gives `Failed`,
// a project that cannot be opened gives the opener's status, and a null query id gives `NotFound`.
QueryStatus load(const Guid& project, const Guid& externalId, QorvQssHighLevelQuery& query) {
    if (project.isNull()) return QueryStatus::Failed;
    if (const QueryStatus status = QorvQssProjectOpener(project).getStatus(); failed(status)) return status;
    return externalId.isNull() ? QueryStatus::NotFound : query.loadStored(externalId);
}

// The three coordinates must stand in consecutive columns, in the order x, y, z.
Point3d positionAt(const SqlReader& row, int firstColumn) {
    return {row.get<double>(firstColumn), row.get<double>(firstColumn + 1), row.get<double>(firstColumn + 2)};
}

/// Of the stored point; unset when there is none.
Point3d readPosition(const QorvSvProject& project, RecordId id) {
    SqlReader row =
        project.executeQuery("SELECT [Easting],[Northing],[Elevation],[Id],[Number] FROM [Point] WHERE [Id]=?", id);
    return row.next() ? positionAt(row, 0) : kNullPoint3d;
}

/// The elevation of the figure's first node, or of its last; unset when it has no node.
double readEndElevation(const QorvSvProject& project, RecordId figure, std::string_view order) {
    // `order` becomes part of the SQL text, because a sort direction cannot be a bound parameter.
    // Pass only the fixed words ASC or DESC; the figure id is bound.
    return project
        .queryValue<double>(
            fmt::format("SELECT [Z],[Id] FROM [FigureNode] WHERE [FigureId]=? ORDER BY [NodeNumber] {} LIMIT 1", order),
            figure)
        .value_or(kSvUnsetValue);
}

/// Of the stored figure, in plan from its record and in height from its end nodes; unset when there is none.
std::pair<Point3d, Point3d> readFigureEnds(const QorvSvProject& project, RecordId id) {
    SqlReader row = project.executeQuery(
        "SELECT [FirstPtX],[FirstPtY],[LastPtX],[LastPtY],[Id],[Name] FROM [Figure] WHERE [Id]=?", id);
    // Both ends are unset, so `SurveyExtents::add` turns down the first and the caller does not
    // try the second.
    if (!row.next()) return {kNullPoint3d, kNullPoint3d};
    return {{row.get<double>(0), row.get<double>(1), readEndElevation(project, id, "ASC")},
            {row.get<double>(2), row.get<double>(3), readEndElevation(project, id, "DESC")}};
}

/// Runs `work` on one state of the database, which is then locked once instead of for each row.
QorvSvStatus readInOneTransaction(const QorvSvProject& project, const auto& work) {
    return guardStorage([&] {
        // If `work` throws, the commit is not reached.
        SqlTransaction transaction = project.beginTransaction();
        work();
        transaction.commit();
    });
}

/// The box round positions of which some lack an elevation.
class SurveyExtents {
public:
    /// False for a position that is unknown in plan.
    bool add(Point3d position) {
        // A position without plan coordinates touches neither box. One that lacks only its
        // elevation widens the plan box and leaves the height range alone.
        if (!isKnown(position.x) || !isKnown(position.y)) return false;
        plan_.add(position);
        if (isKnown(position.z)) levelled_.add(position);
        return true;
    }

    /// The lowest and the highest; none while the box is empty.
    std::vector<Point3d> corners() const {
        if (plan_.isEmpty()) return {};
        // With (0, 0, unset), (10, 5, 100) and (20, 8, 110) the corners are (0, 0, 100) and (20,
        // 8, 110). If no position had an elevation, both corners would lie at 0.
        const bool flat = levelled_.isEmpty();
        return {atElevation(plan_.min().plan(), flat ? 0 : levelled_.min().z),
                atElevation(plan_.max().plan(), flat ? 0 : levelled_.max().z)};
    }

private:
    // Also tests the negated value, so that the unset value with its sign reversed counts as
    // unknown too.
    static bool isKnown(double value) { return isSet(value) && isSet(-value); }

    Extents plan_;
    Extents levelled_;
};

}  // namespace

QueryStatus evaluateQuerySignature(const Guid& project, const Guid& query, QueryFeatureType type,
                                   std::uint64_t& signature) {
    // Cleared first, so that a query that cannot be loaded, or has no part for `type`, leaves 0
    // and not the caller's old value.
    signature = 0;
    QorvQssHighLevelQuery stored;
    if (const QueryStatus status = load(project, query, stored); failed(status)) return status;
    const QorvQssFeatureQuery* featureQuery = stored.getNativeQuery()->getFeatureQueries().findByFeatureType(type);
    return featureQuery ? featureQuery->computeChangeSignature(signature) : QueryStatus::NoContent;
}

// Serves any feature type, so with `Figure` the ids are those of figures.
QueryStatus queryPointIds(const Guid& project, const Guid& query, QueryFeatureType type, QorvSvIdList& ids) {
    QorvQssHighLevelQuery stored;
    if (const QueryStatus status = load(project, query, stored); failed(status)) return status;
    QorvQssQueryResultsMap results;
    const QueryStatus status = stored.execute(results);
    // `ids` is replaced only when the query selected something; otherwise it keeps what the caller
    // passed in. The check does not depend on `status`, so look at the returned status before
    // using the ids.
    if (const QorvQssQueryResults* selected = results.find(type); selected && !selected->getIds().empty())
        ids = selected->getIds();
    return status;
}

QorvSvStatus collectPointPositions(QorvSvProject* project, const QorvSvIdList& pointIds,
                                   std::vector<Point3d>& positions, Database* drawing) {
    // Nothing to do counts as success, and `positions` stays unchanged.
    if (!project || !drawing || pointIds.empty()) return QorvSvStatus::Ok;
    const QorvSvPointCoordSysConverter converter(project, drawing);
    QorvSvPointCache& cache = project->getPointCache();
    return readInOneTransaction(*project, [&] {
        for (const RecordId id : pointIds) {
            // A cached point is preferred and saves a query; the database is read only for points
            // that the cache lacks.
            const Ref<QorvSvPoint> cached = cache.findCached(id);
            // A point that the converter cannot show is left out, so `positions` can grow by fewer
            // entries than there are ids and does not match them by index.
            if (const auto shown = converter.toDrawing(cached ? cached->position() : readPosition(*project, id)))
                positions.push_back(*shown);
        }
    });
}

bool computeQueryExtents(QorvSvProject* project, const QorvSvIdList& pointIds, const QorvSvIdList& figureIds,
                         Extents& extents, Database* drawing) {
    if (!project || !drawing) return false;
    SurveyExtents found;
    const QorvSvStatus status = readInOneTransaction(*project, [&] {
        for (const RecordId id : pointIds) found.add(readPosition(*project, id));
        for (const RecordId id : figureIds) {
            const auto [start, end] = readFigureEnds(*project, id);
            // The last node counts only when the first one is known in plan.
            if (found.add(start)) found.add(end);
        }
    });
    if (failed(status)) return false;

    const QorvSvPointCoordSysConverter converter(project, drawing);
    // Collected apart from `extents`, so that the return value tells whether this call found
    // anything, even if the caller's box was already filled.
    Extents shown;
    for (const Point3d corner : found.corners())
        if (const auto converted = converter.toDrawing(corner)) shown.add(*converted);
    extents.add(shown);
    return !shown.isEmpty();
}

}  // namespace qorv::QorvQssQueryHelpers
