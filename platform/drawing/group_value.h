#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "geometry/point.h"

namespace qorv {

/// A value behind a group code that says what it means: the item of extended data and of the exchange filer.
struct GroupValue {
    std::int16_t group = 0;
    std::variant<std::int16_t, std::int32_t, double, std::string, Point3d> value;

    bool operator==(const GroupValue&) const = default;
};

using GroupValues = std::vector<GroupValue>;

namespace GroupCode {
inline constexpr std::int16_t kSubclass = 100;
inline constexpr std::int16_t kClassVersion = 170;
inline constexpr std::int16_t kText = 1000;
inline constexpr std::int16_t kPoint = 1010;
inline constexpr std::int16_t kWorldPosition = 1011;
inline constexpr std::int16_t kReal = 1040;
inline constexpr std::int16_t kInt16 = 1070;
inline constexpr std::int16_t kInt32 = 1071;
}  // namespace GroupCode

}  // namespace qorv
