// The drawing file; docs/formats/drawing.md describes it.

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include <boost/crc.hpp>

#include "base/files.h"
#include "base/scope.h"
#include "drawing/database.h"
#include "drawing/proxy_object.h"

namespace qorv {
namespace {

constexpr std::string_view kMagic = "VELMORA DRAWING\n";
constexpr std::uint32_t kFormatVersion = 1;
using Checksum = std::uint32_t;

Checksum checksumOf(std::string_view bytes) {
    boost::crc_32_type crc;
    crc.process_bytes(bytes.data(), bytes.size());
    return crc.checksum();
}

/// Strips the magic text and the checksum off a file's bytes when both are right.
DrawingStatus unwrap(std::string_view& bytes) {
    if (!bytes.starts_with(kMagic)) return DrawingStatus::NotADrawing;
    if (bytes.size() < kMagic.size() + sizeof(Checksum)) return DrawingStatus::Damaged;
    Checksum stored = 0;
    std::memcpy(&stored, bytes.data() + bytes.size() - sizeof stored, sizeof stored);
    bytes.remove_suffix(sizeof stored);
    bytes.remove_prefix(kMagic.size());
    return checksumOf(bytes) == stored ? DrawingStatus::Ok : DrawingStatus::Damaged;
}

std::string wrap(std::string_view contents) {
    const Checksum checksum = checksumOf(contents);
    std::string bytes;
    bytes.reserve(kMagic.size() + contents.size() + sizeof checksum);
    bytes.append(kMagic).append(contents).append(reinterpret_cast<const char*>(&checksum), sizeof checksum);
    return bytes;
}

std::string_view filedClassName(const DbObject& object) {
    const ProxyObject* proxy = ProxyObject::cast(&object);
    return proxy ? std::string_view(proxy->originalClassName()) : object.isA().name();
}

/// A blank object of the named class, or a proxy holding `bytes` when there is no such class to make one.
std::unique_ptr<DbObject> createObject(std::string_view className, std::string_view bytes) {
    const RuntimeClass* runtimeClass = findClass(className);
    if (runtimeClass && runtimeClass->isDerivedFrom(DbObject::desc())) {
        if (auto object = runtimeClass->create()) return std::unique_ptr<DbObject>(DbObject::cast(object.release()));
    }
    return std::make_unique<ProxyObject>(std::string(className), std::string(bytes));
}

}  // namespace

DrawingStatus Database::save(const std::filesystem::path& path, ObjectVersion version) {
    std::string bytes;
    if (const DrawingStatus status = toBytes(bytes, version); status != DrawingStatus::Ok) return status;
    // A file that holds these bytes already is left as it is, with its time.
    std::error_code error;
    const bool same = std::filesystem::file_size(path, error) == bytes.size() && !error && readFile(path) == bytes;
    if (!same && !replaceFile(path, bytes)) return DrawingStatus::CannotWrite;
    modified_ = false;
    return DrawingStatus::Ok;
}

DrawingStatus Database::toBytes(std::string& bytes, ObjectVersion version) const {
    const std::vector<ObjectId> ids = objectsOfClass(DbObject::desc());
    FilerWriter file;
    file.writeUInt32(kFormatVersion);
    file.writeInt32(static_cast<std::int32_t>(linearUnit_));
    file.writeUInt64(lastHandle_);
    file.writeUInt32(static_cast<std::uint32_t>(ids.size()));

    FilerWriter fields;
    for (const ObjectId id : ids) {
        const Opened<DbObject> object(id, OpenMode::Read);
        fields.clear();
        if (const DrawingStatus status = object->dwgOut(fields, version); status != DrawingStatus::Ok) return status;
        const ProxyObject* proxy = ProxyObject::cast(object.get());
        file.writeUInt64(object->handle_);
        file.writeUInt64(object->owner_);
        file.writeKey(object->key_);
        file.writeString(filedClassName(*object));
        file.writeString(proxy ? proxy->originalBytes() : fields.bytes());
    }
    bytes = wrap(file.bytes());
    return DrawingStatus::Ok;
}

DrawingStatus Database::load(const std::filesystem::path& path, std::unique_ptr<Database>& database) {
    database.reset();
    const auto bytes = readFile(path);
    return bytes ? fromBytes(*bytes, database) : DrawingStatus::CannotRead;
}

DrawingStatus Database::fromBytes(std::string_view bytes, std::unique_ptr<Database>& database) {
    database.reset();
    if (const DrawingStatus status = unwrap(bytes); status != DrawingStatus::Ok) return status;
    std::unique_ptr<Database> loaded(new Database(WithoutRoots{}));
    const DrawingStatus status = loaded->readContents(bytes);
    if (status == DrawingStatus::Ok) database = std::move(loaded);
    return status;
}

DrawingStatus Database::readContents(std::string_view contents) {
    FilerReader filer(contents);
    if (filer.readUInt32() != kFormatVersion) filer.fail(DrawingStatus::UnsupportedVersion);
    linearUnit_ = static_cast<HostUnit>(filer.readInt32());
    lastHandle_ = filer.readUInt64();

    Loading loading;
    readObjectTable(filer, loading);
    if (!filer.atEnd() || !metersPerUnit(linearUnit_) || !objects_.contains(kModelSpace) ||
        !objects_.contains(kLayerTable) || !objects_.contains(kNamedObjects)) {
        filer.fail(DrawingStatus::Damaged);
    }
    if (!filer.ok()) return filer.status();

    // Every object has its id before any reads its fields, and one that is opened early is read then: an object may
    // open the ones it points at while it reads, wherever they lie in the file.
    const ScopedValue whileLoading(loading_, &loading);
    modified_ = false;
    for (const ObjectId id : objectsOfClass(DbObject::desc())) {
        fetch(id.handle());
        if (loading.status != DrawingStatus::Ok) break;
    }
    return loading.status;
}

void Database::readObjectTable(FilerReader& filer, Loading& loading) {
    Handle previous = 0;
    filer.readEach([&] {
        const Handle handle = filer.readUInt64();
        const Handle owner = filer.readUInt64();
        const ObjectKey key = filer.readKey();
        const std::string_view className = filer.readStringView();
        const std::string_view fields = filer.readStringView();

        // Handles rise and owners come first, which rules out doubles and circles.
        const bool inOrder = handle > std::exchange(previous, handle) && handle <= lastHandle_;
        const bool owned = handle <= kNamedObjects ? owner == 0 : objects_.contains(owner);
        if (!inOrder || !owned || findChild(idOf(owner), key)) filer.fail(DrawingStatus::Damaged);
        if (!filer.ok()) return;
        if (!ProxyObject::cast(adopt(createObject(className, fields), handle, owner, key).get())) {
            loading.unread.emplace(handle, fields);
        }
    });
}

void Database::readFields(const std::shared_ptr<DbObject>& object) {
    const auto unread = loading_->unread.extract(object->handle_);
    if (!unread) return;
    const OpenHold hold(object, OpenMode::Write);
    FilerReader filer(unread.mapped(), FilerType::File, [this](Handle handle) { return idOf(handle); });
    filer.fail(object->dwgIn(filer));
    // Bytes that its class does not read are no fields of it: the object was filed by another class, or damaged.
    if (!filer.atEnd()) filer.fail(DrawingStatus::Damaged);
    object->changed_ = false;
    if (loading_->status == DrawingStatus::Ok) loading_->status = filer.status();
}

}  // namespace qorv
