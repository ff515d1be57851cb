/*
 * Declares one drawing class and one data class for each way a figure is shown: plan or model,
 * section marker, profile and section. A shared template answers the questions about drawn class,
 * data class and kind, so the concrete classes add only their names and their drawing. The section
 * marker alone also decides per view whether it is drawn at all.
 */
#pragma once

#include "engineering/display_rep.h"
#include "entities/figure/figure_entity.h"

// The four display representations of a figure entity.

namespace qorv {

// The four data classes add nothing but a runtime class of their own. That keeps the data of one
// representation distinguishable from that of another, and each is named as the Data argument of
// its drawing class below.
class QorvDispRepTDataSvFigure : public WithRuntimeClass<QorvDispRepTDataSvFigure, QorDispRepTData> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvDispRepTDataSvFigure"};
};

class QorvDispRepTDataSvFigureCSV : public WithRuntimeClass<QorvDispRepTDataSvFigureCSV, QorDispRepTData> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvDispRepTDataSvFigureCSV"};
};

class QorvDispRepTDataSvFigureProfile : public WithRuntimeClass<QorvDispRepTDataSvFigureProfile, QorDispRepTData> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvDispRepTDataSvFigureProfile"};
};

class QorvDispRepTDataSvFigureSection : public WithRuntimeClass<QorvDispRepTDataSvFigureSection, QorDispRepTData> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvDispRepTDataSvFigureSection"};
};

// Self is the concrete class, which the base needs for its runtime class information. Data and
// Kind are fixed at compile time, so two representations cannot differ in these answers by
// accident.
template <class Self, class Data, RepresentationKind Kind>
class FigureRepresentation : public DrawingClass<Self, QorvDbDispRep> {
public:
    // Static, so the kind can be asked for without an object. The virtual kind() returns the same
    // value, which keeps the two in step.
    static constexpr RepresentationKind viewKind() { return Kind; }

    // The same for every representation here: they all draw figure entities and differ only in
    // data and kind.
    const RuntimeClass& drawnClass() const override { return QorvDbSvFigure::desc(); }
    const RuntimeClass& dataClass() const override { return Data::desc(); }
    RepresentationKind kind() const override { return viewKind(); }
};

/// In plan and model views.
class QorvDbViewSvFigure
    : public FigureRepresentation<QorvDbViewSvFigure, QorvDispRepTDataSvFigure, RepresentationKind::Plan> {
public:
    static constexpr ClassInfo kClassInfo{
        .name = "QorvDbViewSvFigure", .dxfName = "QORV_DISP_REP_SVFIGURE", .displayName = &Text::FigurePlanViewClass};

    // Covers two views under the single kind Plan, and tells them apart only while drawing.
    bool draw(DrawContext& context, QorDispRepTData& data) const override;
};

/// Where the section line that is being drawn crosses the figure.
class QorvDbViewSvFigureCSV : public FigureRepresentation<QorvDbViewSvFigureCSV, QorvDispRepTDataSvFigureCSV,
                                                          RepresentationKind::SectionMarker> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvDbViewSvFigureCSV",
                                          .dxfName = "QORV_DISP_REP_SVFIGURE_CSV",
                                          .displayName = &Text::FigureSectionMarkerViewClass};

    // Returns false if there is no styled figure or if the style's section marker component is not
    // visible.
    bool draw(DrawContext& context, QorDispRepTData& data) const override;
    /// Not in a view that the figure is projected into, which marks the crossings by itself.
    bool isDrawnFor(ObjectId graphView, const Entity* entity) const override;
};

/// In the profile views that the figure is projected into.
class QorvDbViewSvFigureProfile
    : public FigureRepresentation<QorvDbViewSvFigureProfile, QorvDispRepTDataSvFigureProfile,
                                  RepresentationKind::Profile> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvDbViewSvFigureProfile",
                                          .dxfName = "QORV_DISP_REP_SVFIGURE_PROFILE",
                                          .displayName = &Text::FigureProfileViewClass};

    // The result tells whether there was a styled figure to draw, not whether anything became
    // visible.
    bool draw(DrawContext& context, QorDispRepTData& data) const override;
};

/// In the section views that the figure is projected into.
class QorvDbViewSvFigureSection
    : public FigureRepresentation<QorvDbViewSvFigureSection, QorvDispRepTDataSvFigureSection,
                                  RepresentationKind::Section> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvDbViewSvFigureSection",
                                          .dxfName = "QORV_DISP_REP_SVFIGURE_SECTION",
                                          .displayName = &Text::FigureSectionViewClass};

    // Follows the same rule as the profile: false without a figure whose style opens.
    bool draw(DrawContext& context, QorDispRepTData& data) const override;
};

}  // namespace qorv
