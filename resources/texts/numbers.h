#pragma once

#include "base/resource_text.h"

// What is shown in place of a number.

namespace qorv::Text {

inline constexpr ResourceText NumberTooLarge{1502, "too large"};
inline constexpr ResourceText NumberUnset{1505, "not set"};

}  // namespace qorv::Text
