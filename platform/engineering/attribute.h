#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/guid.h"
#include "drawing/display_properties.h"
#include "drawing/object_id.h"
#include "geometry/point.h"

namespace qorv {

class FilerReader;
class FilerWriter;

/// Names one attribute. Bits 24 to 30 are its `AttributeType`. Bit 31 marks a user attribute, whose id is handed out
/// by `registerUserAttribute` and holds for this process only. 0 is no attribute.
using AttributeId = std::uint32_t;

inline constexpr AttributeId kUserAttributeBit = 0x8000'0000;
inline constexpr AttributeId kAttributeTypeMask = 0x7F00'0000;
inline constexpr int kAttributeTypeShift = 24;

inline constexpr AttributeId kNameAttribute = 0x0A001003;
inline constexpr AttributeId kDescriptionAttribute = 0x04001005;

/// How an attribute's value is held; `emptyValueOf` gives the alternative of `AttributeValue`.
enum class AttributeType : std::uint8_t {
    Integer = 0x01,
    Real = 0x02,
    Boolean = 0x03,
    Text = 0x04,
    SoftReference = 0x05,
    Point2d = 0x06,
    Vector2d = 0x07,
    Point3d = 0x08,
    Vector3d = 0x09,
    Name = 0x0A,
    IntegerList = 0x0B,
    ReferenceList = 0x0C,
    Enumeration = 0x0D,
    Color = 0x0E,
    Reference = 0x0F,
    StyleReference = 0x10,
    SoftOwnership = 0x11,
    HardOwnership = 0x12,
    Integer64 = 0x13,
    Bytes16 = 0x14,
    Guid = 0x15,
    Handle = 0x16,
    Time = 0x17,
    LongText = 0x18,
    TextList = 0x19,
    PieceIndex = 0x1A,
};

constexpr AttributeType typeOfAttribute(AttributeId id) {
    return static_cast<AttributeType>((id & kAttributeTypeMask) >> kAttributeTypeShift);
}
constexpr bool isUserAttribute(AttributeId id) {
    return (id & kUserAttributeBit) != 0;
}

using QorULongList = std::vector<std::uint32_t>;

using AttributeValue =
    std::variant<std::int32_t, double, bool, std::string, ObjectId, Point2d, Vector2d, Point3d, Vector3d, QorULongList,
                 std::vector<ObjectId>, Color, std::int64_t, Guid, std::vector<std::string>>;

/// Zero, false, null or empty. Nothing for a code that is no `AttributeType`.
std::optional<AttributeValue> emptyValueOf(AttributeType type);

struct QorvAttribute {
    AttributeId id = 0;
    AttributeValue value;

    /// The value is of the type that the id asks for.
    bool isWellTyped() const;
    bool operator==(const QorvAttribute&) const = default;
};

/// A user attribute is filed by its GUID and name, and so comes back under the id it has in the reading process.
void writeAttributeId(FilerWriter& filer, AttributeId id);
AttributeId readAttributeId(FilerReader& filer);

void writeAttribute(FilerWriter& filer, const QorvAttribute& attribute);
QorvAttribute readAttribute(FilerReader& filer);

}  // namespace qorv
