#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/guid.h"
#include "catalog/memory_record.h"

namespace qorv {

/// A small table in memory: typed columns, records in insertion order, and the properties that identify its file.
/// Add the columns before the records. Copies are independent of each other.
class QorvSvMemoryDbTable {
public:
    using Column = QorvSvMemoryDbColumnDesc;

    QorvSvMemoryDbTable() = default;
    QorvSvMemoryDbTable(const QorvSvMemoryDbTable& other) { copyFrom(other); }
    QorvSvMemoryDbTable& operator=(const QorvSvMemoryDbTable& other);
    virtual ~QorvSvMemoryDbTable() = default;

    void copyFrom(const QorvSvMemoryDbTable& source);
    /// Removes records and columns; the properties stay. Records that are held elsewhere keep their old description.
    void clear();

    const std::shared_ptr<QorvSvMemoryDbRecordDesc>& getRecordDesc() const { return description_; }
    /// False when a column has exactly this name, or when records exist.
    bool addColumn(const Column& column) { return description_->addColumn(column); }

    // These also extend the existing records, giving them `value`; false for a duplicate name or another column type.
    bool addBooleanColumn(const Column& column, bool value) { return description_->addColumn(column, value); }
    bool addInt16Column(const Column& column, std::int16_t value) { return description_->addColumn(column, value); }
    bool addInt32Column(const Column& column, std::int32_t value) { return description_->addColumn(column, value); }
    bool addDoubleColumn(const Column& column, double value) { return description_->addColumn(column, value); }
    bool addGuidColumn(const Column& column, const Guid& value) { return description_->addColumn(column, value); }
    bool addStringColumn(const Column& column, const std::string& value) {
        return description_->addColumn(column, value);
    }

    const std::vector<QorvSvMemoryDbRecordPtr>& records() const { return records_; }
    /// Appends a record of zeros.
    QorvSvMemoryDbRecordPtr addRecord() { return records_.emplace_back(description_->addRecord()); }
    /// Removes `record` and resets the handle; changes nothing when the table does not hold it.
    void removeRecord(QorvSvMemoryDbRecordPtr& record);

    const std::string& getClassName() const { return properties_.className; }
    void setClassName(std::string_view name) { properties_.className = name; }
    const Guid& getClassGuid() const { return properties_.classGuid; }
    void setClassGuid(const Guid& guid) { properties_.classGuid = guid; }
    const std::string& getTableName() const { return properties_.tableName; }
    void setTableName(std::string_view name) { properties_.tableName = name; }
    const std::string& getTableDescription() const { return properties_.tableDescription; }
    void setTableDescription(std::string_view text) { properties_.tableDescription = text; }
    const Guid& getTableGuid() const { return properties_.tableGuid; }
    void setTableGuid(const Guid& guid) { properties_.tableGuid = guid; }
    /// The version of the column layout.
    std::uint32_t getRevision() const { return properties_.revision; }
    void setRevision(std::uint32_t revision) { properties_.revision = revision; }
    /// Whether the file was read-only when it was loaded. The table does not enforce it.
    bool isReadOnly() const { return properties_.readOnly; }
    void setReadOnly(bool readOnly) { properties_.readOnly = readOnly; }

private:
    struct Properties {
        std::string className;
        Guid classGuid;
        std::string tableName;
        std::string tableDescription;
        Guid tableGuid;
        std::uint32_t revision = 0;
        bool readOnly = false;
    };

    std::shared_ptr<QorvSvMemoryDbRecordDesc> description_ = QorvSvMemoryDbRecordDesc::create();
    std::vector<QorvSvMemoryDbRecordPtr> records_;
    Properties properties_;
};

}  // namespace qorv
