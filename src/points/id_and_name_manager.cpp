/*
 * Keeps a project's point numbers and names in memory, so that an import can test and hand out
 * numbers without a query for each point. Loading reads the point table in order of number and
 * notes the gaps, which are used up before counting goes on from the highest number. Plain numbers
 * and name keys have separate supplies, split at kPointNameKeyBit.
 */
#include "points/id_and_name_manager.h"

#include <algorithm>
#include <limits>

#include "project/process_manager.h"
#include "project/project.h"

namespace qorv {

QorvSvPointIdAndNameManager::Supply QorvSvPointIdAndNameManager::allNumbers() {
    // `last` is the number before the next one to give, so an empty project starts at 1.
    return {.last = 0, .limit = kPointNameKeyBit - 1};
}

QorvSvPointIdAndNameManager::Supply QorvSvPointIdAndNameManager::allNameKeys() {
    return {.last = kPointNameKeyBit, .limit = std::numeric_limits<PointNumber>::max() - 1};
}

QorvSvPointIdAndNameManager::QorvSvPointIdAndNameManager(QorvSvProject* project) : project_(project) {
    if (project_) project_->getProcessManager().setIdAndNameManager(this);
}

QorvSvPointIdAndNameManager::~QorvSvPointIdAndNameManager() {
    unregister();
}

void QorvSvPointIdAndNameManager::unregister() {
    // Another manager may have taken this one's place, and its registration must stay.
    if (!project_ || project_->getProcessManager().getIdAndNameManager() != this) return;
    project_->getProcessManager().setIdAndNameManager(nullptr);
    // The project's own table has missed what happened meanwhile.
    project_->clearPointNames();
}

void QorvSvPointIdAndNameManager::setProject(QorvSvProject* project) {
    clear();
    // Must run while project_ still names the old project, or that one would keep a pointer to
    // this manager.
    unregister();
    project_ = project;
    if (project_ && !project_->getProcessManager().getIdAndNameManager())
        project_->getProcessManager().setIdAndNameManager(this);
}

void QorvSvPointIdAndNameManager::clear() {
    loaded_ = false;
    numberOfName_.clear();
    names_.clear();
    used_.clear();
    numbers_ = allNumbers();
    nameKeys_ = allNameKeys();
}

void QorvSvPointIdAndNameManager::ensureLoaded() {
    if (!loaded_) loadFromDatabase();
}

void QorvSvPointIdAndNameManager::loadFromDatabase() {
    if (!project_) return;
    clear();
    loaded_ = succeeded(guardStorage([&] {
        PointNumber previous = 0;
        for (SqlReader row = project_->executeQuery("SELECT [Number],[Name],[Id] FROM [Point] ORDER BY [Number]");
             row.next();) {
            const auto number = row.get<PointNumber>(0);
            add(number, row.get<std::string_view>(1));
            if (number >= kPointNameKeyBit) previous = std::max(previous, kPointNameKeyBit - 1);
            // Numbers 1, 2, 5 leave the gap 3 to 4. At the first name key `previous` is lifted to
            // just below the key range, so that no gap spans both ranges.
            if (number - previous > 1) supplyOf(number).gaps.push_back({previous + 1, number - 1});
            previous = number;
        }
    }));
}

bool QorvSvPointIdAndNameManager::add(PointNumber number, std::string_view name) {
    if (number == 0) return false;
    used_.add(number);
    if (std::string key = pointNameKey(name); !key.empty()) {
        // Nothing is stored under a second name, and `last` is not raised. The number is already
        // in used_, so it is still not given out.
        if (names_.getName(number) || !numberOfName_.try_emplace(std::move(key), number).second) return false;
        names_.add(number, std::string(name));
    }
    PointNumber& last = supplyOf(number).last;
    last = std::max(last, number);
    return true;
}

bool QorvSvPointIdAndNameManager::removeNumber(PointNumber number) {
    if (!used_.contains(number)) return false;
    used_.remove(number);
    // The key is built from the stored name, so this must come before names_ forgets it.
    if (const auto name = names_.getName(number)) numberOfName_.erase(pointNameKey(*name));
    names_.remove(number);
    return true;
}

bool QorvSvPointIdAndNameManager::removeName(std::string_view name) {
    // An unknown name gives 0, which add never marks as used, so the answer is false.
    return removeNumber(getNumberOfName(name));
}

bool QorvSvPointIdAndNameManager::isNumberOrNameUsed(PointNumber number, std::string_view name) const {
    return isNumberUsed(number) || getNumberOfName(name) != 0;
}

PointNumber QorvSvPointIdAndNameManager::getNumberOfName(std::string_view name) const {
    const auto found = numberOfName_.find(pointNameKey(name));
    return found == numberOfName_.end() ? 0 : found->second;
}

std::optional<std::string> QorvSvPointIdAndNameManager::getNameOfNumber(PointNumber number) const {
    return names_.getName(number);
}

// Handing out a number does not mark it as used; the caller does that with add. Nothing is loaded
// here either, so call ensureLoaded first.
PointNumber QorvSvPointIdAndNameManager::getNextAvailableNumber(PointNumberRange range) {
    Supply& supply = range == PointNumberRange::Numbers ? numbers_ : nameKeys_;
    while (!supply.gaps.empty()) {
        Gap& gap = supply.gaps.front();
        // A gap 3 to 4 gives 3, then 4, and is dropped with the 4. Numbers added since the load
        // are passed over.
        const PointNumber candidate = gap.first++;
        if (candidate == gap.last) supply.gaps.pop_front();
        if (!isNumberUsed(candidate)) return candidate;
    }
    while (supply.last < supply.limit)
        if (!isNumberUsed(++supply.last)) return supply.last;
    return 0;
}

PointNumber QorvSvPointIdAndNameManager::getLastNumber(PointNumberRange range) const {
    return (range == PointNumberRange::Numbers ? numbers_ : nameKeys_).last;
}

}  // namespace qorv
