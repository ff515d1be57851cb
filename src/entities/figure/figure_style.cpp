/*
 * Defines which display components a figure style has in each view, which attributes belong to
 * which object version, and how a style filed at an older version is filled in. One component
 * table drives both registration and the default properties, so the two cannot drift apart. The
 * version thresholds drive three decisions: which marker references count, which attributes a
 * version does not know, and which upgrade steps run. An upgrade step supplies the very attributes
 * that are listed as unknown below the same threshold, so the two lists have to change together.
 */
#include "entities/figure/figure_style.h"

#include <array>

#include "land/marker_style.h"

namespace qorv {
namespace {

using namespace FigureComponent;

// Comparisons against these are strict: a version equal to a constant already has what the
// constant introduces. Version 628, for example, knows the section marker style, and 627 does not.
constexpr ObjectVersion kEndMarkersVersion = 445;
constexpr ObjectVersion kMarkerReferencesVersion = 582;
constexpr ObjectVersion kSectionVersion = 628;
constexpr ObjectVersion kProfileMarkersVersion = 706;
constexpr ObjectVersion kLotLineSwitchVersion = 1004;

// Indexed directly by component, so the order must follow FigureComponent::Index, and the feature
// line style's line component has to be 0. An index added without a name here still compiles,
// because std::array value-initializes the missing tail.
constexpr std::array<ResourceText, Count> kComponentNames{Text::ComponentLine,
                                                          Text::ComponentVertexMarkers,
                                                          Text::ComponentMidpointMarkers,
                                                          Text::ComponentEndMarkers,
                                                          Text::ComponentAdditionalMarkers,
                                                          Text::ComponentSectionMarkers,
                                                          Text::ComponentBeginningVertex,
                                                          Text::ComponentInternalVertices,
                                                          Text::ComponentEndingVertex};

struct ComponentDefault {
    ViewKind view;
    Index index;
    bool visible;
};

// A pair that is not listed is not registered: profiles have no row for the plan's vertex markers,
// and sections have only their own marker.
constexpr ComponentDefault kComponents[] = {
    {ViewKind::Plan, Line, true},
    {ViewKind::Plan, VertexMarkers, true},
    {ViewKind::Plan, MidpointMarkers, false},
    {ViewKind::Plan, StartEndMarkers, false},
    {ViewKind::Plan, AdditionalMarkers, false},
    {ViewKind::Model, Line, true},
    {ViewKind::Model, VertexMarkers, false},
    {ViewKind::Model, MidpointMarkers, false},
    {ViewKind::Model, StartEndMarkers, false},
    {ViewKind::Model, AdditionalMarkers, false},
    {ViewKind::Profile, Line, true},
    {ViewKind::Profile, BeginningVertexMarker, true},
    {ViewKind::Profile, InternalVertexMarkers, true},
    {ViewKind::Profile, EndingVertexMarker, true},
    {ViewKind::Section, SectionMarkers, true},
};

DisplayProperties propertiesOf(const ComponentDefault& standard) {
    // Section markers take the plain defaults of DisplayProperties, while the others go by block
    // with the row's visibility. Among those, only the line gets cyan.
    if (standard.index == SectionMarkers) return {};
    return byBlockComponent(standard.visible, standard.index == Line ? Color::Cyan : Color::ByBlock);
}

}  // namespace

// The order differs from that of markerReferencesAt, so neither list can stand in for the other.
std::span<const AttributeId> figureMarkerStyleAttributes() {
    static constexpr std::array kIds{SvFigureStyleVertexMarkerStyle,         SvFigureStyleMidpointMarkerStyle,
                                     SvFigureStyleStartpointMarkerStyle,     SvFigureStyleEndpointMarkerStyle,
                                     SvFigureStyleAdditionalMarkerStyle,     SvFigureStyleBeginningVertexMarkerStyle,
                                     SvFigureStyleInternalVertexMarkerStyle, SvFigureStyleEndingVertexMarkerStyle,
                                     SvFigureStyleSectionMarkerStyle};
    return kIds;
}

std::span<const AttributeId> QorvDbSvFigureStyle::markerReferencesAt(ObjectVersion version) {
    // The order carries meaning, because older versions take a prefix of this list: five plan
    // markers, then the section marker, then the three profile markers. A new id belongs at the
    // end.
    static constexpr std::array kIds{SvFigureStyleVertexMarkerStyle,          SvFigureStyleAdditionalMarkerStyle,
                                     SvFigureStyleMidpointMarkerStyle,        SvFigureStyleStartpointMarkerStyle,
                                     SvFigureStyleEndpointMarkerStyle,        SvFigureStyleSectionMarkerStyle,
                                     SvFigureStyleBeginningVertexMarkerStyle, SvFigureStyleInternalVertexMarkerStyle,
                                     SvFigureStyleEndingVertexMarkerStyle};
    constexpr std::size_t kInPlan = 5;
    if (version >= kProfileMarkersVersion) return kIds;
    if (version < kMarkerReferencesVersion) return {};
    // Reached only for versions 582 to 705. Version 600 gets the first five ids, and version 650
    // gets six, including the section marker.
    return {kIds.data(), version < kSectionVersion ? kInPlan : kInPlan + 1};
}

std::string QorvDbSvFigureStyle::componentName(int index) const {
    // An index outside the table yields an empty name instead of reading past the array.
    return index < 0 || index >= Count ? "" : loadText(kComponentNames[static_cast<std::size_t>(index)]);
}

void QorvDbSvFigureStyle::registerDisplayComponents() {
    for (const ComponentDefault& each : kComponents) setComponent(each.index, each.view);
}

void QorvDbSvFigureStyle::setDefaultDisplayProps() {
    for (const ComponentDefault& each : kComponents) {
        // Properties are set only on components that already exist, so registration has to come
        // first. A component that the style lacks stays absent.
        if (component(each.index, each.view)) setComponent(each.index, each.view, propertiesOf(each));
    }
}

QorULongList QorvDbSvFigureStyle::attributesUnknownAt(ObjectVersion version) const {
    QorULongList unknown;
    // The tests are independent, so an old version gathers several groups. Version 650 yields the
    // three profile vertex marker styles and the lot line switch.
    const auto since = [&](ObjectVersion first, std::initializer_list<AttributeId> ids) {
        if (version < first) unknown.insert(unknown.end(), ids);
    };
    since(kEndMarkersVersion,
          {SvFigureStyleMidpointMarkerStyle, SvFigureStyleAlignMidpointMarkers, SvFigureStyleStartpointMarkerStyle,
           SvFigureStyleEndpointMarkerStyle, SvFigureStyleAlignStartEndMarkers, SvFigureStylePlaceStartpointMarkers});
    since(kSectionVersion, {SvFigureStyleSectionMarkerStyle});
    since(kProfileMarkersVersion, {SvFigureStyleBeginningVertexMarkerStyle, SvFigureStyleInternalVertexMarkerStyle,
                                   SvFigureStyleEndingVertexMarkerStyle});
    since(kLotLineSwitchVersion, {SvFigureStyleDrawLotLineFiguresInPlan});
    return unknown;
}

// Runs each step the version predates, oldest first. A style at version 300 goes through all four,
// one at 650 through the last two, and one at 1004 through none.
void QorvDbSvFigureStyle::upgradeOlderLayout(ObjectVersion version) {
    if (version < kEndMarkersVersion) supplyMidpointAndEndMarkers();
    if (version < kSectionVersion) supplyProfileAndSection();
    if (version < kProfileMarkersVersion) supplyProfileVertexMarkers();
    // Older styles get this switch off, although the attribute table's default is on.
    if (version < kLotLineSwitchVersion) setAttribute({SvFigureStyleDrawLotLineFiguresInPlan, false});
}

void QorvDbSvFigureStyle::supplyComponent(int index, ViewKind kind, const DisplayProperties& properties) {
    // A component that is already there keeps its properties, so an upgrade does not overwrite
    // what was filed.
    if (!component(index, kind)) setComponent(index, kind, properties);
}

void QorvDbSvFigureStyle::useStandardMarkerStyle(std::initializer_list<AttributeId> ids) {
    // Looked up once, in the style's own database, and then stored under each id. Whatever value
    // an id had before is replaced.
    const ObjectId standard = standardMarkerStyleId(homeDatabase());
    for (const AttributeId id : ids) setAttribute({id, standard});
}

void QorvDbSvFigureStyle::supplyMidpointAndEndMarkers() {
    useStandardMarkerStyle(
        {SvFigureStyleMidpointMarkerStyle, SvFigureStyleStartpointMarkerStyle, SvFigureStyleEndpointMarkerStyle});
    setAttribute({SvFigureStyleAlignMidpointMarkers, true});
    setAttribute({SvFigureStyleAlignStartEndMarkers, true});
    setAttribute({SvFigureStylePlaceStartpointMarkers, false});
    // Additional markers are included here too, although their marker style attribute does not
    // belong to this upgrade.
    for (const ViewKind kind : {ViewKind::Plan, ViewKind::Model}) {
        for (const Index index : {StartEndMarkers, AdditionalMarkers}) supplyComponent(index, kind, {});
    }
}

void QorvDbSvFigureStyle::supplyProfileAndSection() {
    // That layout also had the plan's markers in profiles, which the next upgrade would only take away again.
    supplyComponent(Line, ViewKind::Profile, {.color = Color::Cyan});
    supplyComponent(SectionMarkers, ViewKind::Section, {.color = Color::Cyan});
    useStandardMarkerStyle({SvFigureStyleSectionMarkerStyle});
}

void QorvDbSvFigureStyle::supplyProfileVertexMarkers() {
    // Only the profile view loses these four. The same components in plan and model views are left
    // alone.
    for (const Index index : {VertexMarkers, MidpointMarkers, StartEndMarkers, AdditionalMarkers})
        removeComponent(index, ViewKind::Profile);
    for (const Index index : {BeginningVertexMarker, InternalVertexMarkers, EndingVertexMarker})
        supplyComponent(index, ViewKind::Profile, {.color = Color::Cyan});
    useStandardMarkerStyle({SvFigureStyleBeginningVertexMarkerStyle, SvFigureStyleInternalVertexMarkerStyle,
                            SvFigureStyleEndingVertexMarkerStyle});
}

}  // namespace qorv
