#include "query/meta_query.h"

#include "base/text.h"
#include "project/id_query.h"
#include "project/project.h"
#include "project/project_records.h"

namespace qorv {
namespace {

constexpr std::size_t kCacheCapacity = 50;

StatusOr<RecordId> findId(const QorvSvProject* project, std::string_view sql, const auto& key) {
    if (!project || !project->isOpen()) return QorvSvStatus::QueryNotFound;
    const StatusOr<RecordId> id = queryNumber(*project, sql, key);
    return id && id.value == 0 ? QorvSvStatus::QueryNotFound : id;
}

}  // namespace

QorvSvMetaQueryCache& QorvSvProject::getMetaQueryCache() {
    if (!findCache(SvDb::MetaQuery)) caches_.push_back(std::make_unique<QorvSvMetaQueryCache>(this, kCacheCapacity));
    return cacheOf<QorvSvMetaQueryCache>();
}

StatusOr<QorvSvIdList> QorvSvProject::getMetaQueryIds() const {
    return QorvSvMetaQuery::getAllIds(this);
}

StatusOr<QorvSvIdList> QorvSvMetaQuery::getAllIds(const QorvSvProject* project) {
    if (!project) return QorvSvStatus::NoProject;
    if (!project->isOpen()) return QorvSvStatus::QueryNotFound;
    return queryIds(*project, "SELECT [Id] FROM [MetaQuery] ORDER BY [Id]");
}

void QorvSvMetaQuery::copyFrom(const QorvSvMetaQuery* other) {
    QorvSvDataObject::copyFrom(other);
    if (other) fields_ = other->fields_;
}

void QorvSvMetaQuery::resetPropertySet() {
    QorvSvDataObject::resetPropertySet();
    fields_ = {};
}

void QorvSvMetaQuery::setName(std::string_view name) {
    change(fields_.name, trim(characters(name, 0, kMaxNameLength)));
}

void QorvSvMetaQuery::setDescription(std::string_view description) {
    change(fields_.description, trim(description));
}

void QorvSvMetaQuery::mapColumns(ColumnMap& column) {
    column("ExtId", fields_.extId);
    column("Name", fields_.name);
    column("Description", fields_.description);
    column("MetaQueryXML", fields_.xml);
}

QorvSvStatus QorvSvMetaQuery::reloadWith(const SqlCommand& select) {
    if (!getOwner() || !getOwner()->isOpen()) return QorvSvStatus::DatabaseNotFound;
    return guardStorage([&] {
        SqlReader row = select.query(getId());
        return row.next() ? readFromRecord(row) : QorvSvStatus::RecordNotFound;
    });
}

QorvSvStatus QorvSvMetaQuery::reload() {
    if (!getOwner() || !getOwner()->isOpen()) return QorvSvStatus::DatabaseNotFound;
    return guardStorage([&] { return reloadWith(getOwner()->commands(table()).select); });
}

QorvSvStatus QorvSvMetaQuery::save() {
    if (!getOwner() || !getOwner()->isWritable()) return QorvSvStatus::NotWritable;
    const RecordId id = getId();
    const std::uint32_t revision = getRevision();

    const QorvSvStatus status = guardStorage([&] { return writeRow(); });
    if (succeeded(status)) {
        setModified();
    } else {
        setId(id);
        setRevision(revision);
    }
    if (id == 0) getOwner()->notifyChanged(ProjectTopic::StoredQueries);
    return status;
}

QorvSvStatus QorvSvMetaQuery::writeRow() {
    if (getId() != 0) {
        raiseRevision();
        return updateInTable() ? QorvSvStatus::Ok : QorvSvStatus::DatabaseError;
    }
    setId(getOwner()->newObjectId());
    setRevision(1);
    insertIntoTable();
    return QorvSvStatus::Ok;
}

QorvSvStatus QorvSvMetaQuery::deleteRecord() {
    QorvSvProject* project = getOwner();
    if (!project) return QorvSvStatus::Ok;
    // The cache may hold the last reference.
    const Ref<QorvSvMetaQuery> self(this);
    const QorvSvStatus status = guardStorage([&] {
        deleteFromTable();
        project->getMetaQueryCache().removeId(getId());
        notifyErased();
    });
    project->notifyChanged(ProjectTopic::StoredQueries);
    return status;
}

StatusOr<RecordId> QorvSvMetaQuery::findByExternalId(const QorvSvProject* project, const Guid& externalId) {
    if (externalId.isNull()) return QorvSvStatus::QueryNotFound;
    return findId(project, "SELECT [Id] FROM [MetaQuery] WHERE [ExtId]=?", externalId);
}

Ref<QorvSvMetaQuery> QorvSvMetaQuery::fetch(QorvSvProject* project, const Guid& externalId) {
    const StatusOr<RecordId> id = findByExternalId(project, externalId);
    return id ? project->getMetaQueryCache().getObject(id.value) : nullptr;
}

StatusOr<RecordId> lookupStoredQueryId(const QorvSvProject* project, std::string_view name) {
    if (project && trim(name).empty()) return QorvSvStatus::QueryNameEmpty;
    // A name stored as binary data is shown as the text that its bytes are, and found so.
    return findId(project, "SELECT [Id] FROM [MetaQuery] WHERE CAST([Name] AS TEXT)=? COLLATE NOCASE ORDER BY [Id]",
                  trim(name));
}

QorvSvStatus isStoredQueryNameFree(const QorvSvProject* project, std::string_view name) {
    if (!project) return QorvSvStatus::NoProject;
    const StatusOr<RecordId> id = lookupStoredQueryId(project, name);
    if (id) return QorvSvStatus::QueryNotFound;
    return id.status == QorvSvStatus::QueryNotFound ? QorvSvStatus::Ok : id.status;
}

}  // namespace qorv
