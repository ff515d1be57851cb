#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/status.h"
#include "engineering/class_node.h"
#include "surveytree/definition_collections.h"
#include "texts/properties.h"

namespace qorv {

/// The details to change; the others stay.
struct PropertyChanges {
    std::optional<std::string> displayName;
    std::optional<std::string> description;
    std::optional<bool> required;
    std::optional<bool> displayed;
    std::optional<std::vector<std::string>> choices;
};

/// The definitions of all extended properties of a project. Each is also a user attribute of this class node.
/// The pointers it returns hold while the object is open and the definition is not deleted.
class QorvDbSvSdxSchema : public DrawingClass<QorvDbSvSdxSchema, QorvDbClassNode> {
public:
    static constexpr ClassInfo kClassInfo{"QorvDbSvSdxSchema", "QORV_SVSDXSCHEMA", ProxyFlags::kObject,
                                          &Text::SdxSchemaClass, &Text::SurveyObjectDescription};
    static constexpr int classVersion = 100;

    using Collection = QorvDbSvNamedAttributeCollection;
    using Definition = QorvDbSvAttributeDefinition;

    /// Some record holds a value of the property.
    bool isAttributeInUse(AttributeId id) const;

    /// `id` is the new property's, or 0 after `DefinitionInvalid`, `DefinitionDuplicate` or `NotStored`.
    QorvSvStatus addAttributeDefinition(AttributeId& id, const CollectionKey& key, PropertyType type,
                                        std::string_view xmlName, PropertyDetails details = {});
    /// `DefinitionNotFound` or `DefinitionInUse`.
    QorvSvStatus deleteAttributeDefinition(AttributeId id);
    QorvSvStatus modifyAttributeDefinition(AttributeId id, const PropertyChanges& changes);
    /// Gives the stored definition of the same id the details of this one, whose type must be the same. An empty
    /// display name is stored as the xml name.
    QorvSvStatus updateAttributeDefinition(const Definition& definition);

    /// In key order.
    QorvSvNamedAttributeCollectionKeys getCollectionKeys(const CollectionFilter& filter = {}) const;
    /// Copies, in the order they were defined; only the one of that name when a name is given.
    QorvSvAttributeDefinitions getAttributeDefinitions(const CollectionKey& key,
                                                       std::optional<std::string_view> xmlName = {}) const;
    const Definition* getAttributeDefinition(AttributeId id) const;
    const Definition* getAttributeDefinition(const CollectionKey& key, std::string_view xmlName) const;

    const Collection* findCollection(const CollectionKey& key) const;
    const Collection* collectionOfAttribute(AttributeId id) const;
    /// Nothing when there is no such collection.
    std::optional<std::string> getCollectionDisplayName(const CollectionKey& key) const;
    /// Makes the collection when it is missing. False for a key that is not valid.
    bool setCollectionDisplayName(const CollectionKey& key, std::string text);

    DrawingStatus dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const override;
    DrawingStatus dwgInFieldsVer(FilerReader& filer, ObjectVersion version) override;

private:
    void storeDetails(AttributeId id, PropertyDetails details);

    QorvDbSvNamedAttributeCollectionMap collections_;
};

/// `SchemaWriteFailed` when a node on the way is missing and `SdxNotWritable` when it cannot be made. Without a
/// database or a tree the answer is `Ok` and a null id.
QorvSvStatus findOrCreateSdxSchemaNode(ObjectId& id, Database* sideDatabase, IfMissing ifMissing);

/// Why the extended property of `attribute` may not hold its value, as `refusalOf` words it for the property's type;
/// empty when it may, and for an attribute that is no property of the side database.
std::string sdxValueRefusal(Database* sideDatabase, const QorvAttribute& attribute);

/// Opens each object below the schema once. `SdxUnavailable` without a database.
QorvSvStatus openAllSdxSchemaNodes(Database* sideDatabase);

/// The attribute that stands for an extended property in a drawing.
struct DrawingAttributeName {
    Guid guid;
    /// Such as "Point.Owner" or "Figure.Parcel.Center.Note".
    std::string qualifiedName;
    std::string displayName;
    /// 0 when the drawing does not have it yet.
    AttributeId id = 0;
};

/// `drawingIds` are the attributes that the drawing has for the kind. Nothing for a property of a list collection or of
/// an invalid key.
std::optional<DrawingAttributeName> resolveDrawingAttribute(const QorvDbSvAttributeDefinition& definition,
                                                            std::span<const AttributeId> drawingIds);

}  // namespace qorv
