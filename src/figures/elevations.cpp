/*
 * Walks the vertices once and closes each gap as soon as its far end is known. A vertex keeps its
 * own elevation or takes that of a survey point. The gap behind it is then levelled or
 * interpolated, and the tail is levelled last.
 */
#include "figures/elevations.h"

#include <cmath>
#include <optional>
#include <vector>

#include "figures/survey_points.h"
#include "geometry/arc.h"
#include "project/util/unset.h"

namespace qorv {
namespace {

/// Fills the vertices between `first` and `last`, which both have an elevation.
void interpolate(VertexList& vertices, std::size_t first, std::size_t last) {
    constexpr double kShortestSpan = 1e-7;
    // Entry k is the length along the figure, arcs included, from `first` to vertex `first` + k.
    // After spans of 10 and 30 between elevations 100 and 104, the middle vertex has fraction 0.25
    // and gets 101.
    std::vector<double> distances{0};
    for (std::size_t i = first; i < last; ++i)
        distances.push_back(distances.back() +
                            Arc2d{vertices[i].plan(), vertices[i + 1].plan(), vertices[i].bulge}.length());
    for (std::size_t i = first + 1; i < last; ++i) {
        // Coinciding vertices give a total near 0, which must not be divided by.
        const double fraction = distances.back() > kShortestSpan ? distances[i - first] / distances.back() : 0;
        vertices[i].position.z = std::lerp(vertices[first].position.z, vertices[last].position.z, fraction);
    }
}

void level(VertexList& vertices, std::size_t begin, std::size_t end, double elevation) {
    for (std::size_t i = begin; i < end; ++i) vertices[i].position.z = elevation;
}

}  // namespace

void fillElevations(VertexList& vertices, const SurveyPoints& points, ZeroIsUnset zeroIsUnset) {
    const auto isMissing = [&](double z) { return isUnset(z) || (z == 0 && zeroIsUnset == ZeroIsUnset::Yes); };
    std::optional<std::size_t> known;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        double& z = vertices[i].position.z;
        if (isMissing(z)) z = points.elevationAt(vertices[i].plan());
        // The survey point may have no elevation either.
        if (isMissing(z)) continue;
        if (!known)
            level(vertices, 0, i, z);
        else if (*known + 1 < i)
            interpolate(vertices, *known, i);
        known = i;
    }
    if (known) level(vertices, *known + 1, vertices.size(), vertices[*known].position.z);
}

}  // namespace qorv
