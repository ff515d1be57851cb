/*
 * Declares the figure style: its attribute ids, its display components and the class that ties
 * them to registration, filing and upgrades. The class passes itself to SurveyStyleClass and
 * builds on the feature line style, from which it takes the line component. The attribute ids are
 * the common key: the attribute table, the typed getters, the marker reference lists and the
 * version upgrades all refer to a value by its id. The two free functions at the end forward to
 * registration functions that the class inherits.
 */
#pragma once

#include "entities/survey_style.h"
#include "land/feature_line.h"
#include "texts/entities.h"
#include "texts/figure_entity.h"

namespace qorv {

// The ids must stay distinct, since a value is stored and looked up by its id alone. They are
// grouped by subject here, not sorted by number.
inline constexpr AttributeId SvFigureStyleVertexMarkerStyle = 0x0F065010;
inline constexpr AttributeId SvFigureStyleAlignVertexMarkers = 0x03065011;
inline constexpr AttributeId SvFigureStyleMidpointMarkerStyle = 0x0F06501C;
inline constexpr AttributeId SvFigureStyleAlignMidpointMarkers = 0x0306501D;
inline constexpr AttributeId SvFigureStyleStartpointMarkerStyle = 0x0F06501E;
inline constexpr AttributeId SvFigureStyleEndpointMarkerStyle = 0x0F06501F;
inline constexpr AttributeId SvFigureStyleAlignStartEndMarkers = 0x03065020;
inline constexpr AttributeId SvFigureStyleAdditionalMarkerStyle = 0x0F065012;
inline constexpr AttributeId SvFigureStyleMarkerPlacementMethod = 0x0D065013;
inline constexpr AttributeId SvFigureStyleInsertMarkersInterval = 0x02065014;
inline constexpr AttributeId SvFigureStyleDivideFigureBy = 0x01065015;
inline constexpr AttributeId SvFigureStylePlaceStartpointMarkers = 0x03065016;
inline constexpr AttributeId SvFigureStylePlaceEndpointMarkers = 0x0306501B;
inline constexpr AttributeId SvFigureStyleAlignAdditionalMarkers = 0x03065017;
inline constexpr AttributeId SvFigureStyleBeginningVertexMarkerStyle = 0x0F065023;
inline constexpr AttributeId SvFigureStyleInternalVertexMarkerStyle = 0x0F065024;
inline constexpr AttributeId SvFigureStyleEndingVertexMarkerStyle = 0x0F065025;
inline constexpr AttributeId SvFigureStyleSectionMarkerStyle = 0x0F065022;
inline constexpr AttributeId SvFigureStyleFigureDisplayMode = 0x0D065018;
inline constexpr AttributeId SvFigureStyleFlattenToElevation = 0x02065019;
inline constexpr AttributeId SvFigureStyleExaggerateElevationsScaleFactor = 0x0206501A;
inline constexpr AttributeId SvFigureStyleDrawLotLineFiguresInPlan = 0x03065026;

/// How the additional markers are spaced along a figure. `Continuous` ones are their own size apart.
enum class SvMarkerPlacementMethod : std::int32_t { None = 0, Interval = 1, Divide = 2, Continuous = 3 };

// Supplies the names of the placement methods and ties the interval and the division count to the
// method chosen.
class QorvAttributeTypeInfoEnumSvMarkerPlacementMethod : public QorvAttributeTypeInfoEnum {
public:
    QorvAttributeTypeInfoEnumSvMarkerPlacementMethod();
};

/// The display components of a figure style.
namespace FigureComponent {
// The values serve as positions in the name table, so inserting one in the middle shifts every
// later name. They are unscoped and convert to int, which is what the component functions take.
enum Index : int {
    // Shares its index with the base style, and the others count on from there.
    Line = QorvDbFeatureLineStyle::kLineComponent,
    // In plan and model views.
    VertexMarkers,
    MidpointMarkers,
    StartEndMarkers,
    AdditionalMarkers,
    // In sections.
    SectionMarkers,
    // In profiles.
    BeginningVertexMarker,
    InternalVertexMarkers,
    EndingVertexMarker,
    // Not a component but the bound for the name table and for the range check in componentName.
    // It must stay last.
    Count,
};
}  // namespace FigureComponent

/// How figure entities are drawn.
class QorvDbSvFigureStyle : public SurveyStyleClass<QorvDbSvFigureStyle, QorvDbFeatureLineStyle> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvDbSvFigureStyle",
                                          .dxfName = "QORV_SVFIGURE_STYLE",
                                          .proxyFlags = ProxyFlags::kObject,
                                          .displayName = &Text::FigureStyleClass,
                                          .description = &Text::FigureStyleDescription};
    static constexpr std::string_view kCollectionName = Text::FigureStyleCollection.wording;
    static constexpr ResourceText kClassIdText = Text::FigureStyleClassId;
    static constexpr ResourceText kTypeNameText = Text::FigureStyleTypeName;

    static StyleAttributes attributeTable();
    /// The marker styles that a copy into another drawing files at that version, in their order.
    static std::span<const AttributeId> markerReferencesAt(ObjectVersion version);

    /// A missing value counts as null, or as off.
    ObjectId markerStyleId(AttributeId id) const { return attribute<ObjectId>(id).value_or(ObjectId()); }
    // Off is also the answer for an attribute whose table default is true, if the style holds no
    // value for it. The table default is not consulted here.
    bool isOn(AttributeId id) const { return attribute<bool>(id).value_or(false); }

    std::string componentName(int index) const override;
    // Works only on components that registerDisplayComponents has already created.
    void setDefaultDisplayProps();

protected:
    void registerDisplayComponents() override;
    // Has to agree with upgradeOlderLayout: what is listed here for a version needs a value from
    // the upgrade of that version.
    QorULongList attributesUnknownAt(ObjectVersion version) const override;
    void upgradeOlderLayout(ObjectVersion version) override;

private:
    // Adds a component only where it is missing, unlike useStandardMarkerStyle, which overwrites.
    void supplyComponent(int index, ViewKind kind, const DisplayProperties& properties);
    void useStandardMarkerStyle(std::initializer_list<AttributeId> ids);
    void supplyMidpointAndEndMarkers();
    void supplyProfileAndSection();
    void supplyProfileVertexMarkers();
};

/// The nine attributes that name marker styles.
std::span<const AttributeId> figureMarkerStyleAttributes();

void registerSvFigureStyleAttributes();
void registerSvFigureStyleAttributeInfo();

}  // namespace qorv
