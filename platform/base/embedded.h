#pragma once

#include <string_view>

namespace qorv {

/// The bytes of the file `name` of resources/defaults, which is built into the library. Throws for any other name.
std::string_view embeddedFile(std::string_view name);

}  // namespace qorv
