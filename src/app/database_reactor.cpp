/*
 * Keeps for each drawing an index from survey records to the entities that show them, one for
 * figures and one for networks. A process-wide list owns the reactors, and each adds itself to its
 * drawing when made and removes itself when destroyed. An index is filled by a scan at the first
 * query or the first fitting event; after that, events for appended, unappended and erased objects
 * keep it up to date. Listeners are told through the index's originator, after the map has
 * changed.
 */
#include "app/database_reactor.h"

#include <memory>
#include <utility>

#include "drawing/database.h"
#include "project/refresh_event.h"

namespace qorv {
namespace {

/// The live reactors, which it owns.
using QorvValiditySet = std::vector<std::unique_ptr<QorvSvDatabaseReactor>>;

/// Never destroyed: a static drawing may say goodbye after the module's statics are gone.
QorvValiditySet& liveReactors() {
    static auto& reactors = *new QorvValiditySet;
    return reactors;
}

// Record 7 of project P gives {P, 7}. An entity without a project is keyed by its own handle, so
// that such entities do not all fall on one key.
QorvSv_UInt64_2DbIdMultiMapMap::Place placeOf(const DbObject& object, const SurveyRecordLink& link) {
    const Guid project = link.getProjectGuid();
    return {project, project.isNull() ? object.objectId().handle() : link.linkedRecordId()};
}

std::vector<ObjectId> entitiesOf(const Database& database, SurveyEntityKind kind) {
    const RuntimeClass* entityClass =
        findClass(kind == SurveyEntityKind::Figure ? "QorvDbSvFigure" : "QorvDbSvNetwork");
    return entityClass ? database.objectsOfClass(*entityClass) : std::vector<ObjectId>();
}

}  // namespace

QorvSvDatabaseReactor::QorvSvDatabaseReactor(Database& database) : database_(database) {
    database_.addReactor(*this);
}

QorvSvDatabaseReactor::~QorvSvDatabaseReactor() {
    database_.removeReactor(*this);
}

void QorvSvDatabaseReactor::attach(Database* database) {
    if (database && !find(database)) liveReactors().push_back(std::make_unique<QorvSvDatabaseReactor>(*database));
}

QorvSvDatabaseReactor* QorvSvDatabaseReactor::find(const Database* database) {
    for (const auto& reactor : liveReactors()) {
        if (&reactor->database_ == database) return reactor.get();
    }
    return nullptr;
}

// The first query for a kind scans the drawing and may fire `MembersChanged`. The reference is to
// the live map, so the callers copy the ids out of it at once.
const QorvSv_UInt64_2DbIdMultiMapMap& QorvSvDatabaseReactor::builtMap(const Database* database, SurveyEntityKind kind) {
    static const QorvSv_UInt64_2DbIdMultiMapMap none;
    QorvSvDatabaseReactor* reactor = find(database);
    if (!reactor) return none;
    reactor->rebuild(kind, Force::No);
    return reactor->indexOf(kind).map;
}

std::vector<ObjectId> QorvSvDatabaseReactor::getFigureEntityIds(const Database* database, const Guid& project,
                                                                std::uint32_t id) {
    return builtMap(database, SurveyEntityKind::Figure).getIds({project, id});
}

std::vector<ObjectId> QorvSvDatabaseReactor::getNetworkEntityIds(const Database* database, const Guid& project,
                                                                 std::uint32_t id) {
    return builtMap(database, SurveyEntityKind::Network).getIds({project, id});
}

std::vector<ObjectId> QorvSvDatabaseReactor::figureEntityIds(const Database* database) {
    return builtMap(database, SurveyEntityKind::Figure).getAllIds();
}

std::vector<ObjectId> QorvSvDatabaseReactor::networkEntityIds(const Database* database) {
    return builtMap(database, SurveyEntityKind::Network).getAllIds();
}

QorvRefreshCallbackOriginator* QorvSvDatabaseReactor::figureMapOriginator(const Database* database) {
    QorvSvDatabaseReactor* reactor = find(database);
    return reactor ? &reactor->indexOf(SurveyEntityKind::Figure).originator : nullptr;
}

QorvRefreshCallbackOriginator* QorvSvDatabaseReactor::networkMapOriginator(const Database* database) {
    QorvSvDatabaseReactor* reactor = find(database);
    return reactor ? &reactor->indexOf(SurveyEntityKind::Network).originator : nullptr;
}

void QorvSvDatabaseReactor::onGoodbye(Database& /*database*/) {
    // This destroys the reactor that is running the call, so no member may be used after it.
    std::erase_if(liveReactors(), [this](const auto& reactor) { return reactor.get() == this; });
}

void QorvSvDatabaseReactor::follow(const DbObject& object, bool present) {
    const auto* link = dynamic_cast<const SurveyRecordLink*>(&object);
    // The owner counts only for an arrival. A removal needs no such test, since `removeById`
    // ignores an id that is not mapped.
    if (!link || (present && object.ownerId() != database_.modelSpaceId())) return;

    // The scan comes first so that the change lands on a full map. If it has already found the new
    // object, `add` does nothing; if it found the one leaving, `removeById` takes it out.
    rebuild(link->entityKind(), Force::No);
    Index& index = indexOf(link->entityKind());
    if (present) {
        index.map.add(placeOf(object, *link), object.objectId());
    } else {
        index.map.removeById(object.objectId());
    }
    index.originator.fire(QorvSvRefreshEvent::MembersChanged);
}

void QorvSvDatabaseReactor::rebuild(SurveyEntityKind kind, Force force) {
    Index& index = indexOf(kind);
    // Set before anyone is told, because a listener will ask for the map.
    if (std::exchange(index.built, true) && force == Force::No) return;

    // Ids found again are struck from the old map. With A and B mapped before and B and C found
    // now, C sets `changed` and A is left in `old`; either one fires the event. An entity that
    // only moved to another place fires nothing.
    QorvSv_UInt64_2DbIdMultiMapMap old = std::exchange(index.map, {});
    bool changed = false;
    for (const ObjectId id : entitiesOf(database_, kind)) {
        const auto object = Opened<DbObject>(id, OpenMode::Read);
        const auto* link = dynamic_cast<const SurveyRecordLink*>(object.get());
        if (!link) continue;
        changed |= !old.removeById(id);
        index.map.add(placeOf(*object, *link), id);
    }
    if (changed || !old.empty()) index.originator.fire(QorvSvRefreshEvent::MembersChanged);
}

void releaseAllDatabaseReactors() {
    liveReactors().clear();
}

}  // namespace qorv
