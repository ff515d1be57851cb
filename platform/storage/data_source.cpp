/*
 * Opens one database file, runs the general queries and table creation on it, and closes it again.
 * A non-null `connection_` is what open means: `connect` sets it, `closeDatabase` clears it, and
 * `connection()` throws without it. The point locator is built on that connection by the first
 * search and lives no longer than it.
 */
#include "storage/data_source.h"

#include <algorithm>
#include <cerrno>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/files.h"
#include "base/text.h"
#include "storage/point_locator.h"

namespace qorv {

QorvSvDataSource::QorvSvDataSource(std::filesystem::path databasePath) : databasePath_(std::move(databasePath)) {}

QorvSvDataSource::~QorvSvDataSource() {
    // Overrides in derived classes no longer run here, so a derived class must release its own
    // state in its own destructor.
    QorvSvDataSource::closeDatabase();
}

bool QorvSvDataSource::createDatabaseFile(const std::filesystem::path& path) {
    // Made where it is named: a link there, also one that leads nowhere, is no place for a database.
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file >= 0) return ::close(file) == 0;
    struct stat found {};
    // `errno` is tested first, since `lstat` may change it. An existing regular file counts as
    // success and keeps its content.
    return errno == EEXIST && ::lstat(path.c_str(), &found) == 0 && S_ISREG(found.st_mode);
}

bool QorvSvDataSource::connect() {
    if (isOpen()) return true;
    lastError_ = SqlError::None;
    lastErrorText_.clear();
    try {
        using Access = SqlConnection::Access;
        connection_ =
            std::make_shared<SqlConnection>(getDatabaseFilePath(), readOnly_ ? Access::ReadOnly : Access::ReadWrite);
    } catch (const QorvMgdSQLiteException& failure) {
        // Other exceptions pass through to the caller. Either way `connection_` stays null.
        lastError_ = failure.getCode();
        lastErrorText_ = failure.what();
    }
    return isOpen();
}

void QorvSvDataSource::closeDatabase() {
    pointLocator_.reset();
    // Transaction guards share ownership, so a reset alone could leave the file open.
    if (connection_) connection_->close();
    connection_.reset();
}

bool QorvSvDataSource::isEditable() const {
    return isOpen() ? acceptsChanges() : !readOnly_ && !isReadOnly(getDatabaseFilePath());
}

SqlConnection& QorvSvDataSource::connection() const {
    if (!connection_) throw QorvMgdException(databasePath_.string(), "the database is closed");
    return *connection_;
}

SqlFields QorvSvDataSource::readFields(const TableDefinition& table, RecordId id) const {
    SqlReader row = commands(table).select.query(id);
    return row.next() ? row.fields() : SqlFields();
}

bool QorvSvDataSource::isEmptyDatabase() const {
    // A database holding just the two support tables still counts as empty. In GLOB, unlike LIKE,
    // the underscore matches only itself.
    return !executeQuery(
                "SELECT 1 FROM sqlite_schema WHERE type='table' AND name NOT GLOB 'sqlite_*' "
                "AND name NOT IN (?,?)",
                SvDb::List.name, SvDb::NamedValue.name)
                .next();
}

bool QorvSvDataSource::columnExists(const TableDefinition& table, std::string_view column) const {
    return std::ranges::any_of(connection().columnNames(table.name),
                               [&](const std::string& name) { return equalsNoCase(name, column); });
}

void QorvSvDataSource::createTable(const TableDefinition& table) {
    // Inside a caller's transaction this is a savepoint, so the outer rollback still undoes the
    // table.
    SqlTransaction transaction = beginTransaction();
    connection().executeScript(table.createStatements());
    transaction.commit();
}

void QorvSvDataSource::addColumn(const TableDefinition& table, std::string_view column) {
    connection().executeScript(table.addColumnStatement(column));
}

void QorvSvDataSource::createSupportTables() {
    createTable(SvDb::List);
    createTable(SvDb::NamedValue);
}

std::optional<LocatedPoint> QorvSvDataSource::findNearestPoint(double easting, double northing, double tolerance) {
    if (!pointLocator_) pointLocator_ = std::make_unique<PointLocator>(connection());
    return pointLocator_->findNearest(easting, northing, tolerance);
}

}  // namespace qorv
