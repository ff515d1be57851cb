/*
 * Gives the words for a survey network in a drawing: the names of its classes, the headings of its
 * listing, the labels of its style's attributes and the names of the parts it is drawn from. Each
 * constant pairs a number with an English text and holds no logic. As the constants are inline
 * constexpr, their values are fixed at compile time, and each stays one object however many
 * sources include the header.
 */
#pragma once

#include "base/resource_text.h"

namespace qorv::Text {

inline constexpr ResourceText NetworkEntityClass{1439, "Survey Network"};
inline constexpr ResourceText NetworkStyleClass{1440, "Survey Network Style"};
inline constexpr ResourceText NetworkViewClass{1441, "Survey Network View"};
// The words are the same as those of NetworkStyleAttribute, but the numbers differ, 1425 here and
// 1127 there. A text therefore does not identify its constant, and a change of wording in one
// leaves the other as it was.
inline constexpr ResourceText NetworkStyleTypeName{1425, "Network Style"};
inline constexpr ResourceText NetworkStyleCollection{324, "Network Styles"};
// The two class ids differ in their last digit alone, 2 for the style and 3 for the network, so a
// swap is easy to miss. Both keep the braces as part of the text.
inline constexpr ResourceText NetworkStyleClassId{1002, "{5B0C6E1D-7A43-4F58-9C21-3E8D0A64B702}"};
inline constexpr ResourceText NetworkEntityClassId{1003, "{5B0C6E1D-7A43-4F58-9C21-3E8D0A64B703}"};

inline constexpr ResourceText DrawingTraverse{1520, "Drawing the traverse"};
inline constexpr ResourceText DrawingNetwork{1521, "Drawing the network"};
inline constexpr ResourceText RecordNotSavedCaption{1262, "Coordinates not recorded"};

// The line breaks are part of the headings. This one also starts with a break, which sets a
// station off from what was listed before it, while the other two only end their own line.
inline constexpr ResourceText ListStation{1465, "\nStation\n"};
inline constexpr ResourceText ListBacksight{1141, "Backsight\n"};
inline constexpr ResourceText ListObservedPoints{1444, "Observed points\n"};

// Each attribute has a name for property lists, a title for editors and a line of help.
inline constexpr ResourceText NetworkStyleAttribute{1127, "Network Style"};
// The number of a help text is that of the attribute's name plus 63, here 1127 + 63 = 1190. This
// attribute has no title, unlike those that follow.
inline constexpr ResourceText NetworkStyleHelp{1190, "The style that draws the network"};
inline constexpr ResourceText DefaultNetworkStyle{1138, "Default Network Style"};
// A title's number is that of the name plus 116, so 1138 gives 1254, with the help at 1138 + 63 =
// 1201. The attributes below keep both distances.
inline constexpr ResourceText DefaultNetworkStyleTitle{1254, "Default network style"};
inline constexpr ResourceText DefaultNetworkStyleHelp{1201, "The style of networks that are inserted into the drawing"};
inline constexpr ResourceText KnownControlMarker{1131, "Known Control Marker"};
inline constexpr ResourceText KnownControlMarkerTitle{1247, "Known control points"};
inline constexpr ResourceText KnownControlMarkerHelp{1194, "Marks control points with given coordinates"};
inline constexpr ResourceText UnknownControlMarker{1136, "Unknown Control Marker"};
inline constexpr ResourceText UnknownControlMarkerTitle{1252, "Unknown control points"};
inline constexpr ResourceText UnknownControlMarkerHelp{1199, "Marks stations whose coordinates were observed"};
// Coordinates are given for these points as for known control, so what separates the two markers
// is whether the point serves as control.
inline constexpr ResourceText NonControlMarker{1133, "Non-Control Marker"};
inline constexpr ResourceText NonControlMarkerTitle{1249, "Non-control points"};
inline constexpr ResourceText NonControlMarkerHelp{1196, "Marks points with given coordinates that are not control"};
inline constexpr ResourceText SideshotMarker{1134, "Sideshot Marker"};
inline constexpr ResourceText SideshotMarkerTitle{1250, "Sideshot points"};
inline constexpr ResourceText SideshotMarkerHelp{1197, "Marks points observed from a setup"};
inline constexpr ResourceText ToleranceErrorMarker{1135, "Tolerance Error Marker"};
inline constexpr ResourceText ToleranceErrorMarkerTitle{1251, "Tolerance error points"};
inline constexpr ResourceText ToleranceErrorMarkerHelp{1198, "Marks observations that are out of tolerance"};
inline constexpr ResourceText EllipseScale{1128, "Error Ellipse Scale"};
inline constexpr ResourceText EllipseScaleTitle{1244, "Error ellipse scale"};
// The value is a multiple, not a size: at a scale of 10, a half-axis of 0.02 is drawn as 0.2.
inline constexpr ResourceText EllipseScaleHelp{1191, "How many times their size error ellipses are drawn"};
inline constexpr ResourceText NetworkDisplayMode{1132, "Display Mode"};
inline constexpr ResourceText NetworkDisplayModeTitle{1248, "Network display mode"};
inline constexpr ResourceText NetworkDisplayModeHelp{1195, "At which elevations the network is drawn"};
inline constexpr ResourceText NetworkFlattenElevation{1130, "Flatten Elevation"};
inline constexpr ResourceText NetworkFlattenTitle{1246, "Flatten to elevation"};
// This elevation matters for a flattened network and the factor below for an exaggerated one, so
// the display mode decides which of the two has a meaning.
inline constexpr ResourceText NetworkFlattenHelp{1193, "The elevation of a flattened network"};
inline constexpr ResourceText NetworkExaggeration{1129, "Exaggeration"};
inline constexpr ResourceText NetworkExaggerationTitle{1245, "Exaggerate by"};
inline constexpr ResourceText NetworkExaggerationHelp{1192, "The factor for the elevations of an exaggerated network"};

// The parts stand here in an order of their own, while their numbers run from 1204 to 1213 in
// another. Neither order can be derived from the other.
inline constexpr ResourceText ComponentKnownControl{1206, "Known Control Points"};
inline constexpr ResourceText ComponentUnknownControl{1213, "Unknown Control Points"};
inline constexpr ResourceText ComponentNonControl{1208, "Non-Control Points"};
inline constexpr ResourceText ComponentSideshots{1210, "Sideshot Points"};
inline constexpr ResourceText ComponentBacksights{1207, "Backsight Lines"};
inline constexpr ResourceText ComponentDirections{1204, "Directions"};
// The text speaks of sight lines although the constant is named for setups; search for the number
// or the name when tracing the words back.
inline constexpr ResourceText ComponentSetups{1209, "Sight Lines"};
inline constexpr ResourceText ComponentErrorEllipses{1205, "Error Ellipses"};
inline constexpr ResourceText ComponentToleranceErrorPoints{1212, "Tolerance Error Points"};
inline constexpr ResourceText ComponentToleranceErrorLines{1211, "Tolerance Error Lines"};

}  // namespace qorv::Text
