#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <utility>

#include "linework/segment.h"
#include "linework/vertex.h"

namespace qorv {

class QorvSvLwFeature;

using QorvSvLwFeatureList = std::list<std::unique_ptr<QorvSvLwFeature>>;

/// A list, so that segments can point at vertices while others are inserted between them.
using LwVertexList = std::list<QorvSvLwVertex>;

/// A figure in progress: the named run of vertices that linework builds before it is written as a survey figure.
class QorvSvLwFeature {
public:
    QorvSvLwFeature() = default;
    QorvSvLwFeature(std::string name, std::uint32_t importEventId)
        : name_(std::move(name)), importEventId_(importEventId) {}
    /// The copy has no segments and no child features.
    QorvSvLwFeature(const QorvSvLwFeature& other) { assign(other); }
    QorvSvLwFeature& operator=(const QorvSvLwFeature&) = delete;
    virtual ~QorvSvLwFeature() = default;

    /// Copies `other` but for its segments and child features; this feature keeps its own children.
    void assign(const QorvSvLwFeature& other);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    /// Of the point that began the feature.
    std::uint32_t importEventId() const { return importEventId_; }
    void setImportEventId(std::uint32_t id) { importEventId_ = id; }

    /// A closed feature does not repeat its first vertex.
    bool isClosed() const { return closed_; }
    void setClosed(bool closed) { closed_ = closed; }
    /// The bulge of a finished circle's last vertex is that of the arc back to the first.
    bool isCircle() const { return circle_; }
    void setCircle(bool circle) { circle_ = circle; }
    /// Its first shot also made a circle of a given radius of its name, which is a feature apart.
    bool isBesideCircle() const { return besideCircle_; }
    void setBesideCircle(bool beside) { besideCircle_ = beside; }

    /// The tag and the user data are the caller's; the engine only copies them.
    std::uint32_t tag() const { return tag_; }
    void setTag(std::uint32_t tag) { tag_ = tag; }
    std::uint64_t userData() const { return userData_; }
    void setUserData(std::uint64_t data) { userData_ = data; }

    /// Drop the segments before erasing a vertex.
    LwVertexList& vertices() { return vertices_; }
    const LwVertexList& vertices() const { return vertices_; }
    /// Null when there are no vertices.
    const QorvSvLwVertex* firstVertex() const { return vertices_.empty() ? nullptr : &vertices_.front(); }
    const QorvSvLwVertex* lastVertex() const { return vertices_.empty() ? nullptr : &vertices_.back(); }
    /// Also drops the segments.
    void clearVertices();

    /// The centre of a circle, which is not one of its vertices; else null.
    const QorvSvLwVertex* heldVertex() const { return heldVertex_.get(); }
    /// False, with nothing changed, when a vertex is held already.
    bool setHeldVertex(const QorvSvLwVertex& vertex);

    /// Empty until the feature is finished.
    QorvSvLwFeatureSegmentList& segments() { return segments_; }
    const QorvSvLwFeatureSegmentList& segments() const { return segments_; }
    void setSegments(QorvSvLwFeatureSegmentList segments) { segments_ = std::move(segments); }
    /// Makes one segment of each leg, the closing leg of a closed feature included.
    void buildSegmentsFromVertices();

    /// The offset figures, which are written as nested figures of this one.
    const QorvSvLwFeatureList& childFeatures() const { return childFeatures_; }
    void addChildFeature(std::unique_ptr<QorvSvLwFeature> child) { childFeatures_.push_back(std::move(child)); }
    void setChildFeatures(QorvSvLwFeatureList children) { childFeatures_ = std::move(children); }

private:
    std::string name_;
    std::uint32_t importEventId_ = 0;
    std::uint32_t tag_ = 0;
    std::uint64_t userData_ = 0;
    bool closed_ = false;
    bool circle_ = false;
    bool besideCircle_ = false;
    LwVertexList vertices_;
    std::unique_ptr<QorvSvLwVertex> heldVertex_;
    QorvSvLwFeatureSegmentList segments_;
    QorvSvLwFeatureList childFeatures_;
};

}  // namespace qorv
