/*
 * Carries figures into the drawing and edited entities back into figures. Outwards, a copy of the
 * polyline gets its missing elevations filled, becomes a path and is given to a new entity or to
 * those already filed under the project's GUID and the figure's id; the other values follow the
 * shape. Inwards, the entity's path replaces the polyline and the figure is saved within a
 * transaction, with its members put back on failure. Both directions end by storing the entity's
 * revision and geometry signature, so these must be written after the changes they describe.
 */
#include <algorithm>
#include <tuple>

#include "app/database_reactor.h"
#include "base/text.h"
#include "engineering/drawing_settings.h"
#include "entities/figure/figure_entity.h"
#include "figures/figure.h"
#include "figures/survey_points.h"
#include "land/site.h"
#include "project/project.h"
#include "project/project_collection.h"
#include "project/record_cache.h"
#include "project/steps.h"
#include "settings/project_settings.h"
#include "settings/user_settings.h"

// The link between a figure and the entities that show it.

namespace qorv {
namespace {

// A figure without a layer goes on the one that the drawing assigns to the figure layer key.
std::string layerFor(const QorvSvFigure& figure, Database& drawing) {
    return figure.layer().empty() ? layerOfKey(drawing, Text::FigureLayerKey.wording) : figure.layer();
}

// Null when the settings cannot be opened or name no default style.
ObjectId defaultStyleOf(Database& drawing) {
    const auto settings = QorvDbTreeNode::open(getSurveySettingsId(&drawing, IfMissing::Create));
    return settings ? settings->attribute<ObjectId>(SvSettingsDefaultFigureStyle).value_or(ObjectId()) : ObjectId();
}

// Empty when the style cannot be opened. `takeEntity` relies on this to leave the figure's own
// style alone.
std::string styleNameOf(const QorvDbSvFigure& entity) {
    const auto style = QorvDbStyle::open(entity.getStyleId());
    return style ? style->name() : "";
}

// Stores the signature of the geometry as it is now. Called before a later change of shape, it
// would describe the earlier one.
void markInStep(QorvDbSvFigure& entity) {
    entity.setGeometrySignature(entity.computeGeometrySignature());
}

/// All but the shape, the lot line and the extended properties. A figure that names no style leaves the entity's.
void writeValues(const QorvSvFigure& figure, QorvDbSvFigure& entity, Database& drawing) {
    entity.setLotLine(figure.isLotLine());
    entity.setClosed(figure.isClosed());
    entity.setBreakline(figure.isBreakline());
    entity.setFigureName(figure.name());
    entity.setDescription(figure.description());
    entity.setSiteName(figure.site());
    entity.setProjectGuid(figure.getDataSource()->getProjectGuid());
    entity.setNetworkId(figure.networkId());
    entity.setFigureId(figure.getId());
    entity.setLayer(layerFor(figure, drawing));
    entity.setVisible(true);
    entity.setRevision(figure.getRevision());

    const std::string_view style = trim(figure.style());
    // Assigned only when the name differs; a style that the drawing lacks is created.
    if (!style.empty() && style != styleNameOf(entity))
        static_cast<void>(entity.setStyleId(QorvDbSvFigureStyle::getStyleId(style, drawing, IfMissing::Create)));
    markInStep(entity);
}

// The line copies the entity's path, so the entity must have its new shape before this is called.
void addLotLine(QorvDbSvFigure& entity, ObjectId site, Database& drawing) {
    entity.setLotLine(true);
    entity.setLotLineObjectId(drawing.appendEntity(std::make_unique<LotLine>(entity.path(), site)).id());
}

/// Brings the entity's lot line to its shape and into `site`; without a site there is none.
void updateLotLine(QorvDbSvFigure& entity, ObjectId site, std::string_view siteName, Database& drawing) {
    // The existing line is kept only when the entity still names the same site. Another site, or a
    // line that no longer opens, leads to a new line below.
    if (site && entity.isLotLine() && equalsNoCase(entity.getSiteName(), siteName)) {
        if (const auto line = LotLine::open(entity.getLotLineObjectId(), OpenMode::Write))
            return line->setPath(entity.path());
    }
    entity.setLotLine(false);
    if (site) addLotLine(entity, site, drawing);
}

/// Of the vertices that have an elevation of their own, of their point, or of a point where they lie.
double meanElevation(const VertexList& vertices, const SurveyPoints& points) {
    // With one vertex at 10, one whose point is at 14 and one with nothing known, the mean is 24 /
    // 2 = 12. With nothing known at all it is 0.
    double sum = 0;
    int count = 0;
    for (const SvPlineVertexRecord& vertex : vertices) {
        double z = vertex.position.z;
        if (isUnset(z)) z = points.position(vertex.point0).value_or(kNullPoint3d).z;
        if (isUnset(z)) z = points.elevationAt(vertex.plan());
        if (isUnset(z)) continue;
        sum += z;
        ++count;
    }
    return count > 0 ? sum / count : 0;
}

/// The polyline as the drawing shows it: a vertex without an elevation takes that of a point where it lies, or the
/// figure's mean. The figure itself keeps them unset, so that a later save stores none of them.
svPLINE drawnPolyline(const svPLINE& polyline, const SurveyPoints& points) {
    svPLINE drawn = polyline;
    // With every elevation set, the copy needs neither the mean nor a lookup of points.
    if (std::ranges::all_of(drawn.vertices, [](const SvPlineVertexRecord& vertex) { return isSet(vertex.position.z); }))
        return drawn;
    const double mean = meanElevation(drawn.vertices, points);
    for (SvPlineVertexRecord& vertex : drawn.vertices) {
        if (isUnset(vertex.position.z)) vertex.position.z = valueOr(points.elevationAt(vertex.plan()), mean);
    }
    return drawn;
}

}  // namespace

std::vector<ObjectId> QorvSvFigure::findDrawingEntityIds(RecordId figureId, const QorvSvProject& project,
                                                         const Database* drawing) {
    return QorvSvDatabaseReactor::getFigureEntityIds(drawing, project.getProjectGuid(), figureId);
}

std::vector<ObjectId> QorvSvFigure::entityIds(const Database* drawing) const {
    return getOwner() ? findDrawingEntityIds(getId(), *getOwner(), drawing) : std::vector<ObjectId>();
}

bool QorvSvFigure::appendEntityIds(const Database* drawing, std::vector<ObjectId>& ids) const {
    ids = entityIds(drawing);
    return !ids.empty();
}

ObjectId QorvSvFigure::createPrivateSite(Database& drawing) {
    // The name is a new GUID, so no existing site matches and one is created.
    const ObjectId id = findSite(siteCollectionId(drawing, IfMissing::Create), newGuidText(), IfMissing::Create);
    if (const auto site = Site::open(id, OpenMode::Write)) site->setAttribute({kPrivateSiteAttribute, true});
    return id;
}

bool QorvSvFigure::canBeDrawn() const {
    // `hasInvalidPolyline` also answers true for linework curves of two vertices. Those can still
    // be drawn, so they are let through first.
    return getOwner() && (hasTwoVertexCurveRun(*this) || !hasInvalidPolyline());
}

StatusOr<ObjectId> QorvSvFigure::createOrUpdateDrawingEntity(Database& drawing) {
    if (!canBeDrawn()) return QorvSvStatus::Refused;

    std::vector<ObjectId> shown;
    // Finding entities also fills `shown`, so `front` below is reached only when there is at least
    // one.
    if (!appendEntityIds(&drawing, shown)) return createDrawingEntity(drawing);
    refreshDrawingEntities(shown, drawing);
    return shown.front();
}

// The entity lives in a private site of its own, while its lot line goes into the site that the
// figure names. A null id means that the path was degenerate or no private site could be made.
ObjectId QorvSvFigure::createDrawingEntity(Database& drawing) const {
    const BulgePath path = drawnPath(&drawing);
    if (QorvDbSvFigure::isPolylineDegenerate(path)) return {};
    const ObjectId namedSite = findSite(siteCollectionId(drawing, IfMissing::Create), site(), IfMissing::Create);
    const ObjectId ownSite = createPrivateSite(drawing);
    if (!ownSite) return {};

    // It stays open until it has its project and its id, by which the drawing's reactor then files it.
    const auto entity = drawing.appendEntity(std::make_unique<QorvDbSvFigure>(path, ownSite));
    entity->onAppended();
    if (isLotLine()) addLotLine(*entity, namedSite, drawing);
    writeValues(*this, *entity, drawing);
    // Only after `writeValues`, which assigns the figure's own style. The default serves a figure
    // that names none or whose style could not be set.
    if (!entity->getStyleId()) static_cast<void>(entity->setStyleId(defaultStyleOf(drawing)));
    writeExtendedPropertiesToEntity(drawing, entity.id());
    return entity.id();
}

BulgePath QorvSvFigure::drawnPath(Database* drawing) const {
    // Works on a filled copy, so `polyline_` keeps its unset elevations.
    return drawnPolyline(polyline_, SurveyPoints(getOwner())).fillDrawingPolyline(getOwner(), drawing);
}

QorvSvStatus QorvSvFigure::updateDrawingEntities(Database& drawing) const {
    const std::vector<ObjectId> shown = entityIds(&drawing);
    // Asked before the shape is tested: a figure that is not shown has nothing to refresh, so a
    // bad shape is no refusal.
    if (shown.empty()) return QorvSvStatus::Ok;
    if (!canBeDrawn()) return QorvSvStatus::Refused;
    refreshDrawingEntities(shown, drawing);
    return QorvSvStatus::Ok;
}

void QorvSvFigure::refreshDrawingEntities(std::span<const ObjectId> ids, Database& drawing) const {
    for (const ObjectId id : ids) {
        // An id that does not open for write is passed over, and the others are still refreshed.
        if (const auto entity = QorvDbSvFigure::open(id, OpenMode::Write)) updateDrawingEntity(*entity, drawing);
    }
}

void QorvSvFigure::updateDrawingEntity(QorvDbSvFigure& entity, Database& drawing) const {
    if (!getOwner()) return;
    const ObjectId namedSite = findSite(siteCollectionId(drawing, IfMissing::Create), site(), IfMissing::Create);
    const BulgePath path = drawnPath(&drawing);
    // Returns before the first change to the entity, which thus keeps its shape and values
    // together.
    if (QorvDbSvFigure::isPolylineDegenerate(path)) return;

    entity.rebuildFromPolyline(path);
    // The order matters. The lot line takes its path from the rebuilt entity, and its site is
    // compared with the site name and lot line flag that the entity had before. `writeValues`
    // overwrites both, so after it a change of site would go unnoticed.
    updateLotLine(entity, isLotLine() ? namedSite : ObjectId(), site(), drawing);
    writeValues(*this, entity, drawing);
    writeExtendedPropertiesToEntity(drawing, entity.objectId());
}

bool QorvSvFigure::eraseDrawingEntities(Database& drawing) const {
    bool erasedAny = false;
    // The ids are collected once before the loop, so erasing does not disturb it. One failure does
    // not stop the rest.
    for (const ObjectId id : entityIds(&drawing)) erasedAny |= eraseObject(id) == DrawingStatus::Ok;
    return erasedAny;
}

void QorvSvFigure::setEntityVertices(std::vector<Point3d> vertices, QorvDbSvFigure& entity) {
    entity.setPoints(std::move(vertices));
}

bool QorvSvFigure::processFromDrawingPolyline(Database* drawing, const FlatPolyline& polyline) {
    return setFromPolyline(drawing, polyline.path());
}

QorvSvStatus QorvSvFigure::updateFromEntity(QorvDbSvFigure* entity) {
    if (!entity || !getOwner()) return QorvSvStatus::FigureNotFound;
    QorvSvProject& project = *getOwner();
    QorvSvProjectCol::setCurrentProject(&project);
    QorvSvProjectSettings* settings = project.getSettings();
    if (!settings) return QorvSvStatus::NotOpen;
    settings->setEchoSuppressed(true);
    // Lifts the suppression on success and on failure alike.
    const ScopeExit echoAgain([&] { settings->setEchoSuppressed(false); });
    if (QorvSvUserSettings* user = QorvSvUserSettings::getCurrent()) user->setRuntimeFlag(true);

    // The transaction covers the stored rows, but not these members, which `takeEntity` changes
    // before the save can fail. They are put back by hand below, in the same order as here.
    const auto before = std::tuple(fields_, polyline_, nodes_, geometryChanged_);
    const QorvSvStatus status = project.transact(
        [&] { return inSequence([&] { return takeEntity(*entity); }, [&] { return save(UpdateDrawing::No); }); });
    if (failed(status)) {
        std::tie(fields_, polyline_, nodes_, geometryChanged_) = before;
        return status;
    }
    // Read after the save, so that the entity carries the revision the figure has now.
    entity->setRevision(getRevision());
    markInStep(*entity);
    return QorvSvStatus::Ok;
}

QorvSvStatus QorvSvFigure::takeEntity(const QorvDbSvFigure& entity) {
    // Copied before `setPolyline` discards the vertices, since `keepPointsOfUnmovedVertices`
    // compares against them.
    const VertexList former = polyline_.vertices;
    // `setPolyline` also takes the name and layer, so the empty polyline must bring the present
    // ones along.
    svPLINE empty(name());
    empty.layer = layer();
    setPolyline(empty);
    // The shape now comes from the drawing, so the generated, reversed and chain marks all go.
    setReversed(false);
    // A failure here leaves the figure without its former shape; the caller restores it.
    if (const QorvSvStatus status = appendPath(entity.database(), entity.path(), MergeArcs::Yes); failed(status))
        return status;
    keepPointsOfUnmovedVertices(former);

    // Either the entity's flag or its path is enough to close the figure.
    setClosed(entity.isClosed() || entity.path().isClosed());
    setLayer(entity.layer());
    // An empty name, description or style in the entity does not wipe the figure's, whereas the
    // layer above is taken as it is.
    if (!entity.name().empty()) setName(entity.name());
    if (!entity.description().empty()) setDescription(entity.description());
    if (const std::string styleName = styleNameOf(entity); !styleName.empty()) setStyle(styleName);
    return QorvSvStatus::Ok;
}

void QorvSvFigure::keepPointsOfUnmovedVertices(const VertexList& former) {
    // Far below what a move or a survey can tell apart, and above the rounding of a trip through the drawing.
    constexpr double kUnmoved = 1e-9;
    for (SvPlineVertexRecord& vertex : polyline_.vertices) {
        const auto kept = std::ranges::find_if(former, [&](const SvPlineVertexRecord& before) {
            // Vertices without a point, and numbers from `kUnnumberedArcPoint` upwards, have no
            // point to hand back.
            return before.point0 != 0 && before.point0 < kUnnumberedArcPoint &&
                   before.plan().isEqualTo(vertex.plan(), kUnmoved);
        });
        // Say points 12 and 57 share a place and the figure used 57. If appending bound the vertex
        // to 12, it gets 57 back with its former elevation. A vertex already bound to 57 is left
        // alone.
        if (kept == former.end() || kept->point0 == vertex.point0) continue;
        vertex.point0 = kept->point0;
        vertex.position.z = kept->position.z;
    }
}

StatusOr<Ref<QorvSvFigure>> QorvSvFigure::openInProject(const Guid& projectGuid, RecordId figureId) {
    if (projectGuid.isNull()) return QorvSvStatus::FigureNotFound;
    QorvSvProject* project = QorvSvProjectCol::getCurrentProject();
    if (!project || project->getProjectGuid() != projectGuid) {
        // The search only chooses between two failures; a project that is found but is not the
        // current one is still refused.
        const bool exists = QorvSvProjectCol::getInstance().findProjectByGuid(projectGuid, true) != nullptr;
        return exists ? QorvSvStatus::NotOpen : QorvSvStatus::DatabaseOpenFailed;
    }
    if (!project->isOpen()) return QorvSvStatus::NotOpen;
    Ref<QorvSvFigure> figure = project->getFigureCache().getObject(figureId);
    if (!figure) return QorvSvStatus::FigureNotFound;
    return figure;
}

Guid QorvSvFigure::projectGuidFromDrawing(const Database* drawing) {
    return projectGuidOfLastEntity<QorvDbSvFigure>(drawing);
}

}  // namespace qorv
