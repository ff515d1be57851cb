/*
 * Answers the land module's questions about survey projects and their stored queries. Calls that
 * need a query's content open the project first, through `withProject` or through the helper they
 * call, while the simple project questions only look the project up. Query results pass from ids
 * to drawing coordinates before they are handed out. The inner `QueryStatus` values are reduced to
 * the few that `SurfaceQueryStatus` offers.
 */
#include "query/surface_provider.h"

#include "figures/figure.h"
#include "points/coord_sys_converter.h"
#include "project/project.h"
#include "project/project_collection.h"
#include "project/record_cache.h"
#include "query/high_level_query.h"
#include "query/project_opener.h"
#include "query/property_identifier.h"
#include "query/query_helpers.h"

namespace qorv {
namespace {

using namespace QorvQssQueryHelpers;
using Status = SurfaceQueryStatus;

Status okUnless(bool failure) {
    return failure ? Status::Failed : Status::Ok;
}

/// Opens the project and hands it to `work`, which returns a status.
Status withProject(const Guid& projectGuid, const auto& work) {
    // The opener lives until `work` has returned, so the project reference must not be kept beyond
    // the call.
    const QorvQssProjectOpener opener(projectGuid);
    switch (opener.getStatus()) {
    case QueryStatus::Ok: return work(*opener.getProject());
    case QueryStatus::ProjectNotOpen: return Status::ProjectNotOpened;
    case QueryStatus::OtherProjectOpen: return Status::OtherProjectOpen;
    // Every other opener status, whatever its cause, is reported as a project that was not found.
    default: return Status::ProjectNotFound;
    }
}

/// The current project need not be one of the collection.
const QorvSvProject* findProject(const Guid& guid) {
    // Tried before the collection, which is searched with a rescan only if the current project has
    // a different guid.
    const QorvSvProject* current = QorvSvProjectCol::getCurrentProject();
    if (current && current->getProjectGuid() == guid) return current;
    return QorvSvProjectCol::getInstance().findProjectByGuid(guid, /*rescan=*/true);
}

/// None when the drawing cannot show one of them.
std::vector<Point3d> verticesInDrawing(const QorvSvFigure& figure, double tolerance,
                                       const QorvSvPointCoordSysConverter& converter) {
    // Converted in place, all or nothing: one vertex that cannot be shown empties the whole list,
    // so a figure is not drawn with a gap bridged by a false segment.
    std::vector<Point3d> vertices = figure.getVertexPoints3d(Exaggerate::No, tolerance);
    for (Point3d& vertex : vertices) {
        const std::optional<Point3d> shown = converter.toDrawing(vertex);
        if (!shown) return {};
        vertex = *shown;
    }
    return vertices;
}

// Holds no data members, so calls do not depend on one another or on their order.
class QorvSurfaceSurveyQssProvider final : public IQorvSurfaceSurveyQssProvider {
public:
    Guid getCurrentProjectGuid() override {
        const QorvSvProject* project = QorvSvProjectCol::getCurrentProject();
        // Without a current project the answer is a default-constructed guid.
        return project ? project->getProjectGuid() : Guid();
    }

    // Looks the project up without opening it. `isOpen` is written only when the project is found.
    Status isProjectOpen(const Guid& projectGuid, bool& isOpen) override {
        const QorvSvProject* project = findProject(projectGuid);
        if (!project) return Status::ProjectNotFound;
        isOpen = project->isOpen();
        return Status::Ok;
    }

    Status getProjectName(const Guid& projectGuid, std::string& name) override {
        const QorvSvProject* project = findProject(projectGuid);
        if (project) name = project->getName();
        return okUnless(!project);
    }

    // Goes through `listQueries`, so the project is opened, and problems with it come back as
    // their own status instead of `QueryNotFound`.
    Status queryExists(const Guid& projectGuid, const Guid& query) override {
        std::map<std::string, std::string> names;
        if (const Status status = listQueries(projectGuid, names); status != Status::Ok) return status;
        // The keys were made with `toString` as well, so both sides have the same text form.
        return names.contains(query.toString()) ? Status::Ok : Status::QueryNotFound;
    }

    Status listQueries(const Guid& projectGuid, std::map<std::string, std::string>& names) override {
        return withProject(projectGuid, [&](QorvSvProject& project) {
            QorvQssMetaQueryMap entries;
            if (failed(listStoredQueries(&project, entries))) return Status::Failed;
            // Adds to the map without clearing it, and a key that is already there keeps its name.
            for (const auto& [id, entry] : entries) names.try_emplace(id.toString(), entry.name);
            return Status::Ok;
        });
    }

    Status getQueryName(const Guid& projectGuid, const Guid& query, std::string& name) override {
        return withProject(projectGuid, [&](QorvSvProject&) {
            QorvQssHighLevelQuery stored;
            // A null id and a query that cannot be loaded both give `Failed`, and `name` stays
            // unchanged.
            if (query.isNull() || failed(stored.loadStored(query))) return Status::Failed;
            name = stored.getName();
            return Status::Ok;
        });
    }

    // `evaluateQuerySignature` opens the project itself, so `withProject` is not needed. All its
    // failures become `Failed`, including a project that is not open.
    Status getPointQuerySignature(const Guid& projectGuid, const Guid& query, std::uint64_t& signature) override {
        return okUnless(failed(evaluateQuerySignature(projectGuid, query, QueryFeatureType::Point, signature)));
    }

    Status getFigureQuerySignature(const Guid& projectGuid, const Guid& query, std::uint64_t& signature) override {
        return okUnless(failed(evaluateQuerySignature(projectGuid, query, QueryFeatureType::Figure, signature)));
    }

    Status getQueryPoints(const Guid& projectGuid, const Guid& query, Database* drawing, Points& points) override {
        return withProject(projectGuid, [&](QorvSvProject& project) {
            QorvSvIdList ids;
            // The second call runs only if the first succeeded, so ids from a query that failed
            // are not turned into points. Without a drawing, `collectPointPositions` adds nothing
            // and reports success.
            return okUnless(failed(queryPointIds(projectGuid, query, QueryFeatureType::Point, ids)) ||
                            failed(collectPointPositions(&project, ids, points, drawing)));
        });
    }

    Status getQueryFigures(const Guid& projectGuid, const Guid& query, double tolerance, Database* drawing,
                           std::vector<Points>& figures) override {
        return withProject(projectGuid, [&](QorvSvProject& project) {
            QorvSvIdList ids;
            // Unlike points, figures need the drawing from the start, so a null one is a failure
            // here.
            if (!drawing || failed(queryPointIds(projectGuid, query, QueryFeatureType::Figure, ids)))
                return Status::Failed;

            const QorvSvPointCoordSysConverter converter(&project, drawing);
            // Declared before the loop, so that one lock spans the reading of all figures and ends
            // on return.
            const QorvSvObjectCacheLock lock(&project.getFigureCache());
            for (const RecordId id : ids) {
                const Ref<QorvSvFigure> figure = project.getFigureCache().getObject(id);
                // A figure that cannot be fetched is treated like one without vertices and does
                // not fail the call.
                Points vertices = figure ? verticesInDrawing(*figure, tolerance, converter) : Points();
                // A line needs two vertices. This drops figures with a single vertex as well as
                // the empty lists that stand for a missing figure or one that cannot be shown.
                if (vertices.size() >= 2) figures.push_back(std::move(vertices));
            }
            return Status::Ok;
        });
    }
};

}  // namespace

// The class is local to this source, so callers use it through the interface alone and own the
// returned object.
std::unique_ptr<IQorvSurfaceSurveyQssProvider> createSurfaceSurveyQssProvider() {
    return std::make_unique<QorvSurfaceSurveyQssProvider>();
}

}  // namespace qorv
