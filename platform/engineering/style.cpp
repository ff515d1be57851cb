/*
 * Keeps a style's display components in a map keyed by view kind and index, files them after the
 * tree node's own fields, and stores attributes that an audit repaired. The free functions below
 * find style collections in the tree, add styles to them and keep each collection's default as an
 * attribute of the collection node. A new style must be appended to its collection before it is
 * initialised.
 */
#include "engineering/style.h"

#include "drawing/audit.h"

namespace qorv {
namespace {

const ClassRegistration<QorvDbStyle> registration;

constexpr AttributeId kDefaultStyleAttribute = 0x05001061;

}  // namespace

const DisplayProperties* QorvDbStyle::component(int index, ViewKind kind) const {
    const auto entry = components_.find({kind, index});
    return entry == components_.end() ? nullptr : &entry->second;
}

const DisplayProperties* QorvDbStyle::visibleComponent(int index, ViewKind kind) const {
    const DisplayProperties* properties = component(index, kind);
    return properties && properties->visible ? properties : nullptr;
}

void QorvDbStyle::setComponent(int index, ViewKind kind, DisplayProperties properties) {
    assertWriteEnabled();
    components_[{kind, index}] = std::move(properties);
}

void QorvDbStyle::removeComponent(int index, ViewKind kind) {
    assertWriteEnabled();
    components_.erase({kind, index});
}

// Runs the three hooks in a fixed order, so an override of a later hook can rely on what the
// earlier ones set.
void QorvDbStyle::initialize() {
    registerDisplayComponents();
    initAttributeDefaults();
    initDatabaseDefaults();
}

DrawingStatus QorvDbStyle::audit(AuditInfo& info) {
    // Earlier passes change nothing and report `Ok`.
    if (info.pass != AuditPass::Second) return DrawingStatus::Ok;
    DrawingStatus status = DrawingStatus::Ok;
    for (QorvAttribute& attribute : getAttributes(getAttributeIds())) {
        if (auditAttribute(info, attribute) != DrawingStatus::Repaired) continue;
        // Only repaired attributes are written back; one such repair is enough to make the whole
        // result `Repaired`.
        setAttribute(attribute);
        status = DrawingStatus::Repaired;
    }
    return status;
}

DrawingStatus QorvDbStyle::downgradeForSave(FilerWriter& filer, ObjectVersion version) const {
    const DrawingStatus status = QorvDbTreeNode::dwgOutFieldsVer(filer, version);
    // The order of kind, index, properties must match `upgradeAfterRead`, which reads them back in
    // the same sequence.
    filer.writeEach(components_, [&](const auto& entry) {
        filer.writeInt32(static_cast<std::int32_t>(entry.first.first));
        filer.writeInt32(entry.first.second);
        entry.second.write(filer);
    });
    return status;
}

DrawingStatus QorvDbStyle::upgradeAfterRead(FilerReader& filer, ObjectVersion version) {
    // The base status goes into the filer, and the components are still read; `filer.status()`
    // then answers for both.
    filer.fail(QorvDbTreeNode::dwgInFieldsVer(filer, version));
    components_.clear();
    filer.readEach([&] {
        // Braces evaluate left to right, so the kind is read before the index, as it was written.
        const ComponentKey key{static_cast<ViewKind>(filer.readInt32()), filer.readInt32()};
        components_[key].read(filer);
    });
    return filer.status();
}

DisplayProperties byBlockComponent(bool visible, Color color) {
    return {.visible = visible,
            .color = color,
            .linetype = std::string(kByBlockLinetype),
            .lineweight = Lineweight::ByBlock};
}

ObjectId styleCollectionId(Database& database, std::string_view name, IfMissing ifMissing) {
    return treeChildId(treeFolderId(database, "Styles", ifMissing), ObjectKey::named(name), ifMissing);
}

ObjectId addStyle(ObjectId collection, std::string_view name, std::unique_ptr<QorvDbStyle> style) {
    // A null collection has no database, and a style without a name could not be looked up by key.
    if (!collection.database() || name.empty()) return {};
    style->setName(name);
    const auto added = collection.database()->append(std::move(style), collection, ObjectKey::named(name));
    // `homeDatabase` falls back to the working drawing for a style that is in none, so the
    // defaults wait until the append.
    if (added) added->initialize();
    return added.id();
}

ObjectId chosenDefaultStyleId(ObjectId collection) {
    const auto node = QorvDbTreeNode::open(collection);
    const ObjectId style = node ? node->attribute<ObjectId>(kDefaultStyleAttribute).value_or(ObjectId()) : ObjectId();
    // The stored id can outlast the style it names, so it is checked on each call.
    return style.isLive() ? style : ObjectId();
}

void setDefaultStyleId(ObjectId collection, ObjectId style) {
    if (const auto node = QorvDbTreeNode::open(collection, OpenMode::Write)) {
        node->setAttribute({kDefaultStyleAttribute, style});
    }
}

}  // namespace qorv
