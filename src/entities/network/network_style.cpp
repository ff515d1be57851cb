/*
 * Defines the attributes and display components of the network style and brings styles from older
 * file versions up to the present layout. Components are identified by position, so the default
 * table, the registration loop and the upgrade all follow the order of NetworkComponent::Index.
 * Registration has to precede the defaults, which are applied only to components that exist. For
 * older data, upgradeOlderLayout first makes room for the non-control points and then adds what
 * the tolerance errors need.
 */
#include "entities/network/network_style.h"

#include <array>

#include "land/marker_style.h"

namespace qorv {
namespace {

// Each of these is the first version that has the feature, since they are compared with "less
// than": a style at exactly 511 already counts as having non-control points.
constexpr ObjectVersion kNonControlVersion = 511;
constexpr ObjectVersion kMarkerReferencesVersion = 582;
constexpr ObjectVersion kToleranceMarkerVersion = 623;
constexpr ObjectVersion kToleranceComponentsVersion = 648;

constexpr std::uint32_t kMarkerCategory = 3827;
constexpr std::uint32_t kEllipseCategory = 3824;
constexpr std::uint32_t kElevationCategory = 3185;

constexpr std::array kViewKinds{ViewKind::Plan, ViewKind::Model};

// There is no flag for plan views, because by default every component is visible there.
struct ComponentDefault {
    ResourceText name;
    Color color;
    bool visibleInModel;
};

constexpr Color kOchre{42};
constexpr Color kSlateBlue{177};

// Rows are found by position, so they must stay in the order of NetworkComponent::Index. A row too
// many fails to compile, but a missing one would be filled silently with an empty default.
constexpr std::array<ComponentDefault, NetworkComponent::Count> kComponents{{
    {Text::ComponentKnownControl, Color::Red, false},
    {Text::ComponentUnknownControl, kOchre, false},
    {Text::ComponentNonControl, Color::Blue, false},
    {Text::ComponentSideshots, Color::Cyan, false},
    {Text::ComponentBacksights, Color::Yellow, true},
    {Text::ComponentDirections, Color::Magenta, true},
    {Text::ComponentSetups, kSlateBlue, true},
    {Text::ComponentErrorEllipses, Color::Green, false},
    {Text::ComponentToleranceErrorPoints, Color::Yellow, false},
    {Text::ComponentToleranceErrorLines, Color::Red, true},
}};

// An object id belongs to one drawing while this table serves them all, so the default is a null
// id even though the attribute is described as not nullable. The upgrade functions below set real
// ids for older styles.
StyleAttribute markerStyle(AttributeId id, std::string_view name, ResourceText displayName, ResourceText title,
                           ResourceText help) {
    return {id,
            name,
            displayName,
            ObjectId(),
            StyleRule::MarkerStyle,
            {.category = kMarkerCategory, .name = title, .description = help, .nullable = false}};
}

// Ties the display mode to the two attributes that hold its elevation and its exaggeration factor.
// The attribute table stores this function rather than a descriptor, and each call makes a new one
// that the caller owns.
std::unique_ptr<QorvAttributeTypeInfoEnum> makeDisplayModeDescriptor() {
    using Descriptor = QorvAttributeTypeInfoEnumSvElevationDisplayMode;
    return std::make_unique<Descriptor>(Descriptor::NameList::Network, SvNetworkStyleFlattenToElevation,
                                        SvNetworkStyleExaggerateElevationsScaleFactor);
}

}  // namespace

StyleAttributes QorvDbSvNetworkStyle::attributeTable() {
    using namespace Text;
    // Built on the first call and kept for the rest of the program.
    static const std::array table{
        markerStyle(SvNetworkStyleKnownControlPointsMarkerStyle, "SvNetworkStyleKnownControlPointsMarkerStyle",
                    KnownControlMarker, KnownControlMarkerTitle, KnownControlMarkerHelp),
        markerStyle(SvNetworkStyleUnknownControlPointsMarkerStyle, "SvNetworkStyleUnknownControlPointsMarkerStyle",
                    UnknownControlMarker, UnknownControlMarkerTitle, UnknownControlMarkerHelp),
        markerStyle(SvNetworkStyleNonControlPointsMarkerStyle, "SvNetworkStyleNonControlPointsMarkerStyle",
                    NonControlMarker, NonControlMarkerTitle, NonControlMarkerHelp),
        markerStyle(SvNetworkStyleSideshotPointsMarkerStyle, "SvNetworkStyleSideshotPointsMarkerStyle", SideshotMarker,
                    SideshotMarkerTitle, SideshotMarkerHelp),
        StyleAttribute{SvNetworkStyleErrorEllipseScaleFactor,
                       "SvNetworkStyleErrorEllipseScaleFactor",
                       EllipseScale,
                       100.0,
                       StyleRule::Positive,
                       {0, kEllipseCategory, EllipseScaleTitle, EllipseScaleHelp, RealKind::Scale},
                       1.0},
        StyleAttribute{SvNetworkStyleNetworkDisplayMode,
                       "SvNetworkStyleNetworkDisplayMode",
                       NetworkDisplayMode,
                       0,
                       StyleRule::Enumerated,
                       {0, kElevationCategory, NetworkDisplayModeTitle, NetworkDisplayModeHelp},
                       std::nullopt,
                       makeDisplayModeDescriptor},
        StyleAttribute{SvNetworkStyleFlattenToElevation,
                       "SvNetworkStyleFlattenToElevation",
                       NetworkFlattenElevation,
                       0.0,
                       StyleRule::Any,
                       {0, kElevationCategory, NetworkFlattenTitle, NetworkFlattenHelp, RealKind::Length}},
        StyleAttribute{SvNetworkStyleExaggerateElevationsScaleFactor,
                       "SvNetworkStyleExaggerateElevationsScaleFactor",
                       NetworkExaggeration,
                       1.0,
                       StyleRule::Positive,
                       {0, kElevationCategory, NetworkExaggerationTitle, NetworkExaggerationHelp, RealKind::Scale}},
        markerStyle(SvNetworkStyleToleranceErrorPointsMarkerStyle, "SvNetworkStyleToleranceErrorPointsMarkerStyle",
                    ToleranceErrorMarker, ToleranceErrorMarkerTitle, ToleranceErrorMarkerHelp),
    };
    return table;
}

std::span<const AttributeId> QorvDbSvNetworkStyle::markerReferencesAt(ObjectVersion version) {
    // The order matters to files and differs from that of the attribute table. The tolerance error
    // marker must remain last, because older versions are served by cutting off the end.
    static constexpr std::array kIds{SvNetworkStyleKnownControlPointsMarkerStyle,
                                     SvNetworkStyleUnknownControlPointsMarkerStyle,
                                     SvNetworkStyleSideshotPointsMarkerStyle, SvNetworkStyleNonControlPointsMarkerStyle,
                                     SvNetworkStyleToleranceErrorPointsMarkerStyle};
    // Version 581 gets no references, 582 to 622 get the first four, and 623 onwards get all five.
    if (version < kMarkerReferencesVersion) return {};
    return {kIds.data(), version < kToleranceMarkerVersion ? kIds.size() - 1 : kIds.size()};
}

void registerSvNetworkStyleAttributes() {
    QorvDbSvNetworkStyle::registerAttributes();
}

void registerSvNetworkStyleAttributeInfo() {
    QorvDbSvNetworkStyle::registerAttributeInfo();
}

std::string QorvDbSvNetworkStyle::componentName(int index) const {
    // Count is one past the last component and so gives an empty name as well.
    if (index < 0 || index >= NetworkComponent::Count) return {};
    return loadText(kComponents[static_cast<std::size_t>(index)].name);
}

// Creates an entry for every component in both views, which setDefaultDisplayProps needs in order
// to have something to fill.
void QorvDbSvNetworkStyle::registerDisplayComponents() {
    for (const ViewKind kind : kViewKinds) {
        for (int index = 0; index < NetworkComponent::Count; ++index) setComponent(index, kind);
    }
}

void QorvDbSvNetworkStyle::setDefaultDisplayProps() {
    for (const ViewKind kind : kViewKinds) {
        int index = 0;
        for (const ComponentDefault& standard : kComponents) {
            // Directions, for example, start out visible in both views, but sideshot points only
            // in plan.
            const bool visible = kind == ViewKind::Plan || standard.visibleInModel;
            // Components that are not registered are passed over, not created. The index still
            // advances, so later rows keep matching their components.
            if (component(index, kind)) setComponent(index, kind, byBlockComponent(visible, standard.color));
            ++index;
        }
    }
}

// Version 500 knows neither marker attribute, version 600 lacks only the one for tolerance errors,
// and from 623 on the list is empty.
QorULongList QorvDbSvNetworkStyle::attributesUnknownAt(ObjectVersion version) const {
    QorULongList unknown;
    if (version < kNonControlVersion) unknown.push_back(SvNetworkStyleNonControlPointsMarkerStyle);
    if (version < kToleranceMarkerVersion) unknown.push_back(SvNetworkStyleToleranceErrorPointsMarkerStyle);
    return unknown;
}

// The version is that of the data just read. A style at 500 goes through both steps, one at 600
// only through the second, and one at 648 or later is left alone.
void QorvDbSvNetworkStyle::upgradeOlderLayout(ObjectVersion version) {
    if (version < kNonControlVersion) {
        setAttribute({SvNetworkStyleNonControlPointsMarkerStyle, standardMarkerStyleId(homeDatabase())});
        for (const ViewKind kind : kViewKinds) insertNonControlComponent(kind);
    }
    // The limit is 648 and not 623, so a style may arrive here with its tolerance marker already
    // set; the function called checks for that.
    if (version < kToleranceComponentsVersion) supplyToleranceErrorDisplay();
}

void QorvDbSvNetworkStyle::insertNonControlComponent(ViewKind kind) {
    std::vector<DisplayProperties> table;
    // The loop runs over a copy because removeComponent changes the original. The map is sorted by
    // view and then by index, so the table receives the components of this view in index order.
    for (const auto& [key, properties] : std::map(components())) {
        if (key.first != kind) continue;
        table.push_back(properties);
        removeComponent(key.second, kind);
    }
    // A table that this program wrote for the old layout is complete, and one more would shift all its colours.
    if (std::ssize(table) > NetworkComponent::NonControlPoints && std::ssize(table) < NetworkComponent::Count) {
        // With seven entries, the one at index 2 moves to 3, the last moves from 6 to 7, and the
        // new entry takes index 2.
        table.insert(table.begin() + NetworkComponent::NonControlPoints,
                     {.visible = kind == ViewKind::Plan, .color = Color::Blue});
    }
    // All entries were removed above, so they are put back even when nothing was inserted.
    // Numbering starts again from 0, which closes any gaps.
    int index = 0;
    for (const DisplayProperties& properties : table) setComponent(index++, kind, properties);
}

// Adds only what is absent, so settings that the style already carries survive, and a second call
// changes nothing.
void QorvDbSvNetworkStyle::supplyToleranceErrorDisplay() {
    if (!hasAttribute(SvNetworkStyleToleranceErrorPointsMarkerStyle)) {
        setAttribute({SvNetworkStyleToleranceErrorPointsMarkerStyle, standardMarkerStyleId(homeDatabase())});
    }
    const auto supply = [&](int index, ViewKind kind, bool visible, Color color) {
        if (!component(index, kind)) setComponent(index, kind, {.visible = visible, .color = color});
    };
    for (const ViewKind kind : kViewKinds) {
        supply(NetworkComponent::ToleranceErrorPoints, kind, true, Color::Yellow);
        supply(NetworkComponent::ToleranceErrorLines, kind, kind == ViewKind::Plan, Color::Red);
    }
}

}  // namespace qorv
