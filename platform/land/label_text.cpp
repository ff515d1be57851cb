/*
 * Turns the text of a label style into what a label shows, and attribute values into readable
 * text. `fieldOf` writes the placeholder that `fillFields` later finds and replaces, so the two
 * must agree on the brackets and on how an attribute is named. `fillFields` leaves the value to
 * its caller's callback, and `formatFieldValue` can supply the text for it.
 */
#include "land/label_text.h"

#include <charconv>
#include <cmath>
#include <numbers>

#include "base/overloaded.h"
#include "engineering/attribute_registry.h"
#include "engineering/tree_node.h"
#include "land/anchor.h"
#include "texts/names.h"

namespace qorv {
namespace {

constexpr std::string_view kFieldStart = "<[";
constexpr std::string_view kFieldEnd = "]>";

// The name counts as an id only if hexadecimal digits make up the whole of it. "Face" is thus read
// as 0xFACE and is not looked up as a user attribute.
AttributeId attributeOfField(std::string_view name) {
    AttributeId id = 0;
    const char* end = name.data() + name.size();
    return std::from_chars(name.data(), end, id, 16).ptr == end ? id : findUserAttributeId(name);
}

/// A direction comes round to 0 at a full turn; the delta of a whole circle stays 360 degrees.
std::string formatAngle(double radians, bool isDirection) {
    constexpr long kSecondsPerTurn = 360L * 3600;
    // Rounding to whole seconds before splitting lets the carry run through: 89.99999 degrees is
    // 323999.964 seconds, so 324000, and shows as 90°00'00" rather than with 60 seconds.
    long seconds = std::lround(radians / (2 * std::numbers::pi) * kSecondsPerTurn);
    if (isDirection) seconds %= kSecondsPerTurn;
    return fmt::format("{}°{:02}'{:02}\"", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

std::string nameOfNode(ObjectId id) {
    const auto node = QorvDbTreeNode::open(id);
    return node ? node->name() : "";
}

}  // namespace

std::string fieldOf(AttributeId id) {
    const UserAttribute* user = isUserAttribute(id) ? findUserAttribute(id) : nullptr;
    // Attribute 0x02001070 becomes "<[02001070]>". A user attribute that is not found falls back
    // to this form too.
    return fmt::format("{}{}{}", kFieldStart, user ? user->fullName() : fmt::format("{:08X}", id), kFieldEnd);
}

std::string fillFields(std::string_view text, const std::function<std::optional<std::string>(AttributeId)>& textOf) {
    std::string filled;
    while (true) {
        const std::size_t start = text.find(kFieldStart);
        const std::size_t end = text.find(kFieldEnd, start);
        // Searching from a start that was not found also finds no end, so this one test covers
        // text without fields and a field that is never closed. Either is copied as it stands.
        if (end == std::string_view::npos) return filled.append(text);

        filled += text.substr(0, start);
        const std::size_t name = start + kFieldStart.size();
        const AttributeId id = attributeOfField(text.substr(name, end - name));
        // The shown text goes straight to the output and is not searched again, so a value that
        // contains "<[" cannot start a field.
        if (const auto shown = textOf(id)) filled += *shown;
        text.remove_prefix(end + kFieldEnd.size());
    }
}

// For example, -0.0004 gives "0.000".
std::string formatMeasure(double value) {
    // Adding 0 drops the sign of what rounds to nothing.
    return fmt::format("{:.3f}", std::round(value * 1000) / 1000 + 0.0);
}

std::string formatFieldValue(AttributeId id, const AttributeValue& value) {
    return std::visit(
        Overloaded{[&](double real) {
                       // Only the delta keeps a full turn; all other angles are treated as
                       // directions.
                       return SegmentAttribute::isAngle(id) ? formatAngle(real, id != SegmentAttribute::kDelta)
                                                            : formatMeasure(real);
                   },
                   [](std::int32_t integer) { return std::to_string(integer); },
                   [](bool yes) { return loadText(yes ? Text::Yes : Text::No); },
                   [](const std::string& text) { return text; }, [](ObjectId node) { return nameOfNode(node); },
                   [](const auto&) { return std::string(); }},
        value);
}

}  // namespace qorv
