/*
 * Turns the curve codes on a feature's vertices into groups that can each be fitted as one piece.
 * normalizeCurveCodes changes the codes in place, supplying missing ends and marking the vertices
 * on a curve; buildVertexGroups relies on those marks and only reads them. It takes the runs from
 * buildRuns in order and puts a join between neighbours that neither share a vertex nor meet by an
 * arc. The groups hold iterators into the feature's own list, so the feature must outlive them.
 */
#include "linework/vertex_groups.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "linework/problem_reporter.h"

namespace qorv {
namespace {

using Group = QorvSvLwFeatureSegmentVertexGroup;
using Position = LwVertexList::iterator;

/// Supplies the EndCurve of the curve that starts at `begin`, unless it has one before the next curve starts.
void ensureCurveEnds(Position begin, Position listEnd) {
    const Position second = std::next(begin);
    if (second == listEnd) return;
    const Position nextCode = std::find_if(second, listEnd, [](const QorvSvLwVertex& vertex) {
        return vertex.codeFlags().hasAny({LwCodeFlag::BeginCurve, LwCodeFlag::EndCurve});
    });
    if (nextCode != listEnd && nextCode->hasCodeFlags(LwCodeFlag::EndCurve)) return;

    // With five vertices, a start on the first and no later code, the end goes on the third. When
    // the second vertex starts a new curve or is the last one, the end goes on the second, so the
    // two curves do not overlap.
    const bool hasThird = second != nextCode && std::next(second) != listEnd;
    (hasThird ? std::next(second) : second)->addCodeFlags(kLwCurveEnd);
}

/// The straight runs and curves, without joins.
QorvSvLwFeatureSegmentVertexGroupVector buildRuns(QorvSvLwFeature& feature) {
    QorvSvLwFeatureSegmentVertexGroupVector runs;
    std::optional<LwGroupKind> open;
    const auto addTo = [&](LwGroupKind kind, Position vertex) {
        // After a reset `open` equals neither kind, so the next vertex starts a new run even if
        // the kind repeats. This keeps two curves that meet at one vertex apart.
        if (std::exchange(open, kind) != kind) runs.push_back({kind});
        runs.back().vertices.push_back(vertex);
    };

    LwVertexList& vertices = feature.vertices();
    for (auto vertex = vertices.begin(); vertex != vertices.end(); ++vertex) {
        LwCodeFlags codes = vertex->codeFlags();
        if (codes.has(LwCodeFlag::EndCurve)) {
            addTo(open.value_or(LwGroupKind::Curve), vertex);
            open.reset();
            // On an open figure no leg follows the last vertex, and going on would add a run of
            // that vertex alone. On a closed figure the vertex still has the closing leg to start.
            if (!feature.isClosed() && std::next(vertex) == vertices.end()) break;
            codes.clear(LwCodeFlag::PointOnCurve);
        }
        if (codes.has(LwCodeFlag::BeginCurve)) {
            if (open == LwGroupKind::Straight) addTo(LwGroupKind::Straight, vertex);
            open.reset();
        }
        addTo(codes.hasAny(kLwCurveStart) ? LwGroupKind::Curve : LwGroupKind::Straight, vertex);
    }

    if (feature.isClosed() && vertices.size() > 1) {
        // A closed figure A B C without codes becomes one run A B C A. If a curve is still open at
        // C, the closing leg C A gets a run of its own.
        if (open != LwGroupKind::Straight) addTo(LwGroupKind::Straight, std::prev(vertices.end()));
        addTo(LwGroupKind::Straight, vertices.begin());
    }
    return runs;
}

/// A lone curve point next to a straight leg gets an arc to that leg in place of a join.
bool meetByArc(const Group& curve, const Group& straight) {
    return curve.kind == LwGroupKind::Curve && curve.vertices.size() == 1 && straight.kind == LwGroupKind::Straight &&
           straight.vertices.size() >= 2;
}

std::optional<Group> makeJoinGroup(const Group& a, const Group& b) {
    if (a.vertices.back() == b.vertices.front() || meetByArc(a, b) || meetByArc(b, a)) return std::nullopt;
    return Group{LwGroupKind::Join, {a.vertices.back(), b.vertices.front()}};
}

}  // namespace

void QorvSvLwFeatureSegmentVertexGroup::buildSegments() {
    segments.reserve(vertices.size());
    for (std::size_t i = 1; i < vertices.size(); ++i) segments.emplace_back(*vertices[i - 1], *vertices[i]);
}

void normalizeCurveCodes(QorvSvLwFeature& feature, const LwProblemReporter& report) {
    LwVertexList& vertices = feature.vertices();
    bool inCurve = false;
    for (auto vertex = vertices.begin(); vertex != vertices.end(); ++vertex) {
        if (inCurve) vertex->addCodeFlags(LwCodeFlag::PointOnCurve);
        // The end is handled before the start, so a vertex with both codes closes one curve and
        // opens the next. In the other order its own start would be closed at once, and an
        // unmatched end would go unreported.
        if (vertex->hasCodeFlags(LwCodeFlag::EndCurve) && !std::exchange(inCurve, false)) {
            report(LwStatus::UnmatchedEndCurve, *vertex);
            vertex->removeCodeFlags(LwCodeFlag::EndCurve);
        }
        if (vertex->hasCodeFlags(LwCodeFlag::BeginCurve)) {
            inCurve = true;
            vertex->addCodeFlags(LwCodeFlag::PointOnCurve);
            ensureCurveEnds(vertex, vertices.end());
        }
    }
}

QorvSvLwFeatureSegmentVertexGroupVector buildVertexGroups(QorvSvLwFeature& feature) {
    QorvSvLwFeatureSegmentVertexGroupVector groups;
    for (Group& run : buildRuns(feature)) {
        if (auto join = groups.empty() ? std::nullopt : makeJoinGroup(groups.back(), run)) {
            groups.push_back(std::move(*join));
        }
        groups.push_back(std::move(run));
    }
    return groups;
}

}  // namespace qorv
