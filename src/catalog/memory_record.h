#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "base/guid.h"

namespace qorv {

enum class QorvSvMemoryDbDataType : std::int32_t { dtNull, dtString, dtInt32, dtInt16, dtDouble, dtBoolean, dtGuid };

/// One value of a record. The alternatives stand in the order of the data type codes.
using QorvSvMemoryDbField = std::variant<std::monostate, std::string, std::int32_t, std::int16_t, double, bool, Guid>;

inline QorvSvMemoryDbDataType dataTypeOf(const QorvSvMemoryDbField& value) {
    return static_cast<QorvSvMemoryDbDataType>(value.index());
}

/// Name and type of a column. Descriptors compare by type, then by name ignoring case.
class QorvSvMemoryDbColumnDesc {
public:
    static constexpr std::size_t kUnsetIndex = 0xFFFF'FFFF;

    QorvSvMemoryDbColumnDesc() = default;
    QorvSvMemoryDbColumnDesc(std::string_view name, QorvSvMemoryDbDataType type) : name_(name), type_(type) {}

    void init(std::string_view name, QorvSvMemoryDbDataType type) { *this = {name, type}; }

    const std::string& getName() const { return name_; }
    QorvSvMemoryDbDataType getDataType() const { return type_; }
    /// The position in a record description; unset in a descriptor that did not come from one.
    std::size_t getColumnIndex() const { return index_; }

    std::weak_ordering operator<=>(const QorvSvMemoryDbColumnDesc& other) const;
    bool operator==(const QorvSvMemoryDbColumnDesc& other) const { return std::is_eq(*this <=> other); }

private:
    friend class QorvSvMemoryDbRecordDesc;

    std::string name_;
    QorvSvMemoryDbDataType type_ = QorvSvMemoryDbDataType::dtNull;
    std::size_t index_ = kUnsetIndex;
};

/// Typed view of one field, which may be absent. It must not outlive the record.
/// With no field or a column of another type, a getter gives the type's zero and a setter false.
class QorvSvMemoryDbFieldData {
public:
    QorvSvMemoryDbFieldData() = default;
    QorvSvMemoryDbFieldData(const QorvSvMemoryDbColumnDesc* column, QorvSvMemoryDbField* field)
        : column_(column), field_(field) {}

    QorvSvMemoryDbDataType getDataType() const;
    std::string getColumnName() const { return column_ ? column_->getName() : std::string(); }

    /// The null value when there is no field or it is not of the column's type.
    const QorvSvMemoryDbField& value() const;
    bool setValue(QorvSvMemoryDbField value);
    bool copyValue(const QorvSvMemoryDbFieldData& source);

    template <class T>
    std::optional<T> get() const {
        const T* held = std::get_if<T>(&value());
        return held ? std::optional<T>(*held) : std::nullopt;
    }

    bool getBoolean() const { return get<bool>().value_or(false); }
    std::int16_t getInt16() const { return get<std::int16_t>().value_or(0); }
    std::int32_t getInt32() const { return get<std::int32_t>().value_or(0); }
    double getDouble() const { return get<double>().value_or(0); }
    Guid getGuid() const { return get<Guid>().value_or(Guid()); }
    std::string getString() const { return get<std::string>().value_or(""); }

    bool setBoolean(bool value) { return setValue(value); }
    bool setInt16(std::int16_t value) { return setValue(value); }
    bool setInt32(std::int32_t value) { return setValue(value); }
    bool setDouble(double value) { return setValue(value); }
    bool setGuid(const Guid& value) { return setValue(value); }
    bool setString(std::string_view value) { return setValue(std::string(value)); }

private:
    const QorvSvMemoryDbColumnDesc* column_ = nullptr;
    QorvSvMemoryDbField* field_ = nullptr;
};

class QorvSvMemoryDbRecord;
using QorvSvMemoryDbRecordPtr = std::shared_ptr<QorvSvMemoryDbRecord>;

/// The ordered columns that the records of a table share. It lives as long as a table or record holds it.
class QorvSvMemoryDbRecordDesc : public std::enable_shared_from_this<QorvSvMemoryDbRecordDesc> {
    struct Key {};

public:
    using Column = QorvSvMemoryDbColumnDesc;

    static std::shared_ptr<QorvSvMemoryDbRecordDesc> create();
    explicit QorvSvMemoryDbRecordDesc(Key) {}
    QorvSvMemoryDbRecordDesc(const QorvSvMemoryDbRecordDesc&) = delete;
    QorvSvMemoryDbRecordDesc& operator=(const QorvSvMemoryDbRecordDesc&) = delete;

    /// False when a column has exactly this name, or when records exist.
    bool addColumn(const Column& column);
    /// Also extends the existing records, giving them `value`. False for a duplicate name or a value of another type.
    bool addColumn(const Column& column, const QorvSvMemoryDbField& value);

    const std::deque<Column>& columns() const { return columns_; }
    /// By exact name; null when absent.
    const Column* findColumn(std::string_view name) const;
    /// Null past the end.
    const Column* getColumnAt(std::size_t index) const;
    bool hasSameColumns(const QorvSvMemoryDbRecordDesc& other) const { return columns_ == other.columns_; }

    /// A new record of zeros, which belongs to no table.
    QorvSvMemoryDbRecordPtr addRecord();

    /// Removes the columns. The records built on them lose their fields and their description.
    void clear();

private:
    friend class QorvSvMemoryDbRecord;

    bool appendColumn(const Column& column);

    std::deque<Column> columns_;  // a deque keeps descriptors in place as columns are added
    std::map<std::string, std::size_t, std::less<>> indexByName_;
    std::unordered_set<QorvSvMemoryDbRecord*> records_;
};

/// One row: a field for each column of its description.
///
/// A getter gives nothing, and a setter false, when the column is absent or of another type. Access by descriptor takes
/// a descriptor of the record's own description and throws `std::out_of_range` when its index is unset or too large.
class QorvSvMemoryDbRecord {
public:
    using Column = QorvSvMemoryDbColumnDesc;

    explicit QorvSvMemoryDbRecord(std::shared_ptr<QorvSvMemoryDbRecordDesc> description);
    QorvSvMemoryDbRecord(const QorvSvMemoryDbRecord& other);
    QorvSvMemoryDbRecord& operator=(const QorvSvMemoryDbRecord&) = delete;
    ~QorvSvMemoryDbRecord();

    /// An independent copy on the same description.
    QorvSvMemoryDbRecordPtr create() const { return std::make_shared<QorvSvMemoryDbRecord>(*this); }
    bool hasSameColumns(const QorvSvMemoryDbRecord& other) const;
    /// False, with nothing copied, unless the columns match position by position.
    bool copyValuesFrom(const QorvSvMemoryDbRecord& source);

    const std::shared_ptr<QorvSvMemoryDbRecordDesc>& getRecordDesc() const { return description_; }
    const Column* findColumn(std::string_view name) const;
    const Column* getColumnAt(std::size_t index) const;
    std::optional<std::size_t> getColumnIndex(std::string_view name) const;
    /// The descriptor's own index or, when that is unset, the index of the column of its name.
    std::optional<std::size_t> getColumnIndex(const Column& column) const;

    QorvSvMemoryDbFieldData getFieldData(const Column& column);
    QorvSvMemoryDbFieldData getFieldData(std::string_view name);
    QorvSvMemoryDbFieldData getFieldDataAt(std::size_t index);

    const std::vector<QorvSvMemoryDbField>& fields() const { return fields_; }

    template <class T>
    std::optional<T> getAt(std::size_t index) const {
        const T* held = index < fields_.size() ? std::get_if<T>(&fields_[index]) : nullptr;
        return held ? std::optional<T>(*held) : std::nullopt;
    }
    template <class T>
    std::optional<T> get(const Column& column) const {
        return getAt<T>(checkedIndex(column));
    }
    template <class T>
    std::optional<T> get(std::string_view name) const {
        return getAt<T>(getColumnIndex(name).value_or(Column::kUnsetIndex));
    }

    auto getBoolean(const Column& column) const { return get<bool>(column); }
    auto getInt16(const Column& column) const { return get<std::int16_t>(column); }
    auto getInt32(const Column& column) const { return get<std::int32_t>(column); }
    auto getDouble(const Column& column) const { return get<double>(column); }
    auto getGuid(const Column& column) const { return get<Guid>(column); }
    auto getString(const Column& column) const { return get<std::string>(column); }

    bool setBoolean(const Column& column, bool value) { return getFieldData(column).setBoolean(value); }
    bool setInt16(const Column& column, std::int16_t value) { return getFieldData(column).setInt16(value); }
    bool setInt32(const Column& column, std::int32_t value) { return getFieldData(column).setInt32(value); }
    bool setDouble(const Column& column, double value) { return getFieldData(column).setDouble(value); }
    bool setGuid(const Column& column, const Guid& value) { return getFieldData(column).setGuid(value); }
    bool setString(const Column& column, std::string_view value) { return getFieldData(column).setString(value); }

    auto getBooleanAt(std::size_t index) const { return getAt<bool>(index); }
    auto getInt16At(std::size_t index) const { return getAt<std::int16_t>(index); }
    auto getInt32At(std::size_t index) const { return getAt<std::int32_t>(index); }
    auto getDoubleAt(std::size_t index) const { return getAt<double>(index); }
    auto getGuidAt(std::size_t index) const { return getAt<Guid>(index); }
    auto getStringAt(std::size_t index) const { return getAt<std::string>(index); }

    bool setBooleanAt(std::size_t index, bool value) { return getFieldDataAt(index).setBoolean(value); }
    bool setInt16At(std::size_t index, std::int16_t value) { return getFieldDataAt(index).setInt16(value); }
    bool setInt32At(std::size_t index, std::int32_t value) { return getFieldDataAt(index).setInt32(value); }
    bool setDoubleAt(std::size_t index, double value) { return getFieldDataAt(index).setDouble(value); }
    bool setGuidAt(std::size_t index, const Guid& value) { return getFieldDataAt(index).setGuid(value); }
    bool setStringAt(std::size_t index, std::string_view value) { return getFieldDataAt(index).setString(value); }

private:
    friend class QorvSvMemoryDbRecordDesc;

    std::size_t checkedIndex(const Column& column) const;

    std::shared_ptr<QorvSvMemoryDbRecordDesc> description_;
    std::vector<QorvSvMemoryDbField> fields_;
};

}  // namespace qorv
