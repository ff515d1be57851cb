// A "+" before a column keeps the planner from an index that would scan a whole network.

#include <unordered_map>

#include <fmt/core.h>

#include "geometry/extents.h"
#include "network/members.h"
#include "network/observation_pair_sql.h"
#include "project/list_rows.h"
#include "project/observation_commands.h"
#include "project/util/angles.h"

namespace qorv {
namespace {

using Role = ObservationRole;

/// The ids that a query of the network's members gives; its first parameter is the network's id.
template <class Ids = QorvSvIdList>
StatusOr<Ids> selectIds(const QorvSvNetwork& network, std::string_view sql, const auto&... arguments) {
    // A network without a data source reports DatabaseError here, so the queries below that go
    // through this helper need no check of their own.
    if (!network.getDataSource()) return QorvSvStatus::DatabaseError;
    // The network's id is bound first, ahead of the caller's arguments. In the SQL text the
    // network is therefore the first `?` or `?1`, and the caller's own values start at the second.
    return queryIds<Ids>(*network.getDataSource(), sql, network.getId(), arguments...);
}

// `Ids` and `column` have to fit each other: record ids go into an id list, point numbers into a
// point marker. One bit of kControlRoles in the Mask is enough for a match. The status is dropped,
// so a caller cannot tell a failed query from one that matched nothing.
template <class Ids>
Ids selectCoordinateRecords(const QorvSvNetwork& network, std::string_view column) {
    const auto sql = fmt::format(
        "SELECT {} FROM [Observation] WHERE [NetworkId]=? AND [SetupId]=0 AND [Mask]&?<>0 ORDER BY +[Point]", column);
    return selectIds<Ids>(network, sql, kControlRoles.bits()).value;
}

// Selects sideshots that have no control role beside it. The mask is cut down to the control and
// sideshot bits, and what remains must be the sideshot bit alone. If the control bits were 1 and 2
// and the sideshot bit 4, a Mask of 4 would give 4 and match, while a Mask of 5 would give 5 and
// drop out. Other role bits do not matter.
template <class Ids>
Ids selectSideshotRecords(const QorvSvNetwork& network, std::string_view column) {
    const auto sql = fmt::format(
        "SELECT {} FROM [Observation] WHERE [NetworkId]=? AND [SetupId]=0 AND [Mask]&?=? ORDER BY +[Point]", column);
    return selectIds<Ids>(network, sql, (kControlRoles | Role::Sideshot).bits(), toUnderlying(Role::Sideshot)).value;
}

/// Makes `members` the objects of `ids`, and tells the topic's listeners when that changed it.
template <class Record>
StatusOr<const RecordArray<Record>*> refill(QorvSvNetwork& network, RecordArray<Record>& members, NetworkTopic topic,
                                            const StatusOr<QorvSvIdList>& ids,
                                            Ref<Record> (QorvSvNetwork::*fetch)(RecordId) const) {
    // takeAll empties `members`. The old objects stay referenced in `former` while the list is
    // rebuilt, and serve the comparison at the end.
    const auto former = members.takeAll();
    if (!ids) return ids.status;
    for (const RecordId id : ids.value) {
        // An id whose object cannot be fetched is passed over, so the list may be shorter than
        // `ids`.
        if (Ref<Record> member = (network.*fetch)(id)) members.add(std::move(member));
    }
    // The comparison goes element by element, so the same members in another order count as a
    // change too.
    if (!std::ranges::equal(former, members)) network.notifyChanged(topic);
    return &members;
}

}  // namespace

// An `importEventId` of 0 stands for any import and a `station` of 0 for any station. The test `?2
// IN (0,[ImportEventId])` does the first: with 0 it holds for each row, with 5 only for rows whose
// ImportEventId is 5.
QorvSvIdList QorvSvNetwork::getSetupIds(RecordId importEventId, PointNumber station) const {
    if (station == 0) {
        return selectIds(*this,
                         "SELECT [Id] FROM [Setup] WHERE [NetworkId]=?1 AND ?2 IN (0,[ImportEventId]) ORDER BY "
                         "[ProcessOrder]",
                         importEventId)
            .value;
    }
    // With a station given, that is the narrower condition, so the plus sign is on the network's
    // column and leaves the station to drive the search.
    return selectIds(*this,
                     "SELECT [Id] FROM [Setup] WHERE +[NetworkId]=?1 AND ?2 IN (0,[ImportEventId]) AND [Station]=?3 "
                     "ORDER BY [ProcessOrder]",
                     importEventId, station)
        .value;
}

// Finds observations whose network and setup do not agree. From this network come rows with no
// SetupId, rows whose nonzero SetupId is not one of this network's setups, and measuring rows of
// setup 0 with an empty Mask. From elsewhere come rows that hang on one of this network's setups
// but name another network or none.
StatusOr<std::vector<QorvSvNetwork::StrayShot>> QorvSvNetwork::getStrayShots() const {
    if (!getDataSource()) return QorvSvStatus::DatabaseError;
    // Setup 0 holds the network's own records, each with a role in its Mask: known coordinates and directions. One
    // with no role that measures as a shot does is a shot of no setup.
    constexpr ObservationTypes kShotMeasures =
        kDistanceTypes | kTargetTypes |
        ObservationTypes{ObservationType::Angle, ObservationType::Deflection,    ObservationType::Face1,
                         ObservationType::Face2, ObservationType::VerticalAngle, ObservationType::VerticalDistance};
    return guardStorage([&]() -> StatusOr<std::vector<StrayShot>> {
        std::vector<StrayShot> shots;
        // quote() gives the stored value as an SQL literal, so a NULL or a text in an id column
        // can be shown as it is instead of being forced into a number. `IS NOT` is used because
        // `!=` against NULL gives NULL and would lose the row. In network 3, a row with SetupId 12
        // (a setup of network 3) and a NULL NetworkId comes out as "12", "NULL" and true.
        for (SqlReader row = getDataSource()->executeQuery(
                 "SELECT [Id], quote([SetupId]), quote([NetworkId]), [NetworkId] IS NOT ?1 FROM [Observation] shot "
                 "WHERE ([NetworkId]=?1 AND ([SetupId] IS NULL OR ([SetupId]!=0 AND NOT EXISTS (SELECT 1 FROM [Setup] "
                 "WHERE [Setup].[Id]=shot.[SetupId] AND [Setup].[NetworkId]=?1)) OR ([SetupId]=0 AND "
                 "[ObservationType]&?2!=0 AND [Mask]=0))) OR ([NetworkId] IS NOT ?1 AND [SetupId] IN (SELECT [Id] "
                 "FROM [Setup] WHERE [NetworkId]=?1)) ORDER BY [Id]",
                 getId(), kShotMeasures.bits());
             row.next();)
            shots.push_back({row.get<RecordId>(0), std::string(row.get<std::string_view>(1)),
                             std::string(row.get<std::string_view>(2)), row.get<bool>(3)});
        return shots;
    });
}

// Lists setups whose station is 0 or has no row in Point, and shots of a setup whose point is 0.
// The station is looked up by number alone, whichever network the point belongs to. A shot with a
// nonzero number that Point lacks is not listed here.
StatusOr<std::vector<QorvSvNetwork::RowOfNoPoint>> QorvSvNetwork::getRowsOfNoPoint() const {
    if (!getDataSource()) return QorvSvStatus::DatabaseError;
    return guardStorage([&]() -> StatusOr<std::vector<RowOfNoPoint>> {
        std::vector<RowOfNoPoint> rows;
        // The constant first column tells the two tables apart after the union. `ORDER BY 2` sorts
        // by id over both, so setups and observations come interleaved, and an id may occur once
        // for each table.
        for (SqlReader row = getDataSource()->executeQuery(
                 "SELECT 0, [Id], [Station] FROM [Setup] setup WHERE [NetworkId]=?1 AND ([Station]=0 OR NOT EXISTS "
                 "(SELECT 1 FROM [Point] WHERE [Number]=setup.[Station])) UNION ALL SELECT 1, [Id], [Point] FROM "
                 "[Observation] WHERE [NetworkId]=?1 AND [SetupId]!=0 AND [Point]=0 ORDER BY 2",
                 getId());
             row.next();) {
            const bool isSetup = row.get<int>(0) == 0;
            rows.push_back({isSetup ? "Setup" : "Observation", row.get<RecordId>(1), isSetup ? "Station" : "Point",
                            row.get<PointNumber>(2)});
        }
        return rows;
    });
}

// Takes the project as a parameter, since the rows it seeks belong to no network that could be
// asked for them.
StatusOr<std::vector<QorvSvNetwork::RowOfNoNetwork>> QorvSvNetwork::getRowsOfNoNetwork(
    QorvSvProject& project, std::initializer_list<std::string_view> tables) {
    return guardStorage([&]() -> StatusOr<std::vector<RowOfNoNetwork>> {
        std::vector<RowOfNoNetwork> rows;
        for (const std::string_view table : tables) {
            // A table name cannot be bound as a parameter, so it is written into the SQL text;
            // callers must pass fixed names of tables that have both Id and NetworkId. NULL needs
            // its own test, because `NULL NOT IN (...)` is not true once Network has rows.
            for (SqlReader row = project.executeQuery(
                     fmt::format("SELECT [Id], quote([NetworkId]) FROM [{0}] WHERE [NetworkId] IS NULL OR [NetworkId] "
                                 "NOT IN (SELECT [Id] FROM [Network]) ORDER BY [Id]",
                                 table));
                 row.next();)
                rows.push_back({table, row.get<RecordId>(0), std::string(row.get<std::string_view>(1))});
        }
        return rows;
    });
}

// The last setup is the one with the highest ProcessOrder, which need not be the one with the
// highest id.
RecordId QorvSvNetwork::getLastSetupId() const {
    return selectIds(*this, "SELECT [Id] FROM [Setup] WHERE [NetworkId]=? ORDER BY [ProcessOrder] DESC LIMIT 1")
        .value.getAt(0);
}

// The order depends on the argument: by id over the whole network, but by ProcessOrder within a
// single import.
QorvSvIdList QorvSvNetwork::getTraverseIds(RecordId importEventId) const {
    if (importEventId == 0)
        return selectIds(*this, "SELECT [Id] FROM [Traverse] WHERE [NetworkId]=? ORDER BY [Id]").value;
    return selectIds(*this,
                     "SELECT [Id] FROM [Traverse] WHERE [NetworkId]=? AND [ImportEventId]=? ORDER BY [ProcessOrder]",
                     importEventId)
        .value;
}

// As in getSetupIds, 0 takes the figures of any import.
QorvSvIdList QorvSvNetwork::getFigures(RecordId importEventId) const {
    return selectIds(*this,
                     "SELECT [Id] FROM [Figure] WHERE [NetworkId]=?1 AND ?2 IN (0,[ImportEventId]) ORDER BY [Id]",
                     importEventId)
        .value;
}

StatusOr<QorvSvIdList> QorvSvNetwork::getListPointIds() const {
    return getOwner() ? getOwner()->getListIdsOwnedOnlyBy(kPointList, getId()) : QorvSvStatus::DatabaseError;
}

// `table` is only compared, in any letter case; the name that enters the SQL comes from the
// matching table definition. A name outside these five gives DatabaseError, as does a network
// without an owner.
StatusOr<std::uint32_t> QorvSvNetwork::countRows(std::string_view table) const {
    for (const TableDefinition* members :
         {&SvDb::Figure, &SvDb::Point, &SvDb::Setup, &SvDb::Traverse, &SvDb::Observation}) {
        if (!getOwner() || !equalsNoCase(members->name, table)) continue;
        return queryNumber(*getOwner(), fmt::format("SELECT COUNT(*) FROM [{}] WHERE [NetworkId]=?", members->name),
                           getId());
    }
    return QorvSvStatus::DatabaseError;
}

// Rows of Observation do not count here, although countRows knows that table. The check stops at
// the first table that has rows.
bool QorvSvNetwork::isEmpty() const {
    return std::ranges::all_of(std::array{"Figure", "Point", "Setup", "Traverse"},
                               [&](const char* table) { return countRows(table).value == 0; });
}

// Adds to the extents that the caller passes in, without resetting them first. Points without a
// plan position are left out, while one that lacks only its elevation is entered at elevation 0.
void QorvSvNetwork::getExtents(Extents& extents) const {
    for (const RecordId id : collectObservationPointIds().value) {
        // getOwner() needs no check here: without an owner collectObservationPointIds gives an
        // empty list and the loop does not run.
        const Ref<QorvSvPoint> point = getOwner()->getPointCache().getObject(id);
        if (point && hasPlanPosition(point->position()))
            extents.add(atElevation(point->position().plan(), valueOr(point->getElevation(), 0)));
    }
}

StatusOr<const QorvSvSetupArray*> QorvSvNetwork::getSetups(Reload reload) {
    // Without a reload the list is handed over as it stands, and no query is made.
    if (reload == Reload::No) return &setups_;
    if (!getDataSource()) return QorvSvStatus::DatabaseError;
    const auto former = setups_.takeAll();
    // A setup in memory reads its row again only when another has written it since.
    const QorvSvStatus status = guardStorage([&] {
        SqlReader row =
            getDataSource()->executeQuery("SELECT * FROM [Setup] WHERE [NetworkId]=? ORDER BY [Id]", getId());
        while (row.next()) {
            const auto id = row.get<RecordId>("Id");
            // Looking in the cache first keeps one object per setup, so references held elsewhere
            // go on meaning the same setup. A new object gets its id and its place in the cache
            // before its row is read.
            Ref<QorvSvSetup> setup = setupCache_->findCached(id);
            if (!setup) {
                setup = makeRef<QorvSvSetup>(this);
                setup->setId(id);
                setupCache_->addObject(id, setup);
                static_cast<void>(setup->readFromListRecord(row));
            } else if (row.get<std::uint32_t>("Revision") > setup->getRevision()) {
                // A row with Revision 7 is read into an object that stands at 6, but not into one
                // that already stands at 7.
                static_cast<void>(setup->readFromListRecord(row));
            }
            setups_.add(std::move(setup));
        }
    });
    // Listeners are told before the failure is returned, because a query that breaks off midway
    // has still changed the list: it then holds the setups read up to that point.
    if (!std::ranges::equal(former, setups_)) notifyChanged(NetworkTopic::Setups);
    if (failed(status)) return status;
    return &setups_;
}

// Unlike in getSetupIds, an `importEventId` of 0 is no wildcard here: it picks only the setups
// whose own import id is 0. The choice is made from the loaded list, so without a reload it is as
// current as that list.
StatusOr<QorvSvSetupArrayNP> QorvSvNetwork::getSetupArray(RecordId importEventId, Reload reload) {
    if (const auto loaded = getSetups(reload); !loaded) return loaded.status;
    QorvSvSetupArrayNP chosen;
    for (const Ref<QorvSvSetup>& setup : setups_) {
        if (setup->getImportEventId() == importEventId) chosen.add(setup.get());
    }
    return chosen;
}

// Queries on each call. As the list is sorted by name, renaming a traverse can change the order
// and so notify the listeners although no traverse came or went.
StatusOr<const QorvSvTraverseArray*> QorvSvNetwork::getTraverses() {
    return refill(*this, traverses_, NetworkTopic::Traverses,
                  selectIds(*this, "SELECT [Id] FROM [Traverse] WHERE [NetworkId]=? ORDER BY [Name] COLLATE NOCASE"),
                  &QorvSvNetwork::getTraverse);
}

StatusOr<const QorvSvObservationArray*> QorvSvNetwork::getNetworkObservations(Reload reload) {
    // The flag tells a list that was loaded and found empty from one that was never loaded; the
    // size of the list could not.
    if (observationsLoaded_ && reload == Reload::No) return &observations_;
    const auto loaded =
        refill(*this, observations_, NetworkTopic::NetworkObservations,
               selectIds(*this, "SELECT [Id] FROM [Observation] WHERE [NetworkId]=? AND [SetupId]=0 ORDER BY [Id]"),
               &QorvSvNetwork::getObservation);
    // A failed load clears the flag, so the next call queries again even when it asks for no
    // reload.
    observationsLoaded_ = succeeded(loaded.status);
    return loaded;
}

// Keeps `copies` in step with those of the network's own records that have one of `roles`. A copy
// made earlier is handed back as the same object, without being copied anew from its record. It is
// found again by id, so this relies on a copy carrying the id of its record.
StatusOr<const QorvSvObservationArray*> QorvSvNetwork::copyObservations(QorvSvObservationArray& copies,
                                                                        ObservationMask roles, NetworkTopic topic,
                                                                        Reload reload) {
    std::unordered_map<RecordId, Ref<QorvSvObservation>> former;
    for (const Ref<QorvSvObservation>& copy : copies.takeAll()) former.emplace(copy->getId(), copy);
    if (const auto loaded = getNetworkObservations(reload); !loaded) return loaded.status;

    bool grown = false;
    for (const Ref<QorvSvObservation>& record : observations_) {
        if (!record->getMask().hasAny(roles)) continue;
        // extract takes the copy out of `former`, so what is left there after the loop belongs to
        // records that are gone or have lost the role.
        auto known = former.extract(record->getId());
        const Ref<QorvSvObservation> copy = known ? known.mapped() : makeRef<QorvSvObservation>(this);
        if (!known) copy->copyFrom(record.get());
        grown = grown || !known;
        copies.add(copy);
    }
    // With copies of records 4 and 7 and records 7 and 9 now, 7 is reused, 9 is new and 4 is left
    // over; either of the last two is reason enough to notify. Order needs no check, as the
    // records come sorted by id.
    if (grown || !former.empty()) notifyChanged(topic);
    return &copies;
}

StatusOr<const QorvSvObservationArray*> QorvSvNetwork::getObservationArrayA(Reload reload) {
    return copyObservations(coordinateRecords_, {Role::Control, Role::CoordinateSource},
                            NetworkTopic::CoordinateRecords, reload);
}

StatusOr<const QorvSvObservationArray*> QorvSvNetwork::getObservationArrayB(Reload reload) {
    return copyObservations(directionReferences_, Role::DirectionReference, NetworkTopic::DirectionReferences, reload);
}

// Takes any record with the sideshot role, including one that also has a control role, which
// getNetworkObservationIdMasksB leaves out.
StatusOr<const QorvSvObservationArray*> QorvSvNetwork::getObservationArrayC(Reload reload) {
    return copyObservations(sideshotRecords_, Role::Sideshot, NetworkTopic::SideshotRecords, reload);
}

// A shot from station 5 to point 12 with backsight 3 contributes 3, 5 and 12. The query itself
// filters neither repeats nor zeros.
QorvSvPointMarker QorvSvNetwork::collectObservationPointNumbers() const {
    return selectIds<QorvSvPointMarker>(*this,
                                        "SELECT [BacksightPoint] FROM [Observation] WHERE [NetworkId]=?1 UNION ALL "
                                        "SELECT [StationPoint] FROM [Observation] WHERE [NetworkId]=?1 UNION ALL "
                                        "SELECT [Point] FROM [Observation] WHERE [NetworkId]=?1")
        .value;
}

StatusOr<QorvSvIdList> QorvSvNetwork::collectObservationPointIds() const {
    return getOwner() ? getOwner()->getPointIdsOfNumbers(collectObservationPointNumbers()) : QorvSvIdList();
}

// A `point` of 0 stands for any point. `roles` has no such wildcard: with no role set, the mask
// test is false for each row and nothing is found.
QorvSvIdList QorvSvNetwork::runCachedCommand(PointNumber point, ObservationMask roles) const {
    if (point == 0)
        return selectIds(*this, "SELECT [Id] FROM [Observation] WHERE [NetworkId]=? AND [Mask]&?<>0 ORDER BY [Id]",
                         roles.bits())
            .value;
    return selectIds(*this,
                     "SELECT [Id] FROM [Observation] WHERE +[NetworkId]=? AND [Point]=? AND [Mask]&?<>0 ORDER BY [Id]",
                     point, roles.bits())
        .value;
}

StatusOr<QorvSvObservationArray> QorvSvNetwork::getObservationsOfPoint(PointNumber point, Scope scope) {
    // In this network's scope, `[SetupId]=0` sorts as 0 for shots of a setup and as 1 for the
    // network's own records. Rows of setups 0, 4 and 2 thus come as 2, 4, 0. Of the own records,
    // only direction references are taken.
    const auto ids =
        scope == Scope::AllNetworks
            ? queryIds(*getOwner(), "SELECT [Id] FROM [Observation] WHERE [Point]=? ORDER BY [Id]", point)
            : selectIds(
                  *this,
                  "SELECT [Id] FROM [Observation] WHERE +[NetworkId]=? AND [Point]=? AND ([SetupId]<>0 OR [Mask]&?<>0) "
                  "ORDER BY [SetupId]=0,+[SetupId],[Id]",
                  point, toUnderlying(Role::DirectionReference));
    // An empty result of a query that worked becomes NetworkNotFound, while a failed query keeps
    // its own status.
    if (ids.value.empty()) return ids ? QorvSvStatus::NetworkNotFound : ids.status;

    QorvSvObservationArray observations;
    for (const RecordId id : ids.value) {
        // Over all networks, each observation gets a new object made for the project, since its
        // row may belong to another network. Within this one, getObservation supplies the object.
        const auto observation =
            scope == Scope::AllNetworks ? makeRef<QorvSvObservation>(getOwner()) : getObservation(id);
        // A new object is not stored yet and is filled by loadById; one that cannot be loaded is
        // left out of the result.
        if (observation && (observation->isStored() || observation->loadById(id))) observations.add(observation);
    }
    return observations;
}

// Within this network, a record of setup 0 counts only if it names a station, which leaves out
// records that merely give a point's coordinates. An empty `roles` means no filter here, in
// contrast to runCachedCommand. Over all networks neither condition applies, and `roles` has no
// effect.
StatusOr<QorvSvIdList> QorvSvNetwork::getObservationIdsOfPoint(PointNumber point, Scope scope,
                                                               ObservationMask roles) const {
    if (point == 0) return QorvSvStatus::NetworkNotFound;
    auto ids =
        scope == Scope::AllNetworks
            ? queryIds(*getOwner(), "SELECT [Id] FROM [Observation] WHERE [Point]=? ORDER BY [ProcessOrder]", point)
            : selectIds(*this,
                        "SELECT [Id] FROM [Observation] WHERE +[NetworkId]=?1 AND [Point]=?2 AND ([SetupId]<>0 OR "
                        "[StationPoint]<>0) "
                        "AND (?3=0 OR [Mask]&?3<>0) ORDER BY [ProcessOrder]",
                        point, roles.bits());
    if (ids && ids.value.empty()) return QorvSvStatus::NetworkNotFound;
    return ids;
}

// Only records of setup 0 are taken, and an `importEventId` of 0 again means any import.
QorvSvIdList QorvSvNetwork::getNetworkObservationIds(RecordId importEventId) const {
    return selectIds(*this,
                     "SELECT [Id] FROM [Observation] WHERE [NetworkId]=?1 AND [SetupId]=0 AND ?2 IN "
                     "(0,[ImportEventId]) ORDER BY [Id]",
                     importEventId)
        .value;
}

// `roles` must have at least one role set, or nothing matches. The result is sorted by id, on
// which the two find methods below rely when they take the first entry.
QorvSvIdList QorvSvNetwork::getNetworkObservationIdsOfPoint(PointNumber point, ObservationMask roles) const {
    return selectIds(*this,
                     "SELECT [Id] FROM [Observation] WHERE +[NetworkId]=? AND [SetupId]=0 AND [Point]=? AND "
                     "[Mask]&?<>0 ORDER BY [Id]",
                     point, roles.bits())
        .value;
}

QorvSvIdList QorvSvNetwork::getNetworkObservationIdMasksA() const {
    return selectCoordinateRecords<QorvSvIdList>(*this, "[Id]");
}
QorvSvIdList QorvSvNetwork::getNetworkObservationIdMasksB() const {
    return selectSideshotRecords<QorvSvIdList>(*this, "[Id]");
}

QorvSvPointMarker QorvSvNetwork::getNetworkObservationPointMasksA() const {
    return selectCoordinateRecords<QorvSvPointMarker>(*this, "[Point]");
}
QorvSvPointMarker QorvSvNetwork::getNetworkObservationPointMasksB() const {
    return selectSideshotRecords<QorvSvPointMarker>(*this, "[Point]");
}

QorvSvIdList QorvSvNetwork::getDirectionReferenceIds() const {
    return getOwner() ? runObservationIdsForNetworkSetupMask(*getOwner(), getId()).value : QorvSvIdList();
}

// Where a point has several control records, the one with the lowest id is taken.
RecordId QorvSvNetwork::findPointCoordinateRecordId(PointNumber point) const {
    return getNetworkObservationIdsOfPoint(point, kControlRoles).getAt(0);
}

// Unlike getNetworkObservationPointMasksB, this also finds a sideshot record that has a control
// role as well.
RecordId QorvSvNetwork::findPointSsRecordId(PointNumber point) const {
    return getNetworkObservationIdsOfPoint(point, Role::Sideshot).getAt(0);
}

// Only the record that findPointCoordinateRecordId picks is looked at. If record 8 has another
// control role and record 12 has CoordinateSource, both for this point, the answer is false.
bool QorvSvNetwork::isPointMaskFlagged(PointNumber point) const {
    const Ref<QorvSvObservation> record = getObservation(findPointCoordinateRecordId(point));
    return record && record->getMask().has(Role::CoordinateSource);
}

// Only existence matters, so the query stops at the first match.
bool QorvSvNetwork::hasCoordinateSourceRecords() const {
    return !selectIds(*this,
                      "SELECT [Id] FROM [Observation] WHERE [NetworkId]=? AND [SetupId]=0 AND [Mask]&?<>0 LIMIT 1",
                      toUnderlying(Role::CoordinateSource))
                .value.empty();
}

// No value means that there is no reference between the two points. A reference without an azimuth
// still gives a value, the unset one, so callers have to test for both.
std::optional<double> QorvSvNetwork::getReferenceAzimuth(PointNumber station, PointNumber point) const {
    if (!getDataSource()) return std::nullopt;
    // The text does not change between calls and is built once. Parameters 1 and 2 are left to the
    // two points of the inserted condition, which puts the network's id third; selectIds, which
    // binds that id first, does not fit here.
    static const std::string sql = fmt::format(
        "SELECT [Id] FROM [Observation] WHERE {} AND +[NetworkId]=?3 AND [SetupId]=0 AND [Mask]&?4<>0 "
        "ORDER BY +[Point],[Id] LIMIT 1",
        observation_sql::kBetweenPoints);
    // When records exist both from 3 to 7 and from 7 to 3, sorting by Point takes the one that
    // aims at 3, whichever way the question is put. Both directions are then answered from the
    // same record and differ by half a turn.
    const auto ids = queryIds(*getDataSource(), sql, station, point, getId(), toUnderlying(Role::DirectionReference));
    const Ref<QorvSvObservation> reference = getObservation(ids.value.getAt(0));
    if (!reference) return std::nullopt;
    const double azimuth = reference->getData0();
    // A record observed from the other end is turned round: an azimuth of 270° from 7 to 3 becomes
    // 450°, normalized to 90°, when asked from 3. An unset azimuth is returned untouched, since
    // adding half a turn would make it look like a measured one.
    return reference->getStationPoint() == station || isUnset(azimuth) ? azimuth : normalizeAngle(azimuth + kPi);
}

}  // namespace qorv
