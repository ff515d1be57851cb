#pragma once

#include <cstdint>
#include <vector>

#include "linework/feature.h"
#include "linework/segment.h"

namespace qorv {

struct LwProblemReporter;

enum class LwGroupKind : std::uint32_t {
    Straight = 1,
    Curve = 2,
    /// The leg between two groups that share no vertex.
    Join = 3,
};

/// A run of a feature's vertices that is fitted as one piece, and the segments built for it.
struct QorvSvLwFeatureSegmentVertexGroup {
    LwGroupKind kind;
    std::vector<LwVertexList::iterator> vertices = {};
    QorvSvLwFeatureSegmentList segments = {};

    /// One segment between each two neighbours, by the bulges that they hold now.
    void buildSegments();
};

using QorvSvLwFeatureSegmentVertexGroupVector = std::vector<QorvSvLwFeatureSegmentVertexGroup>;

/// Marks every vertex from a BeginCurve to its EndCurve as on the curve. A curve that is never ended ends after two
/// more vertices at most; an EndCurve without a curve is reported and removed.
void normalizeCurveCodes(QorvSvLwFeature& feature, const LwProblemReporter& report);

/// Cuts the feature into straight runs and curves, with joins between them, the closing leg included. A BeginCurve or
/// EndCurve vertex belongs to the groups on both its sides. No group is empty.
QorvSvLwFeatureSegmentVertexGroupVector buildVertexGroups(QorvSvLwFeature& feature);

}  // namespace qorv
