// A setup's shots, and the points that they reach.

#include "network/members.h"

namespace qorv {

// Point 0 asks for the shots of the whole setup. The ascending order of the ids matters:
// getReferenceDirection keeps this list and looks shots up in it by binary search.
QorvSvIdList QorvSvSetup::getObservationIds(PointNumber point) const {
    if (getId() == 0 || !network_) return {};
    const QorvSvProject& project = *getOwner();
    // A shot that another writer moved to another network is not the setup's, which the network names as stray.
    if (point == 0)
        return queryIds(project, "SELECT [Id] FROM [Observation] WHERE [SetupId]=? AND [NetworkId]=? ORDER BY [Id]",
                        getId(), getNetworkId())
            .value;
    return queryIds(project,
                    "SELECT [Id] FROM [Observation] WHERE [SetupId]=? AND [Point]=? AND [NetworkId]=? ORDER BY [Id]",
                    getId(), point, getNetworkId())
        .value;
}

// Reads the shots again when they are pending or a reload is asked for, and otherwise returns the
// array as it stands.
StatusOr<const QorvSvObservationArray*> QorvSvSetup::loadObservations(Reload reload) {
    if (!network_) return QorvSvStatus::Ok;
    if (!std::exchange(observationsPending_, false) && reload == Reload::No) return &observations_;

    // The former shots are held until the end, to be compared with the new list: the same shots in
    // the same order fire no event.
    const auto former = observations_.takeAll();
    for (const RecordId id : getObservationIds()) {
        const Ref<QorvSvObservation> shot = network_->getObservation(id);
        if (!shot) return QorvSvStatus::DatabaseError;
        observations_.add(shot);
        // Following the setup may change a shot, so it is left out for a project that cannot be
        // written.
        if (getOwner()->isWritable()) static_cast<void>(shot->followSetup());
    }
    // Cleared once more, since noteShotsChanged or noteShotAdded may have set it while the shots
    // were being loaded.
    observationsPending_ = false;
    if (!std::ranges::equal(former, observations_)) fire(QorvSvRefreshEvent::MembersChanged);
    return &observations_;
}

const QorvSvObservationArray* QorvSvSetup::getObservations() {
    return loadObservations(Reload::No).value;
}

StatusOr<QorvSvObservation*> QorvSvSetup::getObservation(RecordId id) {
    const QorvSvObservationArray* shots = getObservations();
    if (QorvSvObservation* shot = shots ? shots->findById(id) : nullptr) return shot;
    return QorvSvStatus::SetupNotFound;
}

// Setting the flag makes the next getObservations read the shots again instead of returning the
// emptied array.
void QorvSvSetup::releaseObservations() {
    observationsPending_ = true;
    observations_.clear();
}

// The id is appended, which keeps the list sorted for the binary search as long as a new shot has
// the highest id. The readings of both faces are dropped only for a shot to the backsight, since
// no other shot can be among them.
void QorvSvSetup::noteShotAdded(const QorvSvObservation& shot) {
    invalidatePointMap();
    observationsPending_ = true;
    if (directionSets_.shotIds) directionSets_.shotIds->push_back(shot.getId());
    if (shot.getPoint() == values_.backsight) directionSets_.face1 = directionSets_.face2 = std::nullopt;
}

// When it is not known which shots changed, the whole of the direction sets goes, the list of ids
// included.
void QorvSvSetup::noteShotsChanged() {
    invalidatePointMap();
    observationsPending_ = true;
    directionSets_ = {};
}

QorvSvPointMarker QorvSvSetup::collectObservedPoints() const {
    QorvSvPointMarker points;
    for (const RecordId id : getObservationIds()) {
        if (const auto shot = network_->getObservation(id); shot && shot->isReducible()) points.add(shot->getPoint());
    }
    return points;
}

QorvSvPointMarker QorvSvSetup::collectPoints() const {
    QorvSvPointMarker points = collectObservedPoints();
    points.add(values_.station);
    // A backsight known by its azimuth alone may have no point in the project, and is then not
    // collected.
    if (getDataSource() && getDataSource()->pointNumberExists(values_.backsight)) points.add(values_.backsight);
    return points;
}

// Two setups are reciprocal when the other one has this station as its backsight and this one has
// observed the other's station: a setup on 1 that shoots 2, and a setup on 2 with backsight 1. An
// empty `candidates` is filled with the network's setups, so that a caller can pass the same list
// again without a new query.
QorvSvIdList QorvSvSetup::findReciprocalSetups(QorvSvIdList& candidates) const {
    QorvSvIdList reciprocal;
    if (!network_) return reciprocal;
    if (candidates.empty()) candidates = network_->getSetupIds();
    const QorvSvPointMarker observed = collectObservedPoints();
    for (const RecordId id : candidates) {
        const Ref<QorvSvSetup> other = id != getId() ? network_->getSetup(id) : nullptr;
        if (other && other->getBacksight() == values_.station && observed.contains(other->getStation()))
            reciprocal.add(id);
    }
    return reciprocal;
}

QorvSvPointMarker QorvSvSetup::findReciprocalStations(QorvSvIdList& candidates) const {
    QorvSvPointMarker stations;
    for (const RecordId id : findReciprocalSetups(candidates)) stations.add(network_->getSetup(id)->getStation());
    return stations;
}

}  // namespace qorv
