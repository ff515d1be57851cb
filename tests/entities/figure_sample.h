#pragma once

#include <cmath>

#include "entities/figure/figure_entity.h"
#include "support/draw_recorder.h"
#include "support/near.h"
#include "support/project_fixture.h"

namespace qorv::test {

/// A drawing with figure entities that belong to no project.
class FigureEntityTest : public ModuleTest {
protected:
    using Points = std::vector<Point3d>;

    Opened<QorvDbSvFigure> addFigure(std::vector<PathVertex> vertices, bool closed = false) {
        auto figure = drawing.appendEntity(std::make_unique<QorvDbSvFigure>(BulgePath(vertices, closed), ObjectId()));
        figure->onAppended();
        figure->setClosed(closed);
        figure->setFigureName("EP");
        EXPECT_EQ(figure->setStyleId(style.id()), DrawingStatus::Ok);
        return figure;
    }

    /// 100 east, then a quarter circle of radius 50 to the north.
    Opened<QorvDbSvFigure> addKerb() {
        return addFigure({{{0, 0, 10}}, {{100, 0, 12}, std::tan(M_PI / 8)}, {{150, 50, 11}}});
    }

    std::unique_ptr<Database> savedAndLoaded(ObjectVersion version = kCurrentObjectVersion) const {
        std::string bytes;
        std::unique_ptr<Database> loaded;
        EXPECT_EQ(drawing.toBytes(bytes, version), DrawingStatus::Ok);
        EXPECT_EQ(Database::fromBytes(bytes, loaded), DrawingStatus::Ok);
        return loaded;
    }

    template <class Primitive>
    static std::vector<Primitive> only(const DrawRecorder& recorder) {
        std::vector<Primitive> found;
        for (const DrawRecord& record : recorder.records())
            if (const Primitive* primitive = record.as<Primitive>()) found.push_back(*primitive);
        return found;
    }

    template <class Primitive>
    static std::vector<Primitive> drawn(const Entity& entity, const View& view = {}) {
        DrawRecorder recorder(view);
        entity.draw(recorder);
        return only<Primitive>(recorder);
    }

    static void expectPoints(const Points& actual, const Points& expected) {
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_TRUE(isNear(actual[i], expected[i], 1e-6)) << i;
    }

    static Points positionsOf(const std::vector<MarkerGlyph>& markers) {
        Points positions;
        for (const MarkerGlyph& marker : markers) positions.push_back(marker.position);
        return positions;
    }

    Database drawing;
    Opened<QorvDbSvFigureStyle> style{QorvDbSvFigureStyle::getDefaultStyleId(drawing, IfMissing::Create),
                                      OpenMode::Write};
};

}  // namespace qorv::test
