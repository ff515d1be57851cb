#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "surveytree/collection_key.h"

// The fixed numbers by which definition texts and callers name the collections and the value types.

namespace qorv {

using CollectionKeyId = std::int32_t;

/// The type code of a definitions line that gives a collection its display name. It is no value type.
inline constexpr std::int32_t kCollectionDisplayNameCode = 20;

constexpr CollectionKeyId standardCollectionId(QorvSvSdxObjectKind kind) {
    return 2 * static_cast<CollectionKeyId>(kind) - 1;
}
constexpr CollectionKeyId userCollectionId(QorvSvSdxObjectKind kind) {
    return 2 * static_cast<CollectionKeyId>(kind);
}

/// In rising order.
std::vector<CollectionKeyId> allCollectionKeyIds();
/// The empty key, which is not valid, for an unknown id.
CollectionKey collectionKeyForId(CollectionKeyId id);
/// 0 for an unknown key.
CollectionKeyId collectionKeyIdOf(const CollectionKey& key);

/// The type codes, `kCollectionDisplayNameCode` included.
std::vector<std::int32_t> allValueTypes();
/// The value type of a type code; `None` for a code that has none.
PropertyType lookupTypeMapValue(std::int32_t code);
/// The type code of a value type; 0 for a type that has none.
std::int32_t lookupTypeMapKey(PropertyType type);

enum class KindName { Fixed, Display };

/// The fixed name ("PointGroup") is part of stored attribute names. Empty for an unknown kind.
std::string collectionKeyDisplayName(QorvSvSdxObjectKind kind, KindName form);

}  // namespace qorv
