#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base/guid.h"
#include "drawing/object_id.h"
#include "drawing/status.h"
#include "geometry/point.h"

namespace qorv {

/// The layout in which an object is filed. Classes compare it with the versions at which they gained fields.
using ObjectVersion = std::int16_t;
inline constexpr ObjectVersion kCurrentObjectVersion = 1004;

enum class FilerType {
    File = 0,
    /// A copy within one drawing, or the image that an aborted transaction restores.
    Copy = 1,
    /// A copy into another drawing, which takes the objects behind hard pointers along.
    WblockClone = 9,
};

/// Writes values into bytes, each behind a tag that names its type. Numbers are little-endian and doubles exact.
class FilerWriter {
public:
    explicit FilerWriter(FilerType type = FilerType::File) : type_(type) {}

    FilerType type() const { return type_; }
    const std::string& bytes() const { return bytes_; }
    /// The ids written with `writeHardPointer`, collected by a `WblockClone` filer only.
    const std::vector<ObjectId>& hardPointers() const { return hardPointers_; }
    void clear();

    void writeBool(bool value);
    void writeInt16(std::int16_t value);
    void writeInt32(std::int32_t value);
    void writeUInt32(std::uint32_t value);
    void writeUInt64(std::uint64_t value);
    void writeDouble(double value);
    /// Any bytes, zeros included.
    void writeString(std::string_view value);
    void writeGuid(const Guid& value);
    void writePoint3d(const Point3d& value);
    void writeKey(ObjectKey key);
    /// An object of the same drawing that the filed one cannot do without, such as its style.
    void writeHardPointer(ObjectId id);
    void writeSoftPointer(ObjectId id);

    /// Writes the number of items, then lets `writeItem` write each. `FilerReader::readEach` reads them back.
    template <class Range, class WriteItem>
    void writeEach(const Range& items, WriteItem writeItem) {
        writeUInt32(static_cast<std::uint32_t>(std::size(items)));
        for (const auto& item : items) writeItem(item);
    }

private:
    FilerType type_;
    std::string bytes_;
    std::vector<ObjectId> hardPointers_;
};

/// Reads what a `FilerWriter` wrote. The first error sticks: every later read gives zero or empty, so a class may read
/// all its fields and then return `status()`.
class FilerReader {
public:
    /// Turns a filed handle into the id that the object being read should hold.
    using IdResolver = std::function<ObjectId(Handle)>;

    /// `bytes` must outlive the reader. Without a resolver, pointers read as null.
    explicit FilerReader(std::string_view bytes, FilerType type = FilerType::File, IdResolver resolver = {})
        : type_(type), rest_(bytes), resolver_(std::move(resolver)) {}

    FilerType type() const { return type_; }
    DrawingStatus status() const { return status_; }
    bool ok() const { return status_ == DrawingStatus::Ok; }
    bool atEnd() const { return rest_.empty(); }
    /// Records an error unless there already is one. `Ok` changes nothing.
    void fail(DrawingStatus status);

    bool readBool();
    std::int16_t readInt16();
    std::int32_t readInt32();
    std::uint32_t readUInt32();
    std::uint64_t readUInt64();
    double readDouble();
    std::string readString() { return std::string(readStringView()); }
    /// Points into the bytes being read.
    std::string_view readStringView();
    Guid readGuid();
    Point3d readPoint3d();
    ObjectKey readKey();
    /// Reads a hard or a soft pointer.
    ObjectId readPointer();

    /// Reads a count and calls `readItem` that often, stopping at the first error: a damaged count costs nothing.
    template <class ReadItem>
    void readEach(ReadItem readItem) {
        for (std::uint32_t left = readUInt32(); left > 0 && ok(); --left) readItem();
    }

private:
    template <class T>
    T readTagged(char tag);
    std::string_view take(std::size_t size);

    FilerType type_;
    DrawingStatus status_ = DrawingStatus::Ok;
    std::string_view rest_;
    IdResolver resolver_;
};

}  // namespace qorv
