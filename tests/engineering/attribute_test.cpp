/*
 * Follows attributes from being set on tree nodes, class nodes and entities, through aborts, to a
 * drawing that was saved and loaded again. Attribute ids belong to the running program, so user
 * attributes are filed by guid and name and looked up again on reading. Use counts and typed
 * descriptions belong to each drawing and have to match its contents after an erase, an abort or a
 * load. The last test covers settings that are filled when they are made.
 */
#include <gmock/gmock.h>

#include "drawing/transaction.h"
#include "engineering/attribute_registry.h"
#include "engineering/class_node.h"
#include "engineering/drawing_settings.h"
#include "engineering/engineering_entity.h"

namespace qorv {
namespace {

// Takes the drawing through its saved bytes, so the copy shares no objects with it and holds only
// what was filed.
std::unique_ptr<Database> reloaded(const Database& database) {
    std::string bytes;
    std::unique_ptr<Database> copy;
    EXPECT_EQ(database.toBytes(bytes), DrawingStatus::Ok);
    EXPECT_EQ(Database::fromBytes(bytes, copy), DrawingStatus::Ok);
    return copy;
}

TEST(Attributes, EveryTypeSurvivesInATree) {
    Database drawing;
    // The top byte of an id goes with the type of its value: 0x01 for integers, 0x02 for reals,
    // 0x04 for text. An integer under 0x02000002 is refused below for this reason.
    const std::vector<QorvAttribute> values{
        {0x01000001, -7},
        {0x02000001, 0.1},
        {0x03000001, true},
        {0x04000001, "Grenzstein ü"},
        {0x06000001, Point2d{1, 2}},
        {0x07000001, Vector2d{3, 4}},
        {0x08000001, Point3d{1, 2, 3}},
        {0x09000001, Vector3d{4, 5, 6}},
        {0x0B000001, QorULongList{1, 0xFFFFFFFF}},
        {0x0E000001, Color::Red},
        {0x13000001, std::int64_t{-1} << 40},
        {0x15000001, Guid::generate()},
        {0x19000001, std::vector<std::string>{"a", ""}},
    };
    {
        const ObjectId folder = treeFolderId(drawing, "Folder", IfMissing::Create);
        const auto node = QorvDbTreeNode::open(treeChildId(folder, ObjectKey(5), IfMissing::Create), OpenMode::Write);
        node->setAttributes(values);
        EXPECT_FALSE(node->setAttribute({0x02000002, 1})) << "an integer is no real";
        // Set apart from the list because an id belongs to one drawing: in the copy the expected
        // value is the copy's own folder.
        EXPECT_TRUE(node->setAttribute({0x0F000001, folder}));
    }

    const auto copy = reloaded(drawing);
    const ObjectId folder = treeFolderId(*copy, "Folder");
    const auto node = QorvDbTreeNode::open(treeChildId(folder, ObjectKey(5)), OpenMode::Write);
    for (const QorvAttribute& value : values) EXPECT_EQ(node->getAttribute(value.id), value.value) << value.id;
    EXPECT_EQ(node->attribute<ObjectId>(0x0F000001), folder);
    EXPECT_FALSE(node->hasAttribute(0x02000002));
    // Setting values that are already there counts as no change, even on a node open for writing,
    // so the copy stays unmodified.
    node->setAttributes(values);
    EXPECT_FALSE(copy->isModified());
}

TEST(Attributes, AUserAttributeIsFiledByNameNotById) {
    const Guid guid = Guid::generate();
    const AttributeId id = registerUserAttribute(AttributeType::Text, guid, "Owner");
    // The same name under another guid is another attribute. The same guid and name with another
    // type clash, and give 0 instead of an id.
    EXPECT_NE(registerUserAttribute(AttributeType::Text, Guid::generate(), "Owner"), id);
    EXPECT_EQ(registerUserAttribute(AttributeType::Real, guid, "Owner"), 0U);
    EXPECT_EQ(findUserAttributeId(findUserAttribute(id)->fullName()), id);

    FilerWriter writer;
    writeAttributeId(writer, id);
    // Swaps the five bytes of "Owner" at the end for the five of "Buyer". The equal length keeps
    // the rest of the record valid, and the result reads like an attribute from another program
    // run.
    const std::string fromElsewhere = writer.bytes().substr(0, writer.bytes().size() - 5) + "Buyer";
    FilerReader reader(fromElsewhere);
    const AttributeId other = readAttributeId(reader);
    EXPECT_NE(other, id);
    EXPECT_EQ(other, findUserAttributeId(guid, "Buyer"));
}

TEST(Attributes, TheUseCountFollowsErasesAbortsAndLoads) {
    Database drawing;
    const TypedAttribute typed{.type = PropertyType::Area, .displayName = "Lot area", .category = 7};
    const AttributeId id =
        QorvDbClassNode::open(classNodeId(drawing, QorvDbEntity::desc(), IfMissing::Create), OpenMode::Write)
            ->addUserAttribute(Guid::generate(), "Area", typed);
    const auto addEntity = [&] {
        auto entity = std::make_unique<QorvDbEntity>();
        entity->setAttribute({id, 2.5});
        return drawing.appendEntity(std::move(entity)).id();
    };
    const ObjectId entity = addEntity();
    // One use is the class node that defines the attribute, the other the entity that has a value
    // for it.
    EXPECT_EQ(attributeUseCount(drawing, id), 2U);
    {
        // The count goes from 2 to 1 with the erase and to 3 with the two new entities. The abort
        // has to undo both kinds of change to arrive at 2 again.
        const Transaction aborted(drawing);
        ASSERT_EQ(eraseObject(entity), DrawingStatus::Ok);
        EXPECT_EQ(attributeUseCount(drawing, id), 1U);
        addEntity();
        addEntity();
    }
    EXPECT_EQ(attributeUseCount(drawing, id), 2U);

    const auto copy = reloaded(drawing);
    EXPECT_EQ(attributeUseCount(*copy, id), 2U);
    EXPECT_EQ(findTypedAttribute(*copy, id), typed);
}

TEST(Attributes, AClassNodeKeepsFindingItsAttributesAfterARemovalAnAbortAndALoad) {
    Database drawing;
    const ObjectId nodeId = classNodeId(drawing, QorvDbEntity::desc(), IfMissing::Create);
    const TypedAttribute added[] = {{.type = PropertyType::Text, .displayName = "Owner"},
                                    {.type = PropertyType::Distance, .displayName = "Width"},
                                    {.type = PropertyType::Text, .displayName = "Material"},
                                    {.type = PropertyType::Integer, .displayName = "Count"}};
    const TypedAttribute renamed{.type = PropertyType::Integer, .displayName = "Number"};
    std::vector<AttributeId> ids;
    {
        const auto node = QorvDbClassNode::open(nodeId, OpenMode::Write);
        for (const TypedAttribute& typed : added)
            ids.push_back(node->addUserAttribute(Guid::generate(), typed.displayName, typed));
        // Guid and name are those of an attribute that the node already has, so nothing is added
        // and 0 comes back.
        EXPECT_EQ(node->addUserAttribute(findUserAttribute(ids[1])->guid, "Width", added[1]), 0U) << "it has that one";
        // Takes one out of the middle, so those behind it may change places. Updating the last one
        // afterwards shows that it is still found by its id.
        EXPECT_TRUE(node->removeUserAttribute(ids[1]));
        EXPECT_FALSE(node->removeUserAttribute(ids[1]));
        EXPECT_TRUE(node->updateUserAttribute(ids[3], renamed));
    }
    // Takes one expected entry for each id, in the order of adding, with nullopt for a removed
    // one. The description and the node's empty value must come and go together.
    const auto expectFound = [&](Database& database, std::vector<std::optional<TypedAttribute>> expected) {
        const auto node = QorvDbClassNode::open(classNodeId(database, QorvDbEntity::desc()), OpenMode::Read);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const TypedAttribute* typed = node->typedAttribute(ids[i]);
            EXPECT_EQ(typed ? std::optional(*typed) : std::nullopt, expected[i]) << i;
            EXPECT_EQ(node->hasAttribute(ids[i]), expected[i].has_value()) << "the empty value of " << i;
        }
    };
    {
        // The third attribute is gone while this lasts, and the abort has to bring back its
        // description and its value. The earlier removal and the renaming were made outside and
        // stay.
        const Transaction aborted(drawing);
        EXPECT_TRUE(QorvDbClassNode::open(nodeId, OpenMode::Write)->removeUserAttribute(ids[2]));
        expectFound(drawing, {added[0], std::nullopt, std::nullopt, renamed});
    }
    expectFound(drawing, {added[0], std::nullopt, added[2], renamed});
    // The same ids work in the loaded copy, because they are registered for the program and not
    // for one drawing.
    expectFound(*reloaded(drawing), {added[0], std::nullopt, added[2], renamed});
}

TEST(DrawingSettings, AreFilledOnceWhenTheyAreMade) {
    Database drawing;
    int runs = 0;
    setSettingsInitializer("App", [&](QorvDbTreeNode& settings) { settings.setAttribute({0x01000001, ++runs}); });
    // Without IfMissing::Create the lookup makes nothing, so the initializer does not run either.
    EXPECT_FALSE(settingsObjectId(drawing, "App"));
    settingsObjectId(drawing, "App", IfMissing::Create);
    // Asks for creation a second time. The settings exist by now, so they are just found; another
    // run would have stored 2.
    const auto settings = QorvDbTreeNode::open(settingsObjectId(drawing, "App", IfMissing::Create));
    // Takes the initializer out again, since it refers to the local counter and would otherwise
    // outlive it.
    setSettingsInitializer("App", {});
    EXPECT_EQ(settings->attribute<std::int32_t>(0x01000001), 1);
}

}  // namespace
}  // namespace qorv
