/*
 * Fills a figure from a linework feature. buildFromFeature() sets up a new polyline with the
 * figure's name and layer, and FeatureWriter then appends to it directly, one leg for each pair of
 * neighbouring vertices. Bulge, flags and kind decide whether a leg becomes a curve member, an
 * arc, a right turn or a plain point. Each record goes through addStamped(), which puts the codes
 * and flags of its vertex on it. Only setFromChain() commits the result; buildFromFeature() leaves
 * that to its caller.
 */
#include <iterator>

#include "figures/figure.h"
#include "figures/survey_points.h"
#include "geometry/arc.h"
#include "linework/feature.h"
#include "project/util/angles.h"
#include "project/util/cogo.h"

namespace qorv {
namespace {

/// Turns the vertices of a finished linework feature into vertex records.
class FeatureWriter {
public:
    FeatureWriter(svPLINE& polyline, QorvSvProject* project, FeatureOrigin origin)
        : polyline_(polyline), points_(project), origin_(origin) {}

    void write(const QorvSvLwFeature& feature) {
        const QorvSvLwVertex& first = feature.vertices().front();
        addStamped(first, first.pointNumber(), [&] { polyline_.addPoint(first.position(), first.pointNumber()); });

        // The last two vertices are kept because a right turn needs the leg before it. For A, B, C
        // the calls get (null, A, B) and then (A, B, C).
        const QorvSvLwVertex* before = nullptr;
        const QorvSvLwVertex* current = &first;
        for (auto next = std::next(feature.vertices().begin()); next != feature.vertices().end(); ++next) {
            addLeg(before, *current, *next);
            before = std::exchange(current, &*next);
        }
        // Only a circle gets its closing leg as a record. The bulge of that leg is on the last
        // vertex, and its end takes the elevation of the first.
        if (const Arc2d closing = arcBetween(*current, first); feature.isCircle() && isCurved(closing))
            addStamped(first, first.pointNumber(),
                       [&] { addArc(closing, first.positionElevation(), ReusePoints::No); });
    }

private:
    static Arc2d arcBetween(const QorvSvLwVertex& from, const QorvSvLwVertex& to) {
        return {from.position2d(), to.position2d(), from.bulge()};
    }
    static bool isCurved(const Arc2d& arc) { return isArcBulge(arc.bulge) && !arc.isStraight(); }

    /// Runs `add` and, if that added a record, marks it as standing for `vertex`.
    template <class Add>
    SvPlineVertexRecord* addStamped(const QorvSvLwVertex& vertex, PointNumber point0, Add add) {
        // `add` may add nothing, as addRightTurn() does without a usable distance. Without this
        // count, back() would be the record before, and its number and codes would be overwritten.
        const std::size_t count = polyline_.vertices.size();
        add();
        if (polyline_.vertices.size() == count) return nullptr;
        SvPlineVertexRecord& record = polyline_.vertices.back();
        record.point0 = point0;
        record.codesEx = vertex.codeFlags().bits();
        record.flagsEx = vertex.flags().bits();
        return &record;
    }

    void addLeg(const QorvSvLwVertex* before, const QorvSvLwVertex& current, const QorvSvLwVertex& next) {
        const Arc2d arc = arcBetween(current, next);
        const PointNumber number = next.pointNumber();
        const bool curved = isCurved(arc);
        // Curves are tested before kinds, so an offset or a rectangle corner at the end of an arc
        // is still added as an arc.
        if (curved && next.hasFlags(LwVertexFlag::MultiPointCurve)) {
            addStamped(next, number, [&] { addCurveMember(arc.bulge, next); });
        } else if (!curved && (next.kind() == LwVertexKind::RectangleCorner || next.kind() == LwVertexKind::Offset)) {
            // The survey number is kept only for features that come from field codes; for other
            // origins the record gets 0.
            addStamped(next, origin_ == FeatureOrigin::FieldCodes ? number : 0,
                       [&] { polyline_.addPoint(next.position(), 0); });
        } else if (!curved && next.kind() == LwVertexKind::RightTurn && !next.hasFlags(kLwMovedFlags)) {
            addStamped(next, number, [&] { addRightTurn(before, current, next); });
        } else {
            // A vertex that was moved off its survey point names it as its second point only.
            const bool moved = next.hasFlags(kLwMovedFlags);
            SvPlineVertexRecord* record = addStamped(next, moved ? 0 : number, [&] {
                if (curved)
                    addArc(arc, next.positionElevation(), number ? ReusePoints::Yes : ReusePoints::No);
                else
                    polyline_.addPoint(next.position(), moved ? 0 : number);
            });
            if (record && moved) record->point1 = number;
        }
    }

    /// Survey points near the arc decide its kind, but never move it: the top and the foot of a kerb lie that close.
    void addArc(const Arc2d& arc, double endZ, ReusePoints reuse) {
        const auto numberAt = [&](Point2d position) {
            return reuse == ReusePoints::Yes ? points_.numberAt(position) : 0;
        };
        polyline_.addArcByBulge(arc.radius(), arc.bulge, arc.centre(), atElevation(arc.end, endZ),
                                numberAt(arc.pointAt(0.5)), numberAt(arc.end));
    }

    void addCurveMember(double bulge, const QorvSvLwVertex& member) {
        // The bulge passed on its own belongs to the leg that arrives here, the one in the record
        // to the member itself. The field book writes no line for a CRV_MULTI_EXTRA record.
        const bool joint = member.kind() == LwVertexKind::ExtraCurvePoint;
        polyline_.addCurveMember(bulge, {.position = member.position(),
                                         .bulge = member.bulge(),
                                         .kind = joint ? FigureNodeCode::CRV_MULTI_EXTRA : FigureNodeCode::CRV_MULTI});
    }

    void addRightTurn(const QorvSvLwVertex* before, const QorvSvLwVertex& current, const QorvSvLwVertex& next) {
        // The corner keeps the elevation that linework graded it to.
        if (next.rightTurnDistance() != 0)
            return polyline_.addVertex(kHalfPi, next.rightTurnDistance(), next.positionElevation(), 0,
                                       FigureNodeCode::DD);

        // An edited chain may hold a right turn that is known only by its position.
        const double distance = current.position2d().distanceTo(next.position2d());
        // Without a vertex before, there is no direction to turn from, and a corner on top of its
        // neighbour has no side. No record is added then.
        if (origin_ != FeatureOrigin::Chain || !before || distance == 0) return;
        const int side = sideOfLine(before->position2d(), current.position2d(), next.position2d());
        // The turn stays a right one, so a corner on the left needs a negative length. Heading
        // north, a corner 5 to the west is 90 degrees and -5.
        polyline_.addVertex(kHalfPi, side * distance, next.positionElevation(), 0, FigureNodeCode::DD);
    }

    svPLINE& polyline_;
    SurveyPoints points_;
    FeatureOrigin origin_;
};

}  // namespace

bool QorvSvFigure::buildFromFeature(const QorvSvLwFeature& feature, FeatureOrigin origin) {
    fields_.forward = false;
    // An empty feature leaves the present polyline in place, and write() can count on a first
    // vertex.
    if (feature.vertices().empty()) return false;

    svPLINE shape;
    shape.name = name();
    shape.layer = layer();
    shape.closed = feature.isClosed();
    // Has to come before the writer, which appends to polyline_.
    setPolyline(shape);
    // hasTwoVertexCurveRun() looks only at figures marked as reversed, and it reads the codes that
    // the writer stamps on the records.
    setReversed(true);
    FeatureWriter(polyline_, getOwner(), origin).write(feature);
    return true;
}

QorvSvStatus QorvSvFigure::setFromChain(const QorvSvLwFeature& chain) {
    // An empty chain gives FigureNotFound and is not committed.
    return buildFromFeature(chain) ? commit() : QorvSvStatus::FigureNotFound;
}

}  // namespace qorv
