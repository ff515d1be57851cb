#include "drawing/object_id.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "base/text.h"
#include "drawing/database.h"

namespace qorv {
namespace {

/// Every name that has served as a key in this process, numbered in the order of first use.
struct NameTable {
    std::unordered_map<std::string, std::uint32_t> numbers;
    std::vector<std::string_view> names;
};

NameTable& nameTable() {
    static NameTable table;
    return table;
}

}  // namespace

Database* ObjectId::database() const {
    return Database::withNumber(databaseNumber_);
}

bool ObjectId::isValid() const {
    return Database::peek(*this) != nullptr;
}

bool ObjectId::isErased() const {
    const DbObject* object = Database::peek(*this);
    return object && object->isErased();
}

bool ObjectId::isEffectivelyErased() const {
    for (const DbObject* object = Database::peek(*this); object; object = Database::peek(object->ownerId())) {
        if (object->isErased()) return true;
    }
    return false;
}

const RuntimeClass* ObjectId::objectClass() const {
    const DbObject* object = Database::peek(*this);
    return object ? &object->isA() : nullptr;
}

ObjectKey ObjectKey::named(std::string_view name) {
    NameTable& table = nameTable();
    const auto [entry, isNew] =
        table.numbers.try_emplace(toUpper(name), static_cast<std::uint32_t>(table.names.size()));
    if (isNew) table.names.emplace_back(entry->first);
    ObjectKey key;
    key.bits_ = kNameBit | entry->second;
    return key;
}

std::optional<std::uint32_t> ObjectKey::number() const {
    if (!(bits_ & kNumberBit)) return std::nullopt;
    return static_cast<std::uint32_t>(bits_);
}

std::optional<std::string_view> ObjectKey::name() const {
    if (!(bits_ & kNameBit)) return std::nullopt;
    return nameTable().names[static_cast<std::uint32_t>(bits_)];
}

}  // namespace qorv
