/*
 * Pairs numbers with the English texts for the application's name, a cancelled run, and categories
 * and figure types.
 */
#pragma once

#include "base/resource_text.h"

namespace qorv::Text {

inline constexpr ResourceText ApplicationName{1469, "Velmora Survey"};
// Ends its own line, so a caller that adds a line break prints an empty line.
inline constexpr ResourceText Cancelled{2007, "Cancelled.\n"};

inline constexpr ResourceText CategoryLandXml{1102, "LandXML"};
inline constexpr ResourceText CategoryUserDefined{1103, "User-Defined"};
inline constexpr ResourceText TypeFigureLine{2023, "Line"};
inline constexpr ResourceText TypeFigureCurve{2024, "Curve"};
inline constexpr ResourceText TypeFigureSegment{2025, "Segment"};
inline constexpr ResourceText TypeFigureObject{2026, "Figure"};

}  // namespace qorv::Text
