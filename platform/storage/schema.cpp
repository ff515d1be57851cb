#include "storage/schema.h"

#include <vector>

#include <fmt/format.h>

#include "storage/error.h"

namespace qorv {
namespace {

constexpr std::string_view kKey = "INTEGER NOT NULL PRIMARY KEY";
constexpr std::string_view kInteger = "INTEGER DEFAULT 0 NOT NULL";
constexpr std::string_view kReal = "REAL DEFAULT 0 NOT NULL";
constexpr std::string_view kText = "NVARCHAR(255) DEFAULT '' NOT NULL";
/// A correction switch. Rows from before the column was added hold -1: they follow the project's setting.
constexpr std::string_view kSwitch = "INTEGER DEFAULT -1 NOT NULL";

constexpr ColumnDefinition kPointColumns[] = {{"Id", kKey},
                                              {"Revision", kInteger},
                                              {"Number", kInteger},
                                              {"Name", kText},
                                              {"Northing", kReal},
                                              {"Easting", kReal},
                                              {"Elevation", kReal},
                                              {"Description", kText},
                                              {"IsControlPoint", kInteger},
                                              {"IsSetupPoint", kInteger},
                                              {"IsNessPoint", kInteger},
                                              {"NetworkId", kInteger},
                                              {"Monument", kInteger},
                                              {"LandXML", kText},
                                              {"ImportEventId", kInteger},
                                              {"ProcessOrder", kInteger},
                                              {"OriginalNumber", kInteger},
                                              {"OriginalName", kText},
                                              {"IsFakePoint", kInteger},
                                              {"InitialObservationId", kInteger},
                                              {"ParseUnit", kInteger}};
// Every index here costs an import time. Positions have none: `PointLocator` searches them in memory.
constexpr IndexDefinition kPointIndexes[] = {
    {"PointNumberIndex", "([Number])", "1000000 1"},
    {"PointNameIndex", "([Number],[Name]) WHERE [Name]!=''", "1000 1 1"},
    {"PointImportIndex", "([ImportEventId])", "1000000 50000"},
    // Most points are in no network. A query gets this index only when it repeats the condition.
    {"PointNetworkIndex", "([NetworkId]) WHERE [NetworkId]!=0", "100000 10000"},
};

constexpr ColumnDefinition kListColumns[] = {
    {"Id", kInteger}, {"ListOwnerId", kInteger}, {"ListName", kText}, {"ProcessOrder", kInteger}};
constexpr IndexDefinition kListIndexes[] = {
    {"ListMemberIndex", "([Id])", "1000000 3"},
    {"ListOwnerIndex", "([ListOwnerId],[ListName],[Id])", "1000000 10000 10000 1"},
};

constexpr ColumnDefinition kImportEventColumns[] = {{"Id", kKey},
                                                    {"Revision", kInteger},
                                                    {"Name", kText},
                                                    {"Description", kText},
                                                    {"DateTimeStamp", kText},
                                                    {"FilePath", kText},
                                                    {"ImportType", kInteger},
                                                    {"UsePointIdOffset", kInteger},
                                                    {"PointIdOffset", kInteger},
                                                    {"ProcessLinework", kInteger},
                                                    {"F2FConventionName", kText},
                                                    {"NetworkId", kInteger},
                                                    {"PointFormatName", kText},
                                                    {"SourceUnit", kInteger},
                                                    {"UserName", kText},
                                                    {"ProcessLineworkSequence", kInteger},
                                                    {"ProcessOrder", kInteger},
                                                    {"EquipmentDbName", kText},
                                                    {"EquipmentName", kText},
                                                    {"FigurePrefixDbName", kText}};

constexpr ColumnDefinition kGroupColumns[] = {{"Id", kKey},
                                              {"Revision", kInteger},
                                              {"Name", kText},
                                              {"Description", kText},
                                              {"ImportEventId", kInteger},
                                              {"ProcessOrder", kInteger},
                                              {"ImportEventPrimary", kInteger}};

constexpr ColumnDefinition kFigureColumns[] = {{"Id", kKey},
                                               {"Revision", kInteger},
                                               {"NetworkId", kInteger},
                                               {"Name", kText},
                                               {"FirstPtX", kReal},
                                               {"FirstPtY", kReal},
                                               {"LastPtX", kReal},
                                               {"LastPtY", kReal},
                                               {"LastAz", kReal},
                                               {"LastDist", kReal},
                                               {"PointCount", kInteger},
                                               {"Forward", kInteger},
                                               {"Closed", kInteger},
                                               {"Breakline", kInteger},
                                               {"LotLine", kInteger},
                                               {"Layer", kText},
                                               {"Style", kText},
                                               {"Site", kText},
                                               {"ImportEventId", kInteger},
                                               {"ProcessOrder", kInteger},
                                               {"IsGenerated", kInteger},
                                               {"TypeFlags", kInteger},
                                               {"Description", kText}};
constexpr IndexDefinition kFigureIndexes[] = {
    {"FigureNameIndex", "([Name] COLLATE NOCASE)", "1000000 5"},
    {"FigureImportIndex", "([ImportEventId])", "1000000 50000"},
    {"FigureNetworkIndex", "([NetworkId])", "1000000 100000"},
};

constexpr ColumnDefinition kFigureNodeColumns[] = {
    {"Id", kKey},          {"FigureId", kInteger}, {"NodeNumber", kInteger},    {"X", kReal},
    {"Y", kReal},          {"Bulge", kReal},       {"Point0", kInteger},        {"Point1", kInteger},
    {"Double0", kReal},    {"Double1", kReal},     {"Double2", kReal},          {"Double3", kReal},
    {"Code", kInteger},    {"Z", kReal},           {"ImportEventId", kInteger}, {"ProcessOrder", kInteger},
    {"CodesEx", kInteger}, {"FlagsEx", kInteger}};
constexpr IndexDefinition kFigureNodeIndexes[] = {
    {"FigureNodeIndex", "([FigureId],[NodeNumber])", "1000000 50 1"},
};

constexpr ColumnDefinition kNetworkColumns[] = {
    {"Id", kKey},           {"Revision", kInteger},        {"Name", kText},
    {"Description", kText}, {"AutomaticUpdate", kInteger}, {"NeedsUpdate", kInteger},
    {"Order", kInteger},    {"ImportEventId", kInteger}};

constexpr ColumnDefinition kSetupColumns[] = {{"Id", kKey},
                                              {"Revision", kInteger},
                                              {"NetworkId", kInteger},
                                              {"Northing", kReal},
                                              {"Easting", kReal},
                                              {"Elevation", kReal},
                                              {"Face1", kReal},
                                              {"Face2", kReal},
                                              {"Orientation", kReal},
                                              {"Azimuth", kReal},
                                              {"Theodolite", kReal},
                                              {"Instrument", kReal},
                                              {"Station", kInteger},
                                              {"Backsight", kInteger},
                                              {"AzimuthFlag", kInteger},
                                              {"UserAzimuth", kInteger},
                                              {"EquipmentName", kText},
                                              {"EquipmentDescription", kText},
                                              {"EquipmentEdm", kInteger},
                                              {"EquipmentTiltedPrism", kInteger},
                                              {"EquipmentPrismOffset", kReal},
                                              {"EquipmentPrismConstant", kReal},
                                              {"EquipmentEdmOffset", kReal},
                                              {"EquipmentEdmMm", kReal},
                                              {"EquipmentEdmPpm", kReal},
                                              {"EquipmentHorizontalCollimation", kReal},
                                              {"EquipmentVerticalCollimation", kReal},
                                              {"EquipmentCarrierWaveConstant", kReal},
                                              {"EquipmentFrequencyRefractiveIndex", kReal},
                                              {"EquipmentCenterStd", kReal},
                                              {"EquipmentTargetStd", kReal},
                                              {"EquipmentPointingStd", kReal},
                                              {"EquipmentCircleStd", kReal},
                                              {"EquipmentPrismStd", kReal},
                                              {"EquipmentTheodoliteStd", kReal},
                                              {"EquipmentVerticalCircleStd", kReal},
                                              {"EquipmentCoordinateStd", kReal},
                                              {"EquipmentAzimuthStd", kReal},
                                              {"EquipmentElevationStd", kReal},
                                              {"EquipmentDistanceUnit", kInteger},
                                              {"EquipmentAngleUnit", kInteger},
                                              {"EquipmentLeftAngles", kInteger},
                                              {"EquipmentVerticalAngleType", kInteger},
                                              {"ImportEventId", kInteger},
                                              {"ProcessOrder", kInteger}};
constexpr IndexDefinition kSetupIndexes[] = {
    {"SetupOrderIndex", "([NetworkId],[ProcessOrder])", "1000000 100000 1"},
    {"SetupStationIndex", "([Station])", "1000000 2"},
    {"SetupBacksightIndex", "([Backsight])", "1000000 2"},
};

constexpr ColumnDefinition kObservationColumns[] = {{"Id", kKey},
                                                    {"Revision", kInteger},
                                                    {"NetworkId", kInteger},
                                                    {"SetupId", kInteger},
                                                    {"BacksightPoint", kInteger},
                                                    {"StationPoint", kInteger},
                                                    {"Point", kInteger},
                                                    {"Data0", kReal},
                                                    {"Data1", kReal},
                                                    {"Data2", kReal},
                                                    {"Data3", kReal},
                                                    {"Std0", kReal},
                                                    {"Std1", kReal},
                                                    {"Std2", kReal},
                                                    {"Std3", kReal},
                                                    {"Mask", kInteger},
                                                    {"ObservationType", kInteger},
                                                    {"CorrectionTemperature", kReal},
                                                    {"CorrectionPressure", kReal},
                                                    {"ScaleFactor", kReal},
                                                    {"EquipmentPrismOffset", kReal},
                                                    {"EquipmentPrismConstant", kReal},
                                                    {"ImportEventId", kInteger},
                                                    {"ProcessOrder", kInteger},
                                                    {"FlagCurvatureAndRefraction", kSwitch},
                                                    {"FlagAtmosphericConditionsCorrection", kSwitch}};
// A setup has few shots, but setup 0 holds all of a network's own records: to the planner a setup is large.
constexpr IndexDefinition kObservationIndexes[] = {
    {"PointIndex", "([Point])", "1000000 2"},
    {"StationIndex", "([StationPoint])", "1000000 200"},
    {"BacksightIndex", "([BacksightPoint])", "1000000 200"},
    {"ObservationSetupIndex", "([SetupId],[Point])", "1000000 10000 1"},
    {"ObservationNetworkIndex", "([NetworkId],[SetupId])", "1000000 100000 5000"},
};

constexpr ColumnDefinition kTraverseColumns[] = {
    {"Id", kKey},           {"Revision", kInteger},       {"NetworkId", kInteger},        {"Name", kText},
    {"Description", kText}, {"InitialStation", kInteger}, {"InitialBacksight", kInteger}, {"FinalForesight", kInteger},
    {"Stations", kText},    {"ImportEventId", kInteger},  {"ProcessOrder", kInteger}};

constexpr ColumnDefinition kMetaQueryColumns[] = {{"Id", kKey},
                                                  {"Revision", "INTEGER NOT NULL"},
                                                  {"ExtId", "UNIQUEIDENTIFIER NOT NULL"},
                                                  {"Name", "NVARCHAR(255) NOT NULL"},
                                                  {"Description", "NVARCHAR(255) NOT NULL"},
                                                  {"MetaQueryXML", "IMAGE NOT NULL"}};
constexpr IndexDefinition kMetaQueryIndexes[] = {
    {"ExtIdIndex", "([ExtId])", "1000000 1", true},
    {"NameIndex", "([Name])", "1000000 1", true},
};

constexpr ColumnDefinition kNamedValueColumns[] = {{"Name", "TEXT NOT NULL PRIMARY KEY"}, {"Value", "NOT NULL"}};

/// Statistics gathered while a project is young would mislead the planner once it has grown, and with none at all it
/// searches a point among all the records of a network as gladly as the other way round. So they are fixed.
std::string statisticsStatements(const TableDefinition& table) {
    std::string sql = fmt::format("ANALYZE sqlite_schema; DELETE FROM sqlite_stat1 WHERE tbl='{}';", table.name);
    for (const IndexDefinition& index : table.indexes)
        sql +=
            fmt::format("INSERT INTO sqlite_stat1 VALUES ('{}','{}','{}');", table.name, index.name, index.statistics);
    return sql + "ANALYZE sqlite_schema;";
}

}  // namespace

const TableDefinition SvDb::Figure{"Figure", kFigureColumns, kFigureIndexes};
const TableDefinition SvDb::FigureGroup{"FigureGroup", kGroupColumns, {}};
const TableDefinition SvDb::FigureNode{"FigureNode", kFigureNodeColumns, kFigureNodeIndexes};
const TableDefinition SvDb::ImportEvent{"ImportEvent", kImportEventColumns, {}};
const TableDefinition SvDb::List{"List", kListColumns, kListIndexes};
const TableDefinition SvDb::MetaQuery{"MetaQuery", kMetaQueryColumns, kMetaQueryIndexes};
const TableDefinition SvDb::NamedValue{"NamedValue", kNamedValueColumns, {}};
const TableDefinition SvDb::Network{"Network", kNetworkColumns, {}};
const TableDefinition SvDb::NetworkGroup{"NetworkGroup", kGroupColumns, {}};
const TableDefinition SvDb::Observation{"Observation", kObservationColumns, kObservationIndexes};
const TableDefinition SvDb::Point{"Point", kPointColumns, kPointIndexes};
const TableDefinition SvDb::PointGroup{"PointGroup", kGroupColumns, {}};
const TableDefinition SvDb::Setup{"Setup", kSetupColumns, kSetupIndexes};
const TableDefinition SvDb::Traverse{"Traverse", kTraverseColumns, {}};

std::string TableDefinition::createStatements() const {
    std::vector<std::string> declarations;
    for (const ColumnDefinition& column : columns)
        declarations.push_back(fmt::format("[{}] {}", column.name, column.declaration));
    std::string sql = fmt::format("CREATE TABLE IF NOT EXISTS [{}]({});", name, fmt::join(declarations, ","));
    for (const IndexDefinition& index : indexes)
        sql += fmt::format("CREATE {}INDEX IF NOT EXISTS [{}] ON [{}]{};", index.unique ? "UNIQUE " : "", index.name,
                           name, index.keys);
    return indexes.empty() ? sql : sql + statisticsStatements(*this);
}

std::string TableDefinition::addColumnStatement(std::string_view columnName) const {
    for (const ColumnDefinition& column : columns)
        if (column.name == columnName)
            return fmt::format("ALTER TABLE [{}] ADD [{}] {};", name, column.name, column.declaration);
    throw QorvMgdException(std::string(name), fmt::format("no such column: {}", columnName));
}

}  // namespace qorv
