/*
 * Keeps a figure's vertices open to editing between runs of the chain engine: it follows moved
 * survey points, takes back earlier fits, edits the vertex list and looks after the drawable that
 * shows it. In a full run `syncWithPoints` comes first and `resetFinishing` second, so the curves
 * are then fitted to the new places. `resetFinishing` and `truncateAfter` clear the segments
 * before they remove vertices, because segments refer to the vertices themselves. Edits of
 * vertices wait for a call of `refresh`, while a changed selection calls it at once.
 */
#include "linework/chain.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "linework/chain_drawable.h"
#include "linework/tolerances.h"

namespace qorv {
namespace {

// The marks that `unfinish` reads and then removes. `Extended` is not among them, so the move of
// an extend outlives a reset.
constexpr LwVertexFlags kFinishingFlags{LwVertexFlag::ElevationComputed, LwVertexFlag::Reserved,
                                        LwVertexFlag::MultiPointCurve,   LwVertexFlag::MovedToTangent,
                                        LwVertexFlag::ThreePointArc,     LwVertexFlag::SplitFillet};

// Shared by all chains. An empty function counts as not set, so passing empty ones to
// `setCallbacks` brings the defaults back.
QorvSvLwChain::SizeCallback sizeCallback;
QorvSvLwChain::SecondCallback secondCallback;

bool isExtraCurvePoint(const QorvSvLwVertex& vertex) {
    return vertex.kind() == LwVertexKind::ExtraCurvePoint;
}

/// True when there was anything to take back. The arcs of a circle come from its ring, not from the finishing.
bool unfinish(QorvSvLwVertex& vertex, bool onCircle) {
    // Read before the marks and the bulge are cleared below. A bulge counts by itself because a
    // figure entered by hand brings arcs that carry none of these marks.
    const bool wasFinished = vertex.hasFlags(kFinishingFlags) || (!onCircle && vertex.bulge() != 0);
    if (vertex.hasFlags(LwVertexFlag::ElevationComputed)) vertex.setElevation(kSvUnsetValue);
    if (vertex.hasFlags(LwVertexFlag::MovedToTangent)) {
        // A figure keeps only where a vertex ended up, so one that was extended and then moved along its leg onto the
        // tangent point stays there: the same fit puts it there again.
        if (!vertex.hasFlags(LwVertexFlag::Extended)) vertex.setFirstOffset({});
        // The ends of a split fillet had no curve code until the fit gave them one.
        if (vertex.hasFlags(LwVertexFlag::SplitFillet)) vertex.removeCodeFlags(kLwCurveCodes);
    }
    vertex.removeFlags(kFinishingFlags);
    if (!onCircle) vertex.setBulge(0);
    return wasFinished;
}

}  // namespace

void QorvSvLwChain::setCallbacks(SizeCallback size, SecondCallback second) {
    sizeCallback = std::move(size);
    secondCallback = std::move(second);
}

double QorvSvLwChain::callSize(const QorvSvLwChainDrawable& drawable) {
    return sizeCallback ? sizeCallback(drawable) : 1;
}

LwStatus QorvSvLwChain::callSecond(std::span<const std::any> arguments) {
    return secondCallback ? secondCallback(arguments) : LwStatus::NotHandled;
}

QorvSvLwChain::QorvSvLwChain(std::string name, std::uint32_t importEventId)
    : QorvSvLwFeature(std::move(name), importEventId) {}

QorvSvLwChain::QorvSvLwChain(const QorvSvLwFeature& feature) : QorvSvLwFeature(feature) {}

// `setFromFigure` runs here while the members declared after `conversionStatus_` are still
// uninitialized, so it must not touch `modified_` or `drawable_`.
QorvSvLwChain::QorvSvLwChain(const QorvSvFigure* figure) : conversionStatus_(setFromFigure(figure)) {}

// Defined here because the header only declares the drawable's class, and `unique_ptr` needs the
// whole type to delete it. As the last member, the drawable goes before the vertices that it
// reads.
QorvSvLwChain::~QorvSvLwChain() = default;

void QorvSvLwChain::showDrawable(bool show, std::uint32_t viewportNumber) {
    // A chain that is already shown keeps its viewport; to move it to another, hide it first.
    if (show == (drawable_ != nullptr)) return;
    drawable_ = show ? std::make_unique<QorvSvLwChainDrawable>(*this, viewportNumber) : nullptr;
    refresh();
}

void QorvSvLwChain::refresh() {
    if (!drawable_) return;
    drawable_->update();
    redrawRequested_ = true;
}

std::size_t QorvSvLwChain::resetFinishing() {
    segments().clear();
    const std::size_t removed = vertices().remove_if(isExtraCurvePoint);
    modified_ |= removed > 0;
    // `|=` on a bool does not short-circuit, so every vertex is unfinished even after `modified_`
    // has become true.
    for (QorvSvLwVertex& vertex : vertices()) modified_ |= unfinish(vertex, isCircle());
    return removed;
}

bool QorvSvLwChain::syncWithPoints(const LwPointLookup& findPoint) {
    bool changed = false;
    for (QorvSvLwVertex& vertex : vertices()) {
        if (vertex.pointNumber() == 0 || isExtraCurvePoint(vertex)) continue;
        // A vertex that an extend moved off its shot keeps the move; the other moves are fitted again.
        const std::optional<Point3d> position = findPoint(vertex.pointNumber());
        if (position && !position->isEqualTo(vertex.point(), kLwPositionTolerance)) {
            // Saved before the point is replaced, so that an extended vertex can be given the same
            // move from its new place.
            const Vector3d move = vertex.firstOffset();
            vertex.setPoint(*position);
            if (vertex.hasFlags(LwVertexFlag::Extended)) vertex.setFirstOffset(move);
            changed = true;
        } else if (!position && vertex.hasFlags(LwVertexFlag::ElevationComputed)) {
            // No survey point is there to give an elevation, so the computed one is withdrawn and
            // can be computed anew. This does not count as a change, since no point moved.
            vertex.setElevation(kSvUnsetValue);
        }
        vertex.removeFlags(LwVertexFlag::ElevationComputed);
    }
    modified_ |= changed;
    return changed;
}

LwVertexList::iterator QorvSvLwChain::locate(const QorvSvLwVertex* vertex) {
    return std::ranges::find_if(vertices(), [vertex](const QorvSvLwVertex& other) { return &other == vertex; });
}

QorvSvLwVertex* QorvSvLwChain::insertVertexCopy(const QorvSvLwVertex* vertex, Where where) {
    if (!vertex && where == Where::End) return insertVertexCopy(lastVertex(), Where::After);
    const auto original = locate(vertex);
    if (original == vertices().end()) return nullptr;

    QorvSvLwVertex& copy = *vertices().insert(where == Where::After ? std::next(original) : original, *original);
    // Without a number the copy is passed over by `syncWithPoints`, which would otherwise pull it
    // back onto the shot of its original.
    copy.setPointNumber(0);
    copy.setMarkB(true);
    return &copy;
}

void QorvSvLwChain::moveVertex(const QorvSvLwVertex* vertex, Direction direction) {
    const auto moved = locate(vertex);
    const bool forward = direction == Direction::Forward;
    if (moved == vertices().end() || vertex == (forward ? lastVertex() : firstVertex())) return;

    // Both directions become one case, in which `later` is put in front of `earlier`. In A B C,
    // moving B backward gives A and B, and the result is B A C.
    const auto earlier = forward ? moved : std::prev(moved);
    const auto later = std::next(earlier);
    earlier->setMarkB(true);
    later->setMarkB(true);
    vertices().splice(earlier, vertices(), later);
}

QorvSvLwVertexVector QorvSvLwChain::truncateAfter(const QorvSvLwVertex* vertex) {
    if (vertices().empty()) return {};
    const auto found = locate(vertex);
    const auto last = found != vertices().end() ? found : vertices().begin();
    // In A B C D, cutting after B returns B C D and leaves A B; the leading B lets
    // `appendVertices` find the join again. Cutting after A returns B C D and leaves only A.
    QorvSvLwVertexVector removed(last == vertices().begin() ? std::next(last) : last, vertices().end());
    segments().clear();
    vertices().erase(std::next(last), vertices().end());
    return removed;
}

void QorvSvLwChain::appendVertices(std::span<const QorvSvLwVertex> added) {
    if (!added.empty() && !vertices().empty()) {
        QorvSvLwVertex& last = vertices().back();
        if (!last.position().isEqualTo(added.front().position(), kLwPositionTolerance)) {
            vertices().push_back(added.front());
        } else if (last.pointNumber() == 0) {
            // The two are one vertex, so only the number is taken over, and only when the last
            // vertex has none of its own.
            last.setPointNumber(added.front().pointNumber());
        }
        added = added.subspan(1);
    }
    std::ranges::remove_copy_if(added, std::back_inserter(vertices()), isExtraCurvePoint);
}

bool QorvSvLwChain::setSelection(std::size_t index, bool selected) {
    bool changed = false;
    std::size_t position = 0;
    for (QorvSvLwVertex& vertex : vertices()) {
        // The increment stands left of `&&`, so positions are counted even when `selected` is
        // false. An index past the end matches nothing and thus clears all marks.
        const bool mark = position++ == index && selected;
        changed |= vertex.markA() != mark;
        vertex.setMarkA(mark);
    }
    if (changed) refresh();
    return changed;
}

std::vector<std::size_t> QorvSvLwChain::selectedIndices() const {
    std::vector<std::size_t> indices;
    std::size_t position = 0;
    for (const QorvSvLwVertex& vertex : vertices()) {
        if (vertex.markA()) indices.push_back(position);
        ++position;
    }
    return indices;
}

}  // namespace qorv
