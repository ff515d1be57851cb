#include "project/project.h"
#include "project/project_collection.h"
#include "query/exchange/query_exchange.h"
#include "query/high_level_query.h"
#include "query/meta_query.h"
#include "query/query_helpers.h"

namespace qorv {
namespace {

using Query = QorvQssHighLevelQuery;

}  // namespace

void Query::markLoaded(QuerySource source, const Path& path) {
    dirty_ = false;
    state_.modifyStamp = {};
    state_.source = source;
    state_.path = path;
}

QueryStatus Query::loadStored(const Guid& externalId) {
    QorvSvProject* project = QorvSvProjectCol::getCurrentProject();
    if (externalId.isNull()) {
        *this = Query();
        setProject(project);
        return setName(QorvQssQueryHelpers::makeNewQueryName(project));
    }
    if (isDirty()) return QueryStatus::UnsavedChanges;

    setProject(project);
    const Ref<QorvSvMetaQuery> record = QorvSvMetaQuery::fetch(project, externalId);
    if (!record || (record == state_.record && failed(record->reload()))) return QueryStatus::NotFound;
    if (record->getXmlLength() == 0) return QueryStatus::NoContent;
    if (const QueryStatus status = parseBuffer(record->getMetaQueryXML()); failed(status)) return status;

    state_.record = record;
    state_.storedId = record->getId();
    markLoaded(QuerySource::Project, {});
    return QueryStatus::Ok;
}

QueryStatus Query::copyFromStored(const Guid& externalId) {
    if (!QorvSvProjectCol::getCurrentProject() || externalId.isNull()) return QueryStatus::Failed;
    Query stored;
    if (const QueryStatus status = stored.loadStored(externalId); failed(status)) return status;

    *this = stored;
    setStoredId(0);
    setSource(QuerySource::None);
    if (const QueryStatus status = setExternalId(Guid::generate()); failed(status)) return status;
    return setName(QorvQssQueryHelpers::makeUniqueQueryName(getProject(), getName()));
}

QueryStatus Query::saveToProject() {
    return saveToProject(QorvSvProjectCol::getCurrentProject());
}

QueryStatus Query::saveToProject(QorvSvProject* projectIfNew) {
    const bool isNew = !state_.record;
    std::string xml;
    if ((isNew && !projectIfNew) || failed(serializeToBuffer(xml))) return QueryStatus::Failed;
    if (!isWithinXmlLengthLimit(xml.size())) return QueryStatus::TooLong;

    const Ref<QorvSvMetaQuery> record = isNew ? makeRef<QorvSvMetaQuery>(projectIfNew) : state_.record;
    record->setName(getName());
    record->setDescription(getDescription());
    record->setExtId(getExternalId());
    record->setMetaQueryXML(xml);
    if (failed(record->save())) {
        // The cache shares the record, and must not hand out what was never stored.
        if (!isNew && failed(record->reload())) record->getOwner()->getMetaQueryCache().removeId(record->getId());
        return QueryStatus::Failed;
    }

    if (isNew) {
        projectIfNew->getMetaQueryCache().addObject(record->getId(), record);
        setProject(projectIfNew);
    }
    state_.record = record;
    state_.storedId = record->getId();
    setDirty(false);
    setSource(QuerySource::Project);
    return QueryStatus::Ok;
}

QueryStatus Query::saveToFile(const Path& path) {
    if (!document_) return QueryStatus::Unbound;
    QorvQssHighLevelQueryList queries{*this};
    QorvSvDxQssHighLevelQueryEventHandler handler;
    if (failed(QorvSvDxQssHighLevelQueryDocument::writeQueryPackageFile(getProject(), path, queries, handler)))
        return QueryStatus::Failed;
    setPath(path);
    setSource(QuerySource::File);
    return QueryStatus::Ok;
}

QueryStatus Query::loadFromFile(const Path& path) {
    Query loaded;
    QorvSvDxQssHighLevelQueryEventHandler handler;
    if (failed(QorvSvDxQssHighLevelQueryDocument::readQueryPackageFile(getProject(), path, loaded, handler)))
        return QueryStatus::Failed;
    *this = loaded;
    return QueryStatus::Ok;
}

void Query::attachFile(const Path& path) {
    state_.record = QorvSvMetaQuery::fetch(getProject(), getExternalId());
    state_.storedId = state_.record ? state_.record->getId() : 0;
    markLoaded(QuerySource::File, path);
}

}  // namespace qorv
