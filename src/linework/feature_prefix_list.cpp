/*
 * Finds the best prefix for a name and caches the answer, misses included, so that a recurring
 * word is matched once.
 */
#include "linework/feature_prefix_list.h"

#include "catalog/prefix_match.h"

namespace qorv {

const std::string* QorvSvLwFeaturePrefixList::match(const std::string& name) const {
    constexpr std::size_t kMostAnswers = 100'000;
    // Dropping the whole cache bounds its memory; lost answers are just worked out again.
    if (answers_.size() > kMostAnswers) answers_.clear();

    auto [answer, isNew] = answers_.try_emplace(name);
    if (isNew) answer->second = findBestPrefix(prefixes_, name);
    return answer->second ? &prefixes_[*answer->second] : nullptr;
}

}  // namespace qorv
