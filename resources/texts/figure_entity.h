/*
 * Holds the wording for survey figures in a drawing: class names for each kind of view, listing
 * lines, progress and warning texts, and the captions of the figure style and its settings. Most
 * settings come as a group of constants, with a plain name, a title in capitals and a help
 * sentence, told apart by the endings Title and Help. A few identifiers here stand for keys or
 * class ids instead of words to be read, and those must not be reworded along with the rest.
 */
#pragma once

#include "base/resource_text.h"

namespace qorv::Text {

inline constexpr ResourceText FigureEntityClass{1433, "Survey Figure"};
inline constexpr ResourceText FigureEntityDescription{1007, "A figure of a survey project"};
inline constexpr ResourceText FigureStyleClass{1436, "Survey Figure Style"};
inline constexpr ResourceText FigureStyleDescription{1008, "How survey figures are shown in a drawing"};
// A GUID in braces, so it works as an identifier and not as wording. Changing a single digit names
// a different class, and translating or reformatting it makes no sense.
inline constexpr ResourceText FigureStyleClassId{1001, "{7C1E52A4-93D0-4B6F-8E27-0A5D3F61C9B8}"};
inline constexpr ResourceText FigureStyleTypeName{1424, "Figure style"};
inline constexpr ResourceText FigureStyleCollection{325, "Figure Styles"};
inline constexpr ResourceText FigurePlanViewClass{1437, "Survey Figure in Plan"};
inline constexpr ResourceText FigureSectionMarkerViewClass{1438, "Survey Figure Section Marker"};
inline constexpr ResourceText FigureProfileViewClass{1434, "Survey Figure in Profile"};
inline constexpr ResourceText FigureSectionViewClass{1435, "Survey Figure in Section"};
// A key in capitals with an underscore, unlike the display names around it. Whatever looks up a
// layer by this key has to use the identical spelling.
inline constexpr ResourceText FigureLayerKey{1472, "SURVEY_FIGURE"};

// Both lines end in a line break, as ListName and ListDescription do, so the four can be joined
// one after another without separators.
inline constexpr ResourceText ListClosed{1288, "Closed: %1\n"};
inline constexpr ResourceText ListProjected{1280, "Shown in a profile or section: %1\n"};

// The two progress texts differ in their needs: this one has no slot and can be shown as it is,
// while LogInsertingFigures needs a value for %1 to say whose figures are updated.
inline constexpr ResourceText InsertingFigures{1452, "Updating figures"};
inline constexpr ResourceText LogInsertingFigures{1332, "Updating the figures of %1 in the drawing"};
inline constexpr ResourceText FiguresNotComputedCaption{1272, "Update figures"};
inline constexpr ResourceText FiguresNotComputed{
    1379, "Figures not recomputed because linework made them: %1. Run the linework again to update them."};

// This setting and the projected style below have a name and a help text but no title, so code
// that walks over settings cannot count on a title for each.
inline constexpr ResourceText FigureStyleAttribute{1105, "Figure style"};
inline constexpr ResourceText FigureStyleHelp{1168, "How the figure is drawn"};
// The default applies to a new figure that names no style; a figure that names one keeps its own
// choice. That is why it has texts apart from FigureStyleAttribute.
inline constexpr ResourceText DefaultFigureStyle{1137, "Default figure style"};
inline constexpr ResourceText DefaultFigureStyleTitle{1253, "Figure Style"};
inline constexpr ResourceText DefaultFigureStyleHelp{1200, "The style of a new figure that names none"};
inline constexpr ResourceText ProjectedFigureStyle{1104, "Projected figure style"};
inline constexpr ResourceText ProjectedFigureStyleHelp{1167, "How the figure is drawn in a profile or section"};
// Three label kinds follow, for straight segments, curves and whole figures. The third is called
// AreaLabelStyle in code, yet its texts speak of a figure label, so search by the identifier and
// not by the wording.
inline constexpr ResourceText LineLabelStyle{2062, "Figure line label style"};
inline constexpr ResourceText LineLabelStyleTitle{2017, "Line Label Style"};
inline constexpr ResourceText LineLabelStyleHelp{2018, "The style of new labels on straight segments"};
inline constexpr ResourceText CurveLabelStyle{2063, "Figure curve label style"};
inline constexpr ResourceText CurveLabelStyleTitle{2019, "Curve Label Style"};
inline constexpr ResourceText CurveLabelStyleHelp{2020, "The style of new labels on curves"};
inline constexpr ResourceText AreaLabelStyle{2064, "Figure label style"};
inline constexpr ResourceText AreaLabelStyleTitle{2082, "Figure Label Style"};
inline constexpr ResourceText AreaLabelStyleHelp{2083, "The style of new labels on whole figures"};

inline constexpr ResourceText DefaultAreaLabelStyleName{2008, "Name"};
inline constexpr ResourceText FigureLabelClass{2009, "Survey Figure Label"};
inline constexpr ResourceText FigureLabelDescription{2010, "A label on a survey figure"};
inline constexpr ResourceText FigureLabelViewClass{2011, "Survey Figure Label in Plan"};
inline constexpr ResourceText SegmentLabelClass{2081, "Survey Figure Segment Label"};
inline constexpr ResourceText SegmentLabelViewClass{2016, "Survey Figure Segment Label in Plan"};
// A second GUID, which has to stay different from FigureStyleClassId so that the two classes can
// be told apart.
inline constexpr ResourceText SegmentLabelClassId{2015, "{E4B7096D-21FA-4C83-B5D9-6F80A2C47E13}"};
// These differ from LineLabelStyleTitle and CurveLabelStyleTitle in their capitals alone. They
// belong to a single segment label, while the others caption the style given to new labels.
inline constexpr ResourceText SegmentLineStyleTitle{2021, "Line label style"};
inline constexpr ResourceText SegmentCurveStyleTitle{2022, "Curve label style"};

// Names for the parts of a figure that a style can show. The last three split the vertices by
// position, first, inner and last, whereas ComponentVertexMarkers takes them together.
inline constexpr ResourceText ComponentLine{1218, "Figure line"};
inline constexpr ResourceText ComponentVertexMarkers{1222, "Vertex markers"};
inline constexpr ResourceText ComponentMidpointMarkers{1220, "Midpoint markers"};
inline constexpr ResourceText ComponentEndMarkers{1217, "Start and end markers"};
inline constexpr ResourceText ComponentAdditionalMarkers{1214, "Additional markers"};
inline constexpr ResourceText ComponentSectionMarkers{1221, "Section markers"};
inline constexpr ResourceText ComponentBeginningVertex{1215, "Beginning vertex marker"};
inline constexpr ResourceText ComponentInternalVertices{1219, "Internal vertex markers"};
inline constexpr ResourceText ComponentEndingVertex{1216, "Ending vertex marker"};

// The four ways to space additional markers. Interval goes with the distance in
// InsertMarkersInterval and Divide with the count in DivideFigureBy. The numbers do not follow the
// order of the list, so a choice cannot be found by adding its position to the first number.
inline constexpr ResourceText PlacementNone{1487, "None"};
inline constexpr ResourceText PlacementInterval{1484, "Interval"};
inline constexpr ResourceText PlacementDivide{1486, "Divide"};
inline constexpr ResourceText PlacementContinuous{1485, "Continuous"};

// From here to FigureExaggerationHelp each setting has three texts, and the numbers keep a steady
// distance: the title is the name plus 117 and the help is the name plus 63. For this setting 1126
// gives 1243 and 1189. DrawLotLineFiguresInPlan does not follow this and uses 2075, 2076 and 2077,
// so take the constants themselves and do not calculate a number.
inline constexpr ResourceText VertexMarker{1126, "Vertex marker"};
inline constexpr ResourceText VertexMarkerTitle{1243, "Vertex Marker"};
inline constexpr ResourceText VertexMarkerHelp{1189, "Marks each vertex in plan"};
inline constexpr ResourceText AlignVertexMarkers{1110, "Align vertex markers"};
inline constexpr ResourceText AlignVertexMarkersTitle{1227, "Align Vertex Markers"};
inline constexpr ResourceText AlignVertexMarkersHelp{1173, "Turns the vertex markers to follow the figure"};
inline constexpr ResourceText MidpointMarker{1121, "Midpoint marker"};
inline constexpr ResourceText MidpointMarkerTitle{1238, "Midpoint Marker"};
inline constexpr ResourceText MidpointMarkerHelp{1184, "Marks the middle of each segment"};
inline constexpr ResourceText AlignMidpointMarkers{1108, "Align midpoint markers"};
inline constexpr ResourceText AlignMidpointMarkersTitle{1225, "Align Midpoint Markers"};
inline constexpr ResourceText AlignMidpointMarkersHelp{1171, "Turns the midpoint markers to follow the figure"};
inline constexpr ResourceText StartpointMarker{1125, "Start marker"};
inline constexpr ResourceText StartpointMarkerTitle{1242, "Start Marker"};
inline constexpr ResourceText StartpointMarkerHelp{1188, "Marks the start of the figure"};
inline constexpr ResourceText EndpointMarker{1114, "End marker"};
inline constexpr ResourceText EndpointMarkerTitle{1231, "End Marker"};
inline constexpr ResourceText EndpointMarkerHelp{1177, "Marks the end of the figure"};
// One switch turns the markers at both ends, although the start and the end each have a marker
// setting of their own.
inline constexpr ResourceText AlignStartEndMarkers{1109, "Align start and end markers"};
inline constexpr ResourceText AlignStartEndMarkersTitle{1226, "Align Start and End Markers"};
inline constexpr ResourceText AlignStartEndMarkersHelp{1172, "Turns the start and end markers to follow the figure"};
inline constexpr ResourceText AdditionalMarker{1106, "Additional marker"};
inline constexpr ResourceText AdditionalMarkerTitle{1223, "Additional Marker"};
inline constexpr ResourceText AdditionalMarkerHelp{1169, "Marks the figure at regular distances"};
inline constexpr ResourceText MarkerPlacementMethod{1120, "Marker placement"};
inline constexpr ResourceText MarkerPlacementMethodTitle{1237, "Marker Placement"};
inline constexpr ResourceText MarkerPlacementMethodHelp{1183, "How the additional markers are spaced"};
inline constexpr ResourceText InsertMarkersInterval{1118, "Marker interval"};
inline constexpr ResourceText InsertMarkersIntervalTitle{1235, "Marker Interval"};
inline constexpr ResourceText InsertMarkersIntervalHelp{1181, "The distance between additional markers"};
// The value counts parts and not markers. An open figure 100 long divided by 4 has parts of 25,
// which takes three inner markers, at 25, 50 and 75. The two ends have separate switches, and with
// both on there are five markers.
inline constexpr ResourceText DivideFigureBy{1112, "Divide figure by"};
inline constexpr ResourceText DivideFigureByTitle{1229, "Divide Figure By"};
inline constexpr ResourceText DivideFigureByHelp{1175, "The number of equal parts that the additional markers make"};
// This concerns the additional marker at the start, which is not the same as StartpointMarker. A
// figure can therefore have both at one place.
inline constexpr ResourceText PlaceStartpointMarkers{1123, "Additional marker at start"};
inline constexpr ResourceText PlaceStartpointMarkersTitle{1240, "Additional Marker at Start"};
inline constexpr ResourceText PlaceStartpointMarkersHelp{1186, "Puts an additional marker on the start too"};
inline constexpr ResourceText PlaceEndpointMarkers{1122, "Additional marker at end"};
inline constexpr ResourceText PlaceEndpointMarkersTitle{1239, "Additional Marker at End"};
inline constexpr ResourceText PlaceEndpointMarkersHelp{1185, "Puts an additional marker on the end too"};
inline constexpr ResourceText AlignAdditionalMarkers{1107, "Align additional markers"};
inline constexpr ResourceText AlignAdditionalMarkersTitle{1224, "Align Additional Markers"};
inline constexpr ResourceText AlignAdditionalMarkersHelp{1170, "Turns the additional markers to follow the figure"};
// The next three settings are for the profile view, where the first, inner and last vertices each
// get a marker of their own. In plan, VertexMarker covers each vertex with one setting.
inline constexpr ResourceText BeginningVertexMarker{1111, "Beginning vertex marker"};
inline constexpr ResourceText BeginningVertexMarkerTitle{1228, "Beginning Vertex Marker"};
inline constexpr ResourceText BeginningVertexMarkerHelp{1174, "Marks the first vertex in a profile"};
inline constexpr ResourceText InternalVertexMarker{1119, "Internal vertex marker"};
inline constexpr ResourceText InternalVertexMarkerTitle{1236, "Internal Vertex Marker"};
inline constexpr ResourceText InternalVertexMarkerHelp{1182, "Marks the inner vertices in a profile"};
inline constexpr ResourceText EndingVertexMarker{1113, "Ending vertex marker"};
inline constexpr ResourceText EndingVertexMarkerTitle{1230, "Ending Vertex Marker"};
inline constexpr ResourceText EndingVertexMarkerHelp{1176, "Marks the last vertex in a profile"};
inline constexpr ResourceText SectionMarker{1124, "Section marker"};
inline constexpr ResourceText SectionMarkerTitle{1241, "Section Marker"};
inline constexpr ResourceText SectionMarkerHelp{1187, "Marks where the figure crosses a section"};
// The mode decides which of the next two values matters: a flattened figure uses the elevation in
// FigureFlattenElevation, and an exaggerated one uses the factor in FigureExaggeration.
inline constexpr ResourceText FigureDisplayMode{1116, "Display mode"};
inline constexpr ResourceText FigureDisplayModeTitle{1233, "Display Mode"};
inline constexpr ResourceText FigureDisplayModeHelp{1179, "The elevations at which the figure is drawn"};
inline constexpr ResourceText FigureFlattenElevation{1117, "Flatten to elevation"};
inline constexpr ResourceText FigureFlattenElevationTitle{1234, "Flatten to Elevation"};
inline constexpr ResourceText FigureFlattenElevationHelp{1180, "The elevation of a flattened figure"};
// A factor and not a percentage: with 2, an elevation of 10.5 is drawn at 21, and with 1 the
// elevations stay as they are. Name and title read the same because the text is a single word, but
// they still have separate numbers.
inline constexpr ResourceText FigureExaggeration{1115, "Exaggeration"};
inline constexpr ResourceText FigureExaggerationTitle{1232, "Exaggeration"};
inline constexpr ResourceText FigureExaggerationHelp{1178, "The factor by which elevations are multiplied"};
// Needed because a figure and its lot line share the same place in plan, where the figure would be
// drawn on top of the line.
inline constexpr ResourceText DrawLotLineFiguresInPlan{2075, "Draw lot line figures in plan"};
inline constexpr ResourceText DrawLotLineFiguresInPlanTitle{2076, "Draw Lot Line Figures in Plan"};
inline constexpr ResourceText DrawLotLineFiguresInPlanHelp{2077, "Draws a figure over its own lot line"};

}  // namespace qorv::Text
