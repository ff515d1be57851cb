/*
 * Keeps the user interface's chosen query in step with the current project and passes
 * notifications on. Either id of a query can lead to the other: `refresh` goes from the external
 * id to the name and stored id, `resolveExternalId` goes the opposite way. The current query
 * itself is read and set through `QorvQssQueryHelpers`; the only state kept here is the listener
 * pointer.
 */
#include "query/simple_query.h"

#include <algorithm>

#include "base/text.h"
#include "project/project_collection.h"
#include "query/high_level_query.h"
#include "query/meta_query.h"

namespace qorv {
namespace {

QorvQssSimpleQuery::Listener* registeredListener = nullptr;

}  // namespace

void QorvQssSimpleQuery::loadCurrent() {
    if (!QorvSvProjectCol::getCurrentProject()) return;
    externalId_ = QorvQssQueryHelpers::getCurrentQueryExtId();
    refresh();
}

void QorvQssSimpleQuery::refresh() {
    QorvQssHighLevelQuery stored;
    // A null id or a failed load leaves the old name and stored id in place.
    if (externalId_.isNull() || failed(stored.loadStored(externalId_))) return;
    name_ = stored.getName();
    storedId_ = stored.getStoredId();
}

void QorvQssSimpleQuery::resolveExternalId() {
    QorvSvMetaQuery record(QorvSvProjectCol::getCurrentProject());
    // A stored id of 0 means none, so no record is looked up for it.
    if (storedId_ != 0 && record.loadById(storedId_)) externalId_ = record.getExtId();
}

void QorvQssSimpleQuery::makeCurrent(QorvQssSimpleQuery* query) {
    if (!query) return QorvQssQueryHelpers::setCurrentQueryExtId({});
    if (!query->externalId_.isNull()) return;
    query->resolveExternalId();
    QorvQssQueryHelpers::setCurrentQueryExtId(query->externalId_);
}

void QorvQssSimpleQuery::listStoredQueryNames(std::vector<StoredQueryName>& names) {
    const QorvSvProject* project = QorvSvProjectCol::getCurrentProject();
    if (!project) return;
    std::ranges::move(QorvQssQueryHelpers::readStoredQueryNames(project), std::back_inserter(names));
    // Sorts the whole of `names`, including entries that the caller had put there before.
    std::ranges::stable_sort(names, lessNoCase);
    // Added after the sort, which would otherwise move the empty name to the front.
    names.emplace_back();
}

bool QorvQssSimpleQuery::lessNoCase(const StoredQueryName& a, const StoredQueryName& b) {
    return compareNoCase(a.name, b.name) < 0;
}

void QorvQssSimpleQuery::setListener(Listener* listener) {
    // A second call replaces the first listener. The pointer is not owned, so it must be cleared
    // before the listener is destroyed.
    registeredListener = listener;
}

void QorvQssSimpleQuery::notifyListener0(const std::any& first, const std::any& second, const std::any& third) {
    if (registeredListener) registeredListener->onNotification0(first, second, third);
}

void QorvQssSimpleQuery::notifyListener1(const std::any& first, const std::any& second, const std::any& third) {
    if (registeredListener) registeredListener->onNotification1(first, second, third);
}

}  // namespace qorv
