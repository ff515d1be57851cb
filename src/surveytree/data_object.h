#pragma once

#include <cstdint>
#include <optional>

#include "app/status.h"
#include "app/type_ids.h"
#include "engineering/tree_node.h"
#include "surveytree/value_collections.h"
#include "texts/properties.h"

namespace qorv {

class QorvSvProject;

/// A record of values, or why there is none.
template <typename Record>
struct RecordResult {
    QorvSvStatus status;
    Record* record = nullptr;

    explicit operator bool() const { return record != nullptr; }
    Record* operator->() const { return record; }
};

/// The extended-property values of one survey record.
///
/// As an attribute bin it finds the collection of a property through the schema. A list collection then needs the id of
/// an existing record as the access's item.
class QorvDbSvSdxData : public DrawingClass<QorvDbSvSdxData, QorvDbTreeNode> {
public:
    static constexpr ClassInfo kClassInfo{"QorvDbSvSdxData", "QORV_SVSDXDATA", ProxyFlags::kObject, &Text::SdxDataClass,
                                          &Text::SurveyObjectDescription};

    using Record = QorvDbSvCollectionDataRecord;

    QorvDbSvSdxData() = default;
    QorvDbSvSdxData(QorvSvSdxObjectKind kind, std::uint32_t recordId) : kind_(kind), recordId_(recordId) {}

    QorvSvSdxObjectKind kind() const { return kind_; }
    /// The survey record's Id; 0 for the project.
    std::uint32_t recordId() const { return recordId_; }

    /// In key order.
    QorvSvNamedAttributeCollectionKeys getCollectionKeys(const CollectionFilter& filter = {}) const;
    QorULongList getRecordIds(const CollectionKey& key) const;

    /// All four refuse a key that is not valid or of another kind with `SdxKeyInvalid`.
    RecordResult<const Record> getRecord(const CollectionKey& key, std::uint32_t id = kFirstSdxRecord) const;
    RecordResult<Record> getRecordForWrite(const CollectionKey& key, std::uint32_t id = kFirstSdxRecord);
    /// Makes the collection when it is missing, and chooses the record's id.
    RecordResult<Record> addRecord(const CollectionKey& key);
    QorvSvStatus removeRecord(const CollectionKey& key, std::uint32_t id);

    std::optional<AttributeValue> getAttribute(AttributeId id, const AttributeAccess& access = {}) const override;
    bool setAttribute(const QorvAttribute& attribute, const AttributeAccess& access = {}) override;
    /// Every property that the schema defines for the kind, with a value here or not.
    QorULongList getAttributeIds(const AttributeAccess& access = {}) const override;

    DrawingStatus dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const override;
    DrawingStatus dwgInFieldsVer(FilerReader& filer, ObjectVersion version) override;

protected:
    void onResidenceChanged(Database* database) override;

private:
    bool accepts(const CollectionKey& key) const { return key.isValid() && key.kind() == kind_; }
    RecordResult<Record> findRecord(const CollectionKey& key, std::uint32_t id) const;

    QorvSvSdxObjectKind kind_ = QorvSvSdxObjectKind::None;
    std::uint32_t recordId_ = 0;
    QorvDbSvCollectionDataMap collections_;
};

/// The folder of a kind's data objects; nothing for an unknown kind.
std::optional<SurveyTypeId> kindFolderNodeId(QorvSvSdxObjectKind kind);

/// `SdxDataNotFound` is the usual answer for a record without values, and that for record id 0 of any kind but the
/// project. Without a tree the answer is `Ok` and a null id.
QorvSvStatus findOrCreateSdxDataNode(ObjectId& id, QorvSvSdxObjectKind kind, std::uint32_t recordId,
                                     Database* sideDatabase, IfMissing ifMissing);
QorvSvStatus eraseSdxDataNode(QorvSvSdxObjectKind kind, std::uint32_t recordId, Database* sideDatabase);

/// To be called when a survey record is deleted, as its Id may be given out again. It begins no transaction: the erase
/// is saved with the caller's.
QorvSvStatus eraseSdxDataOfRecord(QorvSvSdxObjectKind kind, std::uint32_t recordId, QorvSvProject* project);

/// Opens each data object once. `SdxUnavailable` without a database.
QorvSvStatus openAllSdxDataNodes(Database* sideDatabase);

}  // namespace qorv
