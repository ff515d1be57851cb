/*
 * Declares the network style: the ids of its attributes, the numbering of its display components
 * and the class that ties them together. The static tables describe the style to its base class,
 * while the protected overrides supply the components and handle data of other versions. Painter
 * code reads marker styles by attribute id and visibility by component index, so both sets of
 * constants are shared beyond the class.
 */
#pragma once

#include "entities/survey_style.h"
#include "texts/entities.h"
#include "texts/network_entity.h"

namespace qorv {

inline constexpr AttributeId SvNetworkStyleKnownControlPointsMarkerStyle = 0x0F065000;
inline constexpr AttributeId SvNetworkStyleUnknownControlPointsMarkerStyle = 0x0F065001;
inline constexpr AttributeId SvNetworkStyleSideshotPointsMarkerStyle = 0x0F065002;
inline constexpr AttributeId SvNetworkStyleErrorEllipseScaleFactor = 0x02065003;
inline constexpr AttributeId SvNetworkStyleNetworkDisplayMode = 0x0D065004;
inline constexpr AttributeId SvNetworkStyleFlattenToElevation = 0x02065005;
inline constexpr AttributeId SvNetworkStyleExaggerateElevationsScaleFactor = 0x02065006;
inline constexpr AttributeId SvNetworkStyleNonControlPointsMarkerStyle = 0x0F065007;
inline constexpr AttributeId SvNetworkStyleToleranceErrorPointsMarkerStyle = 0x0F065021;

/// The display components of a network style, in plan and in model views.
namespace NetworkComponent {
// The values serve as positions in the default table and as component keys, so reordering them
// would give existing entries another meaning. The enumeration is unscoped so that they convert to
// the int that the component functions take.
enum Index : int {
    KnownControlPoints,
    UnknownControlPoints,
    NonControlPoints,
    SideshotPoints,
    BacksightLines,
    Directions,
    Setups,
    ErrorEllipses,
    ToleranceErrorPoints,
    ToleranceErrorLines,
    // Must stay last: it sizes the default table and bounds the loops over components.
    Count,
};
}  // namespace NetworkComponent

/// How network entities are drawn.
class QorvDbSvNetworkStyle : public SurveyStyleClass<QorvDbSvNetworkStyle> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvDbSvNetworkStyle",
                                          .dxfName = "QORV_SVNETWORK_STYLE",
                                          .proxyFlags = ProxyFlags::kObject,
                                          .displayName = &Text::NetworkStyleClass,
                                          .description = &Text::SurveyStyleDescription};
    static constexpr std::string_view kCollectionName = Text::NetworkStyleCollection.wording;
    static constexpr ResourceText kClassIdText = Text::NetworkStyleClassId;
    static constexpr ResourceText kTypeNameText = Text::NetworkStyleTypeName;

    static StyleAttributes attributeTable();
    /// The marker styles that a copy into another drawing files at that version, in their order.
    static std::span<const AttributeId> markerReferencesAt(ObjectVersion version);

    std::string componentName(int index) const override;
    // Overwrites the visibility and colour of every registered component in both views.
    void setDefaultDisplayProps();

protected:
    void registerDisplayComponents() override;
    QorULongList attributesUnknownAt(ObjectVersion version) const override;
    void upgradeOlderLayout(ObjectVersion version) override;

private:
    // Shifts the later components of that view up by one, unless its table is too short or already
    // complete.
    void insertNonControlComponent(ViewKind kind);
    void supplyToleranceErrorDisplay();
};

void registerSvNetworkStyleAttributes();
void registerSvNetworkStyleAttributeInfo();

}  // namespace qorv
