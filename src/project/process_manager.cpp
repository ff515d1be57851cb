/*
 * Hands out process orders for new rows and queues imported records for their primary groups. Each
 * table has its own counter, which reads the database at the first request and then counts in
 * memory until it is reset. The queues take ids only while the import has a group for them.
 */
#include "project/process_manager.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "project/project.h"

namespace qorv {

std::int32_t QorvSvTableProcessOrder::getCurrent() {
    if (current_ == kNoProcessOrder && project_) {
        // The column is read only while no count is held. The clamp keeps a stored value outside
        // the range from becoming a wrong or negative order in the cast.
        const std::int64_t next = project_->getNextColumnValue(table_->name, column_);
        current_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(next, 0, kLargestProcessOrder));
    }
    return current_;
}

// A wrapped order would sort the new rows before all the others, so the orders that are left are all there is.
std::int32_t QorvSvTableProcessOrder::nextRun(std::size_t count) {
    if (getCurrent() < 0) return current_;
    // Subtracting from the largest order cannot overflow, as adding `count` to `current_` could.
    if (count > static_cast<std::size_t>(kLargestProcessOrder - current_))
        throw QorvMgdException(std::string(table_->name),
                               fmt::format("no row can be added to the {} table: its process order would pass the "
                                           "largest, {}",
                                           table_->name, kLargestProcessOrder));
    // With `current_` at 8, a run of 3 returns 9 and leaves 11, so the next run begins at 12.
    return std::exchange(current_, current_ + static_cast<std::int32_t>(count)) + 1;
}

QorvSvProjectProcessManager::QorvSvProjectProcessManager(QorvSvProject* project) : project_(project) {
    for (const TableDefinition* table :
         {&SvDb::List, &SvDb::Point, &SvDb::FigureNode, &SvDb::Observation, &SvDb::Figure, &SvDb::Setup,
          &SvDb::Traverse, &SvDb::FigureGroup, &SvDb::PointGroup, &SvDb::NetworkGroup, &SvDb::ImportEvent})
        counters_.emplace_back(*table, project);
    counters_.emplace_back(SvDb::Network, project, "Order");
}

void QorvSvProjectProcessManager::setProject(QorvSvProject* project) {
    // Counts that were already read are kept; `resetCounters` has them read anew.
    project_ = project;
    for (QorvSvTableProcessOrder& counter : counters_) counter.setProject(project);
}

QorvSvTableProcessOrder& QorvSvProjectProcessManager::getCounter(const TableDefinition& table) {
    for (QorvSvTableProcessOrder& counter : counters_)
        if (&counter.table() == &table) return counter;
    throw std::invalid_argument("the table has no process order");
}

void QorvSvProjectProcessManager::resetCounters() {
    for (QorvSvTableProcessOrder& counter : counters_) counter.reset();
}

void QorvSvProjectProcessManager::addImportedFigureId(RecordId id) {
    if (import_.figures.group) import_.figures.queue.addUnique(id);
}

void QorvSvProjectProcessManager::addImportedPointId(RecordId id, Requeue requeue) {
    if (!import_.points.group) return;
    // `addUnique` alone would leave a queued id at its old place, so it is taken out first.
    if (requeue == Requeue::MoveToEnd) import_.points.queue.remove(id);
    import_.points.queue.addUnique(id);
}

void QorvSvProjectProcessManager::trackImportedId(RecordId networkId) {
    if (import_.networks.group) import_.networks.queue.addUnique(networkId);
}

}  // namespace qorv
