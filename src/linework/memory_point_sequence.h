#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "catalog/memory_table.h"
#include "linework/point_data.h"
#include "linework/point_sequence.h"

namespace qorv {

/// Point data that shares one record of a memory point sequence. Without a record it answers zeros and empty texts.
class QorvSvLwPointDataMemoryRecord : public QorvSvLwPointData {
public:
    QorvSvLwPointDataMemoryRecord() = default;
    explicit QorvSvLwPointDataMemoryRecord(QorvSvMemoryDbRecordPtr record) : record_(std::move(record)) {}

    std::unique_ptr<QorvSvLwPointData> clone() const override;

    Point3d position() const override;
    std::uint32_t number() const override;
    std::string_view name() const override;
    std::string_view description() const override;
    HostUnit parseUnit() const override;
    std::uint32_t importEventId() const override;

private:
    QorvSvMemoryDbRecordPtr record_;
};

/// A point source whose points are the records of a table in memory. Fill or change the table only while the sequence
/// is closed. It raises no events.
class QorvSvLwMemoryPointSequence : public QorvSvLwPointSequence, public QorvSvMemoryDbTable {
public:
    QorvSvLwMemoryPointSequence() { addColumns(); }

    /// Gives a cleared table its columns again; false when it holds records.
    bool addColumns();
    void addPoint(const QorvSvLwPointData& point);
    /// `Failed`, keeping the old offset, when the import event has one.
    LwStatus addPointIdOffset(std::uint32_t importEventId, std::int32_t offset);

    LwStatus open() override;
    LwStatus count(std::uint32_t& pointCount) override;
    LwStatus first(const QorvSvLwPointData*& point) override;
    LwStatus next(const QorvSvLwPointData*& point) override;
    LwStatus close() override;

    LwStatus adjustReference(QorvSvLwCommandParam& reference, const QorvSvLwPointData& point) override;
    /// Names are compared ignoring case. Of several points with the number or name, the first is found.
    LwStatus resolvePoint(const QorvSvLwCommandParam& reference, QorvSvLwPointDataBuffer& found) override;

    HostUnit sequenceType() const override { return unit_; }
    void setSequenceType(HostUnit unit) { unit_ = unit; }

protected:
    /// Empty until one has been given or looked for.
    std::optional<LwPointIdOffsets> pointIdOffsets_;

private:
    struct Index {
        std::unordered_map<std::uint32_t, std::size_t> byNumber;
        std::unordered_map<std::string, std::size_t> byLowerCaseName;

        std::optional<std::size_t> find(const QorvSvLwCommandParam& reference) const;
    };

    Index buildIndex() const;

    /// The record that the next step reads; empty while closed.
    std::optional<std::size_t> cursor_;
    QorvSvLwPointDataMemoryRecord current_;
    HostUnit unit_ = HostUnit::Meter;
    std::optional<Index> index_;
};

}  // namespace qorv
