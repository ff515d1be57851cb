/*
 * Keeps open features in a list for their order and in a map for lookup by name. The map holds
 * list iterators, which stay valid while other features come and go, so both must change together.
 */
#include "linework/feature_buffer.h"

#include <utility>

namespace qorv {

QorvSvLwFeature* QorvSvLwFeatureBuffer::find(std::string_view name) const {
    const auto entry = byName_.find(name);
    return entry != byName_.end() ? entry->second->get() : nullptr;
}

QorvSvLwFeature* QorvSvLwFeatureBuffer::add(std::unique_ptr<QorvSvLwFeature>&& feature) {
    if (!feature || feature->name().empty() || find(feature->name())) return nullptr;
    const auto added = features_.insert(features_.end(), std::move(feature));
    byName_.emplace((*added)->name(), added);
    return added->get();
}

std::unique_ptr<QorvSvLwFeature> QorvSvLwFeatureBuffer::remove(std::string_view name) {
    const auto entry = byName_.find(name);
    if (entry == byName_.end()) return nullptr;
    // Taken out first, since erasing the list node would otherwise destroy the feature.
    auto feature = std::move(*entry->second);
    features_.erase(entry->second);
    byName_.erase(entry);
    return feature;
}

bool QorvSvLwFeatureBuffer::takeAll(QorvSvLwFeatureList& target) {
    if (features_.empty()) return false;
    // The index is emptied too, as its iterators would follow the nodes into target.
    byName_.clear();
    target.splice(target.end(), features_);
    return true;
}

}  // namespace qorv
