#include "network/members.h"
#include "project/record_log.h"
#include "settings/field_formatters.h"
#include "texts/network.h"

namespace qorv {
namespace {

using Role = ObservationRole;

template <class Enum>
void mapFlags(ColumnMap& column, const char* name, Flags<Enum>& flags) {
    column.property(name, flags.bits(), [&](auto bits) { flags = Flags<Enum>::fromBits(bits); });
}

/// Runs `tell` on a shot's setup, and on the cache's object of it when that is another.
void tellSetup(QorvSvSetup* setup, const auto& tell) {
    if (!setup || !setup->getNetwork()) return;
    tell(*setup);
    if (const auto twin = setup->getNetwork()->getSetupCache().findCached(setup->getId()); twin && twin.get() != setup)
        tell(*twin);
}

}  // namespace

void QorvSvObservation::mapColumns(ColumnMap& column) {
    column("NetworkId", networkId_);
    column("SetupId", values_.setupId);
    column("BacksightPoint", values_.backsightPoint);
    column("StationPoint", values_.stationPoint);
    column("Point", values_.point);
    column("Data0", values_.data0);
    column("Data1", values_.data1);
    column("Data2", values_.data2);
    column("Data3", values_.data3);
    column("Std0", values_.std0);
    column("Std1", values_.std1);
    column("Std2", values_.std2);
    column("Std3", values_.std3);
    mapFlags(column, "Mask", values_.mask);
    mapFlags(column, "ObservationType", values_.type);
    column("CorrectionTemperature", conditions_.temperature);
    column("CorrectionPressure", conditions_.pressure);
    column("ScaleFactor", conditions_.scaleFactor);
    column("EquipmentPrismOffset", conditions_.prismOffset);
    column("EquipmentPrismConstant", conditions_.prismConstant);
    column("ImportEventId", importEventId_);
    column("ProcessOrder", processOrder_);
    column.optional("FlagCurvatureAndRefraction", conditions_.curvatureAndRefraction);
    column.optional("FlagAtmosphericConditionsCorrection", conditions_.atmosphere);
}

QorvSvStatus QorvSvObservation::loadFromCommand(const SqlCommand& select) {
    return loadRow(*this, &select, QorvSvStatus::ObservationNotFound);
}

QorvSvStatus QorvSvObservation::reload() {
    return loadRow(*this, nullptr, QorvSvStatus::ObservationNotFound);
}

QorvSvStatus QorvSvObservation::readFields(const SqlReader& row) {
    const bool readBefore = isStored();
    pointName_.pending = pointDescription_.pending = false;
    conditions_ = {};
    if (const QorvSvStatus status = QorvSvDataObject::readFromRecord(row); failed(status)) return status;

    holdOwners();
    tolerancesStale_ = true;
    if (readBefore) tellSetup(getSetup(), [](QorvSvSetup& setup) { setup.noteShotsChanged(); });
    workingPoint_->attach(*this);
    return updateObservedPoint(Push::No);
}

void QorvSvObservation::stampNewRow() {
    setId(getOwner()->newObjectId());
    setRevision(0);
    RowStamps{processOrder_, importEventId_}.complete(*getOwner(), table());
}

void QorvSvObservation::resolvePointNumber() {
    if (values_.point == 0) values_.point = workingPoint_->getNumber();
    if (values_.point == 0) values_.point = getOwner()->parsePointNumber(trim(pointName_.text));
    if (values_.point == 0) values_.point = getOwner()->firstFreePointNumber(kPointNameKeyBit);
}

void QorvSvObservation::completeTypes() {
    const ObservationTypes before = values_.type;
    const bool inPlan = values_.mask.has(Role::PlanCoordinates);
    if (inPlan && isSet(values_.data0)) values_.type.set(ObservationType::Northing);
    if (inPlan && isSet(values_.data1)) values_.type.set(ObservationType::Easting);
    if (values_.mask.has(Role::Elevation) && isSet(values_.data2)) values_.type.set(ObservationType::Elevation);
    if (values_.mask.has(Role::DirectionReference) && !values_.type.hasAny(kAzimuthTypes))
        values_.type.set(ObservationType::Azimuth);
    if (values_.type == before) return;

    const Ref<QorvSvPoint> point = getOwner()->getPointCache().findByNumber(values_.point);
    if (point && point->isControlPoint())
        values_.mask.set(Role::Control);
    else if (point && point->isNessPoint())
        values_.mask.set(Role::Sideshot);
}

QorvSvStatus QorvSvObservation::writeFields() {
    const bool isNew = getId() == 0;
    if (isNew && setup_) applyEquipmentDefaults();
    if (isNew)
        stampNewRow();
    else if (!RowStamps{processOrder_, importEventId_}.takeFromRow(*this))
        return QorvSvStatus::ObservationNotFound;

    networkId_ = network_->getId();
    if (setup_) {
        values_.setupId = setup_->getId();
        takeSetupPoints();
    }
    resolvePointNumber();
    completeTypes();
    setRevision(getRevision() + 1);

    const RecordChangeLog log(*this, kObservationFieldFormatter);
    if (isNew)
        insertIntoTable();
    else
        updateInTable();
    setModified();
    tellSetup(getSetup(), [&](QorvSvSetup& setup) { isNew ? setup.noteShotAdded(*this) : setup.noteShotsChanged(); });
    if (isNew)
        log.write(LogSource::Observation, Text::LogObservationInserted, getId());
    else
        log.write(LogSource::Observation, Text::LogObservationChanged, getId());

    const QorvSvStatus status = updateObservedPoint(Push::Yes);
    if (succeeded(status) && !pushPending_) pointName_.pending = pointDescription_.pending = false;
    workingPoint_->attach(*this);
    return status;
}

void QorvSvObservation::announceInsert() {
    if (setup_) return setup_->fire(QorvSvRefreshEvent::MembersChanged);
    network_->notifyChanged(NetworkTopic::NetworkObservations);
    if (values_.mask.has(Role::DirectionReference)) network_->notifyChanged(NetworkTopic::DirectionReferences);
    if (values_.mask.hasAny({Role::Control, Role::CoordinateSource}))
        network_->notifyChanged(NetworkTopic::CoordinateRecords);
    if (values_.mask.has(Role::Sideshot)) network_->notifyChanged(NetworkTopic::SideshotRecords);
}

QorvSvStatus QorvSvObservation::writeIfDirty(KeepNeedsUpdate keep) {
    if (!isDirty()) return QorvSvStatus::Ok;
    const bool isNew = getId() == 0;
    if (const QorvSvStatus status = writeFields(); failed(status)) return status;
    if (keep == KeepNeedsUpdate::No) network_->setNeedsUpdate(true);
    if (isNew) announceInsert();
    return QorvSvStatus::Ok;
}

QorvSvStatus QorvSvObservation::commit(Propagate propagate, KeepNeedsUpdate keep) {
    tolerancesStale_ = true;
    const auto write = [&] {
        return inSequence([&] { return writeIfDirty(keep); }, [&] { return handOverTexts(); },
                          [&] { return orientOwnSetup(keep); },
                          [&] { return propagate == Propagate::Yes ? carryOn(keep) : QorvSvStatus::Ok; });
    };
    return commitMember(*this, network_.get(), write,
                        [&] { tellSetup(getSetup(), [](QorvSvSetup& setup) { setup.noteShotsChanged(); }); });
}

QorvSvStatus QorvSvObservation::followSetup() {
    if (!setup_) return QorvSvStatus::Ok;
    if (values_.stationPoint == setup_->getStation() && values_.backsightPoint == setup_->getBacksight())
        return QorvSvStatus::Ok;
    setDirty();
    return write();
}

QorvSvStatus QorvSvObservation::orientOwnSetup(KeepNeedsUpdate keep) {
    if (!setup_) return QorvSvStatus::Ok;
    if (values_.point == setup_->getBacksight()) {
        if (values_.type.hasAny(kAzimuthTypes)) {
            if (isUnset(setup_->getAzimuth())) setup_->setAzimuth(values_.data0);
        } else if (values_.type.has(ObservationType::Angle) && isUnset(setup_->getOrientation())) {
            setup_->setOrientation(values_.data0);
        }
    }
    return setup_->commitIfDirty(Propagate::Yes, keep);
}

QorvSvStatus QorvSvObservation::carryOn(KeepNeedsUpdate keep) {
    if (setup_) return propagateShot(keep);
    if (values_.mask.has(Role::DirectionReference)) return propagateDirection();
    return values_.mask.has(Role::PlanCoordinates) ? propagateCoordinates(keep) : QorvSvStatus::Ok;
}

QorvSvStatus QorvSvObservation::propagateDirection() {
    return forEachUntilFailure(network_->getSetupIds(0, values_.stationPoint), [&](RecordId id) {
        const Ref<QorvSvSetup> setup = network_->getSetup(id);
        if (!setup || setup->getStation() != values_.stationPoint || setup->getBacksight() != values_.point)
            return QorvSvStatus::Ok;
        setup->setAzimuth(values_.data0);
        return setup->commitIfDirty(Propagate::No, KeepNeedsUpdate::No);
    });
}

QorvSvStatus QorvSvObservation::propagateCoordinates(KeepNeedsUpdate keep) {
    const Point3d position{values_.data1, values_.data0, values_.data2};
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

QorvSvStatus QorvSvObservation::erase(PointFate fate) {
    if (getId() == 0) return QorvSvStatus::ObservationNotFound;
    const Ref<QorvSvObservation> keepAlive(this);
    const QorvSvStatus status = deleteRow(fate);
    if (succeeded(status)) getOwner()->logFormat(LogSource::Observation, Text::LogObservationErased, getId());
    return status;
}

QorvSvStatus QorvSvObservation::deleteRow(PointFate fate) {
    if (!network_) return QorvSvStatus::DatabaseError;
    const Ref<QorvSvObservation> keepAlive(this);
    const QorvSvNetwork::AutomaticUpdateHold hold(*network_);
    const QorvSvStatus status = getOwner()->transact([&] {
        if (!deleteFromTable()) return QorvSvStatus::ObservationNotFound;
        const bool takesPoint = fate == PointFate::EraseUnlessGrouped &&
                                values_.mask.hasAny({Role::Control, Role::Station, Role::Sideshot}) &&
                                workingPoint_->loadByNumber(values_.point) && !workingPoint_->isGroupMember();
        // A point that another network owns is only borrowed here.
        const bool isOwn = workingPoint_->getNetworkId() == 0 || workingPoint_->getNetworkId() == network_->getId();
        return takesPoint && isOwn ? workingPoint_->eraseRecord(DrawingPointFate::Erase) : QorvSvStatus::Ok;
    });
    if (failed(status)) return status;

    network_->getObservationCache().removeId(getId());
    network_->setNeedsUpdate(true);
    tellSetup(getSetup(), [](QorvSvSetup& setup) { setup.noteShotsChanged(); });
    if (setup_)
        setup_->fire(QorvSvRefreshEvent::MembersChanged);
    else
        network_->notifyObservationsChanged();
    notifyErased();
    getOwner()->notifyChanged(ProjectTopic::Observations);
    return QorvSvStatus::Ok;
}

QorvSvObservationRecordBulkInsertCommand::QorvSvObservationRecordBulkInsertCommand(QorvSvProject& project)
    : QorvSvBoundBulkRecordInsertCommand(project, SvDb::Observation) {}

bool QorvSvObservationRecordBulkInsertCommand::bindRecord(QorvSvObservation& observation) {
    if (!observation.network_) return false;
    return succeeded(guardStorage([&] {
        observation.applyEquipmentDefaults();
        if (observation.getId() == 0) observation.stampNewRow();
        OBSERVATION_RECORD& values = observation.values_;
        if (values.point == 0) values.point = observation.workingPoint_->getNumber();
        values.setupId = values.backsightPoint = values.stationPoint = 0;
        insert(observation);
    }));
}

bool QorvSvObservationRecordBulkInsertCommand::insertKnownPoint(QorvSvNetwork& network, const QorvSvPoint& point,
                                                                CoordinateKind kind) {
    QorvSvObservation observation(&network);
    observation.setKnownCoordinates(point.position(), kind);
    observation.values_.point = point.getNumber();
    return bindRecord(observation);
}

}  // namespace qorv
