#include "drawing/filer.h"

#include <bit>
#include <cstring>
#include <type_traits>

namespace qorv {
namespace {

static_assert(std::endian::native == std::endian::little, "values are filed as they lie in memory");

namespace Tag {
constexpr char kBool = 'b';
constexpr char kInt16 = 'h';
constexpr char kInt32 = 'i';
constexpr char kUInt32 = 'u';
constexpr char kUInt64 = 'U';
constexpr char kDouble = 'd';
constexpr char kString = 's';
constexpr char kGuid = 'g';
constexpr char kPoint3d = 'p';
constexpr char kKey = 'k';
constexpr char kPointer = '@';
}  // namespace Tag

enum class KeyForm : std::uint8_t { None, Number, Name };

template <class T>
void appendTagged(std::string& bytes, char tag, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    bytes.push_back(tag);
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

void FilerWriter::clear() {
    bytes_.clear();
    hardPointers_.clear();
}

void FilerWriter::writeBool(bool value) {
    appendTagged(bytes_, Tag::kBool, static_cast<std::uint8_t>(value));
}
void FilerWriter::writeInt16(std::int16_t value) {
    appendTagged(bytes_, Tag::kInt16, value);
}
void FilerWriter::writeInt32(std::int32_t value) {
    appendTagged(bytes_, Tag::kInt32, value);
}
void FilerWriter::writeUInt32(std::uint32_t value) {
    appendTagged(bytes_, Tag::kUInt32, value);
}
void FilerWriter::writeUInt64(std::uint64_t value) {
    appendTagged(bytes_, Tag::kUInt64, value);
}
void FilerWriter::writeDouble(double value) {
    appendTagged(bytes_, Tag::kDouble, value);
}
void FilerWriter::writeGuid(const Guid& value) {
    appendTagged(bytes_, Tag::kGuid, value);
}
void FilerWriter::writePoint3d(const Point3d& value) {
    appendTagged(bytes_, Tag::kPoint3d, value);
}
void FilerWriter::writeSoftPointer(ObjectId id) {
    appendTagged(bytes_, Tag::kPointer, id.handle());
}

void FilerWriter::writeHardPointer(ObjectId id) {
    if (id && type_ == FilerType::WblockClone) hardPointers_.push_back(id);
    writeSoftPointer(id);
}

void FilerWriter::writeString(std::string_view value) {
    appendTagged(bytes_, Tag::kString, static_cast<std::uint32_t>(value.size()));
    bytes_.append(value);
}

void FilerWriter::writeKey(ObjectKey key) {
    if (const auto number = key.number()) {
        appendTagged(bytes_, Tag::kKey, KeyForm::Number);
        writeUInt32(*number);
    } else if (const auto name = key.name()) {
        appendTagged(bytes_, Tag::kKey, KeyForm::Name);
        writeString(*name);
    } else {
        appendTagged(bytes_, Tag::kKey, KeyForm::None);
    }
}

void FilerReader::fail(DrawingStatus status) {
    if (ok()) status_ = status;
}

std::string_view FilerReader::take(std::size_t size) {
    if (size > rest_.size()) fail(DrawingStatus::EndOfData);
    if (!ok()) return {};
    const std::string_view taken = rest_.substr(0, size);
    rest_.remove_prefix(size);
    return taken;
}

template <class T>
T FilerReader::readTagged(char tag) {
    if (!rest_.empty() && rest_.front() != tag) fail(DrawingStatus::UnexpectedItem);
    const std::string_view item = take(1 + sizeof(T));
    T value{};
    if (ok()) std::memcpy(&value, item.data() + 1, sizeof value);
    return value;
}

bool FilerReader::readBool() {
    return readTagged<std::uint8_t>(Tag::kBool) != 0;
}
std::int16_t FilerReader::readInt16() {
    return readTagged<std::int16_t>(Tag::kInt16);
}
std::int32_t FilerReader::readInt32() {
    return readTagged<std::int32_t>(Tag::kInt32);
}
std::uint32_t FilerReader::readUInt32() {
    return readTagged<std::uint32_t>(Tag::kUInt32);
}
std::uint64_t FilerReader::readUInt64() {
    return readTagged<std::uint64_t>(Tag::kUInt64);
}
double FilerReader::readDouble() {
    return readTagged<double>(Tag::kDouble);
}
Guid FilerReader::readGuid() {
    return readTagged<Guid>(Tag::kGuid);
}
Point3d FilerReader::readPoint3d() {
    return readTagged<Point3d>(Tag::kPoint3d);
}
std::string_view FilerReader::readStringView() {
    return take(readTagged<std::uint32_t>(Tag::kString));
}

ObjectId FilerReader::readPointer() {
    const auto handle = readTagged<Handle>(Tag::kPointer);
    return handle != 0 && resolver_ ? resolver_(handle) : ObjectId();
}

ObjectKey FilerReader::readKey() {
    switch (readTagged<KeyForm>(Tag::kKey)) {
    case KeyForm::None: return {};
    case KeyForm::Number: return ObjectKey(readUInt32());
    case KeyForm::Name: return ObjectKey::named(readStringView());
    }
    fail(DrawingStatus::UnexpectedItem);
    return {};
}

}  // namespace qorv
