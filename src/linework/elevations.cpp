/*
 * Fills in the elevations that a figure's vertices lack from those that are known.
 * computeElevations walks from one known vertex to the next and hands each gap to gradeGap, which
 * spreads the rise evenly over plan distance. Each vertex filled in on the way is flagged as
 * computed.
 */
#include <algorithm>
#include <iterator>

#include "geometry/line.h"
#include "linework/feature.h"
#include "linework/finishing.h"
#include "linework/tolerances.h"

namespace qorv {
namespace {

using Position = LwVertexList::iterator;

bool hasElevation(const QorvSvLwVertex& vertex) {
    return isSet(vertex.offsetElevation());
}

void supplyElevation(QorvSvLwVertex& vertex, double z) {
    vertex.setElevation(z);
    vertex.addFlags(LwVertexFlag::ElevationComputed);
}

double legBefore(Position vertex) {
    return std::prev(vertex)->offsetPoint2d().distanceTo(vertex->offsetPoint2d());
}

/// Grades the vertices between `known` and `gapEnd`, on the way from `known` to `target`.
void gradeGap(Position known, Position gapEnd, Point3d target) {
    // The last leg runs to target, which need not follow gapEnd in the list. With 10 at known, 13
    // at target and three legs of 10, the grade is 0.1 and the two vertices between get 11 and 12.
    double total = std::prev(gapEnd)->offsetPoint2d().distanceTo(target.plan());
    for (auto vertex = std::next(known); vertex != gapEnd; ++vertex) total += legBefore(vertex);

    const double startElevation = known->offsetElevation();
    const double grade = total > kLwPositionTolerance ? (target.z - startElevation) / total : 0;
    double distance = 0;
    for (auto vertex = std::next(known); vertex != gapEnd; ++vertex) {
        distance += legBefore(vertex);
        supplyElevation(*vertex, startElevation + grade * distance);
    }
}

}  // namespace

double elevationAlongLine(Point3d a, Point3d b, Point2d position) {
    if (isUnset(a.z) || isUnset(b.z) || coincide(a.plan(), b.plan())) return kSvUnsetValue;
    return b.z + (a.z - b.z) * Segment2d{b.plan(), a.plan()}.fractionOf(position);
}

void computeElevations(QorvSvLwFeature& feature) {
    LwVertexList& vertices = feature.vertices();
    auto known = std::ranges::find_if(vertices, hasElevation);
    // Vertices ahead of the first known one take its elevation; with none known, all get 0 and the
    // loop below is skipped.
    const double firstElevation = known != vertices.end() ? known->offsetElevation() : 0;
    std::for_each(vertices.begin(), known, [&](QorvSvLwVertex& vertex) { supplyElevation(vertex, firstElevation); });

    while (known != vertices.end()) {
        const auto gapEnd = std::find_if(std::next(known), vertices.end(), hasElevation);
        if (gapEnd != vertices.end()) {
            gradeGap(known, gapEnd, gapEnd->offsetPoint());
        } else {
            // A closed figure grades back to its first vertex, which has an elevation by now. An
            // open one has the last known vertex as its own target, so the rest stay level.
            gradeGap(known, gapEnd, feature.isClosed() ? vertices.front().offsetPoint() : known->offsetPoint());
        }
        known = gapEnd;
    }
}

}  // namespace qorv
