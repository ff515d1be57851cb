#pragma once

#include <cstdint>
#include <vector>

#include "app/status.h"
#include "base/scope.h"
#include "figures/vertex_record.h"
#include "project/records.h"

namespace qorv {

class ColumnMap;
class QorvSvDataSource;
class SqlReader;

/// One row of the FigureNode table: a vertex of a figure and its place there. The figure owns its nodes, and each
/// setter of a vertex value also changes that vertex of the figure's polyline.
///
/// A row that a figure gives up is parked: blanked, with no figure and the number -1. The next figure that needs a row
/// takes it, and closing the project deletes those that are left. The parked rows themselves are the pool, so that it
/// belongs to one project and follows every rollback.
class QorvSvFigureNode {
public:
    static constexpr std::int32_t kUnplaced = -1;

    explicit QorvSvFigureNode(QorvSvFigure* figure = nullptr);

    /// Throws what the storage layer throws.
    static void ensureFigureNodeTable(QorvSvDataSource& database);

    /// Between these two, rows that are given up are deleted at once. Prefer `FigureBulkDelete`.
    static void beginBulkDelete();
    static void endBulkDelete();
    static bool isBulkDelete();

    QorvSvFigure* figure() const { return figure_; }
    /// Takes the figure's id and project. Null blanks everything but the node's id and project.
    void setFigure(QorvSvFigure* figure);
    QorvSvProject* dataSource() const { return project_; }
    void setDataSource(QorvSvProject* project) { project_ = project; }

    RecordId id() const { return id_; }
    void setId(RecordId id) { id_ = id; }
    RecordId figureId() const { return figureId_; }
    void setFigureId(RecordId id) { figureId_ = id; }
    /// Counted from 0.
    std::int32_t nodeNumber() const { return nodeNumber_; }
    void setNodeNumber(std::int32_t number) { nodeNumber_ = number; }
    RecordId importEventId() const { return importEventId_; }
    void setImportEventId(RecordId id) { importEventId_ = id; }
    std::int32_t processOrder() const { return processOrder_; }
    void setProcessOrder(std::int32_t order) { processOrder_ = order; }
    bool isStored() const { return stored_; }

    const SvPlineVertexRecord& vertexRecord() const { return record_; }
    /// Leaves the polyline alone; see `writeToPolyline`.
    void setVertexRecord(const SvPlineVertexRecord& record) { record_ = record; }
    void writeToPolyline() const;

    double x() const { return record_.position.x; }
    double y() const { return record_.position.y; }
    double z() const { return record_.position.z; }
    double bulge() const { return record_.bulge; }
    double double0() const { return record_.double0; }
    double double1() const { return record_.double1; }
    double double2() const { return record_.double2; }
    double double3() const { return record_.double3; }
    FigureNodeCode code() const { return record_.kind; }
    PointNumber point0() const { return record_.point0; }
    PointNumber point1() const { return record_.point1; }
    std::uint32_t codesEx() const { return record_.codesEx; }
    std::uint32_t flagsEx() const { return record_.flagsEx; }

    void setX(double value) { set(record_.position.x, value); }
    void setY(double value) { set(record_.position.y, value); }
    void setZ(double value) { set(record_.position.z, value); }
    void setBulge(double value) { set(record_.bulge, value); }
    void setDouble0(double value) { set(record_.double0, value); }
    void setDouble1(double value) { set(record_.double1, value); }
    void setDouble2(double value) { set(record_.double2, value); }
    void setDouble3(double value) { set(record_.double3, value); }
    void setCode(FigureNodeCode code) { set(record_.kind, code); }
    void setPoint0(PointNumber number) { set(record_.point0, number); }
    void setPoint1(PointNumber number) { set(record_.point1, number); }
    void setCodesEx(std::uint32_t word) { set(record_.codesEx, word); }
    void setFlagsEx(std::uint32_t word) { set(record_.flagsEx, word); }

    /// Inserts the row of a node without an id, else updates it. These three answer `FigureNodeNotFound` when the row
    /// that they need is missing.
    QorvSvStatus save();
    QorvSvStatus reload();
    QorvSvStatus erase();
    /// Gives the row up: parks it or, during a bulk delete, deletes it.
    QorvSvStatus release();

    void ReadFigureNodeRecord(const SqlReader& row);
    void mapRow(ColumnMap& column);

private:
    template <class Value>
    void set(Value& field, Value value) {
        field = value;
        writeToPolyline();
    }

    void takeProcessDefaults();
    QorvSvStatus insertRow();
    QorvSvStatus updateRow();

    QorvSvFigure* figure_ = nullptr;
    QorvSvProject* project_ = nullptr;
    SvPlineVertexRecord record_;
    RecordId id_ = 0;
    RecordId figureId_ = 0;
    RecordId importEventId_ = 0;
    std::int32_t nodeNumber_ = kUnplaced;
    std::int32_t processOrder_ = -1;
    bool stored_ = false;
};

using QorvSvFigureNodeArray = std::vector<QorvSvFigureNode>;

/// Put round a loop that erases many figures: each then loses its node rows through one statement.
class [[nodiscard]] FigureBulkDelete : Pinned {
public:
    FigureBulkDelete() { QorvSvFigureNode::beginBulkDelete(); }
    ~FigureBulkDelete() {
        if (outermost_) QorvSvFigureNode::endBulkDelete();
    }

private:
    bool outermost_ = !QorvSvFigureNode::isBulkDelete();
};

}  // namespace qorv
