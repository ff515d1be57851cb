/*
 * Tests user-defined properties from their keys to their values in a drawing. The first tests
 * check collection ids, packed GUIDs and the filing of definitions without a project. The others
 * define properties in an open project, write values through the writers or the data objects, and
 * often reopen the project to see what was stored. The last ones map properties to drawing
 * attributes and check how pointers to a drawing's points node share it.
 */
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include <fmt/format.h>

#include "base/flags.h"
#include "engineering/attribute_registry.h"
#include "project/util/unset.h"
#include "properties_fixture.h"
#include "surveytree/drawing_attribute_map.h"

namespace qorv::test {
namespace {

using testing::ElementsAre;

TEST(CollectionKeys, TheRegistryMapsBothWays) {
    // The count is pinned, so adding or removing a collection has to be done here too.
    EXPECT_EQ(allCollectionKeyIds().size(), 34U);
    for (const CollectionKeyId id : allCollectionKeyIds()) {
        EXPECT_TRUE(collectionKeyForId(id).isValid());
        EXPECT_EQ(collectionKeyIdOf(collectionKeyForId(id)), id);
    }
    EXPECT_EQ(collectionKeyIdOf({Kind::Network, SdxSubKind::UserDefined}), 4);
    EXPECT_EQ(collectionKeyIdOf({Kind::Figure, SdxSubKind::NamedRecord, "Parcel.Center"}), 5004);
    // Record names are matched by case, and 0 is the answer for a key that has no id.
    EXPECT_EQ(collectionKeyIdOf({Kind::Figure, SdxSubKind::NamedRecord, "parcel.center"}), 0);
    EXPECT_FALSE(collectionKeyForId(15).isValid());
    EXPECT_EQ(makePackedIdGuid(Kind::Point, SdxSubKind::Standard, PropertyType::Text).toString(),
              "{B7E50064-0004-0012-B7E5-01000000B7E5}");
}

// Decoding has to reverse the packing and also reject GUIDs that merely resemble a packed one,
// since its input may be typed by hand.
TEST(CollectionKeys, OnlyAPackedGuidOfKnownPartsDecodes) {
    const auto decoded = decodePackedIdGuid(*Guid::parse("{B7E50064-0007-0013-B7E5-04000000B7E5}"));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->kind, Kind::PointGroup);
    EXPECT_EQ(decoded->subKind, SdxSubKind::UserDefined);
    EXPECT_EQ(decoded->type, PropertyType::Volume);
    // A user may type any GUID in front of a column name.
    for (const std::string_view text :
         {"{B7E50064-0000-0012-B7E5-01000000B7E5}", "{B7E50064-0008-0012-B7E5-01000000B7E5}",
          "{B7E50064-0004-0000-B7E5-01000000B7E5}", "{B7E50064-0004-0014-B7E5-01000000B7E5}",
          "{B7E50064-0004-0012-B7E5-00000000B7E5}", "{B7E50064-0004-0012-B7E5-05000000B7E5}",
          "{B7E50064-0104-0012-B7E5-01000000B7E5}", "{B7E50064-0004-0012-B7E5-01000000B7E6}"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(decodePackedIdGuid(*Guid::parse(text)));
    }
}

// The three definitions share a name on purpose: within the map only the id has to be unique,
// which is why a second 7 is refused even under another name.
TEST(DefinitionCollections, AreFiledInOrderAndStopAtADamagedCount) {
    const CollectionKey key = collectionKeyForId(3001);
    QorvDbSvNamedAttributeCollectionMap map;
    for (const AttributeId id : {7U, 5U, 6U}) {
        ASSERT_TRUE(map.addAttributeDefinition({key, id, PropertyType::Text, "Same", {.choices = {"b", "a"}}}));
    }
    EXPECT_FALSE(map.addAttributeDefinition({key, 7, PropertyType::Text, "Other"}));
    ASSERT_TRUE(map.deleteAttributeDefinition(*map.findAttributeDefinition(5)));

    FilerWriter writer;
    // A version before the first that knows this data gets no bytes at all, not even a count of
    // zero.
    map.dwgOutFields(writer, kFirstSdxVersion - 1);
    EXPECT_EQ(writer.bytes(), "");
    map.dwgOutFields(writer, kFirstSdxVersion);
    QorvDbSvNamedAttributeCollectionMap copy;
    FilerReader reader(writer.bytes());
    ASSERT_EQ(copy.dwgInFields(reader, kFirstSdxVersion), DrawingStatus::Ok);
    EXPECT_EQ(copy.findCollection(key)->definitions(), map.findCollection(key)->definitions());
    // After 5 is deleted, 7 and 6 remain in the order they were added. The search by name gives 7,
    // the first added, so the order has survived filing; sorting by id would give 6.
    EXPECT_EQ(copy.findAttributeDefinition(key, "Same")->attributeId(), 7U);

    writer.clear();
    // This is a count of over four billion with no data behind it. Reading must end with an error
    // when the bytes run out, and not trust the count. Two readers are used because each consumes
    // its input.
    writer.writeUInt32(0xFFFFFFFF);
    FilerReader definitions(writer.bytes());
    FilerReader values(writer.bytes());
    EXPECT_EQ(copy.dwgInFields(definitions, kFirstSdxVersion), DrawingStatus::EndOfData);
    EXPECT_EQ(QorvDbSvCollectionDataMap().dwgInFields(values, kFirstSdxVersion), DrawingStatus::EndOfData);
}

// Names have to be unique within a collection only, so `Owner` is a duplicate among the points,
// even with another type, but is accepted for figures.
TEST_F(PropertiesTest, TheSchemaRefusesWhatItCannotDefine) {
    define("Owner");
    define("Start.X", PropertyType::Text, 1002);
    const QorvDbSvSdxSchemaPointer schema(&project, OpenMode::Write);
    const CollectionKey points = collectionKeyForId(kPoints);
    const struct {
        CollectionKey key;
        PropertyType type;
        std::string_view name;
        Status status;
    } cases[] = {
        {points, PropertyType::None, "A", Status::DefinitionInvalid},
        {points, PropertyType{20}, "A", Status::DefinitionInvalid},
        {points, PropertyType::Text, "", Status::DefinitionInvalid},
        {{Kind::Point, SdxSubKind::NamedRecord}, PropertyType::Text, "A", Status::DefinitionInvalid},
        {points, PropertyType::Integer, "Owner", Status::DefinitionDuplicate},
        {collectionKeyForId(1003), PropertyType::Text, "X", Status::NotStored},  // Also "CoordinateSystem.Start.X".
        {collectionKeyForId(userCollectionId(Kind::Figure)), PropertyType::Text, "Owner", Status::Ok},
    };
    for (const auto& c : cases) {
        // The id starts at 1 so that the check below shows a refused definition setting it to 0,
        // not merely leaving it alone.
        AttributeId id = 1;
        EXPECT_EQ(schema->addAttributeDefinition(id, c.key, c.type, c.name), c.status) << c.name;
        EXPECT_EQ(id != 0, c.status == Status::Ok);
    }

    const AttributeId owner = schema->getAttributeDefinition(points, "Owner")->attributeId();
    // An update may change the details of a definition but not its type, even while no value is
    // stored.
    EXPECT_EQ(schema->updateAttributeDefinition({points, owner, PropertyType::Real, "Owner"}),
              Status::DefinitionTypeDiffers);
    EXPECT_OK(schema->updateAttributeDefinition({points, owner, PropertyType::Text, "Owner", {.description = "Who"}}));
    // The update gave no display name, so the property's own name takes its place.
    EXPECT_EQ(schema->getAttributeDefinition(owner)->details().displayName, "Owner");
    EXPECT_EQ(schema->typedAttribute(owner)->description, "Who");
    EXPECT_EQ(schema->deleteAttributeDefinition(owner + 1000), Status::DefinitionNotFound);
}

// A property can be deleted only when no record holds a value of it. `Depth` never gets one, as
// its only write is refused, while `Owner` is held by points 7 and 8.
TEST_F(PropertiesTest, ValuesSurviveAndKeepTheirPropertyFromBeingDeleted) {
    QorvSvSdxTransactionRef transaction(&project);
    const AttributeId owner = define("Owner");
    const AttributeId depth = define("Depth", PropertyType::Distance);
    ASSERT_OK(writer().setStringChoices(owner, {"Town", "State"}));
    ASSERT_OK(writer().setRequired(owner, true));
    ASSERT_OK(writer().setValue(7, {owner, "Town"}));
    ASSERT_OK(writer().setValue(8, {owner, "State"}));
    EXPECT_EQ(writer().setValue(7, {depth, "deep"}), Status::NotStored);
    EXPECT_EQ(writer().setValue(0, {owner, "No point"}), Status::SdxPropertyNotFound);
    // The transaction has to end before the project is closed, so that its changes are part of
    // what the reopened project finds.
    ASSERT_OK(transaction.end());
    reopen();

    EXPECT_EQ(valueOf(7, owner), AttributeValue("Town"));
    std::optional<AttributeValue> value;
    // Point 7 has a record but no depth, which is a success with an empty value. Point 9 has no
    // data, which is an error.
    EXPECT_OK(writer().getValue(7, depth, value));
    EXPECT_EQ(value, std::nullopt);
    EXPECT_EQ(writer().getValue(9, owner, value), Status::SdxPropertyNotFound);

    const QorvSvExtendedPropertyDefinition definition(owner, writer());
    EXPECT_TRUE(definition.getRequired());
    EXPECT_EQ(definition.collectionKeyId(), kPoints);
    EXPECT_THAT(*definition.copyChoices(), ElementsAre("Town", "State"));

    EXPECT_OK(writer().deleteAttribute(depth));
    ASSERT_OK(eraseSdxDataOfRecord(Kind::Point, 7, &project));
    EXPECT_EQ(eraseSdxDataOfRecord(Kind::Point, 7, &project), Status::SdxDataNotFound);
    // Erasing the data of point 7 is not enough, because point 8 still holds an owner. The
    // deletion succeeds once that is erased too.
    EXPECT_EQ(writer().deleteAttribute(owner), Status::DefinitionInUse);
    ASSERT_OK(eraseSdxDataOfRecord(Kind::Point, 8, &project));
    EXPECT_OK(writer().deleteAttribute(owner));
}

// However a value reaches a record, the domain of its property's type holds it: the writer of the user interface, the
// record of a data object that an import or a copy writes into, and the data object as a bin of attributes.
TEST_F(PropertiesTest, EveryWriterRefusesAValueOutsideTheDomainOfItsType) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // Many outside values lie just past a limit: 1.5708 is above half of pi (1.570796...), and 6.3
    // above twice pi (6.283...). The limits themselves are allowed, as -pi/2 and pi show in the
    // inside column.
    const struct {
        PropertyType type;
        double outside, inside;
    } cases[] = {
        {PropertyType::Latitude, 1.5708, -std::numbers::pi / 2},
        {PropertyType::Longitude, -3.1416, std::numbers::pi},
        {PropertyType::Angle, 6.3, -6.28},
        {PropertyType::Azimuth, -7, 6},
        {PropertyType::Distance, 2e12, -1e12},
        {PropertyType::Elevation, -1.5e12, 1e3},
        {PropertyType::Area, 5e24, 1},
        {PropertyType::Volume, -1e37, 1},
        {PropertyType::Real, kInfinity, 1e300},
        {PropertyType::Percent, std::nan(""), -5},
    };
    const auto writers = std::to_array<std::pair<const char*, std::function<bool(const QorvAttribute&)>>>({
        {"the writer", [&](const QorvAttribute& value) { return succeeded(writer().setValue(1, value)); }},
        {"a record",
         [&](const QorvAttribute& value) {
             // The existing record is asked for first, since a collection that is not a list takes
             // only one record and would refuse another.
             const QorvDbSvSdxDataPointer data(&project, Kind::Point, 1, OpenMode::Write);
             auto record = data->getRecordForWrite(collectionKeyForId(kPoints));
             if (!record) record = data->addRecord(collectionKeyForId(kPoints));
             return record->setAttribute(value);
         }},
        {"the data object",
         [&](const QorvAttribute& value) {
             return QorvDbSvSdxDataPointer(&project, Kind::Point, 1, OpenMode::Write)->setAttribute(value);
         }},
    });
    for (const auto& c : cases) {
        const AttributeId id = define(fmt::format("P{}", toUnderlying(c.type)), c.type);
        for (const auto& [writer, write] : writers) {
            SCOPED_TRACE(fmt::format("{} of type {}, {}", writer, toUnderlying(c.type), c.outside));
            EXPECT_TRUE(write({id, c.inside}));
            EXPECT_FALSE(write({id, c.outside}));
            // The inside value was written just before, so finding it here shows that the refused
            // write left the old value in place.
            EXPECT_EQ(valueOf(1, id), AttributeValue(c.inside));
            EXPECT_TRUE(write({id, kSvUnsetValue})) << "every real type takes the unset value";
        }
    }
    const AttributeId latitude = define("Lat", PropertyType::Latitude);
    const AttributeId owner = define("Owner");
    // The owner comes first and is valid, yet it must not be stored: the write is taken as a whole
    // or not at all.
    EXPECT_EQ(writer().setValues(2, std::vector<QorvAttribute>{{owner, "Town"}, {latitude, 2.0}}),
              Status::PropertyValueOutOfRange);
    EXPECT_EQ(valueOf(2, owner), std::nullopt) << "a refused value costs the others of its write";
}

// Collection 5001 is a list, whose records are addressed by number, while 5004 has a single record
// that needs none. The two are used side by side to show the difference.
TEST_F(PropertiesTest, ListsNumberTheirRecordsOnceAndAreAddressedByThem) {
    const CollectionKey titles = collectionKeyForId(5001);
    const CollectionKey center = collectionKeyForId(5004);
    const AttributeId title = define("Name", PropertyType::Text, 5001);
    const AttributeId note = define("Note", PropertyType::Text, 5004);
    EXPECT_EQ(findUserAttribute(title)->name, "Parcel.Title.Name");
    // A property of a list has no single value for a figure, so its value type reads as none
    // although it was defined as text.
    EXPECT_EQ(QorvSvExtendedPropertyDefinition(title, writer(5001)).valueType(), PropertyType::None);
    {
        // The block ends the use of the data object and then the transaction, in that order,
        // before the project is reopened.
        const QorvSvSdxTransactionRef transaction(&project);
        const QorvDbSvSdxDataPointer data(&project, Kind::Figure, 3, OpenMode::Write);
        EXPECT_FALSE(data->setAttribute({title, "Deed"}, {.item = 1})) << "a list record is never made on the way";
        // These get the numbers 1, 2 and 3.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(data->addRecord(titles));
        EXPECT_FALSE(data->setAttribute({title, "Deed"}));
        EXPECT_TRUE(data->setAttribute({title, "Deed"}, {.item = 2}));
        EXPECT_OK(data->removeRecord(titles, 3));

        // Here the record is made by the write itself, so adding one afterwards is refused.
        EXPECT_TRUE(data->setAttribute({note, "Iron pin"}));
        EXPECT_EQ(data->addRecord(center).status, Status::SdxRecordNotAdded);
        EXPECT_EQ(data->addRecord(collectionKeyForId(kPoints)).status, Status::SdxKeyInvalid);
    }
    reopen();

    const QorvDbSvSdxDataPointer data(&project, Kind::Figure, 3, OpenMode::Write);
    // Record 3 was removed before the project was closed, yet its number is not given out again:
    // the next is 4. The last number used is thus stored with the list, so an old reference to 3
    // cannot reach a new record.
    EXPECT_EQ(data->addRecord(titles)->id(), 4U);
    EXPECT_THAT(data->getRecordIds(titles), ElementsAre(1, 2, 4));
    // The single record comes before the list although 5004 is the higher id, and the attribute
    // ids follow the same order.
    EXPECT_THAT(data->getCollectionKeys(), ElementsAre(center, titles));
    EXPECT_THAT(data->getAttributeIds(), ElementsAre(note, title));
    EXPECT_EQ(data->attribute<std::string>(title, {.item = 2}), "Deed");
    EXPECT_FALSE(data->hasAttribute(title, {.item = 1}));
    EXPECT_EQ(data->attribute<std::string>(note), "Iron pin");
}

// The drawing's unit is the foot, so an area of 0.09290304 square metres (0.3048 times 0.3048)
// arrives as 1. The angle is not a length and stays 0.5.
TEST_F(PropertiesTest, ValuesReachADrawingInItsUnit) {
    const AttributeId area = define("Area", PropertyType::Area);
    const AttributeId angle = define("Angle", PropertyType::Angle);
    const AttributeId hidden = define("Hidden");
    const AttributeId unused = define("Unused");
    // A property that is not displayed must not reach the drawing. Its value is text, so
    // `std::get<double>` below would throw if it did.
    ASSERT_OK(writer().setDisplayed(hidden, false));
    ASSERT_OK(writer().setValues(1, std::vector<QorvAttribute>{{area, 0.09290304}, {angle, 0.5}, {hidden, "x"}}));
    Database drawing;
    drawing.setLinearUnit(HostUnit::Foot);

    QorvSvProjectSdxSchemaToDwgMapRef map(&project, &drawing, Kind::Point);
    const QorvDbSvSdxDataPointer data(&project, Kind::Point, 1, OpenMode::Read);
    std::map<std::string, double> values;
    for (const QorvAttribute& value : map.drawingAttributesOf(*data.object())) {
        values[findUserAttribute(value.id)->name] = std::get<double>(value.value);
    }
    EXPECT_THAT(values,
                ElementsAre(testing::Pair("Point.Angle", 0.5), testing::Pair("Point.Area", testing::DoubleEq(1))));
    const AttributeId drawingArea = map.lookupConversion(area)->drawingAttributeId;
    EXPECT_EQ(findTypedAttribute(drawing, drawingArea)->category, 0x7022U);
    EXPECT_EQ(map.buildMap(Kind::Database, MappedProperties::All), Status::NotStored);

    // Each call makes a new reference that asks for all properties, but the choice counts only
    // when the map is built. While `map` still holds the shared one, the new reference gets that,
    // built without `unused`.
    const auto mapsUnused = [&] {
        return QorvSvProjectSdxSchemaToDwgMapRef(&project, &drawing, Kind::Point, MappedProperties::All)
            .lookupConversion(unused)
            .has_value();
    };
    EXPECT_FALSE(mapsUnused()) << "the shared map is built already";
    // This gives up the last reference, so the next call builds the map anew, this time with all
    // properties.
    map.release();
    ASSERT_OK(QorvDbSvSdxSchemaPointer(&project, OpenMode::Write)
                  ->modifyAttributeDefinition(area, {.displayName = "Lot area"}));
    // This call also rebuilds the map, which the next check depends on: the drawing's attribute
    // keeps its id and takes over the new display name.
    EXPECT_TRUE(mapsUnused());
    EXPECT_EQ(findTypedAttribute(drawing, drawingArea)->displayName, "Lot area");
}

TEST_F(PropertiesTest, AListGivesADrawingNoAttributes) {
    const AttributeId title = define("Name", PropertyType::Text, 5001);
    const AttributeId note = define("Note", PropertyType::Text, 5004);
    Database drawing;
    // All properties are asked for, so the title is missing because it belongs to a list and not
    // because it has no value.
    const QorvSvProjectSdxSchemaToDwgMapRef map(&project, &drawing, Kind::Figure, MappedProperties::All);
    ASSERT_TRUE(map.lookupConversion(note));
    EXPECT_FALSE(map.lookupConversion(title));
    // `IfMissing::Fail` makes no node here, so the one found was made while the map was built.
    const auto node = QorvDbClassNode::open(classNodeId(drawing, *findClass("QorvDbSvFigure"), IfMissing::Fail));
    ASSERT_TRUE(node);
    EXPECT_THAT(node->getAttributeIds(), ElementsAre(map.lookupConversion(note)->drawingAttributeId));
}

TEST_F(PropertiesTest, PointsNodePointersShareTheNodeOfTheirOwnDrawing) {
    Database drawing;
    // Opening for reading does not make the node, so it is refused while the drawing has none.
    // Opening for writing makes it.
    EXPECT_EQ(QorvDbSvPointsNodePointer(&project, &drawing, OpenMode::Read).status(), Status::Refused);
    QorvDbSvPointsNodePointer writing(&project, &drawing, OpenMode::Write);
    const QorvDbSvPointsNodePointer reading(&project, &drawing, OpenMode::Read);
    // The reading pointer shares the node that `writing` has open, so it sees it as writable until
    // the writing pointer is released.
    EXPECT_TRUE(reading->isWriteEnabled());
    writing.release();
    EXPECT_FALSE(reading->isWriteEnabled());

    reopen();
    // The pointer was made for the project as it was open before, and no longer counts once the
    // project has been closed, even though it is open again.
    EXPECT_EQ(reading.status(), Status::Refused);
    Database other;
    EXPECT_EQ(QorvDbSvPointsNodePointer(&project, &other, OpenMode::Write)->database(), &other);
}

// The status depends on whether the node is already open when the write is asked for, so the same
// request on a read-only drawing is made twice, without and with a reader.
TEST_F(PropertiesTest, APointsNodePointerTellsAFailedUpgradeFromAFailedOpen) {
    Database drawing;
    // This makes the node while the drawing can still be changed. The pointer is a temporary, so
    // nothing holds the node open after this line.
    EXPECT_TRUE(QorvDbSvPointsNodePointer(&project, &drawing, OpenMode::Write).isValid());
    drawing.setReadOnly(true);
    EXPECT_EQ(QorvDbSvPointsNodePointer(&project, &drawing, OpenMode::Write).status(), Status::SchemaReadFailed);
    const QorvDbSvPointsNodePointer reading(&project, &drawing, OpenMode::Read);
    ASSERT_TRUE(reading.isValid());
    // `reading` holds the node open, so this has to upgrade it from reading to writing, and it is
    // the upgrade that fails.
    const QorvDbSvPointsNodePointer writing(&project, &drawing, OpenMode::Write);
    EXPECT_EQ(writing.status(), Status::SchemaWriteFailed);
    EXPECT_FALSE(writing.isValid());
}

}  // namespace
}  // namespace qorv::test
