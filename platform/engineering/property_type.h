#pragma once

#include <cstdint>
#include <string>

#include "engineering/attribute.h"
#include "storage/domain.h"

namespace qorv {

/// What the value of a user attribute means. Files and definition texts hold the numbers.
enum class PropertyType : std::int32_t {
    None = 0,
    Angle = 1,
    Area = 2,
    Azimuth = 3,
    Boolean = 4,
    Coordinate = 5,
    Dimension = 6,
    Direction = 7,
    Distance = 8,
    Real = 9,
    Elevation = 10,
    Grade = 11,
    Slope = 12,
    Integer = 13,
    Latitude = 14,
    Longitude = 15,
    Percent = 16,
    Station = 17,
    Text = 18,
    Volume = 19,
};

constexpr bool isValid(PropertyType type) {
    return type >= PropertyType::Angle && type <= PropertyType::Volume;
}

constexpr AttributeType storageOf(PropertyType type) {
    switch (type) {
    case PropertyType::Boolean: return AttributeType::Boolean;
    case PropertyType::Integer: return AttributeType::Integer;
    case PropertyType::Text: return AttributeType::Text;
    default: return AttributeType::Real;
    }
}

/// 1 for a length, 2 for an area, 3 for a volume, 0 for anything that does not change with the unit of length.
constexpr int lengthDimensionOf(PropertyType type) {
    switch (type) {
    case PropertyType::Coordinate:
    case PropertyType::Dimension:
    case PropertyType::Distance:
    case PropertyType::Elevation:
    case PropertyType::Station: return 1;
    case PropertyType::Area: return 2;
    case PropertyType::Volume: return 3;
    default: return 0;
    }
}

/// The value is in radians.
constexpr bool isAngular(PropertyType type) {
    using enum PropertyType;
    return type == Angle || type == Azimuth || type == Direction || type == Latitude || type == Longitude;
}

/// What a value of the type may be, in stored units: metres and their powers, radians. Every writer of a property's
/// value holds it to this, and a typed value is refused against it. Texts and booleans take anything of their kind.
constexpr const ValueDomain& domainOf(PropertyType type) {
    using enum PropertyType;
    switch (type) {
    case Angle:
    case Azimuth:
    case Direction: return Domain::Angle;
    case Latitude: return Domain::Latitude;
    case Longitude: return Domain::Longitude;
    case Coordinate:
    case Dimension:
    case Distance:
    case Elevation:
    case Station: return Domain::Measure;
    case Area: return Domain::Area;
    case Volume: return Domain::Volume;
    case Real:
    case Grade:
    case Slope:
    case Percent: return Domain::Number;
    case Integer: return Domain::Signed;
    default: return Domain::Text;
    }
}

/// Why a property of `type` may not hold `value`, in the words of `ValueDomain::refusalOf`; empty when it may. The
/// unset real is taken by every real type.
std::string refusalOf(PropertyType type, const AttributeValue& value);

}  // namespace qorv
