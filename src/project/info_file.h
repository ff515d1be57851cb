#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/status.h"
#include "base/files.h"
#include "project/project_state.h"
#include "project/status_or.h"
#include "storage/typed_value.h"

namespace qorv {

/// A project's information file: typed values by key, in order. It tells the identity and the version of a database
/// without opening it, and what a snapshot was copied from (docs/formats/project.md).
class QorvSvSurveySdbxInfo {
public:
    static constexpr std::string_view kHeader = "[Survey.sqlite.Info Version 1.0]";

    explicit QorvSvSurveySdbxInfo(const Path& path = {}) { setPath(path); }

    const Path& getPath() const { return path_; }
    void setPath(const Path& path) { path_ = path.lexically_normal(); }
    /// Empty after reading a file that begins with another line.
    const std::string& getHeader() const { return header_; }

    /// Skips the lines that it cannot make sense of; a file with another header reads as empty.
    QorvSvStatus read(const Path& path);
    QorvSvStatus read() { return read(path_); }
    /// Replaces what lies at `path` itself: a link there is replaced, and what it leads to stays as it was.
    QorvSvStatus write(const Path& path);
    QorvSvStatus write() { return write(path_); }

    /// Keys compare exactly. Null when there is none.
    const TypedValue* findEntry(std::string_view key) const;
    /// An entry keeps its type and its place: false when `value` does not convert. An empty value removes it.
    bool setEntry(std::string_view key, const TypedValue& value);

    /// Null or 0 when absent.
    Guid projectGuid() const;
    /// 0 as well when the entry is no unsigned 32-bit number.
    std::uint32_t sdbVersion() const;
    std::uint32_t sdbTransitionalDevelopmentVersion() const;
    DatabaseHeader databaseHeader() const { return {projectGuid(), sdbVersion(), sdbTransitionalDevelopmentVersion()}; }

    bool setProjectGuid(const Guid& guid) { return setEntry(DatabaseHeader::kGuidName, guid); }
    /// A version is written as `Int32` while it fits, and as `UInt32` beyond, even over an `Int32` entry.
    bool setSdbVersion(std::uint32_t version) { return setVersionEntry(DatabaseHeader::kVersionName, version); }
    bool setSdbTransitionalDevelopmentVersion(std::uint32_t version) {
        return setVersionEntry(DatabaseHeader::kTransitionalName, version);
    }
    void setDatabaseHeader(const DatabaseHeader& header);
    /// Takes the header values of an open database, which must have a GUID and a version.
    QorvSvStatus fillFromDataSource(const QorvSvDataSource& source);

    /// Each notes the path, time and size of a file that a snapshot is copied from.
    QorvSvStatus recordMasterSdbxFile(const Path& database) { return recordMasterFile("MasterSdbx", database); }
    QorvSvStatus recordMasterSdxxFile(const Path& sideDatabase) { return recordMasterFile("MasterSdxx", sideDatabase); }
    /// True when both have noted both files, and noted the same.
    static bool sameMasterFiles(const QorvSvSurveySdbxInfo& a, const QorvSvSurveySdbxInfo& b);

private:
    using Entry = std::pair<std::string, TypedValue>;

    void readLine(std::string_view line);
    bool setVersionEntry(std::string_view key, std::uint32_t version);
    QorvSvStatus recordMasterFile(const std::string& keyPrefix, const Path& file);

    Path path_;
    std::string header_{kHeader};
    std::vector<Entry> entries_;
};

/// What the information file beside `database` says of it.
StatusOr<DatabaseHeader> readDatabaseInfoFile(const Path& database);

}  // namespace qorv
