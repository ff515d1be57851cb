#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "drawing/display_properties.h"
#include "engineering/tree_node.h"

namespace qorv {

enum class ViewKind : std::int32_t { Plan = 0, Model = 1, Profile = 2, Section = 3 };

/// The kind of style that an object is, as a text for the user.
inline constexpr AttributeId kStyleTypeNameAttribute = 0x04001060;
/// The name of the style that a drawing makes by itself.
inline constexpr std::string_view kStandardStyleName = "Standard";

/// A named set of attributes, and of display components that say how each part of an entity is shown in each kind of
/// view. A class of styles derives through `StyleClass`.
class QorvDbStyle : public DrawingClass<QorvDbStyle, QorvDbTreeNode> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvDbStyle"};

    using ComponentKey = std::pair<ViewKind, int>;

    /// Null when the style has no such component.
    const DisplayProperties* component(int index, ViewKind kind) const;
    /// Null also when it is not visible.
    const DisplayProperties* visibleComponent(int index, ViewKind kind) const;
    const std::map<ComponentKey, DisplayProperties>& components() const { return components_; }
    /// Adds the component when it is missing.
    void setComponent(int index, ViewKind kind, DisplayProperties properties = {});
    void removeComponent(int index, ViewKind kind);
    /// Empty for an index that the class does not use.
    virtual std::string componentName(int /*index*/) const { return {}; }

    /// The style's drawing, or the working one.
    Database& homeDatabase() const { return database() ? *database() : workingDatabase(); }

    /// Gives a style that has just been put into a drawing its components and default values.
    void initialize();

    /// Hands each attribute to `auditAttribute` in the second pass, and stores the repaired ones.
    DrawingStatus audit(AuditInfo& info) override;
    /// `Repaired` when it put a sound value into `attribute`.
    virtual DrawingStatus auditAttribute(AuditInfo& /*info*/, QorvAttribute& /*attribute*/) {
        return DrawingStatus::Ok;
    }

    DrawingStatus dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const final {
        return downgradeForSave(filer, version);
    }
    DrawingStatus dwgInFieldsVer(FilerReader& filer, ObjectVersion version) final {
        return upgradeAfterRead(filer, version);
    }

protected:
    virtual void registerDisplayComponents() {}
    virtual void initAttributeDefaults() {}
    virtual void initDatabaseDefaults() {}

    /// These file the style. An override calls them, and does round them what its older layouts need; the attributes
    /// that a layout lacks are named by `attributesUnknownAt`.
    virtual DrawingStatus downgradeForSave(FilerWriter& filer, ObjectVersion version) const;
    virtual DrawingStatus upgradeAfterRead(FilerReader& filer, ObjectVersion version);

private:
    std::map<ComponentKey, DisplayProperties> components_;
};

/// A component that takes its linetype and lineweight from the entity.
DisplayProperties byBlockComponent(bool visible, Color color);

/// The collections of a drawing, each of which owns the styles of one class by their names.
ObjectId styleCollectionId(Database& database, std::string_view name, IfMissing ifMissing);
/// Names and initialises the style. Null, with the style dropped, when the collection refuses it.
ObjectId addStyle(ObjectId collection, std::string_view name, std::unique_ptr<QorvDbStyle> style);
/// The style that was made the collection's default; null when there is none or it is gone.
ObjectId chosenDefaultStyleId(ObjectId collection);
void setDefaultStyleId(ObjectId collection, ObjectId style);

/// Gives a class of styles its look-ups. `Self` has a `static constexpr std::string_view kCollectionName`, and may hide
/// `kDefaultStyleName`. Style names ignore letter case, and every look-up gives null for what is not there.
template <class Self, class Parent = QorvDbStyle>
class StyleClass : public DrawingClass<Self, Parent> {
public:
    static constexpr std::string_view kDefaultStyleName = kStandardStyleName;

    static ObjectId getStyleCollectionId(Database& database, IfMissing ifMissing = IfMissing::Fail) {
        return styleCollectionId(database, Self::kCollectionName, ifMissing);
    }

    static ObjectId getStyleId(std::string_view name, Database& database, IfMissing ifMissing = IfMissing::Fail) {
        const ObjectId collection = getStyleCollectionId(database, ifMissing);
        const ObjectId style = treeChildId(collection, ObjectKey::named(name));
        if (style || ifMissing == IfMissing::Fail) return style;
        return addStyle(collection, name, std::make_unique<Self>());
    }

    static ObjectId getDefaultStyleId(Database& database, IfMissing ifMissing = IfMissing::Fail) {
        const ObjectId chosen = chosenDefaultStyleId(getStyleCollectionId(database, ifMissing));
        return chosen ? chosen : getStyleId(Self::kDefaultStyleName, database, ifMissing);
    }

    /// Calls `visit` for each style of the drawing, oldest first, and returns their number.
    static std::size_t applyToStyleCollection(const std::function<void(const Self&)>& visit, Database& database) {
        const std::vector<ObjectId> ids = database.childrenOf(getStyleCollectionId(database));
        for (const ObjectId id : ids) {
            if (const auto style = openStyle(id)) visit(*style);
        }
        return ids.size();
    }

    static Opened<Self> openStyle(ObjectId id, OpenMode mode = OpenMode::Read, OpenErased erased = OpenErased::No) {
        return {id, mode, erased};
    }

    static DrawingStatus getStyleInTransaction(Self*& style, ObjectId id, OpenMode mode,
                                               OpenErased erased = OpenErased::No) {
        return DrawingClass<Self, Parent>::getFromTransaction(style, id, mode, erased);
    }
};

}  // namespace qorv
