#pragma once

#include "app/status.h"
#include "base/scope.h"
#include "project/records.h"

namespace qorv {

class QorvSvImportConflictHandler;

/// Makes an import event current for its project: what is written meanwhile is stamped with it and, when the scope
/// ends, joins its primary groups. Then the event and the conflict handler of before are back. To learn whether the
/// joining worked, call the process manager's `flushImportGroups` first.
class [[nodiscard]] QorvSvScopeImportEvent : Pinned {
public:
    /// The project's own copy of the event becomes current.
    explicit QorvSvScopeImportEvent(QorvSvImportEvent* event, QorvSvImportConflictHandler* handler = nullptr);
    QorvSvScopeImportEvent(QorvSvProject* project, RecordId eventId, QorvSvImportConflictHandler* handler = nullptr);
    ~QorvSvScopeImportEvent();

    bool isActive() const { return getImportEventId() != 0; }
    /// Of the event that is current in the scope's project; 0 when none is.
    RecordId getImportEventId() const;
    /// Of making the event current. It is also `Ok` for an event that the project does not have.
    QorvSvStatus getStatus() const { return status_; }

private:
    void enter(QorvSvImportConflictHandler* handler);

    QorvSvProject* project_;
    RecordId previousEventId_ = 0;
    QorvSvImportConflictHandler* previousHandler_ = nullptr;
    QorvSvStatus status_ = QorvSvStatus::Ok;
};

}  // namespace qorv
