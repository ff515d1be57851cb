// A network in a drawing: its entities and its points.

#include "base/messages.h"
#include "drawing/database.h"
#include "entities/network/network_entity.h"
#include "network/network.h"
#include "network/observation.h"
#include "network/setup.h"
#include "network/snapshot_filler.h"
#include "network/traverse.h"
#include "points/id_and_name_manager.h"
#include "points/point_cache.h"
#include "points/point_resolution.h"
#include "project/id_query.h"
#include "project/list_rows.h"
#include "project/project.h"
#include "project/storage_guard.h"
#include "settings/user_settings.h"
#include "surveytree/drawing_attribute_map.h"
#include "texts/points.h"

namespace qorv {
namespace {

// Draws a record in one way at most, and the order of the tests decides which. A Sideshot with
// PlanCoordinates away from a station becomes a non-control point; if it also has the Station
// role, it draws nothing.
void addRecord(SnapshotFiller& filler, const QorvSvObservation& record, const QorvSvPointMarker& stations) {
    using enum ObservationRole;
    const ObservationMask mask = record.getMask();
    // Comes before the test for PlanCoordinates, so a direction is drawn even if its record has no
    // coordinates.
    if (mask.has(DirectionReference)) {
        filler.addDirection(record);
        return;
    }
    if (!mask.has(PlanCoordinates)) return;

    // A station gets its marker from its setup.
    const bool isStation = stations.contains(record.getPoint());
    // A control record at a station ends in this branch without drawing anything. It does not fall
    // through to the error ellipse, even if it is a CoordinateSource too.
    if (mask.has(Control)) {
        if (!isStation)
            filler.geometry().addControlPoint(record.getId(), SnapshotFiller::pointOf(record), filler.converter());
    } else if ((mask.has(CoordinateSource) && isStation) || mask.has(AdjustedControl)) {
        // AdjustedControl gets its ellipse anywhere, CoordinateSource only at a station.
        filler.addErrorEllipse(record);
    } else if (!isStation && mask.has(Sideshot) && !mask.has(Station)) {
        filler.geometry().addNonControlPoint(record.getId(), SnapshotFiller::pointOf(record), filler.converter());
    }
}

// Gives a null id when the settings cannot be opened or name no style.
ObjectId styleOfNewNetworks(Database& drawing) {
    const auto settings = QorvDbTreeNode::open(getSurveySettingsId(&drawing, IfMissing::Create));
    return settings ? settings->attribute<ObjectId>(SvSettingsDefaultNetworkStyle).value_or(ObjectId()) : ObjectId();
}

QorvSvStatus recordCoordinates(QorvSvNetwork& network, const QorvSvPoint& point, CoordinateKind kind) {
    const auto record = makeRef<QorvSvObservation>(&network);
    record->setKnownPoint(point, kind);
    return record->commit(Propagate::Yes, KeepNeedsUpdate::No);
}

}  // namespace

// The network is looked up by its ids at each call, so callers must be ready for a failed status.
StatusOr<Ref<QorvSvNetwork>> QorvDbSvNetwork::getSurveyNetwork() const {
    return QorvSvNetwork::getNetworkFromProject(getProjectGuid(), getNetworkId());
}

StatusOr<Ref<QorvSvTraverse>> QorvDbSvNetwork::getSurveyTraverse() const {
    return QorvSvTraverse::getTraverseFromProject(getProjectGuid(), getNetworkId(), getTraverseId());
}

std::vector<ObjectId> QorvSvNetwork::findDrawingEntities(Database* drawing) const {
    return findNetworkEntities(*this, 0, drawing);
}

Guid QorvSvNetwork::getProjectIdFromDrawing(const Database* drawing) {
    return projectGuidOfLastEntity<QorvDbSvNetwork>(drawing);
}

// Keeps a network from being added twice: entities already in the drawing are refilled, and the id
// of the first is returned. A null id without an error means that the network has no data source.
StatusOr<ObjectId> QorvSvNetwork::insertIntoDrawing(Database& drawing) {
    if (!getDataSource()) return ObjectId();
    // A project that cannot be updated is shown as it stands.
    if (needsUpdate_ && getDataSource()->isWritable()) {
        // A failed update returns here, before an entity is created or refilled.
        if (const QorvSvStatus status = updateDrawing(nullptr); failed(status)) return status;
    }
    const EntityFill fill = [&](QorvDbSvNetwork& entity) { return updateDrawingCoordinates(entity, &drawing); };
    const std::vector<ObjectId> entities = findDrawingEntities(&drawing);
    // The default style is looked up for a new entity alone; a refill does not pass one.
    if (entities.empty()) return createNetworkEntity(drawing, styleOfNewNetworks(drawing), fill);
    if (const QorvSvStatus status = refillNetworkEntities(entities, fill); failed(status)) return status;
    return entities.front();
}

// Creates nothing: a drawing without entities of this network is left without them.
QorvSvStatus QorvSvNetwork::refreshDrawingEntities(Database* drawing) {
    return refillNetworkEntities(findDrawingEntities(drawing),
                                 [&](QorvDbSvNetwork& entity) { return updateDrawingCoordinates(entity, drawing); });
}

void QorvSvNetwork::eraseDrawingEntities() const {
    // The ids are a list of their own, so erasing entities does not disturb the loop. An entity
    // that cannot be erased does not hold up the others.
    for (const ObjectId id : findDrawingEntities(&workingDatabase())) static_cast<void>(eraseObject(id));
}

QorvSvStatus QorvSvNetwork::updateDrawingCoordinates(QorvDbSvNetwork& entity, Database* drawing) {
    if (!getDataSource()) return QorvSvStatus::Ok;
    return guardStorage([&] {
        // Read once, so that the filler and the loop below work on the same setups.
        const QorvSvIdList setupIds = getSetupIds();
        SnapshotFiller filler(*this, entity, drawing, setupIds, Text::DrawingNetwork);
        entity.setRevision(getRevision());
        entity.setName(name_);
        entity.setDescription(description_);

        // Filled completely by the setups before the records are visited, since addRecord uses it
        // to tell stations from other points. Swapping the two loops would draw stations a second
        // time as ordinary points.
        QorvSvPointMarker stations;
        for (const RecordId id : setupIds) {
            const auto setup = getSetup(id);
            // A setup that cannot be read is left out of `stations` too, so the records of its
            // point are drawn like those of other points.
            if (!setup || failed(setup->reload())) continue;
            stations.add(setup->getStation());
            filler.addSetup(*setup, QorvDbSvNetworkGeometry::Shots::With);
        }
        filler.forEachRecord([&](const QorvSvObservation& record) { addRecord(filler, record, stations); });
        return QorvSvStatus::Ok;
    });
}

// With Skip, points that are not yet in the drawing are left out and the others updated; with
// Create, each point that is found goes through createDrawingPoint. `extents` may be null.
QorvSvStatus QorvSvNetwork::drawListPoints(Database& drawing, MissingPoints missing, Extents* extents) {
    QorvSvProject* project = getDataSource();
    if (!project) return QorvSvStatus::DatabaseError;
    return guardStorage([&] {
        const auto [status, ids] =
            queryIds(*project, listSql("SELECT [Id] FROM [List] WHERE [ListOwnerId]=? AND {list} ORDER BY [Id]"),
                     getId(), kPointList);
        if (failed(status)) return status;
        const QorvSvPointCoordSysConverter converter(project, &drawing);
        const QorvSvProjectSdxSchemaToDwgMapRef propertyMap(project, &drawing, QorvSvSdxObjectKind::Point);
        QorvSv::setProgressRange(std::ssize(ids));
        std::int64_t done = 0;
        for (const RecordId id : ids) {
            QorvSv::setProgressPos(done++);
            const auto point = project->getPointCache().getObject(id);
            if (!point || (missing == MissingPoints::Skip && !point->hasDrawingPoint(&drawing))) continue;
            const auto position = missing == MissingPoints::Create ? point->createDrawingPoint(&drawing)
                                                                   : point->updateDrawingPoint(&drawing);
            // Only a point that got a position widens the extents. A missing elevation counts as
            // 0, so a point at plan 10, 20 without one adds 10, 20, 0.
            if (position && extents) extents->add(atElevation(position->plan(), valueOr(position->z, 0)));
        }
        return QorvSvStatus::Ok;
    });
}

// Returns true if at least one record was written, even if the loop ended early. With the numbers
// 1 to 5, where 2 is unreadable and the user cancels at 4, the records for 1 and 3 stay and the
// result is true.
bool QorvSvNetwork::addObservationFromPoint(const QorvSvPointMarker& numbers, CoordinateKind kind) {
    QorvSvProject* project = getDataSource();
    if (!project || numbers.empty()) return false;
    Database& drawing = workingDatabase();
    QorvSvPointIdAndNameManager identities(project);
    identities.ensureLoaded();
    const QorvSvPointCoordSysConverter converter(project, &drawing);
    const QorvSvUserSettings* user = QorvSvUserSettings::getCurrent();
    // Without current user settings the source text is empty.
    const QorvSvImportRecordSource source{.text = user ? user->getPointFileName() : ""};
    const std::size_t count = numbers.size();
    ProgressMeter progress(format(Text::ImportingPoints, count), static_cast<std::int64_t>(count));

    bool wroteAny = false;
    for (const PointNumber number : numbers) {
        // Made anew for each number, so that nothing it holds passes from one point to the next.
        QorvSvPointResolutionRecordHelper resolution(*project);
        QorvSvPoint point(project);
        if (!point.readFromDrawingPoint(number, &drawing)) {
            reportMessage(MessageLevel::Error, loadText(Text::PointImportCaption),
                          format(Text::DrawingPointUnreadable, project->formatPointNumber(number)));
            continue;
        }
        const QorvSvStatus resolved = resolution.resolvePoint(point, CheckConflicts::Yes, &source);
        // A cancel ends the whole import, while another failure to resolve skips just this point.
        if (resolved == QorvSvStatus::ImportCancelled) break;
        if (failed(resolved)) continue;
        // A record that cannot be saved ends the loop, unlike a point that cannot be read.
        if (const QorvSvStatus written = recordCoordinates(*this, point, kind); failed(written)) {
            reportMessage(MessageLevel::Error, loadText(Text::RecordNotSavedCaption),
                          QorvSv::getStatusMessage(written));
            break;
        }
        wroteAny = true;
        progress.advance();
    }
    // Tracked once for the network, and only if something was added to it.
    if (wroteAny) project->getProcessManager().trackImportedId(getId());
    return wroteAny;
}

}  // namespace qorv
