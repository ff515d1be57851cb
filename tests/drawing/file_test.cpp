/*
 * Saves drawings to bytes or files, reads them back and damages them in between. A saved drawing
 * is a header line, a body and a four-byte checksum of the body. The helpers take that layout
 * apart and put a right checksum on altered bytes, so that a refusal comes from the check under
 * test and not from the checksum. What is refused must yield a status and no database.
 */
#include <cmath>
#include <limits>

#include <boost/crc.hpp>
#include <gmock/gmock.h>

#include "drawing/filer.h"
#include "drawing/shapes.h"
#include "fence.h"
#include "support/temp_folder.h"

namespace qorv::test {
namespace {

using testing::ElementsAre;

std::string bytesOf(const Database& database, ObjectVersion version = kCurrentObjectVersion) {
    std::string bytes;
    EXPECT_EQ(database.toBytes(bytes, version), DrawingStatus::Ok);
    return bytes;
}

// Returns null for refused bytes, and checks on the way that a database comes back exactly when
// the status is Ok.
std::unique_ptr<Database> read(std::string_view bytes) {
    std::unique_ptr<Database> database;
    const DrawingStatus status = Database::fromBytes(bytes, database);
    EXPECT_EQ(status == DrawingStatus::Ok, database != nullptr);
    return database;
}

std::string withRightChecksum(std::string bytes) {
    // The sum covers what lies between the header's line break and the last four bytes. With the
    // break at index 9 and 50 bytes in all, it takes the 36 bytes from 10 to 45 and is stored in
    // 46 to 49. Without any line break, npos + 1 wraps to 0 and the sum starts at the first byte.
    const std::size_t start = bytes.find('\n') + 1;
    boost::crc_32_type crc;
    crc.process_bytes(&bytes[start], bytes.size() - start - 4);
    const std::uint32_t checksum = crc.checksum();
    std::memcpy(&bytes[bytes.size() - 4], &checksum, 4);
    return bytes;
}

TEST_F(DrawingTest, ASavedDrawingLoadsAgain) {
    const ObjectId first = addFence(0.1, ObjectKey::named("Süd"));
    const ObjectId later = addFence(1.0 / 3);
    const ObjectId gone = addFence(9);
    const GroupValues tags{
        {GroupCode::kInt16, std::int16_t{250}}, {GroupCode::kText, "oak"}, {GroupCode::kPoint, Point3d{1, 2, 3}}};
    // Points forward to a fence that was added later, so loading has to provide an object that
    // comes after the one being read.
    Fence::open(first, OpenMode::Write)->neighbour = later;
    Fence::open(first, OpenMode::Write)->setXData("Tags", tags);
    ASSERT_EQ(eraseObject(gone), DrawingStatus::Ok);
    drawing.setLinearUnit(HostUnit::Foot);

    const TempFolder folder;
    // The folder does not exist. A failed save must leave the drawing marked as modified, or the
    // changes would seem to be stored.
    EXPECT_EQ(drawing.save(folder / "missing/site.drawing"), DrawingStatus::CannotWrite);
    EXPECT_TRUE(drawing.isModified());
    ASSERT_EQ(drawing.save(folder / "site.drawing"), DrawingStatus::Ok);
    std::unique_ptr<Database> loaded;
    ASSERT_EQ(Database::load(folder / "site.drawing", loaded), DrawingStatus::Ok);

    EXPECT_FALSE(loaded->isModified());
    EXPECT_EQ(loaded->linearUnit(), HostUnit::Foot);
    EXPECT_THAT(heightsIn(*loaded), ElementsAre(0.1, 1.0 / 3));
    // Looked up in capitals, which needs the case of "ü" to be ignored too and not just that of
    // ASCII letters.
    const auto fence = Fence::open(loaded->findChild(loaded->modelSpaceId(), ObjectKey::named("SÜD")));
    EXPECT_EQ(*fence->xData("Tags"), tags);
    EXPECT_EQ(fence->neighbourHeightWhenRead, 1.0 / 3);
    // The erased fence does not come back in the loaded drawing, yet its handle stays used up: new
    // objects get higher ones.
    EXPECT_GT(loaded->appendEntity(std::make_unique<Fence>()).id().handle(), gone.handle());
}

TEST_F(DrawingTest, ASaveOfWhatTheFileHoldsLeavesTheFileAlone) {
    addFence(2);
    const TempFolder folder;
    const Path file = folder / "site.drawing";
    ASSERT_EQ(drawing.save(file), DrawingStatus::Ok);
    // A time that no save would produce, so any write to the file shows as a changed time.
    const auto longAgo = std::filesystem::file_time_type() + std::chrono::hours(24 * 365 * 40);
    std::filesystem::last_write_time(file, longAgo);

    // Nothing has changed since the last save, so this one succeeds without writing. The fence
    // added below makes the next save write again.
    ASSERT_EQ(drawing.save(file), DrawingStatus::Ok);
    EXPECT_EQ(std::filesystem::last_write_time(file), longAgo);
    EXPECT_FALSE(drawing.isModified());
    addFence(3);
    ASSERT_EQ(drawing.save(file), DrawingStatus::Ok);
    EXPECT_NE(std::filesystem::last_write_time(file), longAgo);
}

TEST(PathFiling, AnArcThatTurnsByNoNumberIsDamage) {
    for (const double bulge : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        FilerWriter writer;
        writePath(writer, BulgePath({{{0, 0, 0}, bulge}, {{1, 0, 0}}}));
        FilerReader reader(writer.bytes());
        // The path itself is of no interest, as the reader keeps the status. Writing lets such a
        // bulge through, and it is the reading that must refuse it.
        static_cast<void>(readPath(reader));
        EXPECT_EQ(reader.status(), DrawingStatus::Damaged) << bulge;
    }
}

/// The file of `drawing`, whose last object is a fence, with `depth` copies of that fence more, each owned by the one
/// before it: a chain of owners far deeper than any that the program makes.
std::string withNestedFences(const Database& drawing, std::uint32_t depth) {
    const std::string bytes = bytesOf(drawing);
    const std::size_t start = bytes.find('\n') + 1;
    // Leaves out the header line and the checksum, so the reader sees just the body. The views
    // taken from it below point into bytes, which must stay unchanged until the end.
    FilerReader reader(std::string_view(bytes).substr(start, bytes.size() - start - sizeof(std::uint32_t)));
    FilerWriter writer;
    writer.writeUInt32(reader.readUInt32());
    writer.writeInt32(reader.readInt32());
    // The highest handle in use. It is raised along with the object count to make room for the
    // copies: with last = 20 and depth = 3 they get 21, 22 and 23, owned by 20, 21 and 22.
    const Handle last = reader.readUInt64();
    writer.writeUInt64(last + depth);
    const std::uint32_t count = reader.readUInt32();
    writer.writeUInt32(count + depth);
    std::string_view className;
    std::string_view fields;
    for (std::uint32_t object = 0; object < count; ++object) {
        writer.writeUInt64(reader.readUInt64());
        writer.writeUInt64(reader.readUInt64());
        writer.writeKey(reader.readKey());
        // After the loop both views still hold the last object's class and fields, which is what
        // gets repeated. This is why that object has to be a fence.
        writer.writeString(className = reader.readStringView());
        writer.writeString(fields = reader.readStringView());
    }
    EXPECT_TRUE(reader.ok() && reader.atEnd());
    for (Handle handle = last + 1; handle <= last + depth; ++handle) {
        writer.writeUInt64(handle);
        writer.writeUInt64(handle - 1);
        writer.writeKey({});
        writer.writeString(className);
        writer.writeString(fields);
    }
    // The four zero bytes only hold the place that the checksum is then written into.
    return withRightChecksum(bytes.substr(0, start) + writer.bytes() + std::string(sizeof(std::uint32_t), '\0'));
}

TEST_F(DrawingTest, AChainOfOwnersAsDeepAsTheFileIsWalkedOnce) {
    addFence(1);
    // Each object's owners are looked at once, not again for every object below them, or this would not end.
    constexpr std::uint32_t kDepth = 300'000;
    const auto loaded = read(withNestedFences(drawing, kDepth));
    ASSERT_TRUE(loaded);
    const std::vector<ObjectId> fences = loaded->objectsOfClass(Fence::desc());
    ASSERT_EQ(fences.size(), kDepth + 1);

    // An erased owner takes all that it owns out of the lists, and leaves its own owners in.
    ASSERT_EQ(Fence::open(fences[kDepth / 2], OpenMode::Write)->erase(), DrawingStatus::Ok);
    // The fences come in order of depth, so erasing number 150,000 leaves numbers 0 to 149,999.
    EXPECT_EQ(loaded->objectsOfClass(Fence::desc()),
              std::vector(fences.begin(), fences.begin() + std::ptrdiff_t{kDepth / 2}));
}

TEST_F(DrawingTest, OlderLayoutsAreReadAndNewerOnesRefused) {
    addFence(2);
    // Layout 599 has no height, so the fence of height 2 comes back with the 0 it was made with.
    EXPECT_THAT(heightsIn(*read(bytesOf(drawing, 599))), ElementsAre(0));
    std::unique_ptr<Database> loaded;
    EXPECT_EQ(Database::fromBytes(bytesOf(drawing, kCurrentObjectVersion + 1), loaded),
              DrawingStatus::UnsupportedVersion);
}

TEST_F(DrawingTest, AnObjectOfAnUnknownClassKeepsItsBytes) {
    const ObjectId id = addFence(2);
    const std::string bytes = bytesOf(drawing);
    // The bytes were written while the class was known. Loading them now gives an object that
    // cannot be opened, but that saves to the very same bytes.
    unregisterClass(Fence::desc());
    const auto loaded = read(bytes);
    EXPECT_EQ(Entity::open(loaded->idOf(id.handle())).status(), DrawingStatus::IsProxy);
    EXPECT_EQ(bytesOf(*loaded), bytes);
}

/// A fence with one field more, whose class name is as long as its base's.
class Hedge : public DrawingClass<Hedge, Fence> {
public:
    static constexpr ClassInfo kClassInfo{.name = "Hedge"};

    DrawingStatus dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const override {
        const DrawingStatus status = Fence::dwgOutFieldsVer(filer, version);
        // These are the bytes that Fence leaves unread when it is given the fields of a Hedge.
        filer.writeString(std::string(1000, 'x'));
        return status;
    }

    DrawingStatus dwgInFieldsVer(FilerReader& filer, ObjectVersion version) override {
        filer.fail(Fence::dwgInFieldsVer(filer, version));
        static_cast<void>(filer.readStringView());
        return filer.status();
    }
};

// Its class must read all the bytes of an object: those that it leaves are no fields of it.
TEST_F(DrawingTest, AnObjectFiledUnderAnotherClassOrWithBytesToSpareIsRefused) {
    const ClassRegistration<Hedge> hedges;
    drawing.append(std::make_unique<Hedge>(), drawing.modelSpaceId());
    const std::string bytes = bytesOf(drawing);
    ASSERT_TRUE(read(bytes));
    // The name must occur just once, so that the replacement below hits the class name. Being of
    // equal length, "Fence" leaves every stored length right.
    ASSERT_EQ(bytes.find("Hedge"), bytes.rfind("Hedge"));
    std::string asFence = bytes;
    asFence.replace(asFence.find("Hedge"), 5, "Fence");
    EXPECT_EQ(read(withRightChecksum(asFence)), nullptr);
}

TEST_F(DrawingTest, EveryTruncationAndBitFlipIsRefused) {
    Fence::open(addFence(2, ObjectKey(1)), OpenMode::Write)->setXData("Tags", {{GroupCode::kReal, 1.5}});
    const std::string bytes = bytesOf(drawing);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Cuts the file to each length from nothing up to one byte short.
        EXPECT_EQ(read(bytes.substr(0, i)), nullptr) << i;
        // The lowest and the highest bit of each byte, header and checksum included.
        for (const int bit : {0x01, 0x80}) {
            std::string flipped = bytes;
            flipped[i] = static_cast<char>(flipped[i] ^ bit);
            EXPECT_EQ(read(flipped), nullptr) << i;
            // Behind a forged checksum the damage may go unnoticed, but what loads must be whole enough to save.
            if (const auto forged = read(withRightChecksum(flipped))) bytesOf(*forged);
        }
    }
}

}  // namespace
}  // namespace qorv::test
