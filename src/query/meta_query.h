#pragma once

#include <string>
#include <string_view>

#include "base/guid.h"
#include "project/data_object.h"
#include "project/id_list.h"
#include "project/record_cache.h"
#include "project/records.h"
#include "project/status_or.h"
#include "storage/schema.h"

namespace qorv {

/// A stored query: a row of the MetaQuery table. `QorvQssHighLevelQuery` reads and edits the XML that it holds.
class QorvSvMetaQuery final : public QorvSvDataObject {
public:
    static constexpr std::size_t kMaxNameLength = 255;

    explicit QorvSvMetaQuery(QorvSvProject* owner = nullptr) : QorvSvDataObject(owner) {}

    /// Null returns the fields to their defaults.
    void copyFrom(const QorvSvMetaQuery* other);
    void resetPropertySet() override;

    const Guid& getExtId() const { return fields_.extId; }
    void setExtId(const Guid& id) { change(fields_.extId, id); }
    /// Both setters trim, and a name is cut to its greatest length.
    const std::string& getName() const { return fields_.name; }
    void setName(std::string_view name);
    const std::string& getDescription() const { return fields_.description; }
    void setDescription(std::string_view description);
    std::string getMetaQueryXML() const { return {fields_.xml.begin(), fields_.xml.end()}; }
    void setMetaQueryXML(std::string_view xml) { change(fields_.xml, Blob(xml.begin(), xml.end())); }
    std::size_t getXmlLength() const { return fields_.xml.size(); }

    const TableDefinition& table() const override { return SvDb::MetaQuery; }
    /// `RecordNotFound` when there is no row.
    QorvSvStatus reloadWith(const SqlCommand& select);
    QorvSvStatus reload() override;
    /// Inserts or updates, dirty or not. A name or id that another query has gives `DatabaseError`, after which the
    /// record can be mended and saved again.
    QorvSvStatus save();
    QorvSvStatus deleteRecord();
    QorvSvStatus commit() override { return save(); }
    QorvSvStatus erase() override { return deleteRecord(); }

    /// `QueryNotFound` when there is none.
    static StatusOr<RecordId> findByExternalId(const QorvSvProject* project, const Guid& externalId);
    /// The record of the project's cache; null when there is none.
    static Ref<QorvSvMetaQuery> fetch(QorvSvProject* project, const Guid& externalId);
    /// The oldest comes first. `NoProject` for null, `QueryNotFound` while the project is closed.
    static StatusOr<QorvSvIdList> getAllIds(const QorvSvProject* project);

private:
    struct Fields {
        Guid extId;
        std::string name;
        std::string description;
        Blob xml;
    };

    void mapColumns(ColumnMap& column) override;
    QorvSvStatus writeRow();

    Fields fields_;
};

/// Ignores case. `QueryNameEmpty`, or `QueryNotFound` when there is none.
StatusOr<RecordId> lookupStoredQueryId(const QorvSvProject* project, std::string_view name);

/// `Ok` when it is. Otherwise `NoProject`, `QueryNameEmpty`, or `QueryNotFound` for a name that is taken.
QorvSvStatus isStoredQueryNameFree(const QorvSvProject* project, std::string_view name);

constexpr bool isWithinXmlLengthLimit(std::size_t bytes) {
    return bytes < 8000;
}

}  // namespace qorv
