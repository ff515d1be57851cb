/*
 * Carries one vertex between memory and its table row, and logs what changes. save chooses insert
 * or update by whether the node has an id, and release goes through the same save after blanking
 * the node, so parking is an ordinary update. The number kUnplaced marks a parked row and keeps
 * its changes out of the log. Whether release parks or deletes hangs on one flag that all nodes
 * share.
 */
#include "figures/figure_node.h"

#include "figures/figure.h"
#include "project/process_manager.h"
#include "project/project.h"
#include "settings/field_formatters.h"
#include "texts/figures.h"

namespace qorv {
namespace {

// Not a counter: a single endBulkDelete ends the mode however often it was begun, which is why
// FigureBulkDelete lets only the outermost scope end it.
bool bulkDelete = false;

}  // namespace

QorvSvFigureNode::QorvSvFigureNode(QorvSvFigure* figure) {
    if (figure) setFigure(figure);
}

void QorvSvFigureNode::ensureFigureNodeTable(QorvSvDataSource& database) {
    database.createTable(SvDb::FigureNode);
}

void QorvSvFigureNode::beginBulkDelete() {
    bulkDelete = true;
}

void QorvSvFigureNode::endBulkDelete() {
    bulkDelete = false;
}

bool QorvSvFigureNode::isBulkDelete() {
    return bulkDelete;
}

// The id and the project survive a null figure because release needs both to save the blanked row.
// A real figure leaves the vertex, the number and the stored mark as they are.
void QorvSvFigureNode::setFigure(QorvSvFigure* figure) {
    figure_ = figure;
    if (figure) {
        figureId_ = figure->getId();
        project_ = figure->getOwner();
        return;
    }
    record_ = {};
    figureId_ = importEventId_ = 0;
    nodeNumber_ = kUnplaced;
    processOrder_ = kNoProcessOrder;
    stored_ = false;
}

void QorvSvFigureNode::writeToPolyline() const {
    // The list is addressed from 1, so node 0 is item 1.
    if (figure_) cListSetItemAt(figure_->polyline().vertices, record_, nodeNumber_ + 1);
}

// The SQL in figure_node_sync.cpp spells out Id, FigureId and NodeNumber, so a column renamed here
// must be renamed there too.
void QorvSvFigureNode::mapRow(ColumnMap& column) {
    column("Id", id_);
    column("FigureId", figureId_);
    column("NodeNumber", nodeNumber_);
    column("X", record_.position.x);
    column("Y", record_.position.y);
    column("Bulge", record_.bulge);
    column("Point0", record_.point0);
    column("Point1", record_.point1);
    column("Double0", record_.double0);
    column("Double1", record_.double1);
    column("Double2", record_.double2);
    column("Double3", record_.double3);
    column("Code", record_.kind);
    column("Z", record_.position.z);
    column("ImportEventId", importEventId_);
    column("ProcessOrder", processOrder_);
    column.bits("CodesEx", record_.codesEx);
    column.bits("FlagsEx", record_.flagsEx);
}

// Figure and project are not columns; the caller sets them.
void QorvSvFigureNode::ReadFigureNodeRecord(const SqlReader& row) {
    row.read(*this);
    stored_ = true;
}

QorvSvStatus QorvSvFigureNode::reload() {
    if (id_ == 0) return QorvSvStatus::FigureNodeNotFound;
    if (!project_) return QorvSvStatus::DatabaseError;
    return guardStorage([&] {
        SqlReader row = project_->commands(SvDb::FigureNode).select.query(id_);
        if (!row.next()) return QorvSvStatus::FigureNodeNotFound;
        ReadFigureNodeRecord(row);
        return QorvSvStatus::Ok;
    });
}

QorvSvStatus QorvSvFigureNode::save() {
    if (!project_) return QorvSvStatus::DatabaseError;
    if (!project_->isWritable()) return QorvSvStatus::NotWritable;
    const QorvSvStatus status = guardStorage([&] { return id_ == 0 ? insertRow() : updateRow(); });
    if (succeeded(status)) stored_ = true;
    return status;
}

// Fills only what is still unset, so a row keeps its first process order through later updates.
void QorvSvFigureNode::takeProcessDefaults() {
    QorvSvProjectProcessManager& process = project_->getProcessManager();
    if (processOrder_ == kNoProcessOrder) processOrder_ = process.nextProcessOrder(SvDb::FigureNode);
    if (importEventId_ == 0) importEventId_ = process.getCurrentImportEventId();
}

QorvSvStatus QorvSvFigureNode::insertRow() {
    // If the insert throws, the id goes back to 0, so that the next save inserts again and does
    // not look for a row that was never written. Once the row exists, a failure while logging must
    // not forget it.
    ScopeExit forgetId([&] { id_ = 0; });
    id_ = project_->newObjectId();
    if (nodeNumber_ != kUnplaced) takeProcessDefaults();
    project_->commands(SvDb::FigureNode).insert.write(*this);
    forgetId.dismiss();

    if (project_->isLogging()) {
        const QorvSvLoggerFieldPairCollection fields(&kFigureNodeFieldFormatter,
                                                     project_->readFields(SvDb::FigureNode, id_));
        project_->logMessage(LogSource::FigureNode, format(Text::FigureNodeInserted, id_, nodeNumber_),
                             fields.writeFieldReport(project_->getLogText(1)));
    }
    return QorvSvStatus::Ok;
}

QorvSvStatus QorvSvFigureNode::updateRow() {
    const bool logged = nodeNumber_ != kUnplaced && project_->isLogging();
    // The old values have to be read before the update overwrites them.
    const SqlFields stored = logged ? project_->readFields(SvDb::FigureNode, id_) : SqlFields();
    takeProcessDefaults();
    // No row touched means that the row is gone.
    if (project_->commands(SvDb::FigureNode).update.write(*this) == 0) return QorvSvStatus::FigureNodeNotFound;

    if (logged) {
        const QorvSvLoggerFieldPairCollection before(&kFigureNodeFieldFormatter, stored);
        const FieldReport changes =
            before.writeChangeReportAgainst(project_->readFields(SvDb::FigureNode, id_), project_->getLogText(1));
        if (!changes.empty())
            project_->logMessage(LogSource::FigureNode, format(Text::FigureNodeChanged, id_, nodeNumber_), changes);
    }
    return QorvSvStatus::Ok;
}

QorvSvStatus QorvSvFigureNode::erase() {
    if (id_ == 0) return QorvSvStatus::FigureNodeNotFound;
    if (!project_) return QorvSvStatus::DatabaseError;
    return guardStorage([&] {
        if (project_->commands(SvDb::FigureNode).remove.execute(id_) == 0) return QorvSvStatus::FigureNodeNotFound;
        if (nodeNumber_ != kUnplaced)
            project_->logFormat(LogSource::FigureNode, Text::FigureNodeErased, id_, nodeNumber_);
        return QorvSvStatus::Ok;
    });
}

QorvSvStatus QorvSvFigureNode::release() {
    if (id_ == 0) return QorvSvStatus::Ok;
    // Erasing comes before blanking, so the log still gets the node's number.
    if (bulkDelete) return erase();
    setFigure(nullptr);
    return save();
}

}  // namespace qorv
