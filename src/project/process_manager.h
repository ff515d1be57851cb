#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/ref.h"
#include "base/scope.h"
#include "project/id_list.h"
#include "project/point_identifier_table.h"
#include "project/records.h"
#include "project/status_or.h"

namespace qorv {

class QorvSvImportConflictHandler;
class QorvSvPointIdAndNameManager;

/// The process order of a record that has not been given one.
inline constexpr std::int32_t kNoProcessOrder = -1;
inline constexpr std::int32_t kLargestProcessOrder = std::numeric_limits<std::int32_t>::max();

/// Counts the process order of the new rows of one table, on from what the table held when first asked.
class QorvSvTableProcessOrder {
public:
    QorvSvTableProcessOrder(const TableDefinition& table, QorvSvProject* project,
                            std::string_view column = "ProcessOrder")
        : table_(&table), project_(project), column_(column) {}

    const TableDefinition& table() const { return *table_; }
    void setProject(QorvSvProject* project) { project_ = project; }

    /// `kNoProcessOrder` without a project.
    std::int32_t getCurrent();
    /// The order for a new row: at first two more than the largest stored, or 1 in an empty table.
    std::int32_t next() { return nextRun(1); }
    /// The first of `count` consecutive orders.
    std::int32_t nextRun(std::size_t count);
    /// Has the next request read the table again.
    void reset() { current_ = kNoProcessOrder; }

private:
    const TableDefinition* table_;
    QorvSvProject* project_;
    std::string_view column_;
    std::int32_t current_ = kNoProcessOrder;
};

/// What a project knows of the order of its records and of the import that is under way.
class QorvSvProjectProcessManager : Pinned {
public:
    explicit QorvSvProjectProcessManager(QorvSvProject* project);

    QorvSvProject* getProject() const { return project_; }
    void setProject(QorvSvProject* project);

    /// Every table of records has a counter, but for the stored queries.
    QorvSvTableProcessOrder& getCounter(const TableDefinition& table);
    std::int32_t nextProcessOrder(const TableDefinition& table) { return getCounter(table).next(); }
    void resetCounters();

    bool hasCurrentImportEvent() const { return import_.id != 0; }
    QorvSvImportEvent* getCurrentImportEvent() const { return import_.event.get(); }
    /// 0 when no import is under way.
    RecordId getCurrentImportEventId() const { return import_.id; }

    /// The primary groups of the current import event; null without one.
    QorvSvGroup* getPrimaryFigureGroup() const { return import_.figures.group.get(); }
    QorvSvGroup* getPrimaryPointGroup() const { return import_.points.group.get(); }
    QorvSvGroup* getPrimaryNetworkGroup() const { return import_.networks.group.get(); }

    /// Where a point goes that is queued already.
    enum class Requeue { KeepPlace, MoveToEnd };

    /// Each queues a record, once, for its primary group. Outside an import they do nothing.
    void addImportedFigureId(RecordId id);
    void addImportedPointId(RecordId id, Requeue requeue = Requeue::KeepPlace);
    void trackImportedId(RecordId networkId);
    const QorvSvIdList& getQueuedPointIds() const { return import_.points.queue; }

    /// Adds the queued records to the primary groups. The queues are empty afterwards, even after a failure.
    QorvSvStatus flushImportGroups();

    /// Whether an event is made current as it is given, or as the project holds it.
    enum class EventCopy { Given, Project };
    /// Flushes and ends the import that is under way, and begins that of `event`. It is `Ok`, with none current, for
    /// null and for an event that is not the project's. Callers use a `QorvSvScopeImportEvent`.
    QorvSvStatus setCurrentImportEvent(QorvSvImportEvent* event, EventCopy copy);
    /// The same by id, 0 for none. An unknown id changes nothing.
    QorvSvStatus restoreImportEvent(RecordId eventId);
    /// The events whose primary network group has the network.
    StatusOr<QorvSvImportEventArrayNP> getImportEventsOfNetwork(RecordId networkId) const;

    /// What the current import adds to its point numbers: positive, or 0 for nothing.
    std::int32_t getPointIdOffset() const;
    bool usesPointIdOffset() const { return getPointIdOffset() > 0; }
    /// "A7" becomes "A7.1000". Both are false when they change nothing, as for an empty name and the number 0.
    bool offsetPointName(std::string& name) const;
    bool offsetPointNumber(PointNumber& number) const;

    /// Neither the handler nor the manager is owned.
    QorvSvImportConflictHandler* getConflictHandler() const { return conflictHandler_; }
    void setConflictHandler(QorvSvImportConflictHandler* handler) { conflictHandler_ = handler; }
    QorvSvPointIdAndNameManager* getIdAndNameManager() const { return idAndNameManager_; }
    void setIdAndNameManager(QorvSvPointIdAndNameManager* manager) { idAndNameManager_ = manager; }

    QorvSvPointIdentifierTable& getIdentifierTable() { return identifiers_; }
    bool addResolution(QorvSvPointResolutionRecord record) { return identifiers_.add(std::move(record)); }
    bool getResolvedIdentifier(std::string& name, PointNumber& number) const {
        return identifiers_.getResolved(name, number);
    }
    bool getOriginalIdentifier(std::string& name, PointNumber& number) const {
        return identifiers_.getOriginal(name, number);
    }

private:
    /// A primary group and the records that wait to join it.
    struct PrimaryGroup {
        Ref<QorvSvGroup> group;
        QorvSvIdList queue;

        QorvSvStatus flush();
    };

    /// All empty while no import is under way.
    struct Import {
        Ref<QorvSvImportEvent> event;
        RecordId id = 0;
        PrimaryGroup figures;
        PrimaryGroup points;
        PrimaryGroup networks;
    };

    QorvSvProject* project_;
    std::vector<QorvSvTableProcessOrder> counters_;
    Import import_;
    QorvSvPointIdentifierTable identifiers_;
    QorvSvImportConflictHandler* conflictHandler_ = nullptr;
    QorvSvPointIdAndNameManager* idAndNameManager_ = nullptr;
};

}  // namespace qorv
