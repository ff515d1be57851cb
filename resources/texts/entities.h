/*
 * Supplies texts shared by the survey objects of a drawing: style captions, listing lines,
 * elevation modes, and the names of points, marker styles and marker shapes.
 */
#pragma once

#include "base/resource_text.h"

namespace qorv::Text {

inline constexpr ResourceText DefaultStyleName{30, "Standard"};
inline constexpr ResourceText SurveyStyleDescription{1010, "How survey data is shown in a drawing"};
inline constexpr ResourceText EntityStyleTitle{1152, "Style"};

// The listing lines here carry their own line break, so a caller that joins them must not add
// another or blank lines appear.
inline constexpr ResourceText ListName{1340, "Name: %1\n"};
inline constexpr ResourceText ListDescription{1279, "Description: %1\n"};

// The same three modes come three times: in general words, for a network and for a figure. A mode
// added to one group needs its counterpart in the other two.
inline constexpr ResourceText ElevationsAsTheyAre{1481, "Use elevations"};
inline constexpr ResourceText ElevationsFlattened{1480, "Flatten elevations"};
inline constexpr ResourceText ElevationsExaggerated{1475, "Exaggerate elevations"};
inline constexpr ResourceText NetworkAsItIs{1483, "Use network elevations"};
inline constexpr ResourceText NetworkFlattened{1479, "Flatten network"};
inline constexpr ResourceText NetworkExaggerated{1477, "Exaggerate network"};
inline constexpr ResourceText FigureAsItIs{1482, "Use figure elevations"};
inline constexpr ResourceText FigureFlattened{1478, "Flatten figure"};
inline constexpr ResourceText FigureExaggerated{1476, "Exaggerate figure"};

inline constexpr ResourceText DrawingPointClass{9101, "Point"};
inline constexpr ResourceText MarkerStyleClass{9102, "Marker Style"};
inline constexpr ResourceText ShapeCross{9103, "Cross"};
inline constexpr ResourceText ShapePlus{9104, "Plus"};
inline constexpr ResourceText ShapeCircle{9105, "Circle"};
inline constexpr ResourceText ShapeSquare{9106, "Square"};
inline constexpr ResourceText ShapeTriangle{9107, "Triangle"};
inline constexpr ResourceText ShapeDot{9108, "Dot"};

}  // namespace qorv::Text
