/*
 * Moves a figure between memory and its row in the Figure table. save() runs insertRow() or
 * updateRow() inside one transaction and puts the object back as it was when that fails. erase()
 * takes the figure out of the lists and the tables in one transaction, and only when that succeeds
 * does it clear the drawing, the caches and the extended data. deleteGeneratedFigures() wraps a
 * whole series of erase() calls in a transaction of its own. Statuses are returned to the caller
 * throughout, so each step runs only when the one before it succeeded.
 */
#include <fmt/format.h>

#include "app/services.h"
#include "base/messages.h"
#include "base/text.h"
#include "drawing/database.h"
#include "figures/figure.h"
#include "project/flag_sql.h"
#include "project/list_rows.h"
#include "project/process_manager.h"
#include "project/project.h"
#include "project/record_cache.h"
#include "project/record_log.h"
#include "settings/field_formatters.h"
#include "storage/record_reading.h"
#include "surveytree/data_object.h"
#include "texts/figures.h"

// A figure's own row: reading, saving and erasing it. Its node rows are in figure_node_sync.cpp.

namespace qorv {

void QorvSvFigure::ensureFigureTable(QorvSvDataSource& database) {
    database.createTable(SvDb::Figure);
    // A table just made above has the column, and so has one that an upgrade reached; only a table from before the
    // column lacks it. The table is asked, not the version numbers, which another writer may have left out of step
    // with the file, and adding a column that is there already would fail the open.
    if (!database.columnExists(SvDb::Figure, "Description")) database.addColumn(SvDb::Figure, "Description");
}

// The id is not mapped here; readFromRecord() sets it separately. The vertices are not mapped
// either, as they live in node rows, so this row holds just the end points, the last leg and the
// count of the polyline.
void QorvSvFigure::mapColumns(ColumnMap& column) {
    column("NetworkId", fields_.networkId);
    column("Name", polyline_.name);
    column("FirstPtX", polyline_.firstPoint.x);
    column("FirstPtY", polyline_.firstPoint.y);
    column("LastPtX", polyline_.lastPoint.x);
    column("LastPtY", polyline_.lastPoint.y);
    column("LastAz", polyline_.lastAzimuth);
    column("LastDist", polyline_.lastDistance);
    column("PointCount", polyline_.vertexCount);
    column("Forward", fields_.forward);
    column("Closed", polyline_.closed);
    column("Breakline", fields_.breakline);
    column("LotLine", fields_.lotLine);
    column("Layer", polyline_.layer);
    column("Style", fields_.style);
    column("Site", fields_.site);
    column("ImportEventId", fields_.importEventId);
    column("ProcessOrder", fields_.processOrder);
    column("IsGenerated", fields_.generated);
    column("TypeFlags", fields_.typeFlags);
    column("Description", fields_.description);
}

QorvSvStatus QorvSvFigure::readFromRecord(const SqlReader& row) {
    // The nodes come first, so that whoever hears of a changed revision sees the new shape.
    const QorvSvStatus status = guardRecordRead([&] {
        // loadNodes() takes no argument, so the object must already carry the id of the row when
        // it is called.
        setId(row.get<RecordId>("Id"));
        return loadNodes();
    });
    // When the nodes fail to load, the base class is not asked to read the columns, so the mapped
    // fields keep their earlier values although the id has changed.
    if (failed(status)) return status;
    const QorvSvStatus read = QorvSvDataObject::readFromRecord(row);
    if (!failed(read)) warnOfMissingNode();
    return read;
}

QorvSvStatus QorvSvFigure::loadFromCommand(const SqlCommand& select) {
    // A figure without a project has nothing to load from and stays as it is, which counts as
    // success. A project that is closed is an error.
    if (!getOwner()) return QorvSvStatus::Ok;
    if (!getOwner()->isOpen()) return QorvSvStatus::DatabaseNotFound;
    return guardStorage([&] {
        SqlReader row = select.query(getId());
        return row.next() ? readFromRecord(row) : QorvSvStatus::FigureNotFound;
    });
}

QorvSvStatus QorvSvFigure::reload() {
    if (!getOwner()) return QorvSvStatus::Ok;
    return getOwner()->isOpen() ? QorvSvDataObject::reload() : QorvSvStatus::DatabaseNotFound;
}

QorvSvStatus QorvSvFigure::save(UpdateDrawing updateDrawing) {
    QorvSvProject* project = getOwner();
    if (!project) return QorvSvStatus::SdxUnavailable;
    if (!project->isWritable()) return QorvSvStatus::NotWritable;
    if (name().empty()) return QorvSvStatus::FigureNameEmpty;

    // This has to be settled before the transaction, because insertRow() gives the object an id
    // and the test would then fail for a new figure.
    const bool isNew = getId() == 0;
    // insertRow() and updateRow() change the revision and the fields in memory, which undoing the
    // database work does not reverse. These copies are what the failure branch puts back.
    const std::uint32_t revision = getRevision();
    const Fields fields = fields_;
    const QorvSvFigureNodeArray nodes = nodes_;
    const QorvSvStatus status = project->transact([&] { return isNew ? insertRow() : updateRow(); });
    if (failed(status)) {
        // insertRow() assigns the id before it writes anything. Back at 0, the figure is inserted
        // by the next save() instead of being updated in a row that does not exist.
        if (isNew) setId(0);
        setRevision(revision);
        fields_ = fields;
        nodes_ = nodes;
        return status;
    }

    polyline().committed = true;
    polyline_.pending = geometryChanged_ = false;
    project->getProcessManager().addImportedFigureId(getId());
    setModified();
    if (isNew) {
        // The warning belongs to the first save alone, so a figure that keeps its single vertex
        // does not raise it again on each later one.
        if (nodes_.size() == 1)
            reportMessage(MessageLevel::Warning, loadText(Text::SingleVertexCaption),
                          format(Text::SingleVertexWarning, quoteForMessage(name())));
        project->notifyChanged(ProjectTopic::Figures);
    }
    // The row is saved whatever the drawing answers.
    if (!isNew && updateDrawing == UpdateDrawing::Yes) return updateDrawingEntities(workingDatabase());
    return QorvSvStatus::Ok;
}

QorvSvStatus QorvSvFigure::insertRow() {
    QorvSvProject& project = *getOwner();
    QorvSvProjectProcessManager& process = project.getProcessManager();
    setId(project.newObjectId());
    setRevision(1);
    // A process order that the caller has set is kept; only kNoProcessOrder is replaced by the
    // next one. The import event works the same way, with 0 standing for none.
    if (fields_.processOrder == kNoProcessOrder) fields_.processOrder = process.nextProcessOrder(table());
    if (fields_.importEventId == 0) fields_.importEventId = process.getCurrentImportEventId();
    // Built once the id, revision and defaults are settled and before the row is written;
    // updateRow() keeps the same order.
    const RecordChangeLog log(*this, kFigureFieldFormatter);
    insertIntoTable();
    if (const QorvSvStatus status = writeNodes(nodes_); failed(status)) return status;
    log.write(LogSource::Figure, Text::FigureInserted, getId(), name());
    return QorvSvStatus::Ok;
}

QorvSvStatus QorvSvFigure::updateRow() {
    QorvSvProject& project = *getOwner();
    {
        // The block ends the reader before the same row is updated below.
        SqlReader stored = project.commands(table()).select.query(getId());
        if (!stored.next()) return QorvSvStatus::FigureNotFound;
        const auto order = stored.get<std::int32_t>("ProcessOrder");
        const bool unordered = order == kNoProcessOrder && fields_.processOrder == kNoProcessOrder;
        // The stored order wins over the one in memory: with 7 in the row and 3 in the object, 7
        // is saved. A new number is drawn only when both hold kNoProcessOrder.
        fields_.processOrder = unordered ? project.getProcessManager().nextProcessOrder(table()) : order;
        // Here memory wins instead: an import event set on the object is kept, and the stored one
        // only fills in for 0.
        if (fields_.importEventId == 0) fields_.importEventId = stored.get<RecordId>("ImportEventId");
    }
    // Raised after the row has been found, so a figure whose row is missing leaves this method
    // with its revision untouched.
    raiseRevision();
    const RecordChangeLog log(*this, kFigureFieldFormatter);
    updateInTable();
    log.write(LogSource::Figure, Text::FigureChanged, getId(), name());
    return writeNodes(readStoredNodes());
}

QorvSvStatus QorvSvFigure::erase() {
    if (getId() == 0) return QorvSvStatus::FigureNotFound;
    if (!getOwner()) return QorvSvStatus::DatabaseError;
    QorvSvProject& project = *getOwner();
    // forgetFigure() may drop the last other reference, yet the id, the name and notifyErased()
    // are still needed after it.
    const Ref<QorvSvFigure> keepAlive(this);

    // What still refers to a figure whose row is gone is cleared away all the same.
    bool found = false;
    const QorvSvStatus status = project.transact([&] {
        if (const QorvSvStatus unlisted = project.removeFromAllLists(getId()); failed(unlisted)) return unlisted;
        found = deleteFromTable();
        // A missing row still gives Ok here, so that the removal from the lists is kept and not
        // undone. `found` carries the fact out of the lambda, and the caller gets FigureNotFound
        // at the end.
        return found ? deleteNodes() : QorvSvStatus::Ok;
    });
    if (failed(status)) return status;

    eraseDrawingEntities(workingDatabase());
    project.forgetFigure(*this);
    if (found) {
        // Most figures have no extended properties, and the figure is gone either way.
        static_cast<void>(eraseSdxDataOfRecord(QorvSvSdxObjectKind::Figure, getId(), &project));
        project.logFormat(LogSource::Figure, Text::FigureErased, getId(), name());
        notifyErased();
    }
    // A group may have had this figure as a member. There may be no cache of groups, and then
    // nobody needs to be told.
    if (QorvSvObjectCache_Base* groups = project.findCache(SvDb::FigureGroup))
        groups->fireOnAll(QorvSvRefreshEvent::MembersChanged);
    project.notifyChanged(ProjectTopic::Figures);
    return found ? QorvSvStatus::Ok : QorvSvStatus::FigureNotFound;
}

std::uint32_t QorvSvFigure::countGeneratedFigures(QorvSvProject* project) {
    if (!project) return 0;
    return guardStorage([&]() -> StatusOr<std::uint32_t> {
               // An import event of 0 selects the generated figures of all events.
               return static_cast<std::uint32_t>(getGeneratedFigureIds(*project, 0).size());
           })
        .value;
}

std::vector<RecordId> QorvSvFigure::getGeneratedFigureIds(QorvSvProject& project, RecordId importEventId) {
    // Those of a flag that is neither 0 nor 1 would be deleted unread.
    refuseStrayFlags(project, "Figure", "IsGenerated");
    // With ?1 = 0 the list (0,[ImportEventId]) matches in every row, so the event does not filter.
    // With ?1 = 12 only rows whose ImportEventId is 12 match. The text is the same for all calls
    // and is therefore built once.
    static const std::string sql = fmt::format(
        "SELECT [Id] FROM [Figure] WHERE {} AND ?1 IN (0,[ImportEventId]) ORDER BY [Id]", flagSetSql("[IsGenerated]"));
    return project.queryColumn<RecordId>(sql, importEventId);
}

QorvSvStatus QorvSvFigure::deleteGeneratedFigures(QorvSvProject* project, RecordId importEventId) {
    if (!project) return QorvSvStatus::NotOpen;
    // Runs on every way out from here on, whether by an early return, a failure or an exception.
    const ScopeExit endProgress([] { QorvSv::progressEnd(); });
    // What is deleted is not computed on: no value that a figure holds keeps it.
    const RecordReadingScope reading(RecordReading::Deleting);
    return project->transact([&] {
        // The ids are read out in full first, so no query is still walking the table while its
        // rows are deleted.
        const std::vector<RecordId> ids = getGeneratedFigureIds(*project, importEventId);
        if (ids.empty()) return QorvSvStatus::Ok;

        // Both objects live until the lambda returns, so they span all the erase() calls and end
        // inside the transaction.
        const ListRemovalDeferral deferral(*project);
        const FigureBulkDelete bulkDelete;
        QorvSv::setProgressRange(std::ssize(ids));
        std::int64_t done = 0;
        for (const RecordId id : ids) {
            QorvSv::setProgressPos(++done);
            const Ref<QorvSvFigure> figure = project->getFigureCache().getObject(id);
            // A figure that the cache does not give is passed over, but it has already counted
            // towards the progress.
            if (!figure) continue;
            // The first failure ends the loop and becomes the result of the whole transaction, not
            // just of this figure.
            if (const QorvSvStatus status = figure->erase(); failed(status)) return status;
        }
        return QorvSvStatus::Ok;
    });
}

}  // namespace qorv
