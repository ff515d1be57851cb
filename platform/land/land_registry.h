#pragma once

#include <functional>
#include <map>
#include <string_view>

#include "engineering/attribute.h"

namespace qorv {

enum class FeatureLineKind { General = 0, SurveyFigure = 1 };

/// What other modules have announced to the land module.
struct LandRegistry {
    /// Makes the first style of a label-style attribute in a drawing.
    std::function<void(Database&, AttributeId)> createDefaultLabelStyle;
    /// The component types that a style of such an attribute may hold.
    std::function<QorULongList(AttributeId)> labelComponentTypes;
    /// The name of the class that each label-style attribute belongs to.
    std::map<AttributeId, std::string_view> labelStyleBindings;
    /// The resource module of each class of labels.
    std::map<const RuntimeClass*, std::string_view> labelTypes;
    std::map<const RuntimeClass*, FeatureLineKind> featureLineClasses;
};

LandRegistry& landRegistry();

}  // namespace qorv
