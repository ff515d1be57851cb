/*
 * Names land objects such as lot lines, profile views and label styles, and gives the layouts for
 * listing their geometry, captioning view axes and labelling segments.
 */
#pragma once

#include "base/resource_text.h"

namespace qorv::Text {

inline constexpr ResourceText LotLineClass{9121, "Lot Line"};
inline constexpr ResourceText ProfileViewClass{9122, "Profile View"};
inline constexpr ResourceText SectionViewClass{9123, "Section View"};
inline constexpr ResourceText SampleLineClass{9124, "Sample Line"};
inline constexpr ResourceText LabelStyleClass{9125, "Label Style"};

// Joins three coordinates into one text. Unlike ListName, this line and the three below have no
// line break at the end, so the caller must add it.
inline constexpr ResourceText ListPosition{9126, "N %1  E %2  Z %3"};
inline constexpr ResourceText ListStart{9127, "Point %1: %2"};
inline constexpr ResourceText ListLine{9128, "Segment %1: line, length %2, azimuth %3, to %4"};
inline constexpr ResourceText ListCurve{9129, "Segment %1: curve, length %2, radius %3, to %4"};

inline constexpr ResourceText StationAxis{9130, "Station"};
inline constexpr ResourceText OffsetAxis{9131, "Offset"};
inline constexpr ResourceText ElevationAxis{9132, "Elevation (vertical scale x %1)"};

inline constexpr ResourceText LineLabelText{9133, "%1\n%2"};
// A quarter circle of radius 100 gives L=157.08, R=100 and Δ=90° on three lines.
inline constexpr ResourceText CurveLabelText{9134, "L=%1\nR=%2\nΔ=%3"};

}  // namespace qorv::Text
