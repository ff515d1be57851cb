#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/scope.h"
#include "project/id_list.h"
#include "project/records.h"
#include "storage/command.h"

// The List table at a lower level than the project's own list operations. Here the owner may be 0.

namespace qorv {

class ProgressMeter;
class QorvSvTableProcessOrder;

/// `sql` with each "{list}" made the condition that a List row is of the list whose name is bound at its first place,
/// as "[ListName]=?" would be, and bound once however often it recurs. The name is matched as the text that is shown:
/// another writer may have stored it as binary data, which the same index finds. One list name to a statement.
std::string listSql(std::string_view sql);

bool isObjectReferencedInList(const QorvSvProject& project, RecordId member, RecordId owner, std::string_view list);

/// True when the row was inserted.
bool insertListRow(QorvSvProject& project, RecordId member, RecordId owner, std::string_view list,
                   std::int32_t processOrder);

/// Inserts a row for each id but 0, all or none. True when there were any and they were inserted.
bool insertListRows(QorvSvProject& project, const QorvSvIdList& members, RecordId owner, std::string_view list);

/// Inserts rows one by one into an open project. The caller holds a transaction round them.
class QorvSvListRecordBulkInsertCommand {
public:
    explicit QorvSvListRecordBulkInsertCommand(QorvSvProject& project);

    QorvSvProject& getProject() const { return project_; }
    /// False when the list has no name or the database fails.
    bool addRow(RecordId member, RecordId owner, std::string_view list);

private:
    QorvSvProject& project_;
    QorvSvTableProcessOrder& processOrder_;
    SqlCommand insert_;
};

/// While one exists, every row that is added to a list in bulk advances `meter`, so that the lists that follow a long
/// import show as work of their own, not as a meter that stands still.
class [[nodiscard]] ListWriteProgress : Pinned {
public:
    explicit ListWriteProgress(ProgressMeter& meter);
    ~ListWriteProgress();

private:
    ProgressMeter* outer_;
};

/// While one exists, `QorvSvProject::removeFromAllLists` only takes note; the outermost removes all in one pass.
class [[nodiscard]] ListRemovalDeferral : Pinned {
public:
    explicit ListRemovalDeferral(QorvSvProject& project);
    ~ListRemovalDeferral();

private:
    QorvSvProject& project_;
};

}  // namespace qorv
