/*
 * Scores each prefix against the name and keeps the index of the highest score.
 */
#include "catalog/prefix_match.h"

#include <cstdint>

#include "app/checks.h"

namespace qorv {

std::optional<std::size_t> findBestPrefix(std::span<const std::string> prefixes, std::string_view figureName) {
    std::optional<std::size_t> best;
    std::uint32_t bestScore = 0;
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
        const std::string& prefix = prefixes[i];
        const bool isPattern = prefix.find_first_of("*?") != std::string::npos;
        // A plain "Ab" is tried as "Ab*".
        const auto score = wildcardMatchNoCase(isPattern ? prefix : prefix + '*', figureName);
        // A catch-all such as "*" scores 0 and gives way to any later match.
        if (!score || (bestScore > 0 && *score <= bestScore)) continue;
        // Scores of 0, 2 and 2 end with index 1: a tie above 0 keeps the earlier match.
        best = i;
        bestScore = *score;
    }
    return best;
}

}  // namespace qorv
