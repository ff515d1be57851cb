#pragma once

#include <string_view>

#include "land/point_file_format.h"

namespace qorv::cli {

/// What the user calls the fixed-column format, which the module knows by a GUID.
inline constexpr std::string_view kKvnFormatName = "KVN";

/// Throws a `Failure` when the user's file of formats is damaged.
PointFileFormats loadPointFileFormats();

}  // namespace qorv::cli
