/*
 * Moves geometry both ways between a figure's polyline and its node rows. geometryChanged_ says
 * which side is newer: while it is set the polyline is written to the rows, otherwise the rows may
 * be loaded over the polyline. Writing reuses the figure's own rows, then parked ones, and inserts
 * only what is still lacking. The writes run in a transaction, and a failure puts the nodes in
 * memory back and leaves the mark set.
 */
#include <algorithm>
#include <span>

#include "base/messages.h"
#include "base/resource_text.h"
#include "base/text.h"
#include "figures/figure.h"
#include "project/project.h"
#include "texts/figures.h"

// Keeps the node rows of a figure in step with its polyline.

namespace qorv {
namespace {

// Stops at the first failure with earlier nodes already released, so callers run it inside a
// transaction.
QorvSvStatus releaseAll(std::span<QorvSvFigureNode> nodes) {
    for (QorvSvFigureNode& node : nodes)
        if (const QorvSvStatus status = node.release(); failed(status)) return status;
    return QorvSvStatus::Ok;
}

// May return fewer rows than asked for. The test for -1 matters, because nodes of a figure without
// an id also have FigureId 0 but are in use.
std::vector<RecordId> parkedRows(const QorvSvProject& project, std::size_t most) {
    return project.queryColumn<RecordId>(
        "SELECT [Id] FROM [FigureNode] WHERE [FigureId]=0 AND [NodeNumber]=-1 ORDER BY [Id] DESC LIMIT ?", most);
}

}  // namespace

// A figure that has no rows is looked up again on each call, since its array stays empty.
QorvSvFigureNodeArray& QorvSvFigure::nodes() {
    // After a failure the geometry stays marked as changed, and the next save reports it.
    if (geometryChanged_)
        static_cast<void>(syncNodesFromPolyline());
    else if (nodes_.empty() && getId() != 0 && !failed(loadNodes()))
        warnOfMissingNode();
    return nodes_;
}

QorvSvFigureNodeArray QorvSvFigure::readStoredNodes() {
    QorvSvFigureNodeArray nodes;
    // Id 0 would match the parked rows and those of every unsaved figure.
    if (getId() == 0) return nodes;
    SqlReader row =
        getOwner()->executeQuery("SELECT * FROM [FigureNode] WHERE [FigureId]=? ORDER BY [NodeNumber]", getId());
    while (row.next()) nodes.emplace_back(this).ReadFigureNodeRecord(row);
    return nodes;
}

// Overwrites the polyline and clears the change mark, so geometry not yet written is lost; nodes()
// calls it only when there is none.
QorvSvStatus QorvSvFigure::loadNodes() {
    if (!getOwner()) return QorvSvStatus::DatabaseError;
    return guardRecordRead([&] {
        nodes_ = readStoredNodes();
        rebuildPolylineFromNodes();
    });
}

// The nodes are numbered from 0 without a gap: a row that another writer deleted, or gave to another figure, would
// otherwise leave a shorter figure without a word.
void QorvSvFigure::warnOfMissingNode() const {
    for (std::size_t position = 0; position < nodes_.size(); ++position) {
        const std::int32_t number = nodes_[position].nodeNumber();
        // With the numbers 0, 1, 3 the first mismatch is at position 2, and the message names 2
        // and 3. With 0, 1, 1 the last number is only 1, so the count supplies the upper end, 2.
        if (number == static_cast<std::int32_t>(position)) continue;
        const std::int32_t last = nodes_.back().nodeNumber();
        reportMessage(MessageLevel::Warning, loadText(Text::MissingNodesCaption),
                      format(Text::MissingNodesWarning, quoteForMessage(name()), getId(), position,
                             std::max<std::int64_t>(last, static_cast<std::int64_t>(nodes_.size()) - 1)));
        return;
    }
}

void QorvSvFigure::rebuildPolylineFromNodes() {
    VertexList& vertices = polyline().vertices;
    vertices.resize(nodes_.size());
    std::ranges::transform(nodes_, vertices.begin(), &QorvSvFigureNode::vertexRecord);
    geometryChanged_ = false;
}

// The mark is set first because the sync returns at once without it.
QorvSvStatus QorvSvFigure::resyncNodes() {
    markGeometryChanged();
    return syncNodesFromPolyline();
}

QorvSvStatus QorvSvFigure::syncNodesFromPolyline() {
    if (!geometryChanged_) return QorvSvStatus::Ok;
    if (!getOwner()) return QorvSvStatus::DatabaseError;
    setDirty();
    // The stored rows are read afresh: another object of this figure may have changed them, and a copy has none.
    const QorvSvFigureNodeArray before = nodes_;
    const QorvSvStatus status = getOwner()->transact([&] { return writeNodes(getId() ? readStoredNodes() : nodes_); });
    // writeNodes may already have replaced nodes_ when the transaction fails at its end.
    if (failed(status)) nodes_ = before;
    geometryChanged_ = failed(status);
    return status;
}

// Takes its own copy of the rows and hands it to nodes_ only when every save has succeeded. With 5
// rows and 3 vertices, rows 3 and 4 are released. With 3 rows, 5 vertices and one parked row, that
// row becomes node 3, and node 4 starts without an id and is inserted.
QorvSvStatus QorvSvFigure::writeNodes(QorvSvFigureNodeArray nodes) {
    const VertexList& vertices = polyline_.vertices;
    if (nodes.size() > vertices.size()) {
        if (const QorvSvStatus status = releaseAll(std::span(nodes).subspan(vertices.size())); failed(status))
            return status;
    } else if (nodes.size() < vertices.size()) {
        nodes.reserve(vertices.size());
        for (const RecordId id : parkedRows(*getOwner(), vertices.size() - nodes.size()))
            nodes.emplace_back().setId(id);
    }
    nodes.resize(vertices.size());

    std::int32_t number = 0;
    for (const SvPlineVertexRecord& vertex : vertices) {
        QorvSvFigureNode& node = nodes[static_cast<std::size_t>(number)];
        // Must be judged before the setters below overwrite the old values. A figure without an id
        // is always written, because its 0 would match a node that has no figure.
        const bool upToDate = getId() != 0 && node.figureId() == getId() && node.nodeNumber() == number &&
                              node.importEventId() == importEventId() && node.vertexRecord() == vertex;
        node.setFigure(this);
        node.setNodeNumber(number++);
        node.setVertexRecord(vertex);
        node.setImportEventId(importEventId());
        if (upToDate) continue;
        if (const QorvSvStatus status = node.save(); failed(status)) return status;
    }
    nodes_ = std::move(nodes);
    return QorvSvStatus::Ok;
}

QorvSvStatus QorvSvFigure::deleteNodes() {
    if (!getOwner()) return QorvSvStatus::DatabaseError;
    const QorvSvStatus status = getOwner()->transact([&] {
        // A figure without an id goes node by node even in bulk, since deleting by FigureId 0
        // would take the rows of others as well.
        if (getId() != 0 && QorvSvFigureNode::isBulkDelete()) {
            getOwner()->executeStatement("DELETE FROM [FigureNode] WHERE [FigureId]=?", getId());
            return QorvSvStatus::Ok;
        }
        QorvSvFigureNodeArray rows = getId() ? readStoredNodes() : nodes_;
        return releaseAll(rows);
    });
    if (succeeded(status)) nodes_.clear();
    return status;
}

// Call it only when no unsaved figure still needs its rows. The query spares a transaction when
// there is nothing to delete.
QorvSvStatus QorvSvFigure::purgeDeletedNodes(QorvSvProject* project) {
    if (!project || !project->isOpen()) return QorvSvStatus::NotOpen;
    return guardStorage([&] {
        // Besides the parked rows, these are the nodes of figures that were never saved.
        if (!project->queryValue<RecordId>("SELECT [Id] FROM [FigureNode] WHERE [FigureId]=0 LIMIT 1"))
            return QorvSvStatus::Ok;
        return project->transact([&] { project->executeStatement("DELETE FROM [FigureNode] WHERE [FigureId]=0"); });
    });
}

}  // namespace qorv
