/*
 * Turns the points gathered for multi-point curves into arcs on their figures. commitAll() makes
 * the right polyline current for each curve, continuing a figure or beginning one, and
 * commitToPolyline() fits arcs through the points, builds them on a draft figure, copies the
 * result back and saves it. The points arrive through svPLINE::addVertex(), which also advances
 * the running values, so these are reset to the figure's real end before anything is appended.
 */
#include "figures/multi_point_curve.h"

#include <algorithm>

#include "app/services.h"
#include "base/text.h"
#include "figures/current_polyline.h"
#include "figures/figure.h"
#include "geometry/curve_fit.h"
#include "project/project.h"
#include "project/project_collection.h"
#include "project/storage_guard.h"

namespace qorv {
namespace {

void addSnappedVertex(QorvSvFigure& figure, Point2d position) {
    const BoundPosition vertex = SurveyPoints(figure.getOwner()).snap(point2dTo3dNoElevation(position));
    const VertexList& vertices = figure.polyline().vertices;
    // Only the plan position counts. A curve that starts at the figure's last vertex therefore
    // adds no second vertex there.
    if (vertices.empty() || vertices.back().plan() != vertex.position.plan())
        figure.addVertex(vertex.position, vertex.number);
}

/// The running values have followed the points that went into the curve; they return to the figure's own end.
void returnToLastVertex(svPLINE& polyline) {
    // Points diverted to the curve were counted too: 3 vertices and 4 curve points give a count of
    // 7, which goes back to 3.
    polyline.vertexCount = static_cast<std::int32_t>(polyline.vertices.size());
    // False means there is no vertex, so back() is not reached on an empty list. With a single
    // vertex setBuildDirection() returns true without deriving lastPoint, hence the assignment.
    if (polyline.setBuildDirection(svPLINE::BuildDirection::AtEnd))
        polyline.lastPoint = polyline.vertices.back().plan();
}

void appendCurve(QorvSvFigure& figure, const BulgePath& curve) {
    using State = svPLINE::MultiCurveState;
    svPLINE& polyline = figure.polyline();
    // On an empty figure that begins with an arc, the start is left to appendArc().
    if (!polyline.vertices.empty() || !isArcBulge(curve.segment(0).bulge))
        addSnappedVertex(figure, curve.segment(0).start.plan());

    for (std::size_t i = 0; i < curve.segmentCount(); ++i) {
        const Arc2d piece = curve.segment(i).arc();
        // The pieces come in pairs, the first ending at a joint and the second at a fit point: of
        // four pieces, 0 and 2 end at joints, 1 and 3 at fit points. addArc() picks the node code
        // from this state.
        const ScopedValue state(polyline.multiCurveState, i % 2 == 0 ? State::Joint : State::FitPoint);
        const double startZ = polyline.vertices.empty() ? kSvUnsetValue : polyline.vertices.back().position.z;
        if (isArcBulge(piece.bulge))
            figure.appendArc(piece, ReusePoints::Yes, startZ, kSvUnsetValue);
        else
            addSnappedVertex(figure, piece.end);
    }
}

bool saveContinuedFigure(svPLINE& polyline) {
    QorvSvFigure& figure = *QorvSvProjectCol::getCurrentProject()->findFigureById(polyline.figureId);
    QorvSvStatus status = figure.applyPrefixDefaults();
    if (succeeded(status)) status = figure.fillMissingElevations(ZeroIsUnset::Yes);
    if (succeeded(status)) status = figure.commit();
    if (failed(status)) QorvSv::printCommandLine(failedStatusMessage(status));
    // Copied after a failure as well, so that the caller's polyline matches the figure as it now
    // stands.
    polyline = figure.polyline();
    return succeeded(status);
}

}  // namespace

bool QorvSvMpcData::commitToPolyline(svPLINE& polyline) {
    // The curve may still be in the array under this figure's name. Without the flag, addVertex()
    // would gather the new vertices into it again instead of linking them.
    const ScopedValue committing(committing_, true);
    std::vector<Point2d> fitPoints;
    for (const BoundPosition& point : std::exchange(points_, {})) fitPoints.push_back(point.position.plan());
    if (fitPoints.empty()) return true;
    // A point that was shot twice would leave the fit without a direction.
    fitPoints.erase(
        std::unique(fitPoints.begin(), fitPoints.end(), [](Point2d a, Point2d b) { return a.isEqualTo(b); }),
        fitPoints.end());

    QorvSvFigure draft;
    draft.setPolyline(polyline);
    returnToLastVertex(draft.polyline());
    if (const auto curve = fitArcsThrough(fitPoints))
        appendCurve(draft, *curve);
    else
        addSnappedVertex(draft, fitPoints.front());

    // The draft's polyline replaces the whole object, so the id of the figure being continued is
    // carried across by hand.
    const RecordId continued = polyline.figureId;
    polyline = draft.polyline();
    polyline.figureId = continued;
    return commitPolyline(polyline, FillElevations::Yes) && (continued == 0 || saveContinuedFigure(polyline));
}

QorvSvMpcData* QorvSvMpcDataArray::findByName(std::string_view figureName) {
    const auto found = std::ranges::find_if(
        curves_, [&](const QorvSvMpcData& curve) { return equalsNoCase(curve.name(), figureName); });
    return found == curves_.end() ? nullptr : &*found;
}

void QorvSvMpcDataArray::removeByName(std::string_view figureName) {
    const QorvSvMpcData* first = findByName(figureName);
    // Comparing addresses removes just the first match when several curves share the name. Without
    // a match `first` is null and nothing is removed.
    curves_.remove_if([first](const QorvSvMpcData& curve) { return &curve == first; });
}

bool QorvSvMpcDataArray::commitAll() {
    bool allSaved = true;
    for (QorvSvMpcData& curve : curves_) {
        // The call stands before `&& allSaved`, so it runs even after an earlier curve has failed.
        allSaved = setCurrentPolyline(nullptr) && allSaved;
        if (!continueCurrentPolylineAtEnd(curve.name())) beginCurrentPolyline(curve.name());
        allSaved = curve.commitToPolyline(*getCurrentPolyline()) && allSaved;
    }
    clear();
    return setCurrentPolyline(nullptr) && allSaved;
}

QorvSvMpcDataArray& getMpcDataArray() {
    static QorvSvMpcDataArray curves;
    return curves;
}

}  // namespace qorv
