#include "drawing/audit.h"
#include "drawing/cloning.h"
#include "drawing/transaction.h"
#include "engineering/base_services.h"
#include "figure_sample.h"
#include "land/marker_style.h"
#include "land/site.h"

namespace qorv::test {
namespace {

using testing::DoubleNear;
using testing::Pointwise;

class FigureMarkers : public FigureEntityTest {
protected:
    std::vector<MarkerGlyph> markersOf(FigureComponent::Index shown, const QorvDbSvFigure& figure) {
        for (int index = FigureComponent::VertexMarkers; index <= FigureComponent::AdditionalMarkers; ++index)
            style->setComponent(index, ViewKind::Plan, {.visible = index == shown});
        return drawn<MarkerGlyph>(figure);
    }

    static void expectDegrees(const std::vector<MarkerGlyph>& markers, const std::vector<double>& expected) {
        std::vector<double> degrees;
        for (const MarkerGlyph& marker : markers) degrees.push_back(marker.rotation * 180 / M_PI);
        EXPECT_THAT(degrees, Pointwise(DoubleNear(1e-9), expected));
    }
};

TEST_F(FigureMarkers, VerticesAndEndsFollowTheFigure) {
    // A repeated vertex, a left turn, and a turn straight back.
    const auto open = addFigure({{{0, 0, 1}}, {{10, 0, 1}}, {{10, 0, 1}}, {{10, 10, 1}}, {{10, 5, 1}}});
    const auto vertices = markersOf(FigureComponent::VertexMarkers, *open);
    expectPoints(positionsOf(vertices), {{10, 0, 1}, {10, 10, 1}, {0, 0, 1}, {10, 5, 1}});
    expectDegrees(vertices, {45, 45, 0, 270});
    expectDegrees(markersOf(FigureComponent::StartEndMarkers, *open), {0, 270});

    const auto square = addFigure({{{0, 0, 0}}, {{10, 0, 0}}, {{10, 10, 0}}, {{0, 10, 0}}}, true);
    expectDegrees(markersOf(FigureComponent::VertexMarkers, *square), {45, 135, 225, 315});
    expectDegrees(markersOf(FigureComponent::StartEndMarkers, *square), {315});

    style->setAttribute({SvFigureStyleAlignVertexMarkers, false});
    expectDegrees(markersOf(FigureComponent::VertexMarkers, *square), {0, 0, 0, 0});
}

TEST_F(FigureMarkers, MidpointsLieOnTheArc) {
    const auto markers = markersOf(FigureComponent::MidpointMarkers, *addKerb());
    expectPoints(positionsOf(markers), {{50, 0, 11}, {100 + 50 * M_SQRT1_2, 50 - 50 * M_SQRT1_2, 11.5}});
    expectDegrees(markers, {0, 45});
}

TEST_F(FigureMarkers, AdditionalOnesAreSpacedByTheMethod) {
    using enum SvMarkerPlacementMethod;
    const auto line = addFigure({{{0, 0, 0}}, {{100, 0, 0}}});
    MarkerStyle::open(standardMarkerStyleId(drawing), OpenMode::Write)->setAttribute({kMarkerSizeAttribute, 40.0});
    const std::pair<MarkerSpacing, std::vector<double>> cases[] = {
        {{None, 30, 4}, {}},
        {{Interval, 30, 4}, {30, 60, 90}},
        {{Interval, 50, 4}, {50}},
        {{Interval, -5, 4}, {}},
        {{Divide, 30, 4}, {25, 50, 75}},
        {{Divide, 30, 0}, {}},
        {{Continuous, 30, 4}, {40, 80}},
    };
    for (const auto& [spacing, expected] : cases) {
        style->setAttribute({SvFigureStyleMarkerPlacementMethod, static_cast<std::int32_t>(spacing.method)});
        style->setAttribute({SvFigureStyleInsertMarkersInterval, spacing.interval});
        style->setAttribute({SvFigureStyleDivideFigureBy, spacing.divideBy});
        std::vector<double> eastings;
        for (const MarkerGlyph& marker : markersOf(FigureComponent::AdditionalMarkers, *line))
            eastings.push_back(marker.position.x);
        EXPECT_THAT(eastings, Pointwise(DoubleNear(1e-9), expected));
    }
}

TEST_F(FigureEntityTest, AnExaggeratedFigureAnswersForWhatWasDrawn) {
    const auto kerb = addKerb();
    EXPECT_EQ(drawn<BulgePath>(*kerb), std::vector{kerb->path()});

    style->setAttribute({SvFigureStyleFigureDisplayMode, 2});
    style->setAttribute({SvFigureStyleExaggerateElevationsScaleFactor, 2.0});
    EXPECT_EQ(drawn<BulgePath>(*kerb).at(0).extents().max().z, 0);
    EXPECT_EQ(drawn<MarkerGlyph>(*kerb).at(0).position.z, 24);

    const BulgePath seenAslant = drawn<BulgePath>(*kerb, {.direction = {1, 1, 1}}).at(0);
    EXPECT_NEAR(seenAslant.length(), kerb->path().length(), 0.01);
    EXPECT_EQ(kerb->subGetGeomExtents().max().z, 24);
    EXPECT_TRUE(kerb->subGetGripPoints().empty());
    EXPECT_TRUE(kerb->subGetOsnapPoints({.marker = kerb->imp().markerOf(FigurePiece::VertexMarkers)}).empty());

    // An edit after such a draw is still filed.
    kerb->setFeaturePoints({{0, 5, 10}, {100, 0, 12}, {150, 50, 11}});
    const auto loaded = savedAndLoaded();
    EXPECT_EQ(QorvDbSvFigure::open(loaded->idOf(kerb.id().handle()))->path(), kerb->path());
}

TEST_F(FigureEntityTest, MovesOnlyUnderTheHostsEditsAndKnowsThatItHas) {
    const auto line = addFigure({{{1, 2, 0.5}}, {{1, 0, 0}}});
    // 1, 2 and 0.5 have the top words 3FF0, 4000 and 3FE0.
    const GeometrySignature expected{{0, 0, 0, 0, 0xE0, 0x7F, 0x00, 0x40, '3', 'F', 'E', '0', '0', '0', '0', '0'}};
    EXPECT_EQ(line->getGeometrySignature(), expected);

    const auto transform = [&](OperationCode code, const Matrix3d& matrix) {
        getBaseServices()->setOperationCode(drawing, code);
        EXPECT_EQ(line->subTransformBy(matrix), DrawingStatus::Ok);
        return line->isGeometryModified();
    };
    EXPECT_FALSE(transform(OperationCode::Mirror, Matrix3d::translation({5, 0, 0})));
    EXPECT_FALSE(transform(OperationCode::Rotate, Matrix3d::rotation(1, {1, 0, 0})));
    EXPECT_FALSE(transform(OperationCode::Scale, Matrix3d::scaling({2, 1, 1})));
    EXPECT_TRUE(transform(OperationCode::Rotate, Matrix3d::rotation(M_PI / 2)));
    expectPoints(line->getFeaturePoints(), {{-2, 1, 0.5}, {0, 1, 0}});
}

TEST_F(FigureEntityTest, EveryLayoutIsReadBack) {
    const auto kerb = addKerb();
    kerb->setFigureId(7);
    kerb->setRevision(3);
    kerb->setSiteName("North");
    kerb->setFeaturePoints({{0, 1, 10}, {100, 0, 12}, {150, 50, 11}});
    const ObjectId circle = MarkerStyle::getStyleId("Circle", drawing, IfMissing::Create);
    for (const AttributeId id : figureMarkerStyleAttributes()) style->setAttribute({id, circle});

    for (const int version : {99, 444, 471, 475, 476, 477, 627, 705, 1003, 1004}) {
        SCOPED_TRACE(version);
        const auto loaded = savedAndLoaded(static_cast<ObjectVersion>(version));
        const auto figure = QorvDbSvFigure::open(loaded->idOf(kerb.id().handle()));
        EXPECT_EQ(drawn<BulgePath>(*figure), drawn<BulgePath>(*kerb));
        EXPECT_EQ(drawn<MarkerGlyph>(*figure), drawn<MarkerGlyph>(*kerb));
        EXPECT_EQ(std::tuple(figure->getFigureId(), figure->getRevision(), figure->getSiteName()),
                  std::tuple(7U, 3U, "North"));
        EXPECT_EQ(figure->isGeometryModified(), version >= 476);

        const auto read = QorvDbSvFigureStyle::open(figure->getStyleId());
        const auto kept = [&](AttributeId id) { return read->markerStyleId(id).handle() == circle.handle(); };
        EXPECT_EQ(kept(SvFigureStyleMidpointMarkerStyle), version >= 445);
        EXPECT_EQ(kept(SvFigureStyleSectionMarkerStyle), version >= 628);
        EXPECT_EQ(kept(SvFigureStyleEndingVertexMarkerStyle), version >= 706);
        EXPECT_EQ(read->isOn(SvFigureStyleDrawLotLineFiguresInPlan), version >= 1004);
        EXPECT_EQ(auditDatabase(*loaded, AuditMode::Report).errorsFound, 0);
    }
}

TEST_F(FigureEntityTest, ReadingStopsWhereTheFieldsAreCutShort) {
    const auto kerb = addKerb();
    for (const ObjectVersion version : {ObjectVersion{476}, kCurrentObjectVersion}) {
        FilerWriter whole;
        ASSERT_EQ(kerb->imp().dwgOutFields(whole, version), DrawingStatus::Ok);
        const std::string_view bytes = whole.bytes();
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            FilerReader cut(bytes.substr(0, size));
            EXPECT_NE(QorvImpSvFigure().dwgInFields(cut, version), DrawingStatus::Ok) << version << ", " << size;
        }
    }
}

TEST_F(FigureEntityTest, AFigureAndItsLotLineGoTogether) {
    const auto addLot = [&] {
        const auto figure = addKerb();
        figure->setLotLine(true);
        figure->setLotLineObjectId(drawing.appendEntity(std::make_unique<LotLine>(figure->path(), ObjectId())).id());
        return std::pair(figure.id(), figure->getLotLineObjectId());
    };
    const auto [figure, lotLine] = addLot();
    style->setAttribute({SvFigureStyleDrawLotLineFiguresInPlan, false});
    EXPECT_TRUE(drawn<BulgePath>(*QorvDbSvFigure::open(figure)).empty());

    const auto loaded = savedAndLoaded();
    ASSERT_EQ(eraseObject(loaded->idOf(lotLine.handle())), DrawingStatus::Ok);
    EXPECT_TRUE(loaded->idOf(figure.handle()).isErased());

    IdMap copies;
    ASSERT_EQ(deepClone(figure, copies), DrawingStatus::Ok);
    EXPECT_FALSE(QorvDbSvFigure::open(copies.copyOf(figure))->getLotLineObjectId());
    {
        const Transaction aborted(drawing);
        ASSERT_EQ(eraseObject(figure), DrawingStatus::Ok);
    }
    ASSERT_TRUE(lotLine.isLive());
    ASSERT_EQ(eraseObject(figure), DrawingStatus::Ok);
    EXPECT_TRUE(lotLine.isErased());

    const auto [kept, dropped] = addLot();
    QorvDbSvFigure::open(kept, OpenMode::Write)->setLotLine(false);
    EXPECT_TRUE(kept.isLive() && dropped.isErased());
}

TEST_F(FigureEntityTest, AuditRepairsTheStyleAndItsValues) {
    const auto kerb = addKerb();
    ASSERT_EQ(kerb->setStyleId(standardMarkerStyleId(drawing)), DrawingStatus::Ok);
    style->setAttribute({SvFigureStyleDivideFigureBy, 1});
    style->setAttribute({SvFigureStyleMarkerPlacementMethod, 4});
    style->setAttribute({SvFigureStyleInsertMarkersInterval, 0.0});
    EXPECT_TRUE(drawn<BulgePath>(*kerb).empty());

    // A site that is no site is left.
    kerb->impForWrite().initFromPolyline(kerb->path(), style.id());

    EXPECT_EQ(auditDatabase(drawing, AuditMode::Fix).errorsFixed, 5);
    EXPECT_EQ(kerb->getStyleId(), style.id());
    EXPECT_EQ(style->attribute<double>(SvFigureStyleInsertMarkersInterval), 10.0);
    EXPECT_TRUE(kerb->imp().siteId().isNull());
    EXPECT_EQ(auditDatabase(drawing, AuditMode::Report).errorsFound, 0);
}

}  // namespace
}  // namespace qorv::test
