/*
 * Keeps the process-wide tables of fixed and user attributes and hands out ids for the latter. A
 * user attribute is known by GUID and name together, and registering the same pair again gives the
 * same id.
 */
#include "engineering/attribute_registry.h"

#include <map>
#include <unordered_map>
#include <utility>

namespace qorv {
namespace {

// The number fills the 24 bits below the type code.
constexpr AttributeId kLastUserNumber = 0x00FF'FFFF;

struct AttributeTable {
    std::unordered_map<AttributeId, AttributeInfo> fixed;
    std::unordered_map<AttributeId, UserAttribute> user;
    /// The names point into `user`.
    std::map<std::pair<Guid, std::string_view>, AttributeId> userIds;
};

// Built on first use, so registrations that run during static initialisation find a ready table.
AttributeTable& attributeTable() {
    static AttributeTable table;
    return table;
}

template <class Map>
const typename Map::mapped_type* findIn(const Map& map, const typename Map::key_type& key) {
    const auto entry = map.find(key);
    return entry == map.end() ? nullptr : &entry->second;
}

}  // namespace

void registerAttribute(AttributeInfo info) {
    const AttributeId id = info.id;
    attributeTable().fixed.insert_or_assign(id, std::move(info));
}

const AttributeInfo* findAttribute(AttributeId id) {
    return findIn(attributeTable().fixed, id);
}

AttributeId registerUserAttribute(AttributeType type, const Guid& guid, std::string_view name) {
    if (const AttributeId known = findUserAttributeId(guid, name)) return typeOfAttribute(known) == type ? known : 0;

    AttributeTable& table = attributeTable();
    // Entries are not removed, so the size plus one is an unused number, starting at 1.
    const auto number = static_cast<AttributeId>(table.user.size() + 1);
    if (name.empty() || number > kLastUserNumber) return 0;
    // The first user attribute, if it is a Text (0x04), gets 0x84000001.
    const AttributeId id = kUserAttributeBit | static_cast<AttributeId>(type) << kAttributeTypeShift | number;
    // The key below views the stored name, not the caller's. Map elements stay in place on a
    // rehash, so the view remains valid.
    const UserAttribute& stored = table.user[id] = {guid, std::string(name)};
    table.userIds[{guid, stored.name}] = id;
    return id;
}

AttributeId findUserAttributeId(const Guid& guid, std::string_view name) {
    const AttributeId* id = findIn(attributeTable().userIds, {guid, name});
    return id ? *id : 0;
}

AttributeId findUserAttributeId(std::string_view fullName) {
    // "{G}Width" splits after 3 characters. Without a brace, `npos + 1` wraps to 0 and the GUID
    // text is empty.
    const std::size_t guidLength = fullName.find('}') + 1;
    const auto guid = Guid::parse(fullName.substr(0, guidLength));
    return guid ? findUserAttributeId(*guid, fullName.substr(guidLength)) : 0;
}

const UserAttribute* findUserAttribute(AttributeId id) {
    return isUserAttribute(id) ? findIn(attributeTable().user, id) : nullptr;
}

}  // namespace qorv
