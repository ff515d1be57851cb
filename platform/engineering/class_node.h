#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engineering/property_type.h"
#include "engineering/tree_node.h"

namespace qorv {

/// What one drawing says about a user attribute.
struct TypedAttribute {
    PropertyType type = PropertyType::None;
    std::string displayName;
    std::string description;
    /// The type id of the heading under which it is listed; 0 for none.
    std::uint32_t category = 0;
    /// A module keeps it up to date, so the user may not change it in the drawing.
    bool managed = false;

    bool operator==(const TypedAttribute&) const = default;
};

/// Holds the user attributes that the objects of one class may carry, each with an empty value of its own. That value
/// counts as the attribute's first use.
class QorvDbClassNode : public DrawingClass<QorvDbClassNode, QorvDbTreeNode> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvDbClassNode"};

    /// Returns the attribute's id; 0 when the node already has it, or it cannot be registered with that type.
    AttributeId addUserAttribute(const Guid& guid, std::string_view name, TypedAttribute typed);
    /// Both are false when the node has no such attribute.
    bool updateUserAttribute(AttributeId id, TypedAttribute typed);
    bool removeUserAttribute(AttributeId id);
    const TypedAttribute* typedAttribute(AttributeId id) const;

    DrawingStatus dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const override;
    DrawingStatus dwgInFieldsVer(FilerReader& filer, ObjectVersion version) override;

private:
    struct Entry {
        AttributeId id;
        TypedAttribute typed;
    };

    /// `entries_.size()` when the node has no such attribute.
    std::size_t placeOf(AttributeId id) const;
    void indexEntries();

    /// In the order they were added, which is the order they are filed in.
    std::vector<Entry> entries_;
    /// The place of each id in `entries_`.
    std::unordered_map<AttributeId, std::size_t> places_;
};

/// The drawing's node for the objects of a class.
ObjectId classNodeId(Database& database, const RuntimeClass& runtimeClass, IfMissing ifMissing = IfMissing::Fail);

/// Asks all class nodes of the drawing.
std::optional<TypedAttribute> findTypedAttribute(const Database& database, AttributeId id);

}  // namespace qorv
