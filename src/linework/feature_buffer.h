#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "linework/events.h"
#include "linework/feature.h"

namespace qorv {

/// The features that have begun and not yet ended, in the order in which they began. Names are case-sensitive.
/// A feature must keep its name while it is in the buffer.
class QorvSvLwFeatureBuffer : public QorvSvLwEventSource {
public:
    QorvSvLwFeatureBuffer() : QorvSvLwEventSource(LwEventSourceKind::FeatureBuffer) {}

    QorvSvLwFeatureList::const_iterator begin() const { return features_.begin(); }
    QorvSvLwFeatureList::const_iterator end() const { return features_.end(); }

    /// Null when no feature of that name is open.
    QorvSvLwFeature* find(std::string_view name) const;
    /// Takes the feature and returns it. Null, leaving it with the caller, when its name is empty or taken.
    QorvSvLwFeature* add(std::unique_ptr<QorvSvLwFeature>&& feature);
    /// Null when no feature of that name is open.
    std::unique_ptr<QorvSvLwFeature> remove(std::string_view name);
    /// Moves every feature to the end of `target`; false when there was none.
    bool takeAll(QorvSvLwFeatureList& target);

private:
    QorvSvLwFeatureList features_;
    std::map<std::string, QorvSvLwFeatureList::iterator, std::less<>> byName_;
};

}  // namespace qorv
