// How an observation keeps its point in step.

#include "network/members.h"

namespace qorv {
namespace {

using Role = ObservationRole;

// The first match wins: mask 0x3, Control and Station, gives Control; 0x6, Station and
// PlanCoordinates, gives Setup; an empty mask gives Backsight.
SvAuxCode auxCodeOf(ObservationMask mask) {
    if (mask.hasAny(kControlRoles)) return SvAuxCode::Control;
    if (mask.has(Role::Station)) return SvAuxCode::Setup;
    return mask.has(Role::PlanCoordinates) ? SvAuxCode::Observed : SvAuxCode::Backsight;
}

// Only sets flags and never clears them, since another record may have given the point its role.
void addRoles(QorvSvPoint& point, ObservationMask mask) {
    if (mask.has(Role::Sideshot)) point.setIsNessPoint(true);
    if (mask.has(Role::Station)) point.setIsSetupPoint(true);
}

}  // namespace

// Binding comes first because computeCoordinates relies on the working point and on pushPending_.
// With Push::No it ends there and stores nothing.
QorvSvStatus QorvSvObservation::updateObservedPoint(Push push) {
    if (!network_) return QorvSvStatus::Ok;
    bindWorkingPoint(push);
    computeCoordinates();
    if (push == Push::No) return QorvSvStatus::Ok;
    if (pushPending_) return createObservedPoint();
    // A stored point keeps its place until the update, which then could not give it this one.
    requireKeptPosition();
    return pushIntoStoredPoint();
}

// Ignores the event raised while this observation stores the point itself, which would rebind the
// working point in the middle of its own commit.
void QorvSvObservation::onObservedPointRefresh(RefreshEvent event) {
    if (event == QorvSvRefreshEvent::Written && !flushing_) static_cast<void>(updateObservedPoint(Push::No));
}

// A typed text that is still pending goes to the point; otherwise the point's text replaces the
// observation's copy.
void QorvSvObservation::bindWorkingPoint(Push push) {
    pushPending_ = !workingPoint_->loadByNumber(values_.point);
    if (pushPending_) return prepareMissingPoint(push);

    if (pointName_.pending)
        workingPoint_->setName(pointName_.text);
    else
        pointName_.text = workingPoint_->getName();
    if (pointDescription_.pending)
        workingPoint_->setDescription(pointDescription_.text);
    else
        pointDescription_.text = workingPoint_->getDescription();
}

void QorvSvObservation::prepareMissingPoint(Push push) {
    QorvSvPoint& point = *workingPoint_;
    // On reading, a changed number means that the texts belonged to the former point. On writing
    // they are kept, as they describe the point about to be created.
    if (point.getNumber() != values_.point && push == Push::No) pointName_ = pointDescription_ = {};
    // An object still holding a stored point is replaced by a blank one, so that its identity and
    // coordinates do not pass to the new number.
    if (!point.isFakePoint()) point = QorvSvPoint(getOwner());

    point.setIsFakePoint(true);
    point.setNumber(values_.point);
    point.setName(pointName_.text);
    point.setDescription(pointDescription_.text);
    point.setAuxCode(auxCodeOf(values_.mask));
    point.setNetworkId(networkId_);
    if (values_.mask.hasAny(kControlRoles)) point.setIsControlPoint(true);
    addRoles(point, values_.mask);
}

void QorvSvObservation::computeCoordinates() {
    computed_ = reduceObservation().position;
    if (isReducible()) return;
    // What cannot be reduced takes its own coordinates if it has them, else the stored point's
    // position, or none if the point is missing.
    if (values_.mask.has(Role::PlanCoordinates))
        computed_ = {values_.data1, values_.data0, values_.data2};
    else
        computed_ = pushPending_ ? kNullPoint3d : workingPoint_->position();
}

void QorvSvObservation::requireKeptPosition() const {
    if (!isReducible() || !hasPlanPosition(computed_)) return;
    const ComputedFrom source(*this);
    workingPoint_->requireKeptMeasure("Easting", computed_.x);
    workingPoint_->requireKeptMeasure("Northing", computed_.y);
    if (isSet(computed_.z)) workingPoint_->requireKeptMeasure("Elevation", computed_.z);
}

QorvSvStatus QorvSvObservation::createObservedPoint() {
    QorvSvPoint& point = *workingPoint_;
    // Without a plan position nothing is stored and pushPending_ stays true; the working copy
    // carries only the setup's elevation, if there is a setup.
    if (!hasPlanPosition(computed_)) {
        point.setCoordinates(kSvUnsetValue, kSvUnsetValue, setup_ ? setup_->getElevation() : kSvUnsetValue);
        return QorvSvStatus::Ok;
    }
    if (values_.point == 0) return QorvSvStatus::Ok;

    point.setPosition(computed_);
    if (!values_.mask.has(Role::PlanCoordinates)) point.setAuxCode(SvAuxCode::Observed);
    // Marks this shot as the point's origin, which placeNewPoint checks before it moves the point.
    point.setInitialObservationId(getId());
    point.setIsFakePoint(false);
    const QorvSvStatus status = flushWorkingPoint();
    // After a failure the point still counts as missing, and the flag keeps saying so.
    pushPending_ = failed(status);
    return status;
}

QorvSvStatus QorvSvObservation::pushIntoStoredPoint() {
    QorvSvPoint& point = *workingPoint_;
    const ObservationMask mask = values_.mask;
    // A point that no network owns is adopted, and so passes the ownership test that follows. One
    // of another network receives neither coordinates nor roles from here.
    if (point.getNetworkId() == 0) point.setNetworkId(networkId_);
    if (point.getNetworkId() == networkId_ && mask.has(Role::PlanCoordinates)) {
        // Coordinates that a record lacks must not wipe those of the point.
        if (!mask.has(Role::CoordinateSource) && hasPlanPosition(Point2d{values_.data1, values_.data0})) {
            point.setCoordinates(values_.data1, values_.data0, valueOr(values_.data2, point.getElevation()));
        }
        // A record without a control role clears the flag, unless the point's own LandXml text
        // says Control.
        if (mask.hasAny({Role::Control, Role::CoordinateSource}))
            point.setIsControlPoint(true);
        else if (!equalsNoCase(point.getLandXml(), "Control"))
            point.setIsControlPoint(false);
        addRoles(point, mask);
    }
    point.setIsFakePoint(false);
    return flushWorkingPoint();
}

// Delivers texts that writeFields did not, for instance when only the name was changed and the
// observation itself is not dirty.
QorvSvStatus QorvSvObservation::handOverTexts() {
    if (getId() == 0 || workingPoint_->getId() == 0 || !(pointName_.pending || pointDescription_.pending))
        return QorvSvStatus::Ok;
    // The point may have moved since this copy of it was taken.
    bindWorkingPoint(Push::Yes);
    if (pushPending_) return QorvSvStatus::Ok;
    pointName_.pending = pointDescription_.pending = false;
    return flushWorkingPoint();
}

QorvSvStatus QorvSvObservation::flushWorkingPoint() {
    const ScopedValue flushing(flushing_, true);
    // The point's position is reduced from this shot.
    const ComputedFrom source(*this);
    return workingPoint_->commit();
}

}  // namespace qorv
