/*
 * Takes a project from a path to a usable connection. openDatabase finds or creates the file,
 * connects, then either fills an empty database, checks the version of a filled one or, for a
 * probe, just reads its header. Changes to the tables run inside transact, so that a failure
 * undoes them together. header_ and state_ mirror what the database says and have to be read again
 * whenever a rollback may have parted them. A failure at any step ends with the database closed.
 */
#include <algorithm>

#include "base/messages.h"
#include "figures/figure.h"
#include "project/migration.h"
#include "project/project.h"
#include "texts/project.h"

// Opening the survey database: making a new one, judging the version of an old one, and upgrading it.

namespace qorv {
namespace {

/// In the order of `OptionalColumn`.
constexpr std::array<std::string_view, 2> kOptionalColumns = {"FlagCurvatureAndRefraction",
                                                              "FlagAtmosphericConditionsCorrection"};

/// Creates whatever is missing of the tables and their indexes.
void ensureTables(QorvSvDataSource& database) {
    database.createSupportTables();
    for (const TableDefinition* table :
         {&SvDb::ImportEvent, &SvDb::Point, &SvDb::Network, &SvDb::Setup, &SvDb::Observation, &SvDb::Traverse,
          &SvDb::NetworkGroup, &SvDb::FigureGroup, &SvDb::PointGroup, &SvDb::MetaQuery})
        database.createTable(*table);
    QorvSvFigure::ensureFigureTable(database);
    QorvSvFigureNode::ensureFigureNodeTable(database);
}

/// Which of the optional columns the table has. Throws when the table itself is missing.
auto checkObservationTable(const QorvSvDataSource& database) {
    // The condition is never true, so no row is read, yet the result still names its columns.
    const SqlReader probe = database.executeQuery("SELECT * FROM [Observation] WHERE 1=2;");
    std::array<bool, kOptionalColumns.size()> present{};
    std::ranges::transform(kOptionalColumns, present.begin(), [&](auto column) { return probe.hasColumn(column); });
    return present;
}

void addObservationColumn(QorvSvDataSource& database, std::string_view column) {
    database.addColumn(SvDb::Observation, column);
}

// Tells a database that is held or write-protected from one that cannot be opened at all.
bool isInUse(SqlError error) {
    return error == SqlError::Busy || error == SqlError::Locked || error == SqlError::ReadOnly;
}

}  // namespace

QorvSvStatus QorvSvProject::readHeaderValues() {
    return readHeaderValuesOf(header_, *this);
}

QorvSvStatus QorvSvProject::validateVersion() {
    // While the project is closed, the header already in memory is judged instead.
    if (isOpen() && failed(readHeaderValues())) return QorvSvStatus::DatabaseError;
    return validateDatabaseVersion(header_, state_);
}

QorvSvStatus QorvSvProject::checkDatabaseVersion() {
    return isOpen() ? validateVersion() : QorvSvStatus::NotOpen;
}

QorvSvStatus QorvSvProject::openDatabase(SchemaChange schemaChange) {
    const Path file = findIgnoringCase(getDatabasePath());
    // Has to be asked before the file is created, since initializeDatabase needs the answer later.
    const bool isNewFile = !pathExists(file);

    const QorvSvStatus status = guardStorage([&] {
        if (isNewFile && !createDatabaseFile(file)) return QorvSvStatus::CreateFailed;
        // Also catches a path that exists but is not a file, for which nothing was created above.
        if (!fileExists(file)) return QorvSvStatus::DatabaseNotFound;
        // Databases of this state are not connected to; their header is read from the file and the
        // caller is told to upgrade.
        if (isState2()) {
            header_ = readLegacyHeader(file);
            return QorvSvStatus::NeedsUpgrade;
        }
        if (const QorvSvStatus connected = connectToFile(); failed(connected)) return connected;

        // What the information file said must not stand in for a value that the database lacks.
        header_ = {};
        // A probe of a filled database ends here, before any table, column or point number is
        // touched.
        if (!isEmptyDatabase() && openMode_ == OpenPurpose::Probe) return readHeaderValues();
        // A file can be empty without being new, so emptiness picks the way and isNewFile is
        // passed along separately.
        const QorvSvStatus usable = isEmptyDatabase() ? initializeDatabase(isNewFile) : acceptStoredVersion();
        if (failed(usable)) return usable;
        ensureObservationColumns(schemaChange);
        return getAllPointNumbers();
    });
    if (failed(status)) closeDatabase();
    // Cleared whatever the outcome, so that connectToFile does not report it again at the next
    // attempt.
    pendingStatus_ = QorvSvStatus::Ok;
    return status;
}

QorvSvStatus QorvSvProject::connectToFile() {
    if (connect()) return QorvSvStatus::Ok;
    reportMessage(MessageLevel::Error, loadText(Text::ProjectCaption), getLastErrorText());
    // A reason noted earlier is more exact than the error of the connection, so it goes first.
    if (failed(pendingStatus_)) return pendingStatus_;
    return isInUse(getLastError()) ? QorvSvStatus::DatabaseInUse : QorvSvStatus::DatabaseOpenFailed;
}

QorvSvStatus QorvSvProject::initializeDatabase(bool isNewFile) {
    const QorvSvStatus status = transact([&] {
        upgradeTables();
        // An empty file that was there before gets tables and a header, but no default settings.
        if (isNewFile) applyDefaultSettings();
    });
    // Set after the transaction, so a failed one leaves the state as it was.
    if (succeeded(status)) state_ = QorvSvProjectState::Current;
    return status;
}

QorvSvStatus QorvSvProject::acceptStoredVersion() {
    const QorvSvStatus version = validateVersion();
    // An outdated database is changed only when it was opened for an upgrade; otherwise the caller
    // gets the verdict as it is.
    if (version != QorvSvStatus::NeedsUpgrade || openMode_ != OpenPurpose::Upgrade) return version;
    if (state_ != QorvSvProjectState::Older) return QorvSvStatus::Ok;

    const QorvSvStatus status = transact([&] { return checkTables(); });
    // The header and the state in memory follow the rollback.
    if (failed(status)) static_cast<void>(validateVersion());
    return status;
}

// For empty databases only: it always generates a new GUID, which would replace the identity of a
// filled one.
void QorvSvProject::upgradeTables() {
    ensureTables(*this);
    header_ = {Guid::generate(), kCurrentSdbVersion, 0};
    setNamedValue(DatabaseHeader::kGuidName, header_.projectGuid);
    setNamedValue(DatabaseHeader::kVersionName, header_.version);
}

// Unlike upgradeTables, it keeps a GUID that is there. A header with a null GUID and a
// transitional value of 2 gets a new GUID, the current version and 0.
QorvSvStatus QorvSvProject::checkTables() {
    ensureTables(*this);
    if (header_.projectGuid.isNull()) setNamedValue(DatabaseHeader::kGuidName, Guid::generate());
    setNamedValue(DatabaseHeader::kVersionName, kCurrentSdbVersion);
    if (header_.transitional != 0) setNamedValue(DatabaseHeader::kTransitionalName, 0);
    // Reads the values back from the database, which brings header_ up to date and makes the
    // verdict the result of the transaction.
    return checkDatabaseVersion();
}

void QorvSvProject::ensureObservationColumns(SchemaChange schemaChange) {
    // Looked up even when no change is allowed, so that hasColumn_ tells which columns can be
    // used.
    hasColumn_ = checkObservationTable(*this);
    if (schemaChange == SchemaChange::Forbidden || !acceptsChanges()) return;
    for (std::size_t i = 0; i < kOptionalColumns.size(); ++i) {
        // With {true, false} only the second column is added. Its flag is set afterwards, so it
        // stays false if adding throws.
        if (!hasColumn_[i]) addObservationColumn(*this, kOptionalColumns[i]);
        hasColumn_[i] = true;
    }
}

}  // namespace qorv
