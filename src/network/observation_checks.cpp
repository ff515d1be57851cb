/*
 * Compares a stored shot with other measurements of its point and keeps the deviations until they
 * are marked stale. Angle and distance are held against what the earlier shots of the same setup
 * agree on. Plan position and elevation are held against one reference position: a record of known
 * coordinates, else an earlier measurement, else the stored position of a control point. A check
 * runs alone and walks the earlier shots itself, or runs within a `TolerancePass` that carries
 * running values and references from shot to shot. Asking for results can therefore reduce other
 * shots and write the observed point.
 */
#include "network/members.h"
#include "settings/project_settings.h"

namespace qorv {
namespace {

/// A record with one of these gives the point's coordinates outright.
constexpr ObservationMask kKnownRoles{ObservationRole::Control, ObservationRole::Sideshot,
                                      ObservationRole::CoordinateSource};

}  // namespace

const ToleranceResults& QorvSvObservation::getTolerances() {
    // Its setup's shots are checked together, for one by one each would go through the earlier shots of its point.
    if (tolerancesStale_ && setup_ && getId() != 0) setup_->checkShotTolerances();
    // Still stale when the shot has no setup or no id, or when the call above did not check it; it
    // is then checked alone.
    if (tolerancesStale_) checkObservationTolerances();
    return tolerances_;
}

bool QorvSvObservation::hasToleranceError() {
    return hasToleranceError0() || hasToleranceError1() || hasToleranceError2() || hasToleranceError3();
}

void QorvSvObservation::checkObservationTolerances() {
    checkObservationTolerances(nullptr);
}

void QorvSvObservation::checkObservationTolerances(TolerancePass& pass) {
    checkObservationTolerances(&pass);
}

void QorvSvObservation::checkObservationTolerances(TolerancePass* pass) {
    tolerances_ = {};
    // Cleared before the early return, so a shot that cannot be checked keeps empty results and is
    // not tried again until it is marked stale.
    tolerancesStale_ = false;
    const QorvSvProjectSettings* settings = getOwner() ? getOwner()->getSettings() : nullptr;
    // The helpers below rely on this test: they dereference the setup, the network and the owner
    // without testing them again.
    if (getId() == 0 || !setup_ || !network_ || !settings) return;

    if (settings->getUseAngularDifference() || settings->getUseDistanceDifference())
        compareWithEarlierShots(*settings, pass);
    if ((settings->getUseCoordinateDifference() || settings->getUseElevationDifference()) && isReducible()) {
        compareWithReferencePosition(*settings, pass);
    }
}

Reduction QorvSvObservation::reduceForComparison() {
    const Reduction& reduced = reduceObservation();
    const bool isBacksightReading = values_.point == setup_->getBacksight() &&
                                    values_.type.hasAny({ObservationType::Face1, ObservationType::Face2});
    // The second reduction is not stored, so `getReduction` still gives the ordinary one after a
    // comparison.
    return isBacksightReading ? reduce(CircleZero::Orientation) : reduced;
}

void QorvSvObservation::compareWithEarlierShots(const QorvSvProjectSettings& settings, TolerancePass* pass) {
    AgreedValue azimuth(AgreedValue::Quantity::Azimuth, settings.getAngularDifference());
    AgreedValue distance(AgreedValue::Quantity::Length, settings.getDistanceDifference());
    if (pass) {
        const TolerancePass::Agreement& agreed = pass->agreementOf(values_.point);
        azimuth = agreed.azimuth;
        distance = agreed.distance;
    } else {
        for (const RecordId id : setup_->getObservationIds(values_.point)) {
            // Only shots before this one count, which relies on the ids coming in shot order. With
            // ids 12, 15 and 19, shot 15 is compared with 12 alone, and shot 12 with nothing.
            if (id == getId()) break;
            if (const Ref<QorvSvObservation> earlier = network_->getObservation(id)) {
                const Reduction reduced = earlier->reduceForComparison();
                azimuth.add(reduced.azimuth);
                distance.add(reduced.horizontalDistance);
            }
        }
    }
    const Reduction mine = reduceForComparison();
    if (settings.getUseAngularDifference()) tolerances_.angle = azimuth.compare(mine.azimuth);
    if (settings.getUseDistanceDifference()) tolerances_.distance = distance.compare(mine.horizontalDistance);
}

void QorvSvObservation::compareWithReferencePosition(const QorvSvProjectSettings& settings, TolerancePass* pass) {
    const Point3d mine = reduceObservation().position;
    const Point3d reference = findReferencePosition(pass);
    // Plan positions (100, 200) and (103, 204) give a deviation of 5, which is held against the
    // coordinate setting. When either side lacks a plan position, the result stays empty.
    if (settings.getUseCoordinateDifference() && hasPlanPosition(reference) && hasPlanPosition(mine)) {
        tolerances_.coordinates =
            Deviation::of(reference.plan().distanceTo(mine.plan()), settings.getCoordinateDifference());
    }
    if (settings.getUseElevationDifference() && isSet(reference.z) && isSet(mine.z)) {
        tolerances_.elevation = Deviation::of(std::abs(reference.z - mine.z), settings.getElevationDifference());
    }
}

Point3d QorvSvObservation::findReferencePosition(TolerancePass* pass) {
    QorvSvProject& project = *getOwner();
    const Ref<QorvSvPoint> point = project.getPointCache().findByNumber(values_.point);
    // A point whose network id is 0 does not count as foreign, so its reference is sought in the
    // shot's own network.
    const bool isForeign = point && point->getNetworkId() != 0 && point->getNetworkId() != networkId_;
    const Ref<QorvSvNetwork> network =
        isForeign ? project.getNetworkCache().getObject(point->getNetworkId()) : network_;

    const Ref<QorvSvObservation> first = network ? findReferenceObservation(*network, pass) : nullptr;
    // A check can thus write to the database: the point remembers which observation it was
    // compared with. A failed commit is ignored and does not stop the comparison.
    if (first && point && project.isWritable()) {
        point->setInitialObservationId(first->getId());
        static_cast<void>(point->commit());
    }
    const Point3d position = first ? first->getComputedCoordinates() : kNullPoint3d;
    // The stored position replaces the whole reference, elevation included. For a point that is
    // not a control point, a reference without a plan position is kept, so its elevation can still
    // be compared.
    return !hasPlanPosition(position) && point && point->isControlPoint() ? point->position() : position;
}

Ref<QorvSvObservation> QorvSvObservation::findReferenceObservation(QorvSvNetwork& network, TolerancePass* pass) {
    const auto isCandidate = [](const Ref<QorvSvObservation>& earlier) {
        return earlier && !earlier->getMask().hasAny(kKnownRoles) && earlier->isReducible();
    };
    if (!pass) {
        // A known record wins wherever it stands in the order; only measured shots must come
        // before this one.
        if (auto known = network.getObservation(network.runCachedCommand(values_.point, kKnownRoles).getAt(0)))
            return known;
        for (const RecordId id :
             network.getObservationIdsOfPoint(values_.point, QorvSvNetwork::Scope::ThisNetwork).value) {
            if (id == getId()) break;
            Ref<QorvSvObservation> earlier = network.getObservation(id);
            if (!isCandidate(earlier)) continue;
            // Brings the computed coordinates up to date, since the caller reads them from the
            // returned observation. Without a push, no missing point is created.
            static_cast<void>(earlier->updateObservedPoint(Push::No));
            return earlier;
        }
        return nullptr;
    }

    // The same for every shot of the point, but for those that come before its first measurement.
    auto [found, isNew] = pass->references_.try_emplace(values_.point);
    TolerancePass::Reference& reference = found->second;
    if (isNew) {
        reference.known = network.getObservation(network.runCachedCommand(values_.point, kKnownRoles).getAt(0));
        const QorvSvIdList ids =
            network.getObservationIdsOfPoint(values_.point, QorvSvNetwork::Scope::ThisNetwork).value;
        for (const RecordId id : ids) {
            // The size is taken before the insertion, so ids 41, 17 and 58 get positions 0, 1 and
            // 2. Positions are recorded to the end of the list, but no observation is loaded once
            // a measured one is found.
            reference.order.try_emplace(id, reference.order.size());
            if (reference.firstMeasured) continue;
            if (Ref<QorvSvObservation> earlier = network.getObservation(id); isCandidate(earlier)) {
                reference.firstMeasured = std::move(earlier);
                reference.firstMeasuredAt = reference.order.at(id);
            }
        }
    }
    if (reference.known) return reference.known;
    if (!reference.firstMeasured) return nullptr;
    // Gives the same answer as the walk without a pass. If 41 is not reducible and 17 is the first
    // measurement, 41 and 17 get no reference and 58 gets 17. A shot that is not in the list also
    // gets the first measurement.
    if (const auto mine = reference.order.find(getId());
        mine != reference.order.end() && mine->second <= reference.firstMeasuredAt)
        return nullptr;
    static_cast<void>(reference.firstMeasured->updateObservedPoint(Push::No));
    return reference.firstMeasured;
}

// Keeps a reference to the settings and reads limits from it as new points turn up, so the
// settings must outlive the pass.
QorvSvObservation::TolerancePass::TolerancePass(const QorvSvProjectSettings& settings)
    : settings_(settings),
      comparesShots_(settings.getUseAngularDifference() || settings.getUseDistanceDifference()),
      all_{{AgreedValue::Quantity::Azimuth, settings.getAngularDifference()},
           {AgreedValue::Quantity::Length, settings.getDistanceDifference()}} {}

// The returned reference stays valid while further points are added, because an `unordered_map`
// does not move its elements when it grows.
QorvSvObservation::TolerancePass::Agreement& QorvSvObservation::TolerancePass::agreementOf(PointNumber point) {
    if (point == 0) return all_;
    const auto found = byPoint_.find(point);
    if (found != byPoint_.end()) return found->second;
    return byPoint_
        .try_emplace(point, Agreement{{AgreedValue::Quantity::Azimuth, settings_.getAngularDifference()},
                                      {AgreedValue::Quantity::Length, settings_.getDistanceDifference()}})
        .first->second;
}

void QorvSvObservation::TolerancePass::check(QorvSvObservation& shot) {
    // Must come before the shot is counted, or the shot would be compared with itself.
    shot.checkObservationTolerances(*this);
    pass(shot);
}

void QorvSvObservation::TolerancePass::pass(QorvSvObservation& shot) {
    // Without a setup the reduction below would dereference null; with both shot comparisons off,
    // nothing would read the sums.
    if (!comparesShots_ || !shot.setup_) return;
    const Reduction reduced = shot.reduceForComparison();
    // Every shot is an earlier one of its point, and of those that name none.
    for (Agreement* agreed : {&all_, shot.values_.point != 0 ? &agreementOf(shot.values_.point) : nullptr}) {
        // After shots to points 5, 7 and 0, `all_` holds three shots and points 5 and 7 one each.
        // A shot to point 0 has no second entry, so it is not added twice.
        if (!agreed) continue;
        agreed->azimuth.add(reduced.azimuth);
        agreed->distance.add(reduced.horizontalDistance);
    }
}

}  // namespace qorv
