#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "figures/figure.h"
#include "figures/survey_points.h"
#include "geometry/arc.h"
#include "linework/chain.h"

namespace qorv {
namespace {

using Record = SvPlineVertexRecord;

QorvSvLwVertex vertexAt(const Record& record) {
    QorvSvLwVertex vertex(record.position, record.point0);
    vertex.setBulge(record.bulge);
    if (record.kind == FigureNodeCode::DD) vertex.setRightTurnDistance(record.double1);
    return vertex;
}

/// The vertex that linework stored in `record`. A vertex that linework moved off its shot, onto a tangent point or by
/// an extend, stands on the shot again and holds the move as its first offset, as it did in the run.
QorvSvLwVertex storedVertex(const Record& record, const SurveyPoints& points) {
    QorvSvLwVertex vertex = vertexAt(record);
    vertex.setCodeFlags(LwCodeFlags::fromBits(record.codesEx));
    vertex.setFlags(LwVertexFlags::fromBits(record.flagsEx));
    if (!vertex.hasFlags(kLwMovedFlags)) return vertex;
    // A member of a curve of many points keeps its shot as its first point even when it was moved.
    if (record.point0 == 0) vertex.setPointNumber(record.point1);
    if (const auto shot = points.position(vertex.pointNumber())) {
        vertex.setPoint(*shot);
        vertex.setOffsetPosition(record.position);
    }
    return vertex;
}

/// Linework gave a circle its arcs when it made the ring, which no later step changes.
bool isOnCircle(const QorvSvLwVertex& vertex) {
    return vertex.kind() == LwVertexKind::CirclePoint || vertex.hasCodeFlags(LwCodeFlag::OnCircle);
}

/// Gives the vertices of a figure that was entered by hand the curve codes that would draw its arcs.
class CurveCoder {
public:
    CurveCoder(LwVertexList& vertices, QorvSvProject* project) : vertices_(vertices), points_(project) {}

    void code(const VertexList& records) {
        for (const Record& record : records) {
            add(record);
            previous_ = &record;
        }
        if (inMultiPointCurve_) vertices_.back().addCodeFlags(kLwCurveEnd);
    }

private:
    void add(const Record& record) {
        const bool isThreePoint = record.kind == FigureNodeCode::CRV_3PT;
        QorvSvLwVertex vertex = vertexAt(record);
        if (record.kind == FigureNodeCode::CRV_MULTI_EXTRA) vertex.setKind(LwVertexKind::ExtraCurvePoint);

        if (record.bulge != 0) {
            vertex.setCodeFlags(curvedLegs_++ == 0 ? kLwCurveStart : LwCodeFlag::PointOnCurve);
        } else if (!isThreePoint) {
            const std::size_t legs = std::exchange(curvedLegs_, 0);
            if (legs == 1) splitArcTo(record, {middleOfArcTo(record), 0});
            if (legs > 1) vertex.setCodeFlags(kLwCurveEnd);
        }
        if (previous_ && isThreePoint) {
            ++curvedLegs_;
            if (const auto middle = points_.position(record.point1)) {
                vertices_.back().addCodeFlags(LwCodeFlag::BeginCurve);
                splitArcTo(record, {*middle, record.point1});
                vertex = vertexAt(record);
            }
        }
        if (previous_) markCurveEnds(record, vertex);
        vertices_.push_back(std::move(vertex));
    }

    Arc2d arcTo(const Record& record) const { return {previous_->plan(), record.plan(), previous_->bulge}; }

    Point3d middleOfArcTo(const Record& record) const {
        const double from = previous_->position.z;
        const double to = record.position.z;
        return atElevation(arcTo(record).pointAt(0.5), isSet(from) && isSet(to) ? (from + to) / 2 : kSvUnsetValue);
    }

    /// Codes can say an arc only by three vertices.
    void splitArcTo(const Record& record, QorvSvLwVertex middle) {
        const auto [first, second] = arcTo(record).splitAt(middle.position2d());
        vertices_.back().setBulge(first.bulge);
        vertices_.back().addCodeFlags(LwCodeFlag::PointOnCurve);
        middle.setBulge(second.bulge);
        middle.setCodeFlags(LwCodeFlag::PointOnCurve);
        vertices_.push_back(std::move(middle));
        endPending_ = true;
    }

    void markCurveEnds(const Record& record, QorvSvLwVertex& vertex) {
        constexpr double kSameBulge = 1e-4;
        QorvSvLwVertex& before = vertices_.back();
        if (isMultiPointCurve(record.kind)) {
            if (!std::exchange(inMultiPointCurve_, true)) before.addCodeFlags(LwCodeFlag::BeginCurve);
            return;
        }
        if (previous_->kind == FigureNodeCode::CRV_MULTI) {
            before.addCodeFlags(kLwCurveEnd);
            inMultiPointCurve_ = false;
        }
        if (inMultiPointCurve_) return;

        if (std::exchange(endPending_, false)) {
            vertex.addCodeFlags(kLwCurveEnd);
            curvedLegs_ = 0;
        } else if (record.bulge != 0 && std::abs(record.bulge - previous_->bulge) <= kSameBulge) {
            // Two like arcs are the halves of one.
            before.addCodeFlags(LwCodeFlag::BeginCurve);
            endPending_ = true;
        }
    }

    LwVertexList& vertices_;
    SurveyPoints points_;
    const Record* previous_ = nullptr;
    /// How many curved legs in a row have been begun.
    std::size_t curvedLegs_ = 0;
    bool inMultiPointCurve_ = false;
    bool endPending_ = false;
};

}  // namespace

LwStatus QorvSvLwChain::setFromFigure(const QorvSvFigure* figure) {
    if (!figure) return LwStatus::Failed;
    clearVertices();
    setName(figure->name());
    setImportEventId(figure->importEventId());
    setClosed(figure->isClosed());

    const VertexList& records = figure->polyline().vertices;
    if (figure->isReversed()) {
        const SurveyPoints points(figure->getDataSource());
        for (const Record& record : records) vertices().push_back(storedVertex(record, points));
        setCircle(std::ranges::any_of(vertices(), isOnCircle));
    } else {
        CurveCoder(vertices(), figure->getDataSource()).code(records);
    }
    return LwStatus::Ok;
}

}  // namespace qorv
