#include <fmt/format.h>

#include "project/flag_sql.h"
#include "project/id_query.h"
#include "project/list_rows.h"
#include "project/observation_commands.h"
#include "project/project.h"

namespace qorv {
namespace {

StatusOr<QorvSvIdList> groupIdsOfImport(const QorvSvProject& project, const TableDefinition& table, RecordId eventId) {
    // The groups of no import are those that are no import's own.
    const std::string condition =
        eventId == 0 ? flagClearSql("[ImportEventPrimary]") + " AND ?=0" : "[ImportEventId]=?";
    return queryIds(project,
                    fmt::format("SELECT [Id] FROM [{}] WHERE {} ORDER BY [Name] COLLATE NOCASE", table.name, condition),
                    eventId);
}

}  // namespace

std::string QorvSvProject::getNetworkName(RecordId networkId) {
    return guardStorage([&]() -> StatusOr<std::string> {
               return queryValue<std::string>("SELECT [Name] FROM [Network] WHERE [Id]=?", networkId).value_or("");
           })
        .value;
}

StatusOr<std::uint32_t> QorvSvProject::countPoints() const {
    return queryNumber(*this, "SELECT COUNT(*) FROM [Point]");
}

StatusOr<std::uint32_t> QorvSvProject::countFigures() const {
    return queryNumber(*this, "SELECT COUNT(*) FROM [Figure]");
}

StatusOr<QorvSvIdList> QorvSvProject::getNetworkIds() const {
    return queryIds(*this, "SELECT [Id] FROM [Network] ORDER BY [Order]");
}

StatusOr<QorvSvIdList> QorvSvProject::getFigureIdsByName() const {
    return queryIds(*this, "SELECT [Id] FROM [Figure] ORDER BY [Name] COLLATE NOCASE, [Id]");
}

StatusOr<QorvSvIdList> QorvSvProject::getFigureGroupIdsOfImport(RecordId importEventId) const {
    return groupIdsOfImport(*this, SvDb::FigureGroup, importEventId);
}

StatusOr<QorvSvIdList> QorvSvProject::getNetworkGroupIdsOfImport(RecordId importEventId) const {
    return groupIdsOfImport(*this, SvDb::NetworkGroup, importEventId);
}

StatusOr<QorvSvIdList> QorvSvProject::getPointGroupIdsOfImport(RecordId importEventId) const {
    return groupIdsOfImport(*this, SvDb::PointGroup, importEventId);
}

StatusOr<QorvSvPointMarker> QorvSvProject::getObservedPointIds() const {
    return queryIds<QorvSvPointMarker>(*this, "SELECT DISTINCT [Point] FROM [Observation]");
}

StatusOr<RecordId> QorvSvProject::getObservationNetworkId(PointNumber station, PointNumber point) const {
    return queryNumber(*this,
                       "SELECT [NetworkId] FROM [Observation] "
                       "WHERE [SetupId]=0 AND [StationPoint]=? AND [Point]=? AND [Mask]=? ORDER BY [Id]",
                       station, point, kReferenceDirectionMask);
}

StatusOr<QorvSvIdList> QorvSvProject::getUngroupedImportedPointIds() const {
    return queryIds(*this,
                    listSql("SELECT [Id] FROM [Point] WHERE [ImportEventId]<>0 AND NOT EXISTS "
                            "(SELECT 1 FROM [List] WHERE [List].[Id]=[Point].[Id] AND {list}) ORDER BY [Id]"),
                    kGroupList);
}

RecordId QorvSvProject::getSetupIdOfObservation(RecordId observationId) const {
    return queryNumber(*this, "SELECT [SetupId],[Id] FROM [Observation] WHERE [Id]=?", observationId).value;
}

RecordId QorvSvProject::getNetworkIdOfObservation(RecordId observationId) const {
    return queryNumber(*this, "SELECT [NetworkId],[Id] FROM [Observation] WHERE [Id]=?", observationId).value;
}

RecordId QorvSvProject::getNetworkIdOfFigure(RecordId figureId) const {
    return queryNumber(*this, "SELECT [NetworkId],[Id] FROM [Figure] WHERE [Id]=?", figureId).value;
}

RecordId QorvSvProject::getNetworkIdOfPoint(RecordId pointId) const {
    return queryNumber(*this, "SELECT [NetworkId],[Id] FROM [Point] WHERE [Id]=?", pointId).value;
}

RecordId QorvSvProject::getPointIdByNumber(PointNumber number) const {
    return queryNumber(*this, "SELECT [Id] FROM [Point] WHERE [Number]=?", number).value;
}

PointNumber QorvSvProject::getPointNumberById(RecordId pointId) const {
    return queryNumber(*this, "SELECT [Number],[Id] FROM [Point] WHERE [Id]=?", pointId).value;
}

std::string QorvSvProject::lookupIdName(RecordId id) const {
    const auto found = importEventNames_.find(id);
    return found == importEventNames_.end() ? std::string() : found->second;
}

SqlReader runHarvestData0ForSetupPoint(const QorvSvProject& project, RecordId setupId, PointNumber point,
                                       std::uint32_t typeMask) {
    return project.executeQuery(
        "SELECT [Data0],[ProcessOrder],[Id],[ObservationType],[Data1],[Data2] FROM [Observation] "
        "WHERE ( [SetupId]=? AND [Point]=? AND ([ObservationType]&?)!=0 ) ORDER BY [ProcessOrder]",
        setupId, point, typeMask);
}

StatusOr<QorvSvIdList> runObservationIdsForNetworkSetupMask(const QorvSvProject& project, RecordId networkId) {
    return queryIds(project,
                    "SELECT [Id] FROM [Observation] "
                    "WHERE ([NetworkId]=? AND [SetupId]=0 AND [Mask]&?!=0 ) ORDER BY [Point], [Id]",
                    networkId, kReferenceDirectionMask);
}

}  // namespace qorv
