/*
 * Manages the lives of networks and their members in memory: which network is current, which
 * objects exist, and the caches through which a network finds its setups, observations and
 * traverses. Networks and members refer to each other, and clearing the caches breaks that cycle;
 * closing a project and moving a network to another project both go through that step. Marking a
 * network dirty writes it at once, unless a write or an update is under way. Networks are looked
 * up by id in the current project, so the project has to be made current before its network.
 */
#include <set>

#include "app/services.h"
#include "base/messages.h"
#include "catalog/equipment.h"
#include "network/members.h"
#include "project/project_records.h"
#include "settings/project_settings.h"
#include "texts/network_entity.h"

namespace qorv {
namespace {

// The reference keeps the network alive for as long as it is current, even when nothing else holds
// it.
Ref<QorvSvNetwork> currentNetwork;

/// Networks and their members hold each other, so closing a project has to find them all.
std::set<QorvSvNetwork*>& liveNetworks() {
    // Plain pointers, so that the list itself keeps no network alive. The constructor adds each
    // object and the destructor takes it out.
    static std::set<QorvSvNetwork*> networks;
    return networks;
}

/// The cache of one kind of member of a network. That of a project has no network, and makes nothing.
template <class Record, const TableDefinition& Table>
class MemberCache final : public QorvSvDataObjectCacheT<Record, Table> {
public:
    explicit MemberCache(QorvSvProject* project, QorvSvNetwork* network = nullptr)
        : QorvSvDataObjectCacheT<Record, Table>(project), network_(network) {}

private:
    Ref<QorvSvDataObject> createObject() override { return network_ ? makeRef<Record>(network_) : nullptr; }

    QorvSvNetwork* network_;
};

using SetupCache = MemberCache<QorvSvSetup, SvDb::Setup>;
using ObservationCache = MemberCache<QorvSvObservation, SvDb::Observation>;
using TraverseCache = MemberCache<QorvSvTraverse, SvDb::Traverse>;

/// Null too for a record of another network, which must not stay in this one's cache.
template <class Cache>
auto memberOf(const QorvSvNetwork& network, Cache& cache, RecordId id) {
    // For example, when network 3 asks for a setup whose network id is 5, the object that was just
    // read is taken out of the cache again and the caller gets null.
    auto member = cache.getObject(id);
    if (!member || member->getNetworkId() == network.getId()) return member;
    cache.removeId(id);
    return decltype(member)();
}

template <class Array>
void reloadEach(const Array& records, const SqlCommand* select) {
    // The status is dropped, so that a record that cannot be read does not stop the reload of
    // those after it.
    for (const auto& record : records) static_cast<void>(select ? record->loadFromCommand(*select) : record->reload());
}

}  // namespace

QorvSvNetworkCache& QorvSvProject::getNetworkCache() {
    return cacheOf<QorvSvNetworkCache>();
}
QorvSvSetupCache& QorvSvProject::getSetupCache() {
    return cacheOf<SetupCache>();
}
QorvSvObservationCache& QorvSvProject::getObservationCache() {
    return cacheOf<ObservationCache>();
}
QorvSvTraverseCache& QorvSvProject::getTraverseCache() {
    return cacheOf<TraverseCache>();
}

StatusOr<QorvSvNetworkArray*> QorvSvProject::getNetworks(Reload reload) {
    return loadArray<QorvSvNetwork>(networks_, ProjectTopic::Networks, reload,
                                    "SELECT * FROM [Network] ORDER BY [Order]");
}

QorvSvNetwork::QorvSvNetwork(QorvSvProject* project) : QorvSvDataObject(projectOrCurrent(project)) {
    createChildCaches();
    liveNetworks().insert(this);
}

QorvSvNetwork::~QorvSvNetwork() {
    liveNetworks().erase(this);
    clearChildCaches(Notify::No);
}

// Each cache is tied to the owner that the network has at this moment, so a change of owner calls
// for new caches.
void QorvSvNetwork::createChildCaches() {
    setupCache_ = std::make_unique<SetupCache>(getOwner(), this);
    observationCache_ = std::make_unique<ObservationCache>(getOwner(), this);
    traverseCache_ = std::make_unique<TraverseCache>(getOwner(), this);
}

QorvSvNetwork* QorvSvNetwork::getCurrentNetwork() {
    return currentNetwork.get();
}

RecordId QorvSvNetwork::getCurrentNetworkId() {
    return currentNetwork ? currentNetwork->getId() : 0;
}

void QorvSvNetwork::setCurrentNetwork(RecordId id) {
    QorvSvProject* project = QorvSvProjectCol::getCurrentProject();
    if (currentNetwork) {
        // An id counts only within its project: network 3 of another project is not the one that
        // is current, even with an equal id.
        if (currentNetwork->getId() == id && currentNetwork->getOwner() == project) return;
        // A failed write does not hold up the switch, since its status is dropped.
        if (currentNetwork->isDirty()) static_cast<void>(currentNetwork->writeWithChangeReport(ImportTracking::None));
    }
    if (id == 0) return currentNetwork.reset();
    // Without an open project the network that was current stays so. With one, an id for which the
    // cache gives nothing leaves no network current.
    if (!project || !project->isOpen()) return;
    currentNetwork = project->getNetworkCache().getObject(id);
    // An empty equipment name means that no defaults were filled in yet. Equipment that already
    // has a name is left alone when the network becomes current again.
    if (currentNetwork && currentNetwork->equipment_.name.empty())
        static_cast<void>(currentNetwork->resetDefaultEquipment());
}

void QorvSvNetwork::makeCurrent() {
    // The project goes first, because `setCurrentNetwork` looks the id up in whichever project is
    // current.
    QorvSvProjectCol::setCurrentProject(getOwner());
    setCurrentNetwork(getId());
}

StatusOr<Ref<QorvSvNetwork>> QorvSvNetwork::getNetworkFromProject(const Guid& guid, RecordId id) {
    if (guid.isNull()) return QorvSvStatus::NetworkNotFound;
    QorvSvProject* project = QorvSvProjectCol::getCurrentProject();
    if (!project || project->getProjectGuid() != guid) {
        // A project that is known but not the current one gives `NotOpen`; one that is not found
        // at all gives `DatabaseOpenFailed`.
        return QorvSvProjectCol::getInstance().findProjectByGuid(guid, true) ? QorvSvStatus::NotOpen
                                                                             : QorvSvStatus::DatabaseOpenFailed;
    }
    if (!project->isOpen()) return QorvSvStatus::NotOpen;
    if (Ref<QorvSvNetwork> network = project->getNetworkCache().getObject(id)) return network;
    return QorvSvStatus::NetworkNotFound;
}

Ref<QorvSvNetwork> QorvSvNetwork::findByName(QorvSvProject& project, std::string_view name) {
    // Only a network of the name is read, so that a value that another holds keeps no command from this one.
    for (const RecordId id : project.getNetworkIds().value) {
        if (!equalsNoCase(project.getNetworkName(id), trim(name))) continue;
        // When the object cannot be had, the search goes on with the next network instead of
        // ending here.
        if (Ref<QorvSvNetwork> network = project.getNetworkCache().getObject(id)) return network;
    }
    return nullptr;
}

void QorvSvNetwork::releaseNetworksOf(const QorvSvProject& project) {
    // Collects strong references before anything is cleared. Clearing can drop the last other
    // reference to a network, and its destructor changes `liveNetworks`, which must not happen
    // while the loop runs over that set.
    std::vector<Ref<QorvSvNetwork>> networks;
    for (QorvSvNetwork* network : liveNetworks()) {
        if (network->getOwner() == &project) networks.emplace_back(network);
    }
    if (currentNetwork && currentNetwork->getOwner() == &project) currentNetwork.reset();
    for (const Ref<QorvSvNetwork>& network : networks) network->clearChildCaches(Notify::No);
}

void QorvSvNetwork::resetPropertySet() {
    QorvSvDataObject::resetPropertySet();
    name_ = description_ = savedName_ = "";
    folder_.clear();
    order_ = kLastOrder;
    importEventId_ = 0;
    automaticUpdate_ = unsaved_ = updating_ = observationsLoaded_ = false;
    equipment_.setDefaults();
    weather_ = {};
}

void QorvSvNetwork::copyFrom(const QorvSvNetwork* other) {
    QorvSvDataObject::copyFrom(other);
    if (!other) return;
    name_ = other->name_;
    description_ = other->description_;
    automaticUpdate_ = other->automaticUpdate_;
    needsUpdate_ = other->needsUpdate_;
    order_ = other->order_;
    importEventId_ = other->importEventId_;
    folder_ = other->folder_;
    savedName_ = other->savedName_;
    unsaved_ = other->unsaved_;
    weather_ = other->weather_;
    equipment_ = other->equipment_;
    // The members are not copied, so the observations of this network count as not loaded.
    observationsLoaded_ = false;
}

void QorvSvNetwork::propagateDataSource(QorvSvProject* project) {
    // The members may hold the last references to this network, so clearing the caches could
    // otherwise destroy it in the middle of this method.
    const Ref<QorvSvNetwork> keepAlive(this);
    clearChildCaches(Notify::No);
    setOwner(project);
    // Has to follow `setOwner`, since the new caches take the owner from the network.
    createChildCaches();
}

QorvSvStatus QorvSvNetwork::setName(std::string_view name) {
    if (!getOwner()) return QorvSvStatus::NotOpen;
    if (trim(name).empty()) return QorvSvStatus::NetworkNameEmpty;
    // Finding itself is no conflict, so a network named "Main" can be renamed to "MAIN".
    if (const auto other = findByName(*getOwner(), name); other && other->getId() != getId())
        return QorvSvStatus::NetworkNameDuplicate;
    change(name_, trim(name));
    return QorvSvStatus::Ok;
}

void QorvSvNetwork::setDescription(std::string_view description) {
    change(description_, trim(description));
}

void QorvSvNetwork::setAutomaticUpdate(bool on) {
    automaticUpdate_ = on;
    setDirty(true);
}

void QorvSvNetwork::setNeedsUpdate(bool on) {
    // While the network is being updated, a request for another update is ignored; clearing the
    // flag still works then.
    if (on == needsUpdate_ || (on && updating_)) return;
    needsUpdate_ = on;
    // A network without a row or an owner cannot take the single-column statement below, so it
    // goes the ordinary way through `setDirty`.
    if (!isReadToDelete() || getId() == 0 || !getOwner()) return setDirty(true);
    // Read as stored, the network may hold members that were left unread: it is never written whole.
    static_cast<void>(guardStorage([&] {
        getOwner()->executeStatement("UPDATE [Network] SET [NeedsUpdate]=? WHERE [Id]=?", needsUpdate_, getId());
    }));
}

void QorvSvNetwork::setDirty(bool dirty) {
    // While `writing_` is set the flag stays off, so a setter called during the write cannot start
    // a second write inside it. During an update the flag is set but the write waits.
    unsaved_ = dirty && !writing_;
    if (unsaved_ && !updating_) static_cast<void>(write());
}

QorvSvStatus QorvSvNetwork::resetDefaultEquipment() {
    weather_ = {};
    // The built-in values come first, so that the equipment is defined even when there is no
    // catalog and the method returns `EquipmentFileNotFound`.
    equipment_.setDefaults();
    QorvSvEquipmentMemDbCol* catalog = QorvSvEquipmentMemDbCol::getInstance();
    return catalog ? catalog->readDefaultEquipment(equipment_) : QorvSvStatus::EquipmentFileNotFound;
}

Ref<QorvSvSetup> QorvSvNetwork::getSetup(RecordId id) const {
    return memberOf(*this, *setupCache_, id);
}
Ref<QorvSvObservation> QorvSvNetwork::getObservation(RecordId id) const {
    return memberOf(*this, *observationCache_, id);
}
Ref<QorvSvTraverse> QorvSvNetwork::getTraverse(RecordId id) const {
    return memberOf(*this, *traverseCache_, id);
}

void QorvSvNetwork::notifyObservationsChanged() {
    using enum NetworkTopic;
    for (const NetworkTopic topic : {CoordinateRecords, SideshotRecords, DirectionReferences, NetworkObservations})
        notifyChanged(topic);
}

// Drops every reference from this network to its members: the current traverse if it is one of its
// own, the observations that setups hold, the arrays, and then the caches. The caller needs its
// own reference to the network if the members might hold the last one.
void QorvSvNetwork::clearChildCaches(Notify notify) {
    if (const QorvSvTraverse* traverse = QorvSvTraverse::getCurrentTraverse();
        traverse && traverse->getNetwork() == this) {
        QorvSvTraverse::setCurrentTraverse(0);
    }
    // Setups hold observations themselves, so emptying the caches alone would not let those go.
    // This has to run while the setups can still be found in their cache.
    for (const RecordId id : setupCache_->getCachedIds()) setupCache_->findCached(id)->releaseObservations();
    for (auto* records : {&directionReferences_, &coordinateRecords_, &sideshotRecords_, &observations_})
        records->clear();
    observationsLoaded_ = false;
    setups_.clear();
    traverses_.clear();
    observationCache_->clear();
    setupCache_->clear();
    traverseCache_->clear();
    if (notify == Notify::No) return;
    for (QorvRefreshCallbackOriginator& originator : originators_) originator.fire(QorvSvRefreshEvent::MembersChanged);
}

void QorvSvNetwork::reloadObservations(const SqlCommand* select) {
    observationCache_->reloadAll(select);
    const auto announce = [&](const QorvSvObservationArray& records, NetworkTopic topic) {
        // Fires when the topic's own array holds something or the cache holds any observation.
        // With no direction references loaded and one cached shot, the listeners of direction
        // references are still told.
        if (!records.empty() || observationCache_->size() > 0)
            getOriginator(topic).fire(QorvSvRefreshEvent::RevisionChanged);
    };
    // These arrays hold copies, which the reload of the cache does not reach, so each record in
    // them reads its row again by itself.
    for (const auto* copies : {&coordinateRecords_, &directionReferences_, &sideshotRecords_})
        reloadEach(*copies, select);
    announce(coordinateRecords_, NetworkTopic::CoordinateRecords);
    announce(directionReferences_, NetworkTopic::DirectionReferences);
    announce(sideshotRecords_, NetworkTopic::SideshotRecords);
    announce(observations_, NetworkTopic::NetworkObservations);
}

void QorvSvNetwork::reloadSetups(const SqlCommand* select) {
    setupCache_->reloadAll(select);
    if (setupCache_->size() > 0) getOriginator(NetworkTopic::Setups).fire(QorvSvRefreshEvent::RevisionChanged);
}

bool QorvSvNetwork::addObservation(QorvSvPoint& point, CoordinateKind kind) {
    QorvSvObservation record(this);
    record.setKnownPoint(point, kind);
    const QorvSvStatus status = record.write();
    // Done before the status is looked at, so the caller's point has the id of the working point
    // after a failure too.
    point.setId(record.getWorkingPoint()->getId());
    if (failed(status))
        reportMessage(MessageLevel::Error, loadText(Text::RecordNotSavedCaption), QorvSv::getStatusMessage(status));
    return succeeded(status);
}

void QorvSvProjectSettings::refreshNetworkObservations() {
    // One transaction spans all networks of the project, so the changed points and the update
    // marks are stored together.
    static_cast<void>(project_->transact([&] {
        for (const RecordId id : project_->getNetworkIds().value) {
            const Ref<QorvSvNetwork> network = project_->getNetworkCache().getObject(id);
            if (!network) continue;
            // Goes through the observations in memory only; those not cached are not loaded for
            // this.
            for (const RecordId observation : network->getObservationCache().getCachedIds()) {
                static_cast<void>(network->getObservationCache()
                                      .findCached(observation)
                                      ->updateObservedPoint(QorvSvObservation::Push::No));
            }
            // Marked even when none of its observations was cached, since the update works from
            // the setups and not from this cache.
            network->setNeedsUpdate(true);
        }
    }));
}

}  // namespace qorv
