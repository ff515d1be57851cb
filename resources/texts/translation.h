/*
 * Constant display texts, each a resource number from 1489 to 1493 with its English wording, for
 * moving figures, their vertices, observations, setups and points.
 */
#pragma once

#include "base/resource_text.h"

namespace qorv::Text {

inline constexpr ResourceText TranslatingFigureNodes{1489, "Moving the vertices of figures"};
inline constexpr ResourceText TranslatingFigures{1490, "Moving figures"};
inline constexpr ResourceText TranslatingObservations{1491, "Moving observations"};
inline constexpr ResourceText TranslatingSetups{1492, "Moving setups"};
inline constexpr ResourceText TranslatingPoints{1493, "Moving points"};

}  // namespace qorv::Text
