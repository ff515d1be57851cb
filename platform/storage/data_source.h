#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/scope.h"
#include "storage/connection.h"
#include "storage/error.h"

namespace qorv {

class PointLocator;

struct LocatedPoint {
    RecordId id = 0;
    std::uint32_t number = 0;
    double elevation = 0;
};

/// The value kept by `name` beside the records of the database open as `connection`: the one reader of them. A name
/// that another writer stored as binary data is found too, after one stored as text.
template <class T>
std::optional<T> readNamedValue(SqlConnection& connection, std::string_view name) {
    if (!connection.tableExists(SvDb::NamedValue.name)) return std::nullopt;
    // The name comes along, so that a value that cannot be read is refused with it.
    return connection.prepare("SELECT [Value],[Name] FROM [NamedValue] WHERE [Name]=?1 OR [Name]=?2 ORDER BY [Name]")
        .template queryValue<T>(name, bytesOf(name));
}

/// A survey database file, open or closed. Whatever runs SQL throws `QorvMgdException` when it fails or when the
/// database is closed. The arguments after an SQL text fill its `?` marks, and each text is prepared only once.
class QorvSvDataSource : private Pinned {
public:
    explicit QorvSvDataSource(std::filesystem::path databasePath = {});
    virtual ~QorvSvDataSource();

    const std::filesystem::path& getDatabasePath() const { return databasePath_; }
    virtual void setDatabasePath(const std::filesystem::path& path) { databasePath_ = path; }
    /// The file that `connect` opens.
    virtual std::filesystem::path getDatabaseFilePath() const { return databasePath_; }

    /// Makes a database without tables, unless the file exists.
    static bool createDatabaseFile(const std::filesystem::path& path);
    /// Asks that the next `connect` accept no changes, although the file would.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    /// Opens the existing file. False, with the reason in `getLastError`, when it is no usable database.
    bool connect();
    virtual void closeDatabase();
    SqlError getLastError() const { return lastError_; }
    const std::string& getLastErrorText() const { return lastErrorText_; }

    bool isOpen() const { return connection_ != nullptr; }
    bool acceptsChanges() const { return connection_ && connection_->isWritable(); }
    virtual bool isWritable() const { return acceptsChanges(); }
    /// Whether an open would accept changes; also known while closed.
    virtual bool isEditable() const;

    /// Null while closed.
    const std::shared_ptr<SqlConnection>& getConnection() const { return connection_; }
    SqlTransaction beginTransaction() const { return SqlTransaction(connection_); }
    SqlCommand prepare(std::string_view sql) const { return connection().prepare(sql); }
    /// `SqlConnection::prepareBound`.
    SqlCommand prepareBound(std::string_view sql, const TableDefinition& table) const {
        return connection().prepareBound(sql, table);
    }
    const TableCommands& commands(const TableDefinition& table) const { return connection().commands(table); }

    SqlReader executeQuery(std::string_view sql, const auto&... arguments) const {
        return prepare(sql).query(arguments...);
    }
    /// Returns the number of rows changed.
    int executeStatement(std::string_view sql, const auto&... arguments) const {
        return prepare(sql).execute(arguments...);
    }
    /// The first column of the first row, when there is a row.
    template <class T>
    std::optional<T> queryValue(std::string_view sql, const auto&... arguments) const {
        return prepare(sql).template queryValue<T>(arguments...);
    }
    /// The first column of every row.
    template <class T>
    std::vector<T> queryColumn(std::string_view sql, const auto&... arguments) const {
        return prepare(sql).template queryColumn<T>(arguments...);
    }
    /// A copy of the stored row, as change reports want it; empty when there is none.
    SqlFields readFields(const TableDefinition& table, RecordId id) const;

    /// True while there is no table of records.
    bool isEmptyDatabase() const;
    bool tableExists(std::string_view table) const { return connection().tableExists(table); }
    bool columnExists(const TableDefinition& table, std::string_view column) const;
    /// Creates whatever is missing of the table and its indexes.
    void createTable(const TableDefinition& table);
    void addColumn(const TableDefinition& table, std::string_view column);
    /// Creates the tables that belong to no kind of record: the lists and the named values.
    void createSupportTables();

    /// A value kept by name beside the records: a boolean, an integer, a double, a text or a GUID (`readNamedValue`).
    template <class T>
    std::optional<T> getNamedValue(std::string_view name) const {
        return readNamedValue<T>(connection(), name);
    }
    void setNamedValue(std::string_view name, const auto& value) {
        if (!tableExists(SvDb::NamedValue.name)) createTable(SvDb::NamedValue);
        // One of the same name that another writer stored as binary data would be read in its place.
        executeStatement("DELETE FROM [NamedValue] WHERE [Name]=?", bytesOf(name));
        executeStatement("INSERT OR REPLACE INTO [NamedValue] VALUES (?,?)", name, value);
    }

    /// The point nearest to a position, within `tolerance`. Only the first search reads the whole Point table.
    std::optional<LocatedPoint> findNearestPoint(double easting, double northing, double tolerance);

private:
    SqlConnection& connection() const;

    std::filesystem::path databasePath_;
    bool readOnly_ = false;
    std::shared_ptr<SqlConnection> connection_;
    std::unique_ptr<PointLocator> pointLocator_;
    SqlError lastError_ = SqlError::None;
    std::string lastErrorText_;
};

/// Inserts many rows into one table through one prepared statement. The caller holds a transaction round them.
class QorvSvBoundBulkRecordInsertCommand {
public:
    QorvSvBoundBulkRecordInsertCommand(const QorvSvDataSource& source, const TableDefinition& table)
        : insert_(source.commands(table).insert) {}

    void insert(MappedRow auto& row) const { insert_.write(row); }

private:
    SqlCommand insert_;
};

}  // namespace qorv
