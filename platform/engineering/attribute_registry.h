#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engineering/attribute.h"

// What the process knows about attribute ids, whichever drawing their values are in.

namespace qorv {

/// An attribute with a fixed id, as its module registers it. A bin takes unregistered ids too.
struct AttributeInfo {
    AttributeId id = 0;
    std::string name;
    std::string displayName;
    /// Offered in property lists.
    bool shown = true;
};

/// Replaces an earlier registration of the id.
void registerAttribute(AttributeInfo info);
const AttributeInfo* findAttribute(AttributeId id);

/// What identifies a user attribute in every process. The GUID keeps equal names of different uses apart.
struct UserAttribute {
    Guid guid;
    std::string name;

    /// The GUID's text followed by the name.
    std::string fullName() const { return guid.toString() + name; }
};

/// The id of that user attribute, new when it is not known yet. 0 for an empty name, and when it has another type.
AttributeId registerUserAttribute(AttributeType type, const Guid& guid, std::string_view name);
/// Both give 0 for an attribute that is not known.
AttributeId findUserAttributeId(const Guid& guid, std::string_view name);
AttributeId findUserAttributeId(std::string_view fullName);
const UserAttribute* findUserAttribute(AttributeId id);

}  // namespace qorv
