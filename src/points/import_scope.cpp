/*
 * Keeps one import event current in a project's process manager and passes the records queued
 * meanwhile to that event's primary groups for figures, points and networks. Switching events
 * first flushes the three queues into the outgoing groups, then replaces the whole import state.
 * The scope object builds on this: on entry it remembers the current event's id and the conflict
 * handler, and on exit it ends the event, which flushes, and then looks the earlier one up again
 * by id.
 */
#include "points/import_scope.h"

#include <fmt/format.h>

#include "points/import_event.h"
#include "project/process_manager.h"
#include "project/project.h"

namespace qorv {

QorvSvStatus QorvSvProjectProcessManager::PrimaryGroup::flush() {
    // The queue is emptied before anything can fail, so ids are offered once: neither a missing
    // group nor a failed transaction puts them back.
    const QorvSvIdList queued = std::exchange(queue, {});
    if (!group || queued.empty()) return QorvSvStatus::Ok;

    return group->getProject()->transact([&] {
        // An event can become current again, and then write a record a second time.
        const auto members = group->getMemberObjects();
        if (!members) return members.status;
        QorvSvIdList newcomers;
        // With 4 and 7 queued and 4 already a member, only 7 is added.
        for (const RecordId id : queued)
            if (!members.value.contains(id)) newcomers.add(id);
        const QorvSvStatus status = group->addMembers(newcomers);
        return failed(status) ? status : group->commit();
    });
}

QorvSvStatus QorvSvProjectProcessManager::flushImportGroups() {
    QorvSvStatus firstFailure = QorvSvStatus::Ok;
    // A failing group does not stop the ones after it; the first failure is what the caller gets.
    for (PrimaryGroup* primary : {&import_.figures, &import_.points, &import_.networks})
        if (const QorvSvStatus status = primary->flush(); succeeded(firstFailure)) firstFailure = status;
    return firstFailure;
}

// Every early return after the state is cleared leaves no event current. That includes an event of
// another project, which still yields `Ok`.
QorvSvStatus QorvSvProjectProcessManager::setCurrentImportEvent(QorvSvImportEvent* event, EventCopy copy) {
    Import next;
    // Taken before `import_` is cleared, because `import_` may hold a reference to the same event.
    next.event = Ref<QorvSvImportEvent>(event);
    static_cast<void>(flushImportGroups());
    import_ = {};
    identifiers_.clear();
    if (!event || event->getOwner() != project_) return QorvSvStatus::Ok;

    // An event with id 0 cannot be looked up, so it is used as given.
    if (copy == EventCopy::Project && event->getId() != 0) {
        const auto own = findImportEventById(project_, event->getId());
        if (!own.value) return own.status;
        next.event = own.value;
    }
    // The groups are gathered in `next`, so a failure at the second or third never leaves an event
    // current with only some of its groups.
    for (const auto& [kind, primary] :
         {std::pair{GroupKind::Figure, &next.figures}, std::pair{GroupKind::Point, &next.points},
          std::pair{GroupKind::Network, &next.networks}}) {
        const auto group = next.event->getPrimaryGroup(kind, CreateGroup::IfMissing);
        if (!group) return group.status;
        primary->group = group.value;
    }
    next.id = next.event->getId();
    import_ = std::move(next);
    return QorvSvStatus::Ok;
}

// Id 0 ends the current event. An id that is not found returns before the switch, so whatever was
// current stays current and unflushed.
QorvSvStatus QorvSvProjectProcessManager::restoreImportEvent(RecordId eventId) {
    if (eventId == 0) return setCurrentImportEvent(nullptr, EventCopy::Given);
    if (!project_) return QorvSvStatus::Refused;
    const auto event = findImportEventById(project_, eventId);
    return event.value ? setCurrentImportEvent(event.value.get(), EventCopy::Given) : event.status;
}

// Without a project the result is an empty list, not a failure. One event whose members cannot be
// read discards what was found so far.
StatusOr<QorvSvImportEventArrayNP> QorvSvProjectProcessManager::getImportEventsOfNetwork(RecordId networkId) const {
    QorvSvImportEventArrayNP found;
    if (!project_) return found;
    const auto events = project_->getImportEvents();
    if (!events) return events.status;
    for (const Ref<QorvSvImportEvent>& event : *events.value) {
        const auto networks = event->getPrimaryMembers(GroupKind::Network);
        if (!networks) return networks.status;
        if (networks.value.contains(networkId)) found.add(event.get());
    }
    return found;
}

// A negative offset counts as none: -5 gives 0.
std::int32_t QorvSvProjectProcessManager::getPointIdOffset() const {
    return import_.event && import_.event->getUsePointIdOffset() ? std::max(import_.event->getPointIdOffset(), 0) : 0;
}

// The offset becomes a suffix here but is added to a number: with 1000, the name "12" turns into
// "12.1000" and the number 12 into 1012. False means the argument is unchanged.
bool QorvSvProjectProcessManager::offsetPointName(std::string& name) const {
    if (name.empty() || !usesPointIdOffset()) return false;
    name = fmt::format("{}.{}", name, getPointIdOffset());
    return true;
}

bool QorvSvProjectProcessManager::offsetPointNumber(PointNumber& number) const {
    if (number == 0 || !usesPointIdOffset()) return false;
    number += static_cast<PointNumber>(getPointIdOffset());
    return true;
}

// Starts as `Refused`, which is what remains for a null event or one without a project; the
// destructor then has nothing to undo.
QorvSvScopeImportEvent::QorvSvScopeImportEvent(QorvSvImportEvent* event, QorvSvImportConflictHandler* handler)
    : project_(event ? event->getOwner() : nullptr), status_(QorvSvStatus::Refused) {
    if (!project_) return;
    // Must come before the switch, since it reads the id that the switch replaces.
    enter(handler);
    status_ =
        project_->getProcessManager().setCurrentImportEvent(event, QorvSvProjectProcessManager::EventCopy::Project);
}

QorvSvScopeImportEvent::QorvSvScopeImportEvent(QorvSvProject* project, RecordId eventId,
                                               QorvSvImportConflictHandler* handler)
    : project_(project) {
    if (!project_) return;
    enter(handler);
    // With id 0 the surrounding event simply stays current, while the handler is still exchanged.
    if (eventId != 0) status_ = project_->getProcessManager().restoreImportEvent(eventId);
}

// A null handler also replaces the earlier one for as long as the scope lasts.
void QorvSvScopeImportEvent::enter(QorvSvImportConflictHandler* handler) {
    QorvSvProjectProcessManager& process = project_->getProcessManager();
    previousEventId_ = process.getCurrentImportEventId();
    previousHandler_ = process.getConflictHandler();
    process.setConflictHandler(handler);
}

QorvSvScopeImportEvent::~QorvSvScopeImportEvent() {
    if (!project_) return;
    QorvSvProjectProcessManager& process = project_->getProcessManager();
    // In two steps, so that this scope's event ends even when the previous one has been deleted meanwhile.
    static_cast<void>(process.restoreImportEvent(0));
    static_cast<void>(process.restoreImportEvent(previousEventId_));
    // The handler goes back last, so this scope's own is still set while the queues are flushed.
    process.setConflictHandler(previousHandler_);
}

// Asks the process manager each time, so inside a nested scope it reports the inner event.
RecordId QorvSvScopeImportEvent::getImportEventId() const {
    return project_ ? project_->getProcessManager().getCurrentImportEventId() : 0;
}

}  // namespace qorv
