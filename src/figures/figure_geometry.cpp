/*
 * Answers questions about the shape of a figure: sampled points, extents, elevations, validity and
 * a parallel path. The point and extents queries share densify(), which cuts curves into chords.
 * An elevation may be unset, and that mark has to survive sampling and scaling. Only
 * fillMissingElevations() changes the figure itself.
 */
#include <algorithm>

#include "figures/figure.h"
#include "figures/survey_points.h"
#include "geometry/bulge_path.h"
#include "geometry/offset.h"
#include "linework/vertex.h"
#include "project/project.h"
#include "settings/user_settings.h"

// What others read from the shape of a figure.

namespace qorv {
namespace {

constexpr double kDefaultSamplingTolerance = 0.3;

std::vector<Point3d> densify(const BulgePath& path, Exaggerate exaggerate, double tolerance) {
    if (path.isEmpty()) return {};
    std::vector<Point3d> points{path.vertices().front().position};
    for (const PathSegment& segment : path.segments()) {
        const int chords = isArcBulge(segment.bulge) ? segment.arc().chordsWithin(tolerance) : 1;
        // Between a set and an unset elevation there is nothing to interpolate, so the samples get
        // none.
        const bool graded = isSet(segment.start.z) && isSet(segment.end.z);
        // Inner samples only, as the exact end is added after the loop: 4 chords give samples at
        // 0.25, 0.5 and 0.75.
        for (int i = 1; i < chords; ++i) {
            const Point3d sample = segment.pointAt(static_cast<double>(i) / chords);
            points.push_back(graded ? sample : point2dTo3dNoElevation(sample.plan()));
        }
        points.push_back(segment.end);
    }

    // Scaling comes last and skips unset elevations, which might otherwise no longer read as
    // unset.
    const QorvSvUserSettings* user = exaggerate == Exaggerate::Yes ? QorvSvUserSettings::getCurrent() : nullptr;
    for (Point3d& point : points)
        if (user && isSet(point.z)) point.z *= user->getPreviewVerticalExaggeration();
    return points;
}

/// True for a vertex that lies on exactly one curve: it is not where one curve ends and the next begins.
bool isOnOneCurve(const VertexList& vertices, std::size_t i) {
    // An index past the end counts as having no flag, so the look at i + 1 needs no check of its
    // own.
    const auto has = [&](std::size_t index, LwCodeFlag flag) {
        return index < vertices.size() && LwCodeFlags::fromBits(vertices[index].codesEx).has(flag);
    };
    const bool begins = has(i, LwCodeFlag::BeginCurve);
    const bool ends = has(i, LwCodeFlag::EndCurve);
    const bool shared = (begins && ends) || (begins && i > 0 && has(i - 1, LwCodeFlag::PointOnCurve)) ||
                        (ends && has(i + 1, LwCodeFlag::PointOnCurve));
    return has(i, LwCodeFlag::PointOnCurve) && !shared;
}

}  // namespace

QorvSvStatus QorvSvFigure::fillMissingElevations(ZeroIsUnset zeroIsUnset) {
    // The nodes are brought in line first, since the filled records are written back to them by
    // index.
    if (const QorvSvStatus status = syncNodesFromPolyline(); failed(status)) return status;
    VertexList& vertices = polyline_.vertices;
    fillElevations(vertices, SurveyPoints(getOwner()), zeroIsUnset);
    for (std::size_t i = 0; i < std::min(nodes_.size(), vertices.size()); ++i) nodes_[i].setVertexRecord(vertices[i]);
    return QorvSvStatus::Ok;
}

std::optional<double> QorvSvFigure::elevationAt(Point2d position) const {
    constexpr double kVertexReach = 0.05;
    // Survey points win over vertices. Among the vertices the first within reach is taken, not the
    // nearest.
    if (const double z = SurveyPoints(getOwner()).elevationAt(position); isSet(z)) return z;
    for (const SvPlineVertexRecord& vertex : polyline_.vertices)
        if (isSet(vertex.position.z) && vertex.plan().distanceTo(position) <= kVertexReach) return vertex.position.z;
    return std::nullopt;
}

std::vector<Point3d> QorvSvFigure::getVertexPoints3d(Exaggerate exaggerate, double tolerance) const {
    const BulgePath path = drawnPath(nullptr);
    // An invalid path gives its plain points, with no chords and no exaggeration.
    return path.isValid() ? densify(path, exaggerate, tolerance) : path.points();
}

void QorvSvFigure::getExtents(Extents& extents) const {
    for (const Point3d point : getVertexPoints3d(Exaggerate::No, kDefaultSamplingTolerance)) extents.add(point);
}

// Loads the stored figure, so changes held only in memory do not show; a figure that cannot be
// loaded gives no points. A tolerance of 0 or less means the default.
std::vector<Point3d> figureVertexPoints(RecordId figureId, QorvSvProject& project, Exaggerate exaggerate,
                                        double tolerance) {
    QorvSvFigure stored(&project);
    if (!stored.loadById(figureId)) return {};
    return densify(stored.polyline().toPath(), exaggerate, tolerance > 0 ? tolerance : kDefaultSamplingTolerance);
}

bool hasTwoVertexCurveRun(const QorvSvFigure& figure) {
    if (!figure.isReversed()) return false;
    const VertexList& vertices = figure.polyline().vertices;
    std::size_t run = 0;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const bool onCurve = isOnOneCurve(vertices, i);
        // A run is judged only when it ends, as a third vertex may still follow: 0 1 1 0 gives
        // true, 0 1 1 1 0 gives false. The return after the loop judges a run that reaches the
        // last vertex.
        if (!onCurve && run == 2) return true;
        run = onCurve ? run + 1 : 0;
    }
    return run == 2;
}

bool QorvSvFigure::hasInvalidPolyline() const {
    return !polyline_.fillDrawingPolyline(getOwner()).isValid() || hasTwoVertexCurveRun(*this);
}

QorvSvStatus QorvSvFigure::offsetToFeatureLine(const std::function<bool(const BulgePath&)>& consumer,
                                               double distance) const {
    QorvSvUserSettings* user = QorvSvUserSettings::getCurrent();
    const bool reused = user && user->getRuntimeFlag();
    // userReuse() reads the same flag, so with it off, figures that the consumer builds from the
    // path are not bound to survey points. The guard turns it on again on every way out,
    // exceptions included.
    if (reused) user->setRuntimeFlag(false);
    const ScopeExit restore([&] {
        if (reused) user->setRuntimeFlag(true);
    });
    const auto parallel = offsetPath(drawnPath(nullptr), distance);
    // A failed offset and a consumer that returns false give the same status.
    return parallel && consumer(*parallel) ? QorvSvStatus::Ok : QorvSvStatus::FigureNotFound;
}

}  // namespace qorv
