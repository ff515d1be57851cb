/*
 * Moves a setup between memory and its row, and keeps the network's direction reference and
 * station record in step with it. One column mapping serves reading and writing, and one list of
 * equipment columns serves these, the comparison and the lookup of domains. A commit compares the
 * held values with the stored row before writing over it; the two change flags that result decide
 * whether the shots update their points. After that the reference and the station record are
 * brought into line. Deletion takes the shots first, then the station's records and last the row,
 * within one transaction.
 */
#include <stdexcept>
#include <type_traits>

#include <fmt/core.h>

#include "network/members.h"
#include "network/observation_pair_sql.h"
#include "project/record_log.h"
#include "settings/field_formatters.h"
#include "texts/network.h"

namespace qorv {
namespace {

using Role = ObservationRole;

/// Calls `map` with the name and member of each equipment column, in the table's order.
template <class Equipment, class Map>
void forEachEquipmentColumn(Equipment& equipment, Map&& map) {
    // Loading, saving, comparing and equipmentDomain all go through this list, so a new value is
    // added here once. The name has to be that of the column in the table.
    map("EquipmentName", equipment.name);
    map("EquipmentDescription", equipment.description);
    map("EquipmentEdm", equipment.edm);
    map("EquipmentTiltedPrism", equipment.tiltedPrism);
    map("EquipmentPrismOffset", equipment.prismOffset);
    map("EquipmentPrismConstant", equipment.prismConstant);
    map("EquipmentEdmOffset", equipment.edmOffset);
    map("EquipmentEdmMm", equipment.edmMm);
    map("EquipmentEdmPpm", equipment.edmPpm);
    map("EquipmentHorizontalCollimation", equipment.horizontalCollimation);
    map("EquipmentVerticalCollimation", equipment.verticalCollimation);
    map("EquipmentCarrierWaveConstant", equipment.carrierWaveConstant);
    map("EquipmentFrequencyRefractiveIndex", equipment.frequencyRefractiveIndex);
    map("EquipmentCenterStd", equipment.centerStd);
    map("EquipmentTargetStd", equipment.targetStd);
    map("EquipmentPointingStd", equipment.pointingStd);
    map("EquipmentCircleStd", equipment.circleStd);
    map("EquipmentPrismStd", equipment.prismStd);
    map("EquipmentTheodoliteStd", equipment.theodoliteStd);
    map("EquipmentVerticalCircleStd", equipment.verticalCircleStd);
    map("EquipmentCoordinateStd", equipment.coordinateStd);
    map("EquipmentAzimuthStd", equipment.azimuthStd);
    map("EquipmentElevationStd", equipment.elevationStd);
    map("EquipmentDistanceUnit", equipment.distanceUnit);
    map("EquipmentAngleUnit", equipment.angleUnit);
    map("EquipmentLeftAngles", equipment.leftAngles);
    map("EquipmentVerticalAngleType", equipment.verticalAngleType);
}

}  // namespace

// Finds the column of a member by address: it walks the list over a static instance and takes the
// name at which the visited value is the very one that `member` points to. For
// `&SvEquipmentValues::edmPpm` that is "EquipmentEdmPpm". A double missing from the list ends in
// the exception.
const ValueDomain& equipmentDomain(double SvEquipmentValues::*member) {
    static const SvEquipmentValues values;
    const ValueDomain* domain = nullptr;
    forEachEquipmentColumn(values, [&](const char* name, const auto& value) {
        // Names, flags and units are passed over at compile time, as their addresses cannot be
        // compared with that of a double.
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, double>)
            if (&value == &(values.*member)) domain = &SvDb::Setup.domainOf(name);
    });
    if (!domain) throw std::logic_error("a value of an instrument that a setup does not keep");
    return *domain;
}

namespace {

/// False when the row lacks one of the equipment columns. A table from before them lacks them all. The units of the
/// equipment say only what its values are shown in, and a code that names no unit shows as none, so any is read.
bool mapEquipment(ColumnMap& column, SvEquipmentValues& equipment) {
    bool complete = true;
    forEachEquipmentColumn(equipment, [&](const char* name, auto& value) {
        using Value = std::remove_reference_t<decltype(value)>;
        // A unit is read as its bare number and then cast, so a code that matches no enumerator is
        // still taken over. When writing, units go the common way below.
        if constexpr (std::is_same_v<Value, QorvSvDistanceUnit> || std::is_same_v<Value, QorvSvAngleUnit>) {
            if (column.isReading()) {
                std::underlying_type_t<Value> code{};
                const bool found = column.optional(name, code);
                if (found) value = static_cast<Value>(code);
                complete = found && complete;
                return;
            }
        }
        // The column is mapped on the left of `&&`, so that the remaining columns are still mapped
        // after one was missing. Turned round, the first gap would leave all later values unread.
        complete = column.optional(name, value) && complete;
    });
    return complete;
}

}  // namespace

// The same calls read or write, depending on the mode of `column`. Northing belongs to y and
// Easting to x.
void QorvSvSetup::mapColumns(ColumnMap& column) {
    column("NetworkId", networkId_);
    column("Northing", values_.position.y);
    column("Easting", values_.position.x);
    column("Elevation", values_.position.z);
    column("Face1", face1_);
    column("Face2", face2_);
    column("Orientation", values_.orientation);
    column("Azimuth", values_.azimuth);
    column("Theodolite", values_.theodolite);
    column("Instrument", values_.instrument);
    column("Station", values_.station);
    column("Backsight", values_.backsight);
    column("AzimuthFlag", values_.azimuthFlag);
    column("UserAzimuth", values_.userAzimuth);
    column("ImportEventId", importEventId_);
    column("ProcessOrder", processOrder_);
    // Reading takes its own way because it starts from default values and trims the texts; writing
    // maps the held equipment directly.
    if (column.isReading())
        readEquipment(column);
    else
        mapEquipment(column, equipment_);
}

void QorvSvSetup::readEquipment(ColumnMap& column) {
    // Each value passes the same check as any other column: one that cannot be read refuses the row, which is then
    // neither used nor written over. A column that the table lacks leaves its default.
    SvEquipmentValues read;
    // Filled apart and moved over at the end, so that a read broken off midway leaves equipment_
    // as it was. Whether columns were missing does not matter here, so the result is not used.
    mapEquipment(column, read);
    read.name = trim(read.name);
    read.description = trim(read.description);
    equipment_ = std::move(read);
}

QorvSvStatus QorvSvSetup::loadFromCommand(const SqlCommand& select) {
    return loadRow(*this, &select, QorvSvStatus::SetupNotFound);
}

QorvSvStatus QorvSvSetup::reload() {
    return loadRow(*this, nullptr, QorvSvStatus::SetupNotFound);
}

QorvSvStatus QorvSvSetup::readFromRecord(const SqlReader& row) {
    // After a failed read nothing derived is reset, and the status goes back to the caller.
    if (const QorvSvStatus status = QorvSvDataObject::readFromRecord(row); failed(status)) return status;
    finishRead();
    return QorvSvStatus::Ok;
}

QorvSvStatus QorvSvSetup::readFromListRecord(const SqlReader& row) {
    // The flag is noted before the mapping and put back after it, so filling the setup from a list
    // leaves it as dirty or as clean as it was.
    const bool dirty = isDirty();
    ColumnMap column = row.columns();
    mapRow(column);
    setDirty(dirty);
    setStored();
    finishRead();
    return QorvSvStatus::Ok;
}

// What was worked out from the former values no longer holds: the coordinates of the backsight,
// the loaded shots, the point map and the direction sets. The station's point can be refreshed
// only with a network and a station number.
void QorvSvSetup::finishRead() {
    backsightPoint_->setCoordinates(kSvUnsetValue, kSvUnsetValue, kSvUnsetValue);
    observationsPending_ = true;
    noteShotsChanged();
    if (network_ && values_.station != 0) refreshStationPoint();
}

// Has to run before the update, while the row still holds the former values. With no row to
// compare, both flags stay as they are.
void QorvSvSetup::compareWithStoredRow() {
    SqlReader row = getOwner()->executeQuery("SELECT * FROM [Setup] WHERE [Id]=?", getId());
    if (!row.next()) return;
    // The two arrays go together by index: held[2] is the height and names[2] is "Elevation". A
    // value added to one needs its name at the same place in the other.
    const double held[] = {
        values_.position.y, values_.position.x, values_.position.z, face1_, face2_, values_.orientation,
        values_.azimuth,    values_.theodolite, values_.instrument};
    const char* const names[] = {"Northing",    "Easting", "Elevation",  "Face1",     "Face2",
                                 "Orientation", "Azimuth", "Theodolite", "Instrument"};
    // A different station or backsight counts as a move even if all the numbers agree. The numbers
    // are compared exactly, and the loop stops at the first difference.
    bool moved =
        row.get<PointNumber>("Station") != values_.station || row.get<PointNumber>("Backsight") != values_.backsight;
    for (std::size_t i = 0; i < std::size(names) && !moved; ++i) moved = row.get<double>(names[i]) != held[i];
    // The flag is only raised here; commit lowers it at its start.
    if (moved) geometryChanged_ = true;

    SvEquipmentValues stored;
    ColumnMap column = row.columns();
    // A row that lacks an equipment column counts as changed, even if the values that it does have
    // agree.
    equipmentChanged_ = !mapEquipment(column, stored) || stored != equipment_;
}

QorvSvStatus QorvSvSetup::writeRow() {
    // Noted now, because setId below gives the setup an id and the question could not be asked
    // afterwards.
    const bool isNew = getId() == 0;
    RowStamps stamps{processOrder_, importEventId_};
    equipmentChanged_ = false;
    // A new setup gets its equipment and its id before the insert. For a stored one, the stamps
    // are taken from the row, and a row that is gone ends the write with SetupNotFound.
    if (isNew) {
        resetEquipment();
        setId(getOwner()->newObjectId());
        stamps.complete(*getOwner(), table());
    } else if (!stamps.takeFromRow(*this)) {
        return QorvSvStatus::SetupNotFound;
    } else {
        compareWithStoredRow();
    }
    raiseRevision();

    // Set up while the table still holds the former row, and written after the new one is in
    // place.
    const RecordChangeLog log(*this, kSetupFieldFormatter);
    if (isNew)
        insertIntoTable();
    else
        updateInTable();
    setModified();
    if (isNew) {
        log.write(LogSource::Setup, Text::LogSetupInserted, getId(), getDisplayName());
        // Only an insert changes which setups the network has, so an update does not send this
        // notice.
        network_->notifyChanged(NetworkTopic::Setups);
    } else {
        log.write(LogSource::Setup, Text::LogSetupChanged, getId(), getDisplayName());
    }
    return QorvSvStatus::Ok;
}

// Writes the row if the setup is dirty, then maintains the network's records if `propagate` asks
// for it. A setup without changes writes no row, but its reference and station record are still
// brought into line.
QorvSvStatus QorvSvSetup::commit(Propagate propagate, KeepNeedsUpdate keep) {
    geometryChanged_ = false;
    refreshDisplayPoints();
    // Taken before writeRow, which gives a new setup its id. Without it, a new setup would pass
    // for an edited one below.
    const bool isNew = getId() == 0;
    const auto write = [&] {
        if (isDirty()) {
            if (const QorvSvStatus written = writeRow(); failed(written)) return written;
            if (!isNew && keep == KeepNeedsUpdate::No) network_->setNeedsUpdate(true);
            // The equipment enters the reduction of every shot as much as where the setup stood.
            if (geometryChanged_ || equipmentChanged_) pushObservedPoints();
            // An update checks each position as it places the point; an edit leaves the points where they are.
            if ((geometryChanged_ || equipmentChanged_) && keep == KeepNeedsUpdate::No) requireKeptObservedPoints();
        }
        if (propagate == Propagate::No) return QorvSvStatus::Ok;
        // The station record is reached only when the direction reference went through.
        return inSequence([&] { return maintainDirectionReference(); }, [&] { return maintainStationRecord(keep); });
    };
    return commitMember(*this, network_.get(), write, [] {});
}

// Gives the setup's azimuth to the network's references from its station to its backsight, and
// creates one if there is none and the backsight has no point.
QorvSvStatus QorvSvSetup::maintainDirectionReference() {
    if (values_.backsight == 0) return QorvSvStatus::Ok;
    bool found = false;
    for (const RecordId id : network_->getNetworkObservationIdsOfPoint(values_.backsight, Role::DirectionReference)) {
        const Ref<QorvSvObservation> reference = network_->getObservation(id);
        // The list covers references to the backsight from other stations too, and those are not
        // this setup's.
        if (!reference || reference->getStationPoint() != values_.station) continue;
        found = true;
        // The angle and plan kinds are taken out and one kind is put in: a reference that was a
        // bearing stays a bearing, and another becomes an azimuth.
        const ObservationTypes type = reference->getObservationType();
        reference->setObservationType(
            type.without(kAngleTypes | kPlanTypes) |
            (type.has(ObservationType::Bearing) ? ObservationType::Bearing : ObservationType::Azimuth));
        reference->setData0(values_.azimuth);
        if (const QorvSvStatus status = reference->commit(Propagate::No, KeepNeedsUpdate::No); failed(status))
            return status;
    }
    // A new reference is needed only for a backsight that is known by its azimuth alone; a
    // backsight with a point has coordinates to give the direction.
    if (found || isUnset(values_.azimuth) || getOwner()->pointNumberExists(values_.backsight)) return QorvSvStatus::Ok;

    static const std::string elsewhereSql = fmt::format("SELECT [Id] FROM [Observation] WHERE {} AND [NetworkId]<>?",
                                                        observation_sql::kReferenceFromStation);
    // A reference for the same line in another network also counts, and then no second one is
    // created.
    const auto elsewhere = queryNumber(*getOwner(), elsewhereSql, values_.backsight, values_.station,
                                       toUnderlying(Role::DirectionReference), networkId_);
    if (elsewhere.value != 0) return QorvSvStatus::Ok;

    QorvSvObservation reference(network_.get());
    reference.setStationPoint(values_.station);
    reference.setPoint(values_.backsight);
    reference.setMask(Role::DirectionReference);
    reference.setObservationType(ObservationType::Azimuth);
    reference.setData0(values_.azimuth);
    return reference.commit(Propagate::No, KeepNeedsUpdate::No);
}

// Marks the records that hold the station's plan coordinates as station records, and creates one
// when the network has none.
QorvSvStatus QorvSvSetup::maintainStationRecord(KeepNeedsUpdate keep) {
    if (values_.station == 0) return QorvSvStatus::Ok;
    const auto markAsStation = [&](QorvSvObservation& record, KeepNeedsUpdate keepMark) {
        // Control keeps its own coordinates; any other record follows the setup.
        if (!record.getMask().hasAny({Role::Control, Role::CoordinateSource})) {
            record.setKnownCoordinates(values_.position, CoordinateKind::Plain);
        }
        // The roles are added to those already there, so a control record stays control.
        record.setMask(record.getMask() | ObservationMask{Role::PlanCoordinates, Role::Station});
        record.setObservationType(record.getObservationType() | kPlanTypes);
        return record.commit(Propagate::No, keepMark);
    };

    bool found = false;
    for (const RecordId id : network_->getNetworkObservationIdsOfPoint(values_.station, Role::PlanCoordinates)) {
        const Ref<QorvSvObservation> record = network_->getObservation(id);
        // A direction reference can turn up in this list by its role, but it is no record of where
        // the station lies. It does not count as found either.
        if (!record || record->getMask().has(Role::DirectionReference)) continue;
        found = true;
        if (const QorvSvStatus status = markAsStation(*record, keep); failed(status)) return status;
    }
    if (found) return QorvSvStatus::Ok;

    QorvSvObservation record(network_.get());
    record.setPoint(values_.station);
    // A record made here is committed with KeepNeedsUpdate::No, whatever the caller passed for the
    // records already there.
    return markAsStation(record, KeepNeedsUpdate::No);
}

QorvSvStatus QorvSvSetup::erase() {
    if (getId() == 0 || !network_) return QorvSvStatus::SetupNotFound;
    // The deletion may drop the last other reference to this setup, and the log line below still
    // needs it.
    const Ref<QorvSvSetup> keepAlive(this);
    // Station and backsight are read again from the row, since deleteStationRecords goes by the
    // held station. If the station was changed from 5 to 8 and not committed, the records of 5 are
    // the ones to go.
    const QorvSvStatus found = guardStorage([&] {
        SqlReader row =
            getOwner()->executeQuery("SELECT [Station],[Backsight],[Id] FROM [Setup] WHERE [Id]=?", getId());
        if (!row.next()) return QorvSvStatus::SetupNotFound;
        values_.station = row.get<PointNumber>(0);
        values_.backsight = row.get<PointNumber>(1);
        return QorvSvStatus::Ok;
    });
    if (failed(found)) return found;

    // The station's name may go with its point.
    const std::string name = getDisplayName();
    const QorvSvStatus status = deleteRow();
    if (succeeded(status)) getOwner()->logFormat(LogSource::Setup, Text::LogSetupErased, getId(), name);
    return status;
}

QorvSvStatus QorvSvSetup::deleteRow() {
    if (getId() == 0 || !network_) return QorvSvStatus::SetupNotFound;
    const Ref<QorvSvSetup> keepAlive(this);
    // Held until the method returns, so that no automatic update starts while the setup is half
    // deleted.
    const QorvSvNetwork::AutomaticUpdateHold hold(*network_);
    const QorvSvStatus status = getOwner()->transact([&] {
        // The steps run in this order and the first failure ends them. The cache and the notices
        // below wait until all three have succeeded.
        return inSequence([&] { return deleteObservations(); }, [&] { return deleteStationRecords(); },
                          [&] { return deleteFromTable() ? QorvSvStatus::Ok : QorvSvStatus::SetupNotFound; });
    });
    if (failed(status)) return status;

    // The cache may hold another object for this id, so the shots are released on the one taken
    // out of it.
    if (const Ref<QorvSvSetup> cached = network_->getSetupCache().takeObject(getId())) cached->releaseObservations();
    network_->setNeedsUpdate(true);
    network_->notifyChanged(NetworkTopic::Setups);
    notifyErased();
    return QorvSvStatus::Ok;
}

QorvSvStatus QorvSvSetup::deleteObservations() {
    // The setup id 0 is that of all the records of the networks themselves.
    if (getId() == 0 || !network_) return QorvSvStatus::SetupNotFound;
    const Ref<QorvSvSetup> keepAlive(this);
    // Collected before the statement runs, as the query would find none of them afterwards and the
    // cache could not be cleared.
    const QorvSvIdList shots = getObservationIds();
    const QorvSvStatus status = getOwner()->transact(
        [&] { getOwner()->executeStatement("DELETE FROM [Observation] WHERE [SetupId]=?", getId()); });
    // The cached shots go only once their rows are gone; after a failure they still match the
    // table.
    if (succeeded(status)) {
        for (const RecordId id : shots) network_->getObservationCache().removeId(id);
        releaseObservations();
        noteShotsChanged();
    }
    fire(QorvSvRefreshEvent::MembersChanged);
    return status;
}

// Looks for the station as the target, the standpoint or the backsight of a shot in this network,
// and as the station or backsight of another setup. Setup ids 0 and ?3 are left out, so neither
// the network's own records nor this setup's shots count. If another setup has backsight 5,
// station 5 is in use.
bool QorvSvSetup::isStationUsedElsewhere() const {
    const auto used = queryNumber(
        *getOwner(),
        "SELECT EXISTS(SELECT 1 FROM [Observation] WHERE [NetworkId]=?1 AND [SetupId] NOT IN (0,?3) AND "
        "([Point]=?2 OR [StationPoint]=?2 OR [BacksightPoint]=?2)) OR "
        "EXISTS(SELECT 1 FROM [Setup] WHERE [NetworkId]=?1 AND [Id]<>?3 AND ([Station]=?2 OR [Backsight]=?2))",
        networkId_, values_.station, getId());
    // When that cannot be told, the point stays.
    return used.value != 0 || failed(used.status);
}

QorvSvStatus QorvSvSetup::deleteStationRecords() {
    if (!network_ || values_.station == 0) return QorvSvStatus::Ok;
    // A station that other shots measure or other setups use outlives the setups that stood on it.
    const auto fate = isStationUsedElsewhere() ? QorvSvObservation::PointFate::Keep
                                               : QorvSvObservation::PointFate::EraseUnlessGrouped;
    // A record that is also control, a sideshot or a direction reference serves more than the
    // station and stays. The others are erased, with the point's fate settled once, before the
    // first of them goes.
    return forEachUntilFailure(
        network_->getNetworkObservationIdsOfPoint(values_.station, Role::Station), [&](RecordId id) {
            const Ref<QorvSvObservation> record = network_->getObservation(id);
            const bool isOnlyStation =
                record && !record->getMask().hasAny({Role::Control, Role::Sideshot, Role::DirectionReference});
            return isOnlyStation ? record->erase(fate) : QorvSvStatus::Ok;
        });
}

}  // namespace qorv
