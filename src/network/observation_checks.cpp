#include "network/members.h"
#include "settings/project_settings.h"

namespace qorv {
namespace {

/// A record with one of these gives the point's coordinates outright.
constexpr ObservationMask kKnownRoles{ObservationRole::Control, ObservationRole::Sideshot,
                                      ObservationRole::CoordinateSource};

}  // namespace

const ToleranceResults& QorvSvObservation::getTolerances() {
    if (tolerancesStale_) checkObservationTolerances();
    return tolerances_;
}

bool QorvSvObservation::hasToleranceError() {
    return hasToleranceError0() || hasToleranceError1() || hasToleranceError2() || hasToleranceError3();
}

void QorvSvObservation::checkObservationTolerances() {
    tolerances_ = {};
    tolerancesStale_ = false;
    const QorvSvProjectSettings* settings = getOwner() ? getOwner()->getSettings() : nullptr;
    if (getId() == 0 || !setup_ || !network_ || !settings) return;

    if (settings->getUseAngularDifference() || settings->getUseDistanceDifference()) compareWithEarlierShots(*settings);
    if ((settings->getUseCoordinateDifference() || settings->getUseElevationDifference()) && isReducible()) {
        compareWithReferencePosition(*settings);
    }
}

Reduction QorvSvObservation::reduceForComparison() {
    const Reduction& reduced = reduceObservation();
    const bool isBacksightReading = values_.point == setup_->getBacksight() &&
                                    values_.type.hasAny({ObservationType::Face1, ObservationType::Face2});
    return isBacksightReading ? reduce(CircleZero::Orientation) : reduced;
}

void QorvSvObservation::compareWithEarlierShots(const QorvSvProjectSettings& settings) {
    AgreedValue azimuth(AgreedValue::Quantity::Azimuth, settings.getAngularDifference());
    AgreedValue distance(AgreedValue::Quantity::Length, settings.getDistanceDifference());
    for (const RecordId id : setup_->getObservationIds(values_.point)) {
        if (id == getId()) break;
        if (const Ref<QorvSvObservation> earlier = network_->getObservation(id)) {
            const Reduction reduced = earlier->reduceForComparison();
            azimuth.add(reduced.azimuth);
            distance.add(reduced.horizontalDistance);
        }
    }
    const Reduction mine = reduceForComparison();
    if (settings.getUseAngularDifference()) tolerances_.angle = azimuth.compare(mine.azimuth);
    if (settings.getUseDistanceDifference()) tolerances_.distance = distance.compare(mine.horizontalDistance);
}

void QorvSvObservation::compareWithReferencePosition(const QorvSvProjectSettings& settings) {
    const Point3d mine = reduceObservation().position;
    const Point3d reference = findReferencePosition();
    if (settings.getUseCoordinateDifference() && hasPlanPosition(reference) && hasPlanPosition(mine)) {
        tolerances_.coordinates =
            Deviation::of(reference.plan().distanceTo(mine.plan()), settings.getCoordinateDifference());
    }
    if (settings.getUseElevationDifference() && isSet(reference.z) && isSet(mine.z)) {
        tolerances_.elevation = Deviation::of(std::abs(reference.z - mine.z), settings.getElevationDifference());
    }
}

Point3d QorvSvObservation::findReferencePosition() {
    QorvSvProject& project = *getOwner();
    const Ref<QorvSvPoint> point = project.getPointCache().findByNumber(values_.point);
    const bool isForeign = point && point->getNetworkId() != 0 && point->getNetworkId() != networkId_;
    const Ref<QorvSvNetwork> network =
        isForeign ? project.getNetworkCache().getObject(point->getNetworkId()) : network_;

    const Ref<QorvSvObservation> first = network ? findReferenceObservation(*network) : nullptr;
    if (first && point && project.isWritable()) {
        point->setInitialObservationId(first->getId());
        static_cast<void>(point->commit());
    }
    const Point3d position = first ? first->getComputedCoordinates() : kNullPoint3d;
    return !hasPlanPosition(position) && point && point->isControlPoint() ? point->position() : position;
}

Ref<QorvSvObservation> QorvSvObservation::findReferenceObservation(QorvSvNetwork& network) {
    if (auto known = network.getObservation(network.runCachedCommand(values_.point, kKnownRoles).getAt(0)))
        return known;

    for (const RecordId id : network.getObservationIdsOfPoint(values_.point, QorvSvNetwork::Scope::ThisNetwork).value) {
        if (id == getId()) break;
        Ref<QorvSvObservation> earlier = network.getObservation(id);
        if (!earlier || earlier->getMask().hasAny(kKnownRoles) || !earlier->isReducible()) continue;
        static_cast<void>(earlier->updateObservedPoint(Push::No));
        return earlier;
    }
    return nullptr;
}

}  // namespace qorv
