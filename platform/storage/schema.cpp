/*
 * Describes each table of the survey database once, as constant data, and derives the rest from
 * it. The column arrays pair a name and its SQL declaration with the domain of its values, the
 * index arrays pair keys with planner statistics, and the `TableDefinition` objects join them
 * under a table name. `createStatements` and `addColumnStatement` turn a definition into SQL,
 * while `findDomain` and `domainOf` look up what a column may hold. Nothing here runs a statement:
 * the methods return text, or refer to data that lives as long as the program.
 */
#include "storage/schema.h"

#include <vector>

#include <fmt/format.h>

#include "base/text.h"
#include "storage/error.h"

namespace qorv {
namespace {

// In SQLite a column declared so is the row id itself, so a search by `Id` needs no index and none
// is listed for it. An insert that leaves `Id` out normally gets one above the largest present, so
// the id of a deleted last row can come back.
constexpr std::string_view kKey = "INTEGER NOT NULL PRIMARY KEY";
// The default serves two ends: an insert may leave the column out, and SQLite adds a `NOT NULL`
// column to an existing table only if its default is not null. The type is a preference and not a
// check: a text that is no number is stored as text, so it is the domain beside the declaration
// that tells what belongs in the column.
constexpr std::string_view kInteger = "INTEGER DEFAULT 0 NOT NULL";
// SQLite turns a whole number given to such a column into floating point: 5 reads back as 5.0.
constexpr std::string_view kReal = "REAL DEFAULT 0 NOT NULL";
// SQLite does not enforce the 255: a longer text is stored whole. A number given to such a column
// becomes text, so 12 is kept as '12'.
constexpr std::string_view kText = "NVARCHAR(255) DEFAULT '' NOT NULL";
/// A correction switch. Rows from before the column was added hold -1: they follow the project's setting.
constexpr std::string_view kSwitch = "INTEGER DEFAULT -1 NOT NULL";

// `createStatements` creates the columns in this order, but a column added by `addColumnStatement`
// comes last in a table that exists. So the order can differ between databases, and a statement
// must name its columns rather than count on their places.
constexpr ColumnDefinition kPointColumns[] = {{"Id", kKey, Domain::Key},
                                              {"Revision", kInteger, Domain::Unsigned},
                                              {"Number", kInteger, Domain::Unsigned},
                                              {"Name", kText, Domain::Text},
                                              {"Northing", kReal, Domain::Measure},
                                              {"Easting", kReal, Domain::Measure},
                                              {"Elevation", kReal, Domain::Measure},
                                              {"Description", kText, Domain::Text},
                                              {"IsControlPoint", kInteger, Domain::Flag},
                                              {"IsSetupPoint", kInteger, Domain::Flag},
                                              {"IsNessPoint", kInteger, Domain::Flag},
                                              {"NetworkId", kInteger, Domain::Key},
                                              {"Monument", kInteger, Domain::Unsigned},
                                              {"LandXML", kText, Domain::Text},
                                              {"ImportEventId", kInteger, Domain::Unsigned},
                                              {"ProcessOrder", kInteger, Domain::Signed},
                                              {"OriginalNumber", kInteger, Domain::Unsigned},
                                              {"OriginalName", kText, Domain::Text},
                                              {"IsFakePoint", kInteger, Domain::Flag},
                                              {"InitialObservationId", kInteger, Domain::Unsigned},
                                              {"ParseUnit", kInteger, Domain::Signed}};
// Every index here costs an import time. Positions have none: `PointLocator` searches them in memory.
constexpr IndexDefinition kPointIndexes[] = {
    {"PointNumberIndex", "([Number])", "1000000 1"},
    {"PointNameIndex", "([Number],[Name]) WHERE [Name]!=''", "1000 1 1"},
    {"PointImportIndex", "([ImportEventId])", "1000000 50000"},
    // Most points are in no network. A query gets this index only when it repeats the condition.
    {"PointNetworkIndex", "([NetworkId]) WHERE [NetworkId]!=0", "100000 10000"},
};

// `Id` is an ordinary column here, not the key of the table: the same id can stand in several
// rows, one for each list that holds it. Nothing in the declarations stops the same row from being
// inserted twice, and a search by `Id` rests on `ListMemberIndex`.
constexpr ColumnDefinition kListColumns[] = {{"Id", kInteger, Domain::Key},
                                             {"ListOwnerId", kInteger, Domain::Key},
                                             {"ListName", kText, Domain::Text},
                                             {"ProcessOrder", kInteger, Domain::Order}};
// The figures for `ListOwnerIndex` say that an owner has about 10000 rows, that its list name
// narrows them no further, and that the id then leaves one. Whether a record is in a given list
// can be answered from this index alone. `ProcessOrder` is not in it, so reading a list in that
// order takes a sort.
constexpr IndexDefinition kListIndexes[] = {
    {"ListMemberIndex", "([Id])", "1000000 3"},
    {"ListOwnerIndex", "([ListOwnerId],[ListName],[Id])", "1000000 10000 10000 1"},
};

// This table has no indexes: an event is found by its `Id`, and a search by any other column reads
// the whole table. `DateTimeStamp` is text, so SQL compares two stamps character by character and
// not as times.
constexpr ColumnDefinition kImportEventColumns[] = {{"Id", kKey, Domain::Key},
                                                    {"Revision", kInteger, Domain::Unsigned},
                                                    {"Name", kText, Domain::Text},
                                                    {"Description", kText, Domain::Text},
                                                    {"DateTimeStamp", kText, Domain::Text},
                                                    {"FilePath", kText, Domain::Text},
                                                    {"ImportType", kInteger, Domain::Signed},
                                                    {"UsePointIdOffset", kInteger, Domain::Flag},
                                                    {"PointIdOffset", kInteger, Domain::Signed},
                                                    {"ProcessLinework", kInteger, Domain::Flag},
                                                    {"F2FConventionName", kText, Domain::Text},
                                                    {"NetworkId", kInteger, Domain::Key},
                                                    {"PointFormatName", kText, Domain::Text},
                                                    {"SourceUnit", kInteger, Domain::Signed},
                                                    {"UserName", kText, Domain::Text},
                                                    {"ProcessLineworkSequence", kInteger, Domain::LineworkSequence},
                                                    {"ProcessOrder", kInteger, Domain::Signed},
                                                    {"EquipmentDbName", kText, Domain::Text},
                                                    {"EquipmentName", kText, Domain::Text},
                                                    {"FigurePrefixDbName", kText, Domain::Text}};

// Three tables share these columns: `FigureGroup`, `NetworkGroup` and `PointGroup`. A column added
// or changed here changes all three, and a database that already has them needs the new column
// added to each.
constexpr ColumnDefinition kGroupColumns[] = {{"Id", kKey, Domain::Key},
                                              {"Revision", kInteger, Domain::Unsigned},
                                              {"Name", kText, Domain::Text},
                                              {"Description", kText, Domain::Text},
                                              {"ImportEventId", kInteger, Domain::Unsigned},
                                              {"ProcessOrder", kInteger, Domain::Signed},
                                              {"ImportEventPrimary", kInteger, Domain::Flag}};

constexpr ColumnDefinition kFigureColumns[] = {{"Id", kKey, Domain::Key},
                                               {"Revision", kInteger, Domain::Unsigned},
                                               {"NetworkId", kInteger, Domain::Key},
                                               {"Name", kText, Domain::Text},
                                               {"FirstPtX", kReal, Domain::Measure},
                                               {"FirstPtY", kReal, Domain::Measure},
                                               {"LastPtX", kReal, Domain::Measure},
                                               {"LastPtY", kReal, Domain::Measure},
                                               {"LastAz", kReal, Domain::Angle},
                                               {"LastDist", kReal, Domain::Length},
                                               {"PointCount", kInteger, Domain::Count},
                                               {"Forward", kInteger, Domain::Flag},
                                               {"Closed", kInteger, Domain::Flag},
                                               {"Breakline", kInteger, Domain::Flag},
                                               {"LotLine", kInteger, Domain::Flag},
                                               {"Layer", kText, Domain::Text},
                                               {"Style", kText, Domain::Text},
                                               {"Site", kText, Domain::Text},
                                               {"ImportEventId", kInteger, Domain::Unsigned},
                                               {"ProcessOrder", kInteger, Domain::Signed},
                                               {"IsGenerated", kInteger, Domain::Flag},
                                               {"TypeFlags", kInteger, Domain::Bits},
                                               {"Description", kText, Domain::Text}};
// SQLite uses `FigureNameIndex` only for a comparison that ignores case as the index does. The
// column itself compares exactly, so a query must say `COLLATE NOCASE` to profit from it. The
// figures of the other two let the planner expect 50000 figures for an import event and 100000 for
// a network, so it prefers a name, with 5, wherever a query gives one.
constexpr IndexDefinition kFigureIndexes[] = {
    {"FigureNameIndex", "([Name] COLLATE NOCASE)", "1000000 5"},
    {"FigureImportIndex", "([ImportEventId])", "1000000 50000"},
    {"FigureNetworkIndex", "([NetworkId])", "1000000 100000"},
};

// `FigureId` ties a node to its figure, but it is not declared as a foreign key. SQLite neither
// checks that the figure exists nor removes the nodes along with it, so deleting a figure takes a
// statement of its own for its nodes.
constexpr ColumnDefinition kFigureNodeColumns[] = {{"Id", kKey, Domain::Key},
                                                   {"FigureId", kInteger, Domain::Key},
                                                   {"NodeNumber", kInteger, Domain::NodePlace},
                                                   {"X", kReal, Domain::Measure},
                                                   {"Y", kReal, Domain::Measure},
                                                   {"Bulge", kReal, Domain::Bulge},
                                                   {"Point0", kInteger, Domain::Unsigned},
                                                   {"Point1", kInteger, Domain::Unsigned},
                                                   {"Double0", kReal, Domain::Measure},
                                                   {"Double1", kReal, Domain::Measure},
                                                   {"Double2", kReal, Domain::Measure},
                                                   {"Double3", kReal, Domain::Measure},
                                                   {"Code", kInteger, Domain::Signed},
                                                   {"Z", kReal, Domain::Measure},
                                                   {"ImportEventId", kInteger, Domain::Unsigned},
                                                   {"ProcessOrder", kInteger, Domain::Signed},
                                                   {"CodesEx", kInteger, Domain::Bits},
                                                   {"FlagsEx", kInteger, Domain::Bits}};
// One index serves two needs: it finds the nodes of a figure, about 50 by its figures, and yields
// them by `NodeNumber` without a sort. The final 1 is only what the planner expects of a figure
// and a node number together; it does not keep two nodes from having the same number.
constexpr IndexDefinition kFigureNodeIndexes[] = {
    {"FigureNodeIndex", "([FigureId],[NodeNumber])", "1000000 50 1"},
};

// `Order` is a reserved word of SQL. It works as a column name because the statements built here
// put every column name in brackets, and a query written by hand must do the same.
constexpr ColumnDefinition kNetworkColumns[] = {{"Id", kKey, Domain::Key},
                                                {"Revision", kInteger, Domain::Unsigned},
                                                {"Name", kText, Domain::Text},
                                                {"Description", kText, Domain::Text},
                                                {"AutomaticUpdate", kInteger, Domain::Flag},
                                                {"NeedsUpdate", kInteger, Domain::Flag},
                                                {"Order", kInteger, Domain::Signed},
                                                {"ImportEventId", kInteger, Domain::Unsigned}};

// The equipment values are columns of the setup itself and not a reference to a shared row, so
// changing them for one setup leaves every other setup as it was.
constexpr ColumnDefinition kSetupColumns[] = {{"Id", kKey, Domain::Key},
                                              {"Revision", kInteger, Domain::Unsigned},
                                              {"NetworkId", kInteger, Domain::Key},
                                              {"Northing", kReal, Domain::Measure},
                                              {"Easting", kReal, Domain::Measure},
                                              {"Elevation", kReal, Domain::Measure},
                                              {"Face1", kReal, Domain::Angle},
                                              {"Face2", kReal, Domain::Angle},
                                              {"Orientation", kReal, Domain::Angle},
                                              {"Azimuth", kReal, Domain::Angle},
                                              {"Theodolite", kReal, Domain::Height},
                                              {"Instrument", kReal, Domain::Measure},
                                              {"Station", kInteger, Domain::Unsigned},
                                              {"Backsight", kInteger, Domain::Unsigned},
                                              {"AzimuthFlag", kInteger, Domain::Flag},
                                              {"UserAzimuth", kInteger, Domain::Flag},
                                              {"EquipmentName", kText, Domain::Text},
                                              {"EquipmentDescription", kText, Domain::Text},
                                              {"EquipmentEdm", kInteger, Domain::Signed},
                                              {"EquipmentTiltedPrism", kInteger, Domain::Flag},
                                              {"EquipmentPrismOffset", kReal, Domain::Offset},
                                              {"EquipmentPrismConstant", kReal, Domain::PrismConstant},
                                              {"EquipmentEdmOffset", kReal, Domain::Offset},
                                              {"EquipmentEdmMm", kReal, Domain::StandardError},
                                              {"EquipmentEdmPpm", kReal, Domain::StandardError},
                                              {"EquipmentHorizontalCollimation", kReal, Domain::Angle},
                                              {"EquipmentVerticalCollimation", kReal, Domain::Angle},
                                              {"EquipmentCarrierWaveConstant", kReal, Domain::RefractiveConstant},
                                              {"EquipmentFrequencyRefractiveIndex", kReal, Domain::RefractiveConstant},
                                              {"EquipmentCenterStd", kReal, Domain::StandardError},
                                              {"EquipmentTargetStd", kReal, Domain::StandardError},
                                              {"EquipmentPointingStd", kReal, Domain::StandardError},
                                              {"EquipmentCircleStd", kReal, Domain::StandardError},
                                              {"EquipmentPrismStd", kReal, Domain::StandardError},
                                              {"EquipmentTheodoliteStd", kReal, Domain::StandardError},
                                              {"EquipmentVerticalCircleStd", kReal, Domain::StandardError},
                                              {"EquipmentCoordinateStd", kReal, Domain::StandardError},
                                              {"EquipmentAzimuthStd", kReal, Domain::StandardError},
                                              {"EquipmentElevationStd", kReal, Domain::StandardError},
                                              {"EquipmentDistanceUnit", kInteger, Domain::Signed},
                                              {"EquipmentAngleUnit", kInteger, Domain::Signed},
                                              {"EquipmentLeftAngles", kInteger, Domain::Flag},
                                              {"EquipmentVerticalAngleType", kInteger, Domain::Signed},
                                              {"ImportEventId", kInteger, Domain::Unsigned},
                                              {"ProcessOrder", kInteger, Domain::Signed}};
// `SetupOrderIndex` yields the setups of a network by `ProcessOrder` without a sort. The planner
// expects 100000 setups in a network but 2 for a station or a backsight, so for a query that gives
// both a network and a station it starts from the station and checks the network afterwards.
constexpr IndexDefinition kSetupIndexes[] = {
    {"SetupOrderIndex", "([NetworkId],[ProcessOrder])", "1000000 100000 1"},
    {"SetupStationIndex", "([Station])", "1000000 2"},
    {"SetupBacksightIndex", "([Backsight])", "1000000 2"},
};

// An insert that leaves columns out gets 0 or an empty text for them, but -1 for the two switches
// at the end. A reader must therefore expect three states in a switch and not treat it as a plain
// flag.
constexpr ColumnDefinition kObservationColumns[] = {{"Id", kKey, Domain::Key},
                                                    {"Revision", kInteger, Domain::Unsigned},
                                                    {"NetworkId", kInteger, Domain::Key},
                                                    {"SetupId", kInteger, Domain::Key},
                                                    {"BacksightPoint", kInteger, Domain::Unsigned},
                                                    {"StationPoint", kInteger, Domain::Unsigned},
                                                    {"Point", kInteger, Domain::Unsigned},
                                                    {"Data0", kReal, Domain::ShotValue},
                                                    {"Data1", kReal, Domain::ShotValue},
                                                    {"Data2", kReal, Domain::ShotValue},
                                                    {"Data3", kReal, Domain::ShotValue},
                                                    {"Std0", kReal, Domain::StandardError},
                                                    {"Std1", kReal, Domain::StandardError},
                                                    {"Std2", kReal, Domain::StandardError},
                                                    {"Std3", kReal, Domain::StandardError},
                                                    {"Mask", kInteger, Domain::Bits},
                                                    {"ObservationType", kInteger, Domain::Bits},
                                                    {"CorrectionTemperature", kReal, Domain::Temperature},
                                                    {"CorrectionPressure", kReal, Domain::Pressure},
                                                    {"ScaleFactor", kReal, Domain::ScaleFactor},
                                                    {"EquipmentPrismOffset", kReal, Domain::Offset},
                                                    {"EquipmentPrismConstant", kReal, Domain::PrismConstant},
                                                    {"ImportEventId", kInteger, Domain::Unsigned},
                                                    {"ProcessOrder", kInteger, Domain::Signed},
                                                    {"FlagCurvatureAndRefraction", kSwitch, Domain::Switch},
                                                    {"FlagAtmosphericConditionsCorrection", kSwitch, Domain::Switch}};
// A setup has few shots, but setup 0 holds all of a network's own records: to the planner a setup is large.
constexpr IndexDefinition kObservationIndexes[] = {
    {"PointIndex", "([Point])", "1000000 2"},
    {"StationIndex", "([StationPoint])", "1000000 200"},
    {"BacksightIndex", "([BacksightPoint])", "1000000 200"},
    {"ObservationSetupIndex", "([SetupId],[Point])", "1000000 10000 1"},
    {"ObservationNetworkIndex", "([NetworkId],[SetupId])", "1000000 100000 5000"},
};

// `Stations` is a single text, so no index can find the traverses that pass through a given
// station: that takes reading the rows.
constexpr ColumnDefinition kTraverseColumns[] = {{"Id", kKey, Domain::Key},
                                                 {"Revision", kInteger, Domain::Unsigned},
                                                 {"NetworkId", kInteger, Domain::Key},
                                                 {"Name", kText, Domain::Text},
                                                 {"Description", kText, Domain::Text},
                                                 {"InitialStation", kInteger, Domain::Unsigned},
                                                 {"InitialBacksight", kInteger, Domain::Unsigned},
                                                 {"FinalForesight", kInteger, Domain::Unsigned},
                                                 {"Stations", kText, Domain::Text},
                                                 {"ImportEventId", kInteger, Domain::Unsigned},
                                                 {"ProcessOrder", kInteger, Domain::Signed}};

// These declarations have no defaults, so an insert must give every column except `Id`, and SQLite
// would refuse to add one of them to an existing table. It knows neither `UNIQUEIDENTIFIER` nor
// `IMAGE` as a type and treats both columns as numeric: a text that reads as a number would be
// turned into one, while any other text is kept as it is.
constexpr ColumnDefinition kMetaQueryColumns[] = {{"Id", kKey, Domain::Key},
                                                  {"Revision", "INTEGER NOT NULL", Domain::Unsigned},
                                                  {"ExtId", "UNIQUEIDENTIFIER NOT NULL", Domain::Text},
                                                  {"Name", "NVARCHAR(255) NOT NULL", Domain::Text},
                                                  {"Description", "NVARCHAR(255) NOT NULL", Domain::Text},
                                                  {"MetaQueryXML", "IMAGE NOT NULL", Domain::Text}};
// The last value makes both indexes unique, so these are rules on the data and not only a help to
// searches: a second row with the same `ExtId` or the same `Name` is refused. Names are compared
// exactly, so two that differ only in case can stand side by side.
constexpr IndexDefinition kMetaQueryIndexes[] = {
    {"ExtIdIndex", "([ExtId])", "1000000 1", true},
    {"NameIndex", "([Name])", "1000000 1", true},
};

// `Value` has no type, so SQLite keeps each value in the kind it was given: the number 1 and the
// text '1' stay different. The key is text and not a row id, so SQLite makes an index for it by
// itself, and names that differ in case are different settings.
constexpr ColumnDefinition kNamedValueColumns[] = {{"Name", "TEXT NOT NULL PRIMARY KEY", Domain::Text},
                                                   {"Value", "NOT NULL", Domain::Setting}};

/// Statistics gathered while a project is young would mislead the planner once it has grown, and with none at all it
/// searches a point among all the records of a network as gladly as the other way round. So they are fixed.
std::string statisticsStatements(const TableDefinition& table) {
    // The first `ANALYZE` gathers nothing; it is there because it creates `sqlite_stat1` if the
    // database has none yet, without which the `DELETE` would fail. The `DELETE` clears what is
    // held for this table, so running the statements again leaves no row twice and replaces
    // whatever a real `ANALYZE` has measured. Names go into the SQL as they stand, so they must
    // not contain a quote.
    std::string sql = fmt::format("ANALYZE sqlite_schema; DELETE FROM sqlite_stat1 WHERE tbl='{}';", table.name);
    // The first figure is the number of entries in the index; each further one is the number of
    // rows to expect for a value of the first key, of the first two, and so on. There must be one
    // more figure than keys: '1000000 100000 5000' on network and setup means 100000 rows for a
    // network and 5000 for one setup in it. Against the 2 of `PointIndex`, a search by network and
    // point starts from the point.
    for (const IndexDefinition& index : table.indexes)
        sql +=
            fmt::format("INSERT INTO sqlite_stat1 VALUES ('{}','{}','{}');", table.name, index.name, index.statistics);
    // SQLite reads `sqlite_stat1` when it loads the schema, so rows inserted by hand have no
    // effect yet. This last `ANALYZE` makes the connection load them at once.
    return sql + "ANALYZE sqlite_schema;";
}

}  // namespace

// A new table needs its definition here and its place in `allTables` as well; without the latter,
// `findDomain` does not know it.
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

std::span<const TableDefinition* const> SvDb::allTables() {
    // The array holds only addresses, which are fixed before the program starts, so it does not
    // depend on the order in which the definitions above are initialised. Being static, it
    // outlives the call, and the returned span stays valid.
    static constexpr const TableDefinition* kAll[] = {
        &Figure,  &FigureGroup,  &FigureNode,  &ImportEvent, &List,       &MetaQuery, &NamedValue,
        &Network, &NetworkGroup, &Observation, &Point,       &PointGroup, &Setup,     &Traverse};
    return kAll;
}

// Gives null for a table or a column that is not described here, so the caller must check before
// using the result; `domainOf` throws instead. Case is ignored in both names, as SQLite does:
// 'point' and 'NORTHING' find the domain of `Northing` in `Point`.
const ValueDomain* SvDb::findDomain(std::string_view tableName, std::string_view columnName) {
    for (const TableDefinition* table : allTables()) {
        if (!equalsNoCase(table->name, tableName)) continue;
        for (const ColumnDefinition& column : table->columns)
            if (equalsNoCase(column.name, columnName)) return &column.domain;
        // Table names are distinct, so once the table is found a missing column is final and the
        // other tables need no look.
        return nullptr;
    }
    return nullptr;
}

// Gives one text of several statements, each ended by a semicolon, that can run again on a
// database that already has the table. `IF NOT EXISTS` then leaves the table as it is and adds no
// column to it. An older table must therefore get its missing columns through `addColumnStatement`
// first, or the creation of an index on one of them fails.
std::string TableDefinition::createStatements() const {
    std::vector<std::string> declarations;
    for (const ColumnDefinition& column : columns)
        declarations.push_back(fmt::format("[{}] {}", column.name, column.declaration));
    std::string sql = fmt::format("CREATE TABLE IF NOT EXISTS [{}]({});", name, fmt::join(declarations, ","));
    // Index names share one space across all tables of a database. A name already used for another
    // index makes SQLite skip this one without an error, and so does an index of the same name
    // with older keys: changed keys take effect only under a new name or after a drop. The
    // condition of a partial index is part of `keys`, so it follows the column list unchanged.
    for (const IndexDefinition& index : indexes)
        sql += fmt::format("CREATE {}INDEX IF NOT EXISTS [{}] ON [{}]{};", index.unique ? "UNIQUE " : "", index.name,
                           name, index.keys);
    // The statistics are kept by index, so a table without indexes has none to fix.
    return indexes.empty() ? sql : sql + statisticsStatements(*this);
}

// For a column that the caller knows to exist: an unknown name is an error and throws, with the
// table as its source. The reference points into the definition and stays valid.
const ValueDomain& TableDefinition::domainOf(std::string_view columnName) const {
    for (const ColumnDefinition& column : columns)
        if (equalsNoCase(column.name, columnName)) return column.domain;
    throw QorvMgdException(std::string(name), fmt::format("no such column: {}", columnName));
}

// Here the case must match, unlike in `domainOf`: for `Point`, 'Number' gives a statement and
// 'number' throws. The statement has no `IF NOT EXISTS`, which SQLite lacks for columns, so
// running it on a table that has the column fails and the caller must look first. It suits only
// columns with a default; SQLite cannot add a primary key this way. Existing rows read the
// default: 0, an empty text, or -1 for a switch.
std::string TableDefinition::addColumnStatement(std::string_view columnName) const {
    for (const ColumnDefinition& column : columns)
        if (column.name == columnName)
            return fmt::format("ALTER TABLE [{}] ADD [{}] {};", name, column.name, column.declaration);
    throw QorvMgdException(std::string(name), fmt::format("no such column: {}", columnName));
}

}  // namespace qorv
