/*
 * Manages the user attributes of a class node as an ordered list of entries plus an index from id
 * to place. Adding an attribute registers its id, stores an empty value in the node and then
 * appends the entry. The index is not filed but rebuilt after reading or removal, and must match
 * the list whenever `placeOf` is called.
 */
#include "engineering/class_node.h"

#include <algorithm>
#include <utility>

#include "engineering/attribute_registry.h"

namespace qorv {
namespace {
const ClassRegistration<QorvDbClassNode> registration;
}

AttributeId QorvDbClassNode::addUserAttribute(const Guid& guid, std::string_view name, TypedAttribute typed) {
    const AttributeType storage = storageOf(typed.type);
    const AttributeId id = registerUserAttribute(storage, guid, name);
    // The checks run from left to right, so an attribute the node already has keeps its value. The
    // id stays registered in the process even when 0 is returned.
    if (id == 0 || typedAttribute(id) || !setAttribute({id, *emptyValueOf(storage)})) return 0;
    // `QorvAttributeBin::setAttribute` returns early for an equal value, before its own write
    // check, so access is asserted here before the list changes.
    assertWriteEnabled();
    // The size before the append is the place of the new entry.
    places_.emplace(id, entries_.size());
    entries_.push_back({id, std::move(typed)});
    return id;
}

std::size_t QorvDbClassNode::placeOf(AttributeId id) const {
    const auto place = places_.find(id);
    return place == places_.end() ? entries_.size() : place->second;
}

void QorvDbClassNode::indexEntries() {
    places_.clear();
    for (std::size_t place = 0; place < entries_.size(); ++place) places_.emplace(entries_[place].id, place);
}

bool QorvDbClassNode::updateUserAttribute(AttributeId id, TypedAttribute typed) {
    const std::size_t place = placeOf(id);
    if (place == entries_.size()) return false;
    Entry* entry = &entries_[place];
    // An update that changes nothing succeeds without needing write access.
    if (entry->typed != typed) {
        assertWriteEnabled();
        entry->typed = std::move(typed);
    }
    return true;
}

bool QorvDbClassNode::removeUserAttribute(AttributeId id) {
    if (!typedAttribute(id)) return false;
    // The value goes first, which also asserts write access before the entries are touched.
    removeAttribute(id);
    std::erase_if(entries_, [id](const Entry& entry) { return entry.id == id; });
    // Erasing moves later entries forward: of places 0, 1 and 2, removing 1 puts the last entry at
    // 1.
    indexEntries();
    return true;
}

const TypedAttribute* QorvDbClassNode::typedAttribute(AttributeId id) const {
    assertReadEnabled();
    const std::size_t place = placeOf(id);
    // Points into `entries_`, so it holds until entries are added, removed or read again.
    return place == entries_.size() ? nullptr : &entries_[place].typed;
}

DrawingStatus QorvDbClassNode::dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const {
    const DrawingStatus status = QorvDbTreeNode::dwgOutFieldsVer(filer, version);
    filer.writeEach(entries_, [&](const Entry& entry) {
        // User ids hold for one process, so the id goes through `writeAttributeId`, not out as a
        // number. The order of the fields must match `dwgInFieldsVer`.
        writeAttributeId(filer, entry.id);
        filer.writeInt32(static_cast<std::int32_t>(entry.typed.type));
        filer.writeString(entry.typed.displayName);
        filer.writeString(entry.typed.description);
        filer.writeUInt32(entry.typed.category);
        filer.writeBool(entry.typed.managed);
    });
    return status;
}

DrawingStatus QorvDbClassNode::dwgInFieldsVer(FilerReader& filer, ObjectVersion version) {
    filer.fail(QorvDbTreeNode::dwgInFieldsVer(filer, version));
    entries_.clear();
    filer.readEach([&] {
        // Braced initialisers are evaluated from left to right, so the reads happen in the order
        // written. Rearranging them would misread the record.
        entries_.push_back({readAttributeId(filer),
                            {.type = static_cast<PropertyType>(filer.readInt32()),
                             .displayName = filer.readString(),
                             .description = filer.readString(),
                             .category = filer.readUInt32(),
                             .managed = filer.readBool()}});
    });
    indexEntries();
    return filer.status();
}

ObjectId classNodeId(Database& database, const RuntimeClass& runtimeClass, IfMissing ifMissing) {
    // `ifMissing` applies to the folder as well as to the node in it.
    return treeChildId<QorvDbClassNode>(treeFolderId(database, "Classes", ifMissing),
                                        ObjectKey::named(runtimeClass.name()), ifMissing);
}

std::optional<TypedAttribute> findTypedAttribute(const Database& database, AttributeId id) {
    for (const ObjectId nodeId : database.objectsOfClass(QorvDbClassNode::desc())) {
        const auto node = QorvDbClassNode::open(nodeId);
        // The first node that has the attribute decides. The result is a copy, so it does not
        // depend on the node staying open.
        if (const TypedAttribute* typed = node->typedAttribute(id)) return *typed;
    }
    return std::nullopt;
}

}  // namespace qorv
