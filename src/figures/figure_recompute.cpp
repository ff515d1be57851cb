/*
 * Recomputes a figure's polyline from the way each vertex was defined: by a survey point, a leg or
 * a curve. A walk visits the vertices in order and carries the azimuth of travel along, so each
 * result depends on those before it. A segment's bulge sits on the vertex where the segment
 * starts, so a curve changes two vertices. The figure is reloaded before the walk; elevations are
 * filled and the figure committed after it.
 */
#include <algorithm>
#include <cmath>

#include "app/services.h"
#include "figures/curves.h"
#include "figures/elevations.h"
#include "figures/figure.h"
#include "figures/survey_points.h"
#include "geometry/curve_fit.h"
#include "linework/chain_engine.h"
#include "project/project.h"
#include "project/util/angles.h"
#include "project/util/cogo.h"
#include "settings/logger.h"
#include "texts/figures.h"

namespace qorv {
namespace {

using enum FigureNodeCode;

/// A shorter leg has no direction, and lengths that differ by less agree.
constexpr double kLengthTolerance = 1e-6;

/// Walks the vertices of a figure in order and puts each where its node says. A vertex whose survey point is missing
/// stays where it is.
class NodeWalk {
public:
    // Whether the figure closes is settled here, because the ends may no longer meet once vertices
    // move.
    NodeWalk(VertexList& vertices, const SurveyPoints& points)
        : vertices_(vertices), points_(points), closes_(endsMeet(vertices)) {}

    /// Needs two vertices. Returns the azimuth of travel at the last.
    double run() {
        start();
        for (index_ = 1; index_ < vertices_.size(); ++index_) {
            refreshElevation(current());
            // A first segment between given positions has a direction of its own and does not need
            // the stored starting azimuth. This one holds if the segment proves too short for
            // followSegment.
            if (index_ == 1 && (current().kind == NE || current().kind == PT))
                azimuth_ = azimuthBetweenPoints(previous().plan(), current().plan());
            computeCurrent();
            // The steps may leave a sum outside the range of an angle, such as azimuth plus pi.
            azimuth_ = normalizeAngle(azimuth_);
        }
        return azimuth_;
    }

private:
    SvPlineVertexRecord& current() { return vertices_[index_]; }
    SvPlineVertexRecord& previous() { return vertices_[index_ - 1]; }
    Arc2d segmentTo(std::size_t i) const {
        return {vertices_[i - 1].plan(), vertices_[i].plan(), vertices_[i - 1].bulge};
    }

    // The first vertex has nothing before it, so it can only move to its point; double3 holds the
    // azimuth at which the figure sets out.
    void start() {
        SvPlineVertexRecord& first = vertices_.front();
        refreshElevation(first);
        if (first.kind == PT || first.kind == CRV_3PT) moveToPoint(first);
        azimuth_ = first.double3;
    }

    void computeCurrent() {
        switch (current().kind) {
        case NE: return followSegment();
        case PT: moveToPoint(current()); return followSegment();
        case ZD: return leg(current().double0);
        // The angle is a deflection from the direction of travel: pi/2 with a deflection of pi/6
        // gives 2pi/3. For ZD it is the azimuth itself.
        case DD: return leg(azimuth_ + current().double0);
        case CRV_DELTA: return curveByDelta();
        case CRV_3PT: return curveThroughPoint();
        case CRV_1PT: moveToPoint(current()); return follow(tangentArc(previous().plan(), azimuth_, current().plan()));
        case CRV_DD:
        case CRV_ZD:
        case CRV_DD_BULB:
        case CRV_ZD_BULB: return curveByChord();
        case CRV_PTS: return curveAboutPoint();
        case CRV_MULTI:
        case CRV_MULTI_EXTRA: return multiPointCurve();
        case None: return;
        }
    }

    /// A vertex on a survey point takes that point's elevation, and not that of another point there. Any other looks
    /// where it lay before it moves.
    void refreshElevation(SvPlineVertexRecord& vertex) const {
        // An unset elevation is left for fillElevations after the walk.
        if (!isSet(vertex.position.z)) return;
        const bool onItsPoint = vertex.point0 != 0 && (vertex.kind == PT || vertex.kind == CRV_3PT ||
                                                       vertex.kind == CRV_1PT || vertex.kind == CRV_PTS);
        // A point that exists but has no elevation falls through to the lookup by position.
        if (const auto point = onItsPoint ? points_.position(vertex.point0) : std::nullopt; point && isSet(point->z))
            vertex.position.z = point->z;
        else
            vertex.position.z = valueOr(points_.elevationAt(vertex.plan()), vertex.position.z);
    }

    // Moves in plan only; the elevation is refreshElevation's concern.
    bool moveToPoint(SvPlineVertexRecord& vertex) const {
        const auto position = points_.position(vertex.point0);
        if (position) vertex.moveTo(position->plan());
        return position.has_value();
    }

    void followSegment() {
        // A segment too short to have a direction keeps the azimuth of the one before it.
        if (const Arc2d segment = segmentTo(index_); segment.chord() > kLengthTolerance) azimuth_ = endAzimuth(segment);
    }

    void follow(const Arc2d& arc) {
        // Bulge and end must both be in place before followSegment, which reads the segment back
        // from the vertices.
        previous().bulge = arc.bulge;
        current().moveTo(arc.end);
        followSegment();
    }

    void leg(double azimuth) {
        const double distance = current().double1;
        current().moveTo(pointAlongAzimuth(previous().plan(), azimuth, distance));
        // A negative distance runs backwards: azimuth 0 with -5 puts the vertex 5 behind, and
        // travel then points along pi.
        azimuth_ = distance < 0 ? azimuth + kPi : azimuth;
    }

    void curveByDelta() {
        SvPlineVertexRecord& vertex = current();
        const double chord = vertex.double1;
        const double radius = vertex.double2;
        // A bulge is the tangent of a quarter of the arc's angle, so twice its arctangent is half
        // that angle: bulge 1 gives pi/2, a half circle.
        double halfDelta = 2 * std::atan(std::abs(previous().bulge));
        // Near a half circle the chord says little about the angle, so it is asked only when it contradicts the bulge.
        if (radius != 0 && std::abs(2 * std::abs(radius) * std::sin(halfDelta) - chord) > kLengthTolerance) {
            // The arcsine knows only the smaller arc, and the bulge tells which one is meant.
            // Radius 10 and chord 10 give pi/6, or 5pi/6 if the old arc was more than a half
            // circle. The clamp keeps a chord longer than the diameter from yielding NaN.
            const double minor = std::asin(std::clamp(chord / (2 * std::abs(radius)), -1.0, 1.0));
            halfDelta = halfDelta > kHalfPi ? kPi - minor : minor;
        }
        // The chord leaves the tangent by half the arc's angle, and the sign of the radius gives
        // the side.
        vertex.double0 = normalizeAngle(azimuth_ + (radius < 0 ? -halfDelta : halfDelta));
        vertex.moveTo(pointAlongAzimuth(previous().plan(), vertex.double0, chord));
        if (const auto point = points_.nearest(vertex.plan())) vertex.position.z = point->position.z;
        followSegment();
    }

    void curveThroughPoint() {
        moveToPoint(current());
        const auto middle = points_.position(current().point1);
        // Without the middle point the old bulge is kept between the new ends.
        if (!middle) return followSegment();
        if (const auto arc = threePointArc(previous().plan(), middle->plan(), current().plan())) follow(*arc);
    }

    void curveByChord() {
        // The last vertex of a closed figure is given the first one's position, which start has
        // already brought up to date.
        const bool closing = closes_ && index_ + 1 == vertices_.size();
        const ChordCurve curve = chordCurve(current(), previous().plan(), azimuth_,
                                            closing ? std::optional(vertices_.front().plan()) : std::nullopt);
        if (curve.arc) return follow(*curve.arc);
        previous().bulge = 0;
        current().moveTo(curve.end);
    }

    void curveAboutPoint() {
        const auto centre = points_.position(current().point1);
        // The centre is tested first, so when it is missing the vertex does not move even if its
        // own point is known.
        if (!centre || !moveToPoint(current())) return followSegment();
        const Arc2d chord{previous().plan(), current().plan()};
        follow(centredArc(chord.start, centre->plan(), chord.end, current().double3).value_or(chord));
    }

    /// Consumes the whole run of curve members.
    void multiPointCurve() {
        // The run starts from the vertex before it, which is also the first fit point. index_ is
        // moved to the last member, so that run() goes on behind the curve.
        const std::size_t first = index_ - 1;
        while (index_ + 1 < vertices_.size() && isMultiPointCurve(vertices_[index_ + 1].kind)) ++index_;
        std::vector<Point2d> fitPoints{vertices_[first].plan()};
        // A refit needs pairs of an extra vertex and a point: with first at 2, the extras are 3
        // and 5 and the points 4 and 6. An odd count or another order keeps its bulges.
        bool alternates = (index_ - first) % 2 == 0;
        for (std::size_t i = first + 1; i <= index_; ++i) {
            SvPlineVertexRecord& member = vertices_[i];
            // Cleared for fillElevations to fill after the walk.
            member.position.z = kSvUnsetValue;
            alternates = alternates && (member.kind == CRV_MULTI) == ((i - first) % 2 == 0);
            if (member.kind != CRV_MULTI) continue;
            moveToPoint(member);
            fitPoints.push_back(member.plan());
        }
        // The test comes after the points have moved, so that a moved point shows as a kink.
        if (alternates && !isFitted(first, index_)) refit(first, fitPoints);
        followSegment();
    }

    /// A run that is still smooth at its joints is left alone. It may be part of a longer fit, or be two fits end to
    /// end, and then a new fit would move it although none of its points has moved.
    bool isFitted(std::size_t first, std::size_t last) const {
        constexpr double kKink = 1e-7;
        bool curved = false;
        // Steps over the extra vertices, each between two fit points. The arcs keep their bulges,
        // so when a neighbouring point moves, their tangents there generally part.
        for (std::size_t joint = first + 1; joint < last; joint += 2) {
            const Arc2d arriving = segmentTo(joint);
            if (std::abs(turnBetween(arriving.tangentAt(1), segmentTo(joint + 1).tangentAt(0))) > kKink) return false;
            curved = curved || !arriving.isStraight();
        }
        // A run that is straight throughout has no kink either, but counts as not yet fitted.
        return curved;
    }

    // Each piece takes the next vertex, so the curve may have no more pieces than the run has
    // members. If no curve can be fitted, the vertices keep their bulges.
    void refit(std::size_t first, const std::vector<Point2d>& fitPoints) {
        const auto curve = fitArcsThrough(fitPoints);
        if (!curve) return;
        for (const PathSegment& piece : curve->segments()) {
            vertices_[first].bulge = piece.bulge;
            vertices_[++first].moveTo(piece.end.plan());
        }
    }

    VertexList& vertices_;
    const SurveyPoints& points_;
    const bool closes_;
    // Shared by the steps of the walk; multiPointCurve moves it forward too.
    std::size_t index_ = 0;
    double azimuth_ = 0;
};

}  // namespace

// True for a reversed chain, generated or not, and for a figure that is neither generated nor
// reversed. A generated chain that is not reversed gives false, as does a reversed figure that is
// no chain.
bool QorvSvFigure::isReshapedFromNodes(bool generated, FigureTypeFlags flags) {
    return flags.hasAll({FigureTypeFlag::Reversed, FigureTypeFlag::Chain}) ||
           !(generated || flags.has(FigureTypeFlag::Reversed));
}

QorvSvStatus QorvSvFigure::computePolylineFromNodes() {
    // Runs on every way out, failures included.
    const ScopeExit refresh([] { QorvSv::refreshDisplay(); });
    if (!getOwner() || !getOwner()->isWritable()) return QorvSvStatus::NotWritable;
    if (const QorvSvStatus status = reload(); failed(status)) return status;
    const QorvSvLogger scope(LogDetail::WhenVerbose, LogSource::Figure, Text::FigureRecomputed, getId(), name());

    // Has to come before the next test, which would let a reversed chain through to the walk.
    if (typeFlags().hasAll({FigureTypeFlag::Reversed, FigureTypeFlag::Chain})) {
        const bool rebuilt = QorvSvLwChainEngine(getOwner()).processFigure(*this) == LwStatus::Ok;
        return rebuilt ? QorvSvStatus::Ok : QorvSvStatus::FigureNotComputed;
    }
    if (!isReshapedFromNodes(isGenerated(), typeFlags())) return QorvSvStatus::FigureNotComputed;
    // The walk needs a segment; a shorter figure is left as it is and counts as done.
    if (polyline_.vertices.size() < 2) return QorvSvStatus::Ok;

    const SurveyPoints points(getOwner());
    setLastAz(NodeWalk(polyline_.vertices, points).run());
    fillElevations(polyline_.vertices, points, ZeroIsUnset::No);
    // The walk writes to the vertices directly, and without the mark syncNodesFromPolyline would
    // take the rows to be up to date.
    markGeometryChanged();
    return commit();
}

}  // namespace qorv
