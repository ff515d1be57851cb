// What a shot's commit carries on to: its own setup, and the setups that stand on or sight its point.

#include "network/members.h"

namespace qorv {
namespace {

using Role = ObservationRole;

}  // namespace

// The row goes first, because a new observation gets its id there and placeNewPoint compares that
// id with the point's. Texts follow, then the setup's own direction, and only then the records
// that depend on the shot, so that they are worked out from an oriented setup.
QorvSvStatus QorvSvObservation::commit(Propagate propagate, KeepNeedsUpdate keep) {
    tolerancesStale_ = true;
    // Taken before the write: stampNewRow gives a new observation its id, after which getId() no
    // longer tells an insert from an update.
    const bool isNew = getId() == 0;
    const auto write = [&] {
        return inSequence([&] { return writeIfDirty(keep); }, [&] { return handOverTexts(); },
                          [&] { return orientOwnSetup(keep, isNew); },
                          [&] { return propagate == Propagate::Yes ? carryOn(keep) : QorvSvStatus::Ok; });
    };
    return commitMember(*this, network_.get(), write,
                        [&] { tellSetup(getSetup(), [](QorvSvSetup& setup) { setup.noteShotsChanged(); }); });
}

// The observation holds copies of its setup's station and backsight. Only a difference in one of
// them marks it dirty, so an unchanged setup costs no write.
QorvSvStatus QorvSvObservation::followSetup() {
    if (!setup_) return QorvSvStatus::Ok;
    if (values_.stationPoint == setup_->getStation() && values_.backsightPoint == setup_->getBacksight())
        return QorvSvStatus::Ok;
    setDirty();
    return write();
}

// A shot to the setup's own backsight can supply the direction that the setup lacks. With the
// azimuth unset, an azimuth shot of 1.2 sets it to 1.2; a later one of 1.3 finds it set and leaves
// it. An angle fills the orientation in the same way.
QorvSvStatus QorvSvObservation::orientOwnSetup(KeepNeedsUpdate keep, bool isNew) {
    if (!setup_) return QorvSvStatus::Ok;
    bool orients = false;
    if (values_.point == setup_->getBacksight()) {
        if (values_.type.hasAny(kAzimuthTypes)) {
            orients = isUnset(setup_->getAzimuth());
            if (orients) setup_->setAzimuth(values_.data0);
        } else if (values_.type.has(ObservationType::Angle) && isUnset(setup_->getOrientation())) {
            orients = true;
            setup_->setOrientation(values_.data0);
        }
    }
    // writeFields reduced the shot before the setup had this direction, so a new shot that has
    // just oriented its setup must have its point placed again.
    if (const QorvSvStatus status = setup_->commitIfDirty(Propagate::Yes, keep); failed(status) || !orients || !isNew)
        return status;
    return placeNewPoint();
}

QorvSvStatus QorvSvObservation::placeNewPoint() {
    computeCoordinates();
    QorvSvPoint& point = *workingPoint_;
    // Only the point that this very shot created is moved, which its initial observation id shows;
    // a point first placed by another observation stays where it is.
    if (pushPending_ || point.getInitialObservationId() != getId() || !hasPlanPosition(computed_) ||
        point.position().isEqualTo(computed_))
        return QorvSvStatus::Ok;
    point.setPosition(computed_);
    return flushWorkingPoint();
}

QorvSvStatus QorvSvObservation::carryOn(KeepNeedsUpdate keep) {
    if (setup_) return propagateShot(keep);
    if (values_.mask.has(Role::DirectionReference)) return propagateDirection();
    return values_.mask.has(Role::PlanCoordinates) ? propagateCoordinates(keep) : QorvSvStatus::Ok;
}

QorvSvStatus QorvSvObservation::propagateDirection() {
    return forEachUntilFailure(network_->getSetupIds(0, values_.stationPoint), [&](RecordId id) {
        const Ref<QorvSvSetup> setup = network_->getSetup(id);
        // The azimuth holds for one line only, so the setup must both stand on the station and
        // sight the point. Unlike orientOwnSetup, this replaces an azimuth that is already set.
        if (!setup || setup->getStation() != values_.stationPoint || setup->getBacksight() != values_.point)
            return QorvSvStatus::Ok;
        setup->setAzimuth(values_.data0);
        return setup->commitIfDirty(Propagate::No, KeepNeedsUpdate::No);
    });
}

QorvSvStatus QorvSvObservation::propagateCoordinates(KeepNeedsUpdate keep) {
    // Data0 is the northing and Data1 the easting, so they swap places: Data0 = 500 and Data1 =
    // 200 give x = 200, y = 500.
    const Point3d position{values_.data1, values_.data0, values_.data2};
    // pushIntoStoredPoint leaves the coordinates of a CoordinateSource record alone; they reach
    // the point here. An unset elevation keeps the point's own.
    if (values_.mask.has(Role::CoordinateSource)) {
        bindWorkingPoint(Push::Yes);
        workingPoint_->setCoordinates(position.x, position.y, valueOr(position.z, workingPoint_->getElevation()));
        workingPoint_->setIsFakePoint(false);
        if (const QorvSvStatus status = flushWorkingPoint(); failed(status)) return status;
    } else {
        clearStandardErrors();
    }
    return forEachUntilFailure(network_->getSetupIds(0, values_.point), [&](RecordId id) {
        const Ref<QorvSvSetup> setup = network_->getSetup(id);
        if (!setup) return QorvSvStatus::Ok;
        setup->setStationCoordinates(atElevation(position.plan(), valueOr(position.z, setup->getElevation())));
        return setup->commitIfDirty(Propagate::No, keep);
    });
}

QorvSvStatus QorvSvObservation::propagateShot(KeepNeedsUpdate keep) {
    // Most shots are of points that no setup uses, so ask that before computing anything.
    const auto users = queryIds(*getOwner(),
                                "SELECT [Id] FROM [Setup] WHERE ([Station]=?1 OR [Backsight]=?1) AND +[NetworkId]=?2 "
                                "AND [Id]<>?3 ORDER BY +[ProcessOrder]",
                                values_.point, networkId_, values_.setupId);
    if (users.value.empty()) return users.status;
    const std::optional<Point3d> position = setup_->computeObservedPoint(values_.point);
    if (!position) return QorvSvStatus::Ok;

    return forEachUntilFailure(users.value, [&](RecordId id) {
        const Ref<QorvSvSetup> other = network_->getSetup(id);
        if (!other) return QorvSvStatus::Ok;
        // If this setup has order 3, a setup of order 5 on the point takes the whole position, and
        // one of order 5 that sights it recomputes its azimuth. One of order 2 that only sights it
        // is left as it is.
        const bool isLater = other->getProcessOrder() > setup_->getProcessOrder();
        if (other->getStation() == values_.point) {
            // An earlier setup is only given the elevation that it lacked.
            if (isLater || (isSet(position->z) && isUnset(other->getElevation())))
                other->setStationCoordinates(*position);
        } else if (isLater) {
            other->computeBacksightAzimuth();
        }
        return other->commitIfDirty(Propagate::Yes, keep);
    });
}

}  // namespace qorv
