#pragma once

#include "entities/figure/figure_entity.h"
#include "land/label.h"

namespace qorv {

class QorvImpSvFigureLabel : public WithRuntimeClass<QorvImpSvFigureLabel, QorvImpFeatureLabel> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvImpSvFigureLabel"};

    QorULongList labelStyleAttributeIds() const override { return {LabelStyleSvFigureArea}; }
};

/// Labels a whole figure: a closed one at its centroid, an open one halfway along.
class QorvDbSvFigureLabel
    : public DrawingClass<QorvDbSvFigureLabel, QorvDbBridgeImpl<QorvDbFeatureLabel, QorvImpSvFigureLabel>> {
public:
    // Drawings hold the exchange name as it is misspelt here.
    static constexpr ClassInfo kClassInfo{.name = "QorvDbSvFigureLabel",
                                          .dxfName = "QORV_SURVERY_FIGURE_LABEL",
                                          .proxyFlags = ProxyFlags::kEntity,
                                          .displayName = &Text::FigureLabelClass,
                                          .description = &Text::FigureLabelDescription};

    static constexpr ObjectVersion classVersion() { return kCurrentObjectVersion; }

    /// The new label, still open for write. Nothing is made for a null style, or for what is no figure of the drawing.
    static Opened<QorvDbSvFigureLabel> createFigureLabel(ObjectId style, ObjectId figure,
                                                         const LabelOptions& options = {});
    static ObjectId createFigureLabelId(ObjectId style, ObjectId figure, const LabelOptions& options = {}) {
        return createFigureLabel(style, figure, options).id();
    }

    bool usesAttribute(AttributeId id) const override;
    void collectAttributeIds(QorULongList& ids) const override;
    std::optional<AttributeValue> getAttribute(AttributeId id, const AttributeAccess& access = {}) const override;
    bool setAttribute(const QorvAttribute& attribute, const AttributeAccess& access = {}) override;
    std::optional<AttributeMetadata> getAttributeMetadata(AttributeId id) const override;
};

class QorvImpSvFigureSegmentLabel : public WithRuntimeClass<QorvImpSvFigureSegmentLabel, QorvImpGeneralLabel> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvImpSvFigureSegmentLabel"};

    std::set<const RuntimeClass*> featureClasses() const override { return {&QorvDbSvFigure::desc()}; }
    AttributeId lineStyleAttribute() const override { return LabelStyleSvFigureLine; }
    AttributeId curveStyleAttribute() const override { return LabelStyleSvFigureCurve; }
};

/// Labels one line or curve of a figure.
class QorvDbSvFigureSegmentLabel
    : public DrawingClass<QorvDbSvFigureSegmentLabel,
                          QorvDbBridgeImpl<QorvDbGeneralLabel, QorvImpSvFigureSegmentLabel>> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvDbSvFigureSegmentLabel",
                                          .dxfName = "QORV_SVFIGURE_SEGMENT_LABEL",
                                          .proxyFlags = ProxyFlags::kEntity,
                                          .displayName = &Text::SegmentLabelClass,
                                          .description = &Text::FigureLabelDescription};

    static constexpr ObjectVersion classVersion() { return kCurrentObjectVersion; }

    /// As `createFigureLabel`. `segmentValue` is the index of the segment plus the fraction along it.
    static Opened<QorvDbSvFigureSegmentLabel> createSegmentLabel(ObjectId lineStyle, ObjectId curveStyle,
                                                                 ObjectId figure, double segmentValue,
                                                                 const LabelOptions& options = {});
    static ObjectId createSegmentLabelId(ObjectId lineStyle, ObjectId curveStyle, ObjectId figure, double segmentValue,
                                         const LabelOptions& options = {}) {
        return createSegmentLabel(lineStyle, curveStyle, figure, segmentValue, options).id();
    }

    /// Those that the drawing defines for the class. A null drawing is the working one.
    static QorULongList getLabelAttributeIds(Database* database) { return classAttributeIds(database, desc()); }

    std::optional<Guid> subGetClassID() const override { return Guid::parse(Text::SegmentLabelClassId.wording); }
    bool usesAttribute(AttributeId id) const override;
    void collectAttributeIds(QorULongList& ids) const override;
    std::optional<AttributeValue> getAttribute(AttributeId id, const AttributeAccess& access = {}) const override;
    bool setAttribute(const QorvAttribute& attribute, const AttributeAccess& access = {}) override;
    using QorvDbGeneralLabel::getAttributeIds;
    /// What its text may show: the figure's extended properties, then the measures of a line or of a curve.
    QorULongList getAttributeIds(const AttributeContext& context) const;
    std::optional<AttributeMetadata> getAttributeMetadata(AttributeId id) const override;
    /// In the editor of label styles, `LabelAttribute::kStyle` stands for the sort of style that is being edited.
    std::optional<AttributeMetadata> getAttributeMetadata(AttributeId id, const AttributeContext& context) const;

protected:
    void initializeAttributeDefaults() override;
};

class QorvDbViewSvFigureLabel : public DrawingClass<QorvDbViewSvFigureLabel, QorvDbViewLabeling> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvDbViewSvFigureLabel",
                                          .dxfName = "QORV_DISP_REP_SURVEY_FIGURE_LABEL_GROUP",
                                          .displayName = &Text::FigureLabelViewClass};

    const RuntimeClass& labeledClass() const override { return QorvDbSvFigureLabel::desc(); }
};

class QorvDbViewSvFigureSegmentLabel : public DrawingClass<QorvDbViewSvFigureSegmentLabel, QorvDbViewLabeling> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvDbViewSvFigureSegmentLabel",
                                          .dxfName = "QORV_DISP_REP_SVFIGURE_SEGMENT_LABEL",
                                          .displayName = &Text::SegmentLabelViewClass};

    const RuntimeClass& labeledClass() const override { return QorvDbSvFigureSegmentLabel::desc(); }
};

}  // namespace qorv
