/*
 * Copies features and builds their segments. Segments refer to vertices of the same feature, so
 * they are dropped before its vertices are replaced or cleared.
 */
#include "linework/feature.h"

#include <iterator>

namespace qorv {

void QorvSvLwFeature::assign(const QorvSvLwFeature& other) {
    name_ = other.name_;
    importEventId_ = other.importEventId_;
    tag_ = other.tag_;
    userData_ = other.userData_;
    closed_ = other.closed_;
    circle_ = other.circle_;
    besideCircle_ = other.besideCircle_;
    segments_.clear();
    vertices_ = other.vertices_;
    // A deep copy, so that neither feature depends on the other's held vertex.
    heldVertex_ = other.heldVertex_ ? std::make_unique<QorvSvLwVertex>(*other.heldVertex_) : nullptr;
}

void QorvSvLwFeature::clearVertices() {
    segments_.clear();
    vertices_.clear();
}

bool QorvSvLwFeature::setHeldVertex(const QorvSvLwVertex& vertex) {
    if (heldVertex_) return false;
    heldVertex_ = std::make_unique<QorvSvLwVertex>(vertex);
    return true;
}

void QorvSvLwFeature::buildSegmentsFromVertices() {
    segments_.clear();
    if (vertices_.empty()) return;
    segments_.reserve(vertices_.size());
    for (auto end = std::next(vertices_.begin()); end != vertices_.end(); ++end) {
        segments_.emplace_back(*std::prev(end), *end);
    }
    // Four vertices give three segments when open and four when closed; a circle gets the closing
    // leg even if it is not marked closed.
    if (closed_ || circle_) segments_.emplace_back(vertices_.back(), vertices_.front());
}

}  // namespace qorv
