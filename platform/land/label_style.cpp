/*
 * Stores label styles in the drawing's tree and finds the one a new label should use. Under one
 * folder sits a collection per label-style attribute, keyed by the attribute's id, and that key is
 * what ties lookup, creation and the check of component types together. A style is built outside
 * the drawing by `make` and enters it through `addLabelStyle`. What other modules put into the
 * land registry decides which component types are allowed and whether a missing default can be
 * made.
 */
#include "land/label_style.h"

#include <algorithm>
#include <utility>

#include "base/flags.h"
#include "land/anchor.h"
#include "land/label_text.h"
#include "land/land_registry.h"

namespace qorv {
namespace {

const ClassRegistration<LabelStyle> registration;

constexpr std::string_view kFolderName = "Label Styles";
constexpr AttributeId kFeatureClassAttribute = 0x0400101A;
constexpr AttributeId kComponentTypeAttribute = 0x0100B016;

// The collection's key is its label-style attribute's id, so the type is checked against that
// attribute. With no callback registered, every type is allowed.
bool allowsComponent(const DbObject& collection, std::uint32_t type) {
    const auto& allowedTypes = landRegistry().labelComponentTypes;
    return !allowedTypes || std::ranges::count(allowedTypes(collection.key().number().value_or(0)), type) > 0;
}

DrawingStatus addSegmentStyle(ObjectId collection, std::string text) {
    return addLabelStyle(collection,
                         LabelStyle::make(kStandardStyleName, std::move(text), LabelOrientation::AlongFeature),
                         LabelComponentType::kText);
}

ObjectId existingDefault(Database& database, AttributeId styleAttribute) {
    const ObjectId collection = findLabelStyleCollection(database, styleAttribute);
    if (const ObjectId chosen = chosenDefaultStyleId(collection)) return chosen;
    const std::vector<ObjectId> styles = database.childrenOf(collection);
    return styles.empty() ? ObjectId() : styles.front();
}

}  // namespace

std::unique_ptr<LabelStyle> LabelStyle::make(std::string_view name, std::string text, LabelOrientation orientation) {
    auto style = std::make_unique<LabelStyle>();
    style->setName(name);
    style->setAttribute({kLabelOrientationAttribute, toUnderlying(orientation)});
    style->setAttribute({kLabelTextAttribute, std::move(text)});
    return style;
}

// A style without the attribute reads as 0, which is `AlongFeature`.
LabelOrientation LabelStyle::orientation() const {
    return LabelOrientation{attribute<std::int32_t>(kLabelOrientationAttribute).value_or(0)};
}

// The attribute is a signed integer, so the id is cast on the way in and out. A style that has not
// been through `addLabelStyle` may give 0, which is none of the `LabelComponentType` values.
std::uint32_t LabelStyle::componentType() const {
    return static_cast<std::uint32_t>(attribute<std::int32_t>(kComponentTypeAttribute).value_or(0));
}

ObjectId findLabelStyleCollection(Database& database, AttributeId styleAttribute) {
    return treeChildId(treeFolderId(database, kFolderName), ObjectKey(styleAttribute));
}

ObjectId ensureLabelStyleCollection(Database& database, std::string_view className, AttributeId styleAttribute) {
    const ObjectId folder = treeFolderId(database, kFolderName, IfMissing::Create);
    const ObjectId id = treeChildId(folder, ObjectKey(styleAttribute), IfMissing::Create);
    // The class name is written on each call, also to a collection that was there before. If the
    // node does not open, its id is still returned, without the name being set.
    if (const auto collection = QorvDbTreeNode::open(id, OpenMode::Write))
        collection->setAttribute({kFeatureClassAttribute, std::string(className)});
    return id;
}

DrawingStatus addLabelStyle(ObjectId collectionId, std::unique_ptr<LabelStyle> style, std::uint32_t componentType) {
    const auto collection = QorvDbTreeNode::open(collectionId, OpenMode::Write);
    if (!collection) return collection.status();
    // A copy of the name is needed, because the style is moved away in the same call that uses the
    // name as its key.
    const std::string name = style->name();
    if (name.empty() || !allowsComponent(*collection, componentType)) return DrawingStatus::InvalidInput;
    style->setAttribute({kComponentTypeAttribute, static_cast<std::int32_t>(componentType)});
    return collection->database()->append(std::move(style), collectionId, ObjectKey::named(name)).status();
}

DrawingStatus createDefaultLineLabelStyle(ObjectId collection) {
    using namespace SegmentAttribute;
    // The fields go in as placeholders, so the stored text holds no values and each label fills in
    // its own segment's.
    return addSegmentStyle(collection, format(Text::LineLabelText, fieldOf(kLength), fieldOf(kDirection)));
}

DrawingStatus createDefaultCurveLabelStyle(ObjectId collection) {
    using namespace SegmentAttribute;
    return addSegmentStyle(collection,
                           format(Text::CurveLabelText, fieldOf(kLength), fieldOf(kRadius), fieldOf(kDelta)));
}

ObjectId defaultLabelStyleId(Database& database, AttributeId styleAttribute, IfMissing ifMissing) {
    const ObjectId existing = existingDefault(database, styleAttribute);
    const LandRegistry& registry = landRegistry();
    const bool canCreate = registry.createDefaultLabelStyle && registry.labelStyleBindings.contains(styleAttribute);
    if (existing || ifMissing == IfMissing::Fail || !canCreate) return existing;
    // The callback returns nothing, so the lookup is repeated to learn what it made. The result is
    // still null if it added no style.
    registry.createDefaultLabelStyle(database, styleAttribute);
    return existingDefault(database, styleAttribute);
}

}  // namespace qorv
