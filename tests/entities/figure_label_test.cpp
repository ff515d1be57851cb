#include <cmath>

#include "drawing/audit.h"
#include "entities/figure/figure_labeling.h"
#include "entities/figure/figure_labels.h"
#include "figure_sample.h"
#include "land/label_style.h"

namespace qorv::test {
namespace {

class FigureLabels : public FigureEntityTest {
protected:
    ObjectId styleOf(AttributeId attribute) { return defaultLabelStyleId(drawing, attribute, IfMissing::Create); }

    Opened<QorvDbSvFigureLabel> label(ObjectId figure, Vector2d placement = {}) {
        return QorvDbSvFigureLabel::createFigureLabel(styleOf(LabelStyleSvFigureArea), figure, {placement, &drawing});
    }
    Opened<QorvDbSvFigureSegmentLabel> labelSegment(ObjectId figure, double value) {
        return QorvDbSvFigureSegmentLabel::createSegmentLabel(
            styleOf(LabelStyleSvFigureLine), styleOf(LabelStyleSvFigureCurve), figure, value, {.database = &drawing});
    }
};

TEST_F(FigureLabels, AFigureLabelSitsAtTheCentroidOrHalfwayAlong) {
    // An L of a 20 by 10 and a 10 by 10 rectangle.
    const auto lot = addFigure({{{0, 0}}, {{20, 0}}, {{20, 10}}, {{10, 10}}, {{10, 20}}, {{0, 20}}}, true);
    const TextGlyph name = drawn<TextGlyph>(*label(lot.id())).at(0);
    EXPECT_EQ(name.text, "EP");
    EXPECT_TRUE(isNear(name.position, {25.0 / 3, 25.0 / 3, 0}));

    const auto dragged = label(addFigure({{{0, 0}}, {{10, 0}}, {{10, 30}}}).id(), {1, 2});
    EXPECT_TRUE(isNear(dragged->glyph()->position, {11, 12, 0}));
    EXPECT_EQ(QorvBaseProtocolsQorvDbLabeling::of(dragged->isA())->stateFlags(dragged.get()), 0xA);

    EXPECT_FALSE(label(addFigure({{{0, 0}}, {{10, 0}}}, true).id())->glyph());
    EXPECT_FALSE(label(drawing.appendEntity(std::make_unique<QorvDbFeatureLine>()).id()));
    EXPECT_FALSE(labelSegment(drawing.appendEntity(std::make_unique<QorvDbFeatureLine>()).id(), 0.5));
}

TEST_F(FigureLabels, SegmentLabelsShowTrueMeasuresFollowEditsAndGoWithTheFigure) {
    const auto kerb = addKerb();
    const auto line = labelSegment(kerb.id(), 0.5);
    const auto curve = labelSegment(kerb.id(), 1.5);
    EXPECT_EQ(line->glyph()->text, "100.000\n90°00'00\"");
    EXPECT_EQ(curve->glyph()->text, "L=78.540\nR=50.000\nΔ=90°00'00\"");
    EXPECT_NEAR(curve->glyph()->rotation, M_PI / 4, 1e-12);

    kerb->setFeaturePoints({{130, 40, 10}, {100, 0, 12}, {150, 50, 11}});
    EXPECT_EQ(line->glyph()->text, "50.000\n216°52'12\"");
    EXPECT_TRUE(isNear(line->glyph()->position, {115, 20, 11}));
    EXPECT_NEAR(line->glyph()->rotation, std::atan2(4, 3), 1e-12);

    const auto name = label(kerb.id());
    auto loaded = savedAndLoaded();
    for (const QorvDbLabel* each : std::initializer_list<const QorvDbLabel*>{line.get(), curve.get(), name.get()})
        EXPECT_EQ(QorvDbLabel::open(loaded->idOf(each->objectId().handle()))->glyph(), each->glyph());

    kerb->setFeaturePoints({{0, 0, 0}, {1, 0, 0}});
    EXPECT_FALSE(curve->glyph());
    ASSERT_EQ(kerb->erase(), DrawingStatus::Ok);
    EXPECT_TRUE(savedAndLoaded()->objectsOfClass(QorvDbLabel::desc()).empty());
}

// Every reference of a label is audited: its style or styles, and the figure that owns it. A repair gives the default
// label style of the kind, and deletes a label of no figure.
TEST_F(FigureLabels, TheAuditChecksEveryReferenceOfALabelAndRepairsWhatItCan) {
    const auto kerb = addKerb();
    const auto name = label(kerb.id());
    const auto segment = labelSegment(kerb.id(), 0.5);
    ASSERT_EQ(name->setStyleId(kerb->getStyleId()), DrawingStatus::Ok);
    segment->impForWrite().lineStyle = {};
    segment->impForWrite().curveStyle = kerb->getStyleId();
    const ObjectId stray = drawing.append(std::make_unique<QorvDbSvFigureLabel>(), drawing.modelSpaceId()).id();

    const AuditInfo found = auditDatabase(drawing, AuditMode::Report);
    EXPECT_EQ(found.errorsFound, 6);
    EXPECT_EQ(std::ranges::count(found.lines, stray, &AuditLine::object), 3) << "its figure, its style and its anchor";
    EXPECT_EQ(std::ranges::count(found.lines, AuditRepair::Delete, &AuditLine::repair), 1);
    const AuditInfo fixed = auditDatabase(drawing, AuditMode::Fix);
    EXPECT_EQ(fixed.errorsFixed, 4) << "the stray label is deleted before its style is looked at";
    EXPECT_TRUE(stray.isErased());
    EXPECT_EQ(name->getStyleId(), styleOf(LabelStyleSvFigureArea));
    EXPECT_EQ(segment->imp().lineStyle, styleOf(LabelStyleSvFigureLine));
    EXPECT_EQ(segment->imp().curveStyle, styleOf(LabelStyleSvFigureCurve));
    EXPECT_EQ(auditDatabase(drawing, AuditMode::Report).errorsFound, 0);
    EXPECT_TRUE(segment->glyph());
}

// The text of a figure label is asked of the figure through its anchor: an anchor on another object, on another live
// figure or on none is found, and a repair puts it back on the figure, which the text follows again.
TEST_F(FigureLabels, TheAuditFindsAnAnchorOnAnotherObjectAndPutsItBackOnTheFigure) {
    const auto kerb = addKerb();
    const auto name = label(kerb.id());
    const std::optional<TextGlyph> shown = name->glyph();
    ASSERT_TRUE(shown);
    const ObjectId otherFigure = addFigure({{{0, 0}}, {{10, 0}}}).id();
    for (const ObjectId other : {styleOf(LabelStyleSvFigureArea), otherFigure, ObjectId()}) {
        name->impForWrite().anchor.objectId = other;
        // On another figure the text is still that of the label's own.
        if (other != otherFigure) {
            EXPECT_NE(name->glyph(), shown);
        }

        EXPECT_EQ(auditDatabase(drawing, AuditMode::Report).errorsFound, 1);
        EXPECT_EQ(auditDatabase(drawing, AuditMode::Fix).errorsFixed, 1);
        EXPECT_EQ(name->imp().anchor.objectId, kerb.id());
        EXPECT_EQ(name->glyph(), shown);
        EXPECT_EQ(auditDatabase(drawing, AuditMode::Report).errorsFound, 0);
    }
}

// A segment label labels one segment of its figure: one past the last, which an edit of the figure or of the file can
// leave, is found, and a repair deletes it, since no other segment is the one that it was given.
TEST_F(FigureLabels, TheAuditFindsASegmentLabelPastTheLastSegmentOfItsFigure) {
    const auto kerb = addKerb();
    const struct {
        double place;
        bool found;
    } cases[] = {{0, false}, {1.999, false}, {2, true}, {7.5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        const auto segment = labelSegment(kerb.id(), 0.5);
        segment->impForWrite().segmentValue = c.place;
        const AuditInfo found = auditDatabase(drawing, AuditMode::Report);
        ASSERT_EQ(found.errorsFound, c.found ? 1 : 0);
        if (!c.found) continue;
        EXPECT_EQ(found.lines.at(0).object, segment->objectId());
        EXPECT_EQ(found.lines.at(0).repair, AuditRepair::Delete);
        EXPECT_EQ(auditDatabase(drawing, AuditMode::Fix).errorsFixed, 1);
        EXPECT_TRUE(segment->isErased());
        EXPECT_EQ(auditDatabase(drawing, AuditMode::Report).errorsFound, 0);
    }
    // A label whose figure is no object is reported once, as a label of no figure.
    const ObjectId stray = drawing.append(std::make_unique<QorvDbSvFigureSegmentLabel>(), drawing.modelSpaceId()).id();
    EXPECT_EQ(std::ranges::count(auditDatabase(drawing, AuditMode::Report).lines, "the segment that it labels",
                                 &AuditLine::subject),
              0);
    EXPECT_EQ(eraseObject(stray), DrawingStatus::Ok);
}

// A place that no segment has is refused where it is read, before anything turns it into a segment's index.
TEST_F(FigureLabels, ASegmentLabelOfAPlaceThatNoSegmentHasDoesNotRead) {
    const auto segment = labelSegment(addKerb().id(), 1.5);
    for (const double place : {-1.0, 1e19, 1e308, std::nan(""), 4294967296.0}) {
        segment->impForWrite().segmentValue = place;
        FilerWriter filed;
        ASSERT_EQ(segment->imp().dwgOutFields(filed, kCurrentObjectVersion), DrawingStatus::Ok);
        FilerReader reader(filed.bytes());
        EXPECT_EQ(QorvImpSvFigureSegmentLabel().dwgInFields(reader, kCurrentObjectVersion), DrawingStatus::Damaged)
            << place;
    }
}

TEST_F(FigureLabels, ThePiecesOfACurveAreLabelledAsOneCurve) {
    // A half circle in two quarters, a quarter that goes on from it the other way, and one that leaves it with a kink.
    const double quarter = std::tan(M_PI / 8);
    const auto kerb = addFigure({{{0, 0, 10}, -quarter},
                                 {{10, 10, 11}, -quarter},
                                 {{20, 0, 12}, quarter},
                                 {{30, -10, 12}, quarter},
                                 {{40, -20, 12}}});
    const std::string halfCircle = "L=31.416\nR=10.000\nΔ=180°00'00\"";
    const std::string quarterCircle = "L=15.708\nR=10.000\nΔ=90°00'00\"";
    for (const auto& [value, text] :
         {std::pair(0.2, halfCircle), {1.9, halfCircle}, {2.5, quarterCircle}, {3.5, quarterCircle}})
        EXPECT_EQ(labelSegment(kerb.id(), value)->glyph()->text, text) << value;

    // A compound curve turns on the same way without a kink, on a radius of its own: each arc keeps its measures.
    const auto compound = addFigure({{{0, 0, 10}, -quarter}, {{10, 10, 10}, -quarter}, {{30, -10, 10}}});
    EXPECT_EQ(labelSegment(compound.id(), 0.5)->glyph()->text, quarterCircle);
    EXPECT_EQ(labelSegment(compound.id(), 1.5)->glyph()->text, "L=31.416\nR=20.000\nΔ=90°00'00\"");

    // The curve's chord, from one end to the other.
    QorvFeatureAnchorDefinition place;
    QorvDbSvFigure::fillAnchorByValue(*kerb, 1, place);
    EXPECT_NEAR(std::get<double>(*kerb->getAttributeFromAnchor(SegmentAttribute::kChord, place)), 20, 1e-9);
    EXPECT_NEAR(std::get<double>(*kerb->getAttributeFromAnchor(SegmentAttribute::kGrade, place)), 200 / M_PI / 10,
                1e-9);
}

TEST_F(FigureLabels, AWholeCircleIsLabelledWithItsRadiusAndAFullTurn) {
    const auto tree = addFigure({{{0, 0, 10}, -1}, {{20, 0, 10}, -1}}, true);
    EXPECT_EQ(labelSegment(tree.id(), 0.5)->glyph()->text, "L=62.832\nR=10.000\nΔ=360°00'00\"");
}

TEST_F(FigureLabels, TheDrawingsSettingsGetDefaultStylesOnce) {
    const auto settings = QorvDbTreeNode::open(getSurveySettingsId(&drawing, IfMissing::Create));
    const auto area = LabelStyle::open(settings->attribute<ObjectId>(LabelStyleSvFigureArea).value());
    EXPECT_EQ(area->componentType(), LabelComponentType::kText);
    EXPECT_EQ(createDefaultSvFigureAreaLabelStyle(area->ownerId()), DrawingStatus::DuplicateKey);
    EXPECT_EQ(createDefaultSvFigureAreaLabelStyle({}), DrawingStatus::InvalidInput);
    EXPECT_EQ(addLabelStyle(area->ownerId(), LabelStyle::make("Tick", "", {}), LabelComponentType::kTick),
              DrawingStatus::InvalidInput);
    EXPECT_FALSE(styleOf(SvFigureStyle));
}

TEST_F(FigureLabels, EveryMeasureThatIsOfferedHasAValue) {
    const auto lot = addFigure({{{0, 0, 0}}, {{100, 0, 2}, 0.4}, {{150, 50, 1}}}, true);
    const auto asker = labelSegment(lot.id(), 0.5);
    for (const auto& [attribute, segment, count] :
         {std::tuple(LabelStyleSvFigureLine, 0, 16U), {LabelStyleSvFigureCurve, 1, 19U}}) {
        QorvFeatureAnchorDefinition place;
        QorvDbSvFigure::fillAnchorByValue(*lot, segment, place);
        const QorULongList offered =
            asker->getAttributeIds(AttributeContext{AttributeContext::Kind::LabelText, attribute});
        EXPECT_EQ(offered.size(), count);
        for (const AttributeId id : offered) EXPECT_TRUE(lot->getAttributeFromAnchor(id, place)) << std::hex << id;
    }
}

}  // namespace
}  // namespace qorv::test
