#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qorv {

/// The figure prefixes of a run: the names that may begin a figure without the Begin keyword.
class QorvSvLwFeaturePrefixList {
public:
    QorvSvLwFeaturePrefixList() = default;
    explicit QorvSvLwFeaturePrefixList(std::vector<std::string> prefixes) : prefixes_(std::move(prefixes)) {}

    const std::vector<std::string>& prefixes() const { return prefixes_; }

    /// The prefix that matches most characters of `name`, ignoring case; null when none does. A prefix without "*" or
    /// "?" matches every name that begins with it.
    const std::string* match(const std::string& name) const;

private:
    std::vector<std::string> prefixes_;
    /// Every stray word of every description is asked about, and the same few words recur.
    mutable std::unordered_map<std::string, std::optional<std::size_t>> answers_;
};

}  // namespace qorv
