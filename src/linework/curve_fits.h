#pragma once

#include "linework/finishing.h"
#include "linework/status.h"
#include "linework/vertex_groups.h"

// The fits of one curve group. Each writes bulges and flags into the vertices and appends the curve's segments to the
// group; after a failure those segments are straight. `prev` and `next` are the segments that adjoin the curve.

namespace qorv {

/// The arc through the group's three vertices.
LwStatus fitThreePointArc(QorvSvLwFeatureSegmentVertexGroup& group);

/// The arc that continues `prev` tangentially to the group's last vertex.
LwStatus fitArcAfterSegment(const QorvSvLwFeatureSegment& prev, QorvSvLwFeatureSegmentVertexGroup& group);

/// The arc from the group's first vertex that runs tangentially into `next`.
LwStatus fitArcBeforeSegment(QorvSvLwFeatureSegmentVertexGroup& group, const QorvSvLwFeatureSegment& next);

/// The fillet between two straight legs through the group's one vertex. The near ends of the legs move onto the tangent
/// points.
LwStatus fitArcBetweenSegments(const QorvSvLwFeatureSegment& prev, QorvSvLwFeatureSegmentVertexGroup& group,
                               const QorvSvLwFeatureSegment& next);

/// A curve of two vertices. With one neighbour it is the tangent arc between them. Between two straight legs it is the
/// fillet that keeps one of them, at a corner the one nearer to it, and moves the other onto its tangent point.
LwStatus fitTwoPointCurve(const QorvSvLwFeatureSegment* prev, QorvSvLwFeatureSegmentVertexGroup& group,
                          const QorvSvLwFeatureSegment* next);

/// A chain of arcs through the group's four or more vertices, with extra vertices inserted between them into the group
/// and the feature. Only `TangentSpline` looks at the neighbours, which may be null.
LwStatus fitMultiPointCurve(QorvSvLwFeature& feature, LwCurveFitMethod method, const QorvSvLwFeatureSegment* prev,
                            QorvSvLwFeatureSegmentVertexGroup& group, const QorvSvLwFeatureSegment* next);

}  // namespace qorv
