/*
 * Describes the attributes of a figure style to the attribute system: id, internal name, texts,
 * default, validity rule and category. Two attributes are enumerated, and their rows carry a
 * factory that makes a descriptor with the names of the values. Each descriptor is also told about
 * the attributes that hang on the chosen value, such as the marker interval for the placement
 * method. The two registration functions at the end lead into functions inherited by the style
 * class.
 */
#include "entities/figure/figure_style.h"

namespace qorv {
namespace {

// Rows with the same category number belong to one group, so a new attribute joins a group by
// reusing its constant. Startpoint and endpoint markers share one, and so do the display mode, its
// two numbers and the lot line switch. The three profile vertex markers each have their own.
constexpr std::uint32_t kElevationCategory = 3185;
constexpr std::uint32_t kVertexCategory = 3825;
constexpr std::uint32_t kAdditionalCategory = 3826;
constexpr std::uint32_t kMidpointCategory = 3828;
constexpr std::uint32_t kEndCategory = 3829;
constexpr std::uint32_t kSectionCategory = 3830;
constexpr std::uint32_t kBeginningVertexCategory = 3833;
constexpr std::uint32_t kInternalVertexCategory = 3834;
constexpr std::uint32_t kEndingVertexCategory = 3835;

// The table stores this function itself, not its result, so a descriptor comes into being only
// when the function is called. Each call makes a new one, which the caller owns.
std::unique_ptr<QorvAttributeTypeInfoEnum> makePlacementDescriptor() {
    return std::make_unique<QorvAttributeTypeInfoEnumSvMarkerPlacementMethod>();
}

// The descriptor class is not specific to figures, so the figure's names and its own two
// attributes are handed in: first the elevation to flatten to, then the exaggeration factor. Both
// are reals, so swapping them would still compile.
std::unique_ptr<QorvAttributeTypeInfoEnum> makeDisplayModeDescriptor() {
    using Descriptor = QorvAttributeTypeInfoEnumSvElevationDisplayMode;
    return std::make_unique<Descriptor>(Descriptor::NameList::Figure, SvFigureStyleFlattenToElevation,
                                        SvFigureStyleExaggerateElevationsScaleFactor);
}

}  // namespace

// The names are matched to the enumeration by position: None is 0, Interval 1, Divide 2 and
// Continuous 3. A new method needs its name at the same place here and its own entry in the
// dependency lists below.
QorvAttributeTypeInfoEnumSvMarkerPlacementMethod::QorvAttributeTypeInfoEnumSvMarkerPlacementMethod()
    : QorvAttributeTypeInfoEnum(
          {Text::PlacementNone, Text::PlacementInterval, Text::PlacementDivide, Text::PlacementContinuous}) {
    // The two numbers that matter to only one placement method each.
    const QorULongList both{SvFigureStyleInsertMarkersInterval, SvFigureStyleDivideFigureBy};
    // There is one list for each method, in enumeration order, naming the numbers that the method
    // has no use for. Interval (1) lists the division count, Divide (2) lists the interval, and
    // None and Continuous list both, since neither is spaced by a stored number.
    setDependentAttributes(both, {both, {SvFigureStyleDivideFigureBy}, {SvFigureStyleInsertMarkersInterval}, both});
}

// The table is built on the first call and kept for the life of the program. Marker styles default
// to a null id. The vertex, additional, section and three profile markers are flagged as not
// nullable, while the midpoint, startpoint and endpoint markers leave that flag at its default.
// The interval and the exaggeration factor must be positive, but the elevation to flatten to may
// be any number, including 0 or less. The lot line switch is the only hidden row. It defaults to
// true, yet upgrades from versions before 1004 store false.
StyleAttributes QorvDbSvFigureStyle::attributeTable() {
    using namespace Text;
    // clang-format off
    static const std::vector<StyleAttribute> table{
        {SvFigureStyleVertexMarkerStyle, "SvFigureStyleVertexMarkerStyle",
         VertexMarker, ObjectId(), StyleRule::MarkerStyle,
         {.category = kVertexCategory, .name = VertexMarkerTitle,
          .description = VertexMarkerHelp, .nullable = false}},
        {SvFigureStyleAlignVertexMarkers, "SvFigureStyleAlignVertexMarkers",
         AlignVertexMarkers, true, StyleRule::Any,
         {.category = kVertexCategory, .name = AlignVertexMarkersTitle, .description = AlignVertexMarkersHelp}},
        {SvFigureStyleMidpointMarkerStyle, "SvFigureStyleMidpointMarkerStyle",
         MidpointMarker, ObjectId(), StyleRule::MarkerStyle,
         {.category = kMidpointCategory, .name = MidpointMarkerTitle, .description = MidpointMarkerHelp}},
        {SvFigureStyleAlignMidpointMarkers, "SvFigureStyleAlignMidpointMarkers",
         AlignMidpointMarkers, true, StyleRule::Any,
         {.category = kMidpointCategory, .name = AlignMidpointMarkersTitle,
          .description = AlignMidpointMarkersHelp}},
        {SvFigureStyleStartpointMarkerStyle, "SvFigureStyleStartpointMarkerStyle",
         StartpointMarker, ObjectId(), StyleRule::MarkerStyle,
         {.category = kEndCategory, .name = StartpointMarkerTitle, .description = StartpointMarkerHelp}},
        {SvFigureStyleEndpointMarkerStyle, "SvFigureStyleEndpointMarkerStyle",
         EndpointMarker, ObjectId(), StyleRule::MarkerStyle,
         {.category = kEndCategory, .name = EndpointMarkerTitle, .description = EndpointMarkerHelp}},
        {SvFigureStyleAlignStartEndMarkers, "SvFigureStyleAlignStartEndMarkers",
         AlignStartEndMarkers, true, StyleRule::Any,
         {.category = kEndCategory, .name = AlignStartEndMarkersTitle, .description = AlignStartEndMarkersHelp}},
        {SvFigureStyleAdditionalMarkerStyle, "SvFigureStyleAdditionalMarkerStyle",
         AdditionalMarker, ObjectId(), StyleRule::MarkerStyle,
         {.category = kAdditionalCategory, .name = AdditionalMarkerTitle,
          .description = AdditionalMarkerHelp, .nullable = false}},
        {SvFigureStyleMarkerPlacementMethod, "SvFigureStyleMarkerPlacementMethod",
         MarkerPlacementMethod, 0, StyleRule::Enumerated,
         {.category = kAdditionalCategory, .name = MarkerPlacementMethodTitle,
          .description = MarkerPlacementMethodHelp}, std::nullopt, makePlacementDescriptor},
        {SvFigureStyleInsertMarkersInterval, "SvFigureStyleInsertMarkersInterval",
         InsertMarkersInterval, 10.0, StyleRule::Positive,
         {.category = kAdditionalCategory, .name = InsertMarkersIntervalTitle,
          .description = InsertMarkersIntervalHelp, .realKind = RealKind::Length}},
        {SvFigureStyleDivideFigureBy, "SvFigureStyleDivideFigureBy",
         DivideFigureBy, 2, StyleRule::Several,
         {.category = kAdditionalCategory, .name = DivideFigureByTitle, .description = DivideFigureByHelp}},
        {SvFigureStylePlaceStartpointMarkers, "SvFigureStylePlaceStartpointMarkers",
         PlaceStartpointMarkers, false, StyleRule::Any,
         {.category = kAdditionalCategory, .name = PlaceStartpointMarkersTitle,
          .description = PlaceStartpointMarkersHelp}},
        {SvFigureStylePlaceEndpointMarkers, "SvFigureStylePlaceEndpointMarkers",
         PlaceEndpointMarkers, false, StyleRule::Any,
         {.category = kAdditionalCategory, .name = PlaceEndpointMarkersTitle,
          .description = PlaceEndpointMarkersHelp}},
        {SvFigureStyleAlignAdditionalMarkers, "SvFigureStyleAlignAdditionalMarkers",
         AlignAdditionalMarkers, true, StyleRule::Any,
         {.category = kAdditionalCategory, .name = AlignAdditionalMarkersTitle,
          .description = AlignAdditionalMarkersHelp}},
        {SvFigureStyleBeginningVertexMarkerStyle, "SvFigureStyleBeginningVertexMarkerStyle",
         BeginningVertexMarker, ObjectId(), StyleRule::MarkerStyle,
         {.category = kBeginningVertexCategory, .name = BeginningVertexMarkerTitle,
          .description = BeginningVertexMarkerHelp, .nullable = false}},
        {SvFigureStyleInternalVertexMarkerStyle, "SvFigureStyleInternalVertexMarkerStyle",
         InternalVertexMarker, ObjectId(), StyleRule::MarkerStyle,
         {.category = kInternalVertexCategory, .name = InternalVertexMarkerTitle,
          .description = InternalVertexMarkerHelp, .nullable = false}},
        {SvFigureStyleEndingVertexMarkerStyle, "SvFigureStyleEndingVertexMarkerStyle",
         EndingVertexMarker, ObjectId(), StyleRule::MarkerStyle,
         {.category = kEndingVertexCategory, .name = EndingVertexMarkerTitle,
          .description = EndingVertexMarkerHelp, .nullable = false}},
        {SvFigureStyleSectionMarkerStyle, "SvFigureStyleSectionMarkerStyle",
         SectionMarker, ObjectId(), StyleRule::MarkerStyle,
         {.category = kSectionCategory, .name = SectionMarkerTitle,
          .description = SectionMarkerHelp, .nullable = false}},
        {SvFigureStyleFigureDisplayMode, "SvFigureStyleFigureDisplayMode",
         FigureDisplayMode, 0, StyleRule::Enumerated,
         {.category = kElevationCategory, .name = FigureDisplayModeTitle,
          .description = FigureDisplayModeHelp}, std::nullopt, makeDisplayModeDescriptor},
        {SvFigureStyleFlattenToElevation, "SvFigureStyleFlattenToElevation",
         FigureFlattenElevation, 0.0, StyleRule::Any,
         {.category = kElevationCategory, .name = FigureFlattenElevationTitle,
          .description = FigureFlattenElevationHelp, .realKind = RealKind::Length}},
        {SvFigureStyleExaggerateElevationsScaleFactor, "SvFigureStyleExaggerateElevationsScaleFactor",
         FigureExaggeration, 1.0, StyleRule::Positive,
         {.category = kElevationCategory, .name = FigureExaggerationTitle,
          .description = FigureExaggerationHelp, .realKind = RealKind::Scale}},
        {SvFigureStyleDrawLotLineFiguresInPlan, "SvFigureStyleDrawLotLineFiguresInPlan",
         DrawLotLineFiguresInPlan, true, StyleRule::Any,
         {.category = kElevationCategory, .name = DrawLotLineFiguresInPlanTitle,
          .description = DrawLotLineFiguresInPlanHelp, .hidden = true}},
    };
    // clang-format on
    return table;
}

// Lets other code start the registration through a plain function, without naming the style class
// or its base.
void registerSvFigureStyleAttributes() {
    QorvDbSvFigureStyle::registerAttributes();
}

// A separate step from registering the attributes themselves, so a caller needs both functions to
// have both done.
void registerSvFigureStyleAttributeInfo() {
    QorvDbSvFigureStyle::registerAttributeInfo();
}

}  // namespace qorv
