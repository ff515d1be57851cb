/*
 * Moves observations between memory and the Observation table, and keeps setup, network and point
 * informed of each change. Reading maps the columns, refuses values that the record's type and
 * mask do not account for, then refreshes the working point without storing it. Writing runs from
 * writeIfDirty through writeFields: the id, owners, point number and types are settled before the
 * row is stored, and the point is updated after it. One table of value kinds serves both the
 * checks on reading and shotValueDomain. Bulk inserts take a shorter path that leaves out most of
 * these steps.
 */
#include <bit>

#include <fmt/format.h>

#include "network/members.h"
#include "project/record_log.h"
#include "settings/field_formatters.h"
#include "storage/domain.h"
#include "storage/error.h"
#include "storage/schema.h"
#include "storage/statement.h"
#include "texts/network.h"

namespace qorv {
namespace {

using Role = ObservationRole;

/// A shot holds one kind of each measurement; another writer's record of two, an angle and an azimuth say, would be
/// reduced as one of them without a word.
void checkKinds(RecordId id, ObservationTypes type) {
    for (const ObservationTypes group : {kAngleTypes, kDistanceTypes, kVerticalTypes, kTargetTypes}) {
        // Counts the bits within one group. Type 0x5, Angle with Azimuth, has two in the angle
        // group and is refused; 0x3, Angle with HorizontalDistance, has one in each of two groups
        // and passes.
        if (std::popcount((type & group).bits()) <= 1) continue;
        throw QorvMgdStoredValueRefused(
            std::string(SvDb::Observation.name),
            fmt::format("the column ObservationType of the Observation row with Id {} holds {}, "
                        "which names two kinds of one measurement",
                        id, type.bits()));
    }
}

/// A bit of no role, from another writer, would be kept and carried on with the record's own without a word.
void checkRoles(RecordId id, ObservationMask mask) {
    // The known roles add up to 0xC3F. A mask of 0x404 lies within them and passes; 0x40 leaves a
    // bit over and is refused.
    if ((mask.bits() & ~kAnyRoles.bits()) == 0) return;
    throw QorvMgdStoredValueRefused(std::string(SvDb::Observation.name),
                                    fmt::format("the column Mask of the Observation row with Id {} holds {}, which has "
                                                "bits that no role has: only those of 0x{:X} are any",
                                                id, static_cast<std::int32_t>(mask.bits()), kAnyRoles.bits()));
}

/// What says what each of a shot's four values is: a kind of measurement, or a role of a record of known coordinates.
/// Another writer's value of neither would be shown as a measurement of some kind and left out of every reduction
/// without a word. A record of no setup keeps what its roles do not name, as translations and earlier writers do.
///
/// The value of a kind among `bounded` lies in `domain`. The values of known coordinates, a vertical distance and a
/// stadia distance are any measure, which the column's own domain holds them to.
struct ValueKinds {
    const char* column;
    // A pointer to the member, so that one loop can visit all four values of a record.
    double OBSERVATION_RECORD::*value;
    ObservationTypes kinds;
    // A value is also accounted for when the mask has one of these roles, even if the type names
    // no kind for it.
    ObservationMask roles;
    // Ends the sentence of the refusal message, after "do not name as".
    const char* what;
    // A subset of `kinds`. A kind left out here is accepted for the slot, but its value is not
    // held to `domain` by checkDomains.
    ObservationTypes bounded;
    // Held by reference, so the domain must outlive the table.
    const ValueDomain& domain;
};
// Stadia stands in two rows because it describes two values at once: the rod reading in Data3 and
// the stadia distance in Data1. A kind missing from its row would make checkNamedKinds refuse
// shots that use it.
const ValueKinds kValueKinds[] = {
    {"Data0", &OBSERVATION_RECORD::data0, kAngleTypes | ObservationType::Northing,
     ObservationMask{Role::PlanCoordinates, Role::DirectionReference}, "an angle or a northing", kAngleTypes,
     Domain::Angle},
    {"Data1", &OBSERVATION_RECORD::data1, kDistanceTypes | ObservationType::Easting | ObservationType::Stadia,
     ObservationMask{Role::PlanCoordinates}, "a distance or an easting", kDistanceTypes, Domain::Distance},
    {"Data2", &OBSERVATION_RECORD::data2, kVerticalTypes | ObservationType::Elevation, ObservationMask{Role::Elevation},
     "a vertical angle, a vertical distance or an elevation", ObservationTypes{ObservationType::VerticalAngle},
     Domain::Angle},
    {"Data3", &OBSERVATION_RECORD::data3, kTargetTypes, ObservationMask{}, "a target's height or a rod reading",
     kTargetTypes, Domain::Height},
};

// A shot of type 0x2 (HorizontalDistance) and mask 0 with Data0 = 1.0 is refused, as nothing says
// what Data0 is. With Data0 unset it passes, since an unset value needs no name.
void checkNamedKinds(RecordId id, const OBSERVATION_RECORD& values) {
    if (values.setupId == 0) return;
    for (const ValueKinds& slot : kValueKinds) {
        const double value = values.*slot.value;
        if (isUnset(value) || values.type.hasAny(slot.kinds) || values.mask.hasAny(slot.roles)) continue;
        throw QorvMgdStoredValueRefused(
            std::string(SvDb::Observation.name),
            fmt::format("the column {} of the Observation row with Id {} holds {}, which its "
                        "ObservationType {} and Mask {} do not name as {}",
                        slot.column, id, value, values.type.bits(), values.mask.bits(), slot.what));
    }
}

/// An angle of many turns or a negative distance, stored by another program, would be reduced into a point that no
/// surveyor measured.
void checkDomains(RecordId id, const OBSERVATION_RECORD& values) {
    // Goes by the type bits alone, so records without a setup are checked too: the azimuth of a
    // direction reference must lie in the angle domain like that of a shot.
    for (const ValueKinds& kind : kValueKinds) {
        const double value = values.*kind.value;
        if (!values.type.hasAny(kind.bounded) || kind.domain.holds(value)) continue;
        throw QorvMgdStoredValueRefused(
            std::string(SvDb::Observation.name),
            fmt::format("the column {} of the Observation row with Id {} holds {}, which is {}", kind.column, id, value,
                        kind.domain.outsideText()));
    }
}

}  // namespace

// Finds the row that lists the kind, then asks whether the kind is bounded there. VerticalAngle
// gives Domain::Angle; VerticalDistance is in the same row but unbounded, and gives
// Domain::Measure. A kind in no row gives Domain::Measure as well.
const ValueDomain& shotValueDomain(ObservationType kind) {
    for (const ValueKinds& slot : kValueKinds)
        if (slot.kinds.has(kind)) return slot.bounded.has(kind) ? slot.domain : Domain::Measure;
    return Domain::Measure;
}

namespace {

// The column map works on the raw integer, so the flags pass through a local copy. It is turned
// back into flags only on reading; on writing the record's flags stay untouched.
template <class Enum>
void mapFlags(ColumnMap& column, const char* name, Flags<Enum>& flags) {
    auto bits = flags.bits();
    column.bits(name, bits);
    if (column.isReading()) flags = Flags<Enum>::fromBits(bits);
}

}  // namespace

// One list serves both directions, so a column added here is both read and written.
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
    // Must come after the values, Mask and ObservationType are mapped, since the checks compare
    // them with one another. A refusal is thrown before the remaining columns are mapped.
    if (column.isReading() && areStoredValuesChecked()) {
        checkRoles(getId(), values_.mask);
        checkKinds(getId(), values_.type);
        checkNamedKinds(getId(), values_);
        checkDomains(getId(), values_);
    }
    column("CorrectionTemperature", conditions_.temperature);
    column("CorrectionPressure", conditions_.pressure);
    column("ScaleFactor", conditions_.scaleFactor);
    column("EquipmentPrismOffset", conditions_.prismOffset);
    column("EquipmentPrismConstant", conditions_.prismConstant);
    column("ImportEventId", importEventId_);
    column("ProcessOrder", processOrder_);
    // A switch that was added to an older table holds the column's default of -1, which reads as 0xFFFF: follow the
    // project's setting.
    column.optionalBits("FlagCurvatureAndRefraction", conditions_.curvatureAndRefraction);
    column.optionalBits("FlagAtmosphericConditionsCorrection", conditions_.atmosphere);
}

QorvSvStatus QorvSvObservation::loadFromCommand(const SqlCommand& select) {
    return loadRow(*this, &select, QorvSvStatus::ObservationNotFound);
}

QorvSvStatus QorvSvObservation::reload() {
    return loadRow(*this, nullptr, QorvSvStatus::ObservationNotFound);
}

QorvSvStatus QorvSvObservation::readFields(const SqlReader& row) {
    // Taken before the row is read, so that a first load does not tell the setup that its shots
    // changed; only a repeated read does.
    const bool readBefore = isStored();
    // Drops a name or description typed but not yet stored, so that bindWorkingPoint takes both
    // from the point again.
    pointName_.pending = pointDescription_.pending = false;
    // Starts from the defaults, so that no condition of an earlier read survives where the row
    // supplies none.
    conditions_ = {};
    if (const QorvSvStatus status = QorvSvDataObject::readFromRecord(row); failed(status)) return status;

    holdOwners();
    tolerancesStale_ = true;
    if (readBefore) tellSetup(getSetup(), [](QorvSvSetup& setup) { setup.noteShotsChanged(); });
    workingPoint_->attach(*this);
    // Reading must not write: with Push::No only the working copy of the point and the computed
    // position are refreshed.
    return updateObservedPoint(Push::No);
}

// From here on getId() is no longer 0, so callers that need to know whether the row is new must
// ask beforehand.
void QorvSvObservation::stampNewRow() {
    setId(getOwner()->newObjectId());
    setRevision(0);
    RowStamps{processOrder_, importEventId_}.complete(*getOwner(), table());
}

// Each source is tried only while the number is still 0: the record's own, the working point's,
// the one parsed from the typed name, and last a free one. It has to precede completeTypes, which
// looks the point up by this number.
void QorvSvObservation::resolvePointNumber() {
    if (values_.point == 0) values_.point = workingPoint_->getNumber();
    if (values_.point == 0) values_.point = getOwner()->parsePointNumber(trim(pointName_.text));
    if (values_.point == 0) values_.point = getOwner()->firstFreePointNumber(kPointNameKeyBit);
}

// Derives missing type bits from the roles. With mask 0xC (PlanCoordinates and Elevation), Data0 =
// 500, Data1 = 200 and Data2 unset, the type gains Northing and Easting, 0x18, but not Elevation.
void QorvSvObservation::completeTypes() {
    const ObservationTypes before = values_.type;
    const bool inPlan = values_.mask.has(Role::PlanCoordinates);
    if (inPlan && isSet(values_.data0)) values_.type.set(ObservationType::Northing);
    if (inPlan && isSet(values_.data1)) values_.type.set(ObservationType::Easting);
    if (values_.mask.has(Role::Elevation) && isSet(values_.data2)) values_.type.set(ObservationType::Elevation);
    // A reference already typed as a bearing keeps that type, as both kinds hold an azimuth.
    if (values_.mask.has(Role::DirectionReference) && !values_.type.hasAny(kAzimuthTypes))
        values_.type.set(ObservationType::Azimuth);
    // Roles are taken from the point only when a type bit was added. A record whose types were
    // already complete keeps its mask, whatever the point has become since.
    if (values_.type == before) return;

    const Ref<QorvSvPoint> point = getOwner()->getPointCache().findByNumber(values_.point);
    if (point && point->isControlPoint())
        values_.mask.set(Role::Control);
    else if (point && point->isNessPoint())
        values_.mask.set(Role::Sideshot);
}

// Stores the row first and the point second, because a point created here records this
// observation's id. A failure to update the point is returned after the row has been written.
QorvSvStatus QorvSvObservation::writeFields() {
    const bool isNew = getId() == 0;
    if (isNew && setup_) applyEquipmentDefaults();
    if (isNew)
        stampNewRow();
    else if (!RowStamps{processOrder_, importEventId_}.takeFromRow(*this))
        return QorvSvStatus::ObservationNotFound;

    // The ids are read from the live network and setup at each write, so that the row names the
    // owners as they are now.
    networkId_ = network_->getId();
    if (setup_) {
        values_.setupId = setup_->getId();
        takeSetupPoints();
    }
    resolvePointNumber();
    completeTypes();
    raiseRevision();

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
    // Typed texts count as delivered only once the point is stored. While it is still pending they
    // are kept for a later write or for handOverTexts.
    if (succeeded(status) && !pushPending_) pointName_.pending = pointDescription_.pending = false;
    workingPoint_->attach(*this);
    return status;
}

// A shot concerns only its setup's members. A record without one is announced under every topic
// that its roles match: mask 0x5, Control and PlanCoordinates, reaches NetworkObservations and
// CoordinateRecords.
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
    // Announced only after the row is stored, so that a listener that queries the table finds it.
    if (isNew) announceInsert();
    return QorvSvStatus::Ok;
}

QorvSvStatus QorvSvObservation::erase(PointFate fate) {
    if (getId() == 0) return QorvSvStatus::ObservationNotFound;
    // Removal from the cache and the notices to listeners may drop the last other reference, yet
    // the id is still needed for the log.
    const Ref<QorvSvObservation> keepAlive(this);
    const QorvSvStatus status = deleteRow(fate);
    if (succeeded(status)) getOwner()->logFormat(LogSource::Observation, Text::LogObservationErased, getId());
    return status;
}

QorvSvStatus QorvSvObservation::deleteRow(PointFate fate) {
    if (!network_) return QorvSvStatus::DatabaseError;
    const Ref<QorvSvObservation> keepAlive(this);
    const QorvSvNetwork::AutomaticUpdateHold hold(*network_);
    // Row and point are deleted in one transaction. The cache, the setup and the listeners are
    // told only after it has succeeded, so a failure leaves them as they were.
    const QorvSvStatus status = getOwner()->transact([&] {
        if (!deleteFromTable()) return QorvSvStatus::ObservationNotFound;
        // The order of the tests matters: loadByNumber refreshes the working point, and group
        // membership and ownership are then judged on that copy. A record with none of the three
        // roles leaves its point in place.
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

// Does not go through writeFields: it completes no types, writes no log entry and does not update
// the point, so the record must arrive with its type and mask already right.
bool QorvSvObservationRecordBulkInsertCommand::bindRecord(QorvSvObservation& observation) {
    if (!observation.network_) return false;
    return succeeded(guardStorage([&] {
        observation.applyEquipmentDefaults();
        if (observation.getId() == 0) observation.stampNewRow();
        OBSERVATION_RECORD& values = observation.values_;
        // Unlike resolvePointNumber, this neither parses a name nor looks for a free number; a
        // number still 0 is passed on as it is.
        if (values.point == 0) values.point = observation.workingPoint_->getNumber();
        // Rows inserted this way belong to no setup, so any links left in the record are cleared.
        values.setupId = values.backsightPoint = values.stationPoint = 0;
        insert(observation);
    }));
}

bool QorvSvObservationRecordBulkInsertCommand::insertKnownPoint(QorvSvNetwork& network, const QorvSvPoint& point,
                                                                CoordinateKind kind) {
    QorvSvObservation observation(&network);
    observation.setKnownCoordinates(point.position(), kind);
    // Sets the number directly, so that bindRecord does not fall back on the temporary's empty
    // working point.
    observation.values_.point = point.getNumber();
    return bindRecord(observation);
}

}  // namespace qorv
