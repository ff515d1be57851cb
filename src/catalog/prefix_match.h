#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qorv {

/// The index of the prefix that matches most characters of `figureName`, ignoring case; the first such one wins.
/// A prefix without `*` or `?` matches every name that begins with it.
std::optional<std::size_t> findBestPrefix(std::span<const std::string> prefixes, std::string_view figureName);

}  // namespace qorv
