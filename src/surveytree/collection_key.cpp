/*
 * Checks, stores and matches the keys that name property collections, and packs a kind, sub-kind
 * and property type into one GUID and back. The packed form is a fixed pattern with three bytes
 * replaced, so decoding can tell a foreign GUID by building it anew.
 */
#include "surveytree/collection_key.h"

#include "base/flags.h"
#include "engineering/property_type.h"

namespace qorv {
namespace {

constexpr Guid kPackedIdMagic = *Guid::parse("B7E50064-0000-0000-B7E5-00000000B7E5");
constexpr std::size_t kKindByte = 5;
constexpr std::size_t kTypeByte = 7;
constexpr std::size_t kSubKindByte = 10;

}  // namespace

bool CollectionKey::isValid() const {
    if (!qorv::isValid(kind_)) return false;
    // An unnamed key must be Standard or UserDefined, so SdxSubKind::None fails here.
    return isNamed() ? !name_.empty() : subKind_ == SdxSubKind::Standard || subKind_ == SdxSubKind::UserDefined;
}

DrawingStatus CollectionKey::dwgInFields(FilerReader& filer, ObjectVersion version) {
    if (version < kFirstSdxVersion) return DrawingStatus::UnsupportedVersion;
    // The order must match dwgOutFields. The numbers are cast unchecked; isValid is what finds
    // unknown ones.
    kind_ = QorvSvSdxObjectKind{filer.readInt32()};
    subKind_ = SdxSubKind{filer.readInt32()};
    name_ = filer.readString();
    return filer.status();
}

void CollectionKey::dwgOutFields(FilerWriter& filer, ObjectVersion version) const {
    if (version < kFirstSdxVersion) return;
    filer.writeInt32(toUnderlying(kind_));
    filer.writeInt32(toUnderlying(subKind_));
    filer.writeString(name_);
}

bool CollectionFilter::matches(const CollectionKey& key) const {
    return (!kind || kind == key.kind()) && (!subKind || subKind == key.subKind()) && (!name || name == key.name());
}

Guid makePackedIdGuid(QorvSvSdxObjectKind kind, SdxSubKind subKind, PropertyType type) {
    Guid guid = kPackedIdMagic;
    // Valid kinds end at 7 and sub-kinds at 4, so one byte holds either: Figure with UserDefined
    // stores 3 and 4.
    guid.bytes[kKindByte] = static_cast<std::uint8_t>(kind);
    guid.bytes[kSubKindByte] = static_cast<std::uint8_t>(subKind);
    guid.bytes[kTypeByte] = static_cast<std::uint8_t>(type);
    return guid;
}

std::optional<PackedId> decodePackedIdGuid(const Guid& guid) {
    const PackedId id{QorvSvSdxObjectKind{guid.bytes[kKindByte]}, SdxSubKind{guid.bytes[kSubKindByte]},
                      PropertyType{guid.bytes[kTypeByte]}};
    const bool known = isValid(id.kind) && id.subKind >= SdxSubKind::Standard &&
                       id.subKind <= SdxSubKind::UserDefined && isValid(id.type);
    // Rebuilding the GUID compares the bytes that carry no field with the pattern too.
    if (!known || makePackedIdGuid(id.kind, id.subKind, id.type) != guid) return std::nullopt;
    return id;
}

}  // namespace qorv
