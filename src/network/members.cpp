/*
 * Reads a member's row into its object, and settles its process order and import event from the
 * stored row or, where those are missing, from the project's process manager.
 */
#include "network/members.h"

#include <fmt/core.h>

namespace qorv {

// A record without a project has nothing to read and gives Ok. An id of 0 gives `whenMissing`
// without a query.
QorvSvStatus loadRow(QorvSvDataObject& record, const SqlCommand* select, QorvSvStatus whenMissing) {
    const QorvSvProject* project = record.getOwner();
    if (!project) return QorvSvStatus::Ok;
    if (!project->isOpen()) return QorvSvStatus::DatabaseNotFound;
    if (record.getId() == 0) return whenMissing;
    return guardStorage([&] {
        SqlReader row = (select ? *select : project->commands(record.table()).select).query(record.getId());
        return row.next() ? record.readFromRecord(row) : whenMissing;
    });
}

void RowStamps::complete(QorvSvProject& project, const TableDefinition& table) {
    QorvSvProjectProcessManager& process = project.getProcessManager();
    if (processOrder == kNoProcessOrder) processOrder = process.nextProcessOrder(table);
    if (importEventId == 0) importEventId = process.getCurrentImportEventId();
}

bool RowStamps::takeFromRow(const QorvSvDataObject& record) {
    QorvSvProject& project = *record.getOwner();
    SqlReader row = project.executeQuery(
        fmt::format("SELECT [ProcessOrder],[ImportEventId],[Id] FROM [{}] WHERE [Id]=?", record.table().name),
        record.getId());
    if (!row.next()) return false;
    processOrder = row.get<std::int32_t>(0);
    importEventId = row.get<RecordId>(1);
    // The stored row can itself lack a stamp, such as an import event of 0, so what it gave is
    // completed too.
    complete(project, record.table());
    return true;
}

}  // namespace qorv
