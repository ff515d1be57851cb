#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "engineering/engineering_entity.h"
#include "engineering/style.h"
#include "geometry/bulge_path.h"
#include "land/anchor.h"
#include "land/faces.h"
#include "land/projection.h"

namespace qorv {

/// Its component `kLineComponent` says how the line is drawn.
class QorvDbFeatureLineStyle : public DrawingClass<QorvDbFeatureLineStyle, QorvDbStyle> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvDbFeatureLineStyle"};
    static constexpr int kLineComponent = 0;
};

class QorvImpFeatureLine : public WithRuntimeClass<QorvImpFeatureLine, QorvImpEnt>, protected FaceHandler {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvImpFeatureLine"};

    const BulgePath& path() const { return path_; }
    /// It has a closing segment, or ends where it began.
    bool isLoop() const;
    /// In plan; 0 unless it is a loop.
    double enclosedArea() const { return enclosedArea_; }
    /// The start and the end of each segment.
    std::vector<Point3d> segmentEnds() const { return path_.sample(0); }
    /// `NotApplicable` without a segment.
    DrawingStatus pointAtFraction(Point3d& point, double fraction) const;

    ObjectId siteId() const { return siteId_; }
    /// A copy belongs to no site.
    virtual void leaveSite() { siteId_ = {}; }
    /// Also its site, if it has one, which a repair leaves.
    std::vector<AuditedReference> auditedReferences() override;
    ObjectId styleId() const override { return styleId_; }
    DrawingStatus setStyleId(ObjectId style) override;
    const ProjectionTable& projections() const { return projections_; }
    ProjectionTable& projections() { return projections_; }

    /// Gives a new line its shape and its site.
    virtual void initFromPolyline(const BulgePath& polyline, ObjectId site);
    /// Runs once, when a new line has come into its drawing.
    virtual void rebuildFeatureLine() { rebuildFaces(faceCallback()); }
    /// Moves the vertices and keeps their bulges.
    virtual void setFeaturePoints(const std::vector<Point3d>& points);
    /// `InvalidInput`, and nothing moves, when an index names no vertex or no line would be left.
    DrawingStatus moveGripPointsAt(std::span<const std::size_t> indices, Vector3d offset);
    /// Answers what `checkTransform` has against it.
    DrawingStatus transformBy(const Matrix3d& matrix);
    virtual DrawingStatus checkTransform(const Matrix3d& /*matrix*/) const { return DrawingStatus::Ok; }
    /// An exempt line takes any transformation. It is not filed.
    bool isExemptFromTransformCheck() const { return exempt_; }

    virtual std::vector<Point3d> getGripPoints() const { return path_.points(); }
    virtual SubentType subEntityTypeAtMarker(GsMarker /*marker*/) const { return SubentType::Edge; }

    void drawWithDisplayRep(DrawContext& context) const override;
    void addObjectReferences(std::vector<ObjectId>& references) const override;
    DrawingStatus dwgOutFields(FilerWriter& filer, ObjectVersion version) const override;
    DrawingStatus dwgInFields(FilerReader& filer, ObjectVersion version) override;

protected:
    /// Runs after every edit of the shape.
    virtual void refreshVertices() {}

    /// Neither counts as an edit.
    void takePolyline(const BulgePath& polyline, const QorPGFaceCreateCallBack& callback);
    void takePoints(const std::vector<Point3d>& points);
    /// Leads new faces to this line.
    QorPGFaceCreateCallBack faceCallback();

    /// Draws nothing when the style hides the line in that kind of view.
    void drawLine(DrawContext& context, ViewKind view) const;
    /// The start, then a line for each segment.
    std::string describeSegments() const;

private:
    void rebuildFaces(const QorPGFaceCreateCallBack& callback);
    void onFaceCreated(const BulgePath& boundary) override;

    BulgePath path_;
    double enclosedArea_ = 0;
    ObjectId styleId_;
    ObjectId siteId_;
    ProjectionTable projections_;
    bool exempt_ = false;
};

/// A chain of lines and arcs with an elevation at each vertex, which can be labelled and projected into views.
class QorvDbFeatureLine : public DrawingClass<QorvDbFeatureLine, QorvDbBridgeImpl<QorvDbEntity, QorvImpFeatureLine>> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvDbFeatureLine"};

    using DrawingClass::DrawingClass;

    const BulgePath& path() const { return imp().path(); }
    std::vector<Point3d> getFeaturePoints() const { return path().points(); }
    void setFeaturePoints(const std::vector<Point3d>& points) { impForWrite().setFeaturePoints(points); }
    DrawingStatus moveGripPointsAt(std::span<const std::size_t> indices, Vector3d offset) {
        return impForWrite().moveGripPointsAt(indices, offset);
    }
    virtual ObjectId getSiteId() const { return imp().siteId(); }

    const ProjectionTable& projections() const { return imp().projections(); }
    void setProjection(const Projection& projection) { impForWrite().projections().set(projection); }
    SubentType subEntityTypeAtMarker(GsMarker marker) const { return imp().subEntityTypeAtMarker(marker); }

    /// `InvalidInput` for a definition without a kind; `NotApplicable` when the line has no such place.
    virtual DrawingStatus getAnchorPoint(const QorvFeatureAnchorDefinition& definition, Anchor& anchor) const;
    /// The segments that are labelled and measured as one curve with the segment `index`, as `qorv::curveAround`
    /// gives them by the shape of the path.
    virtual SegmentRun curveAround(std::size_t index) const { return qorv::curveAround(path(), index); }
    /// The values of `SegmentAttribute`.
    virtual std::optional<AttributeValue> getAttributeFromAnchor(AttributeId id,
                                                                 const QorvFeatureAnchorDefinition& definition) const;
    /// The text of a value in a label. By default `formatFieldValue`'s.
    virtual std::string formatLabelValue(AttributeId id, const AttributeValue& value) const;
    /// Adds the attributes that a property list shows.
    virtual void collectAttributeIds(QorULongList& ids, const AttributeContext& context) const;

    void onAppended() override;
    const BulgePath* planPath() const override { return &path(); }
    std::vector<Point3d> subGetGripPoints() const override { return imp().getGripPoints(); }
    DrawingStatus subTransformBy(const Matrix3d& matrix) override { return impForWrite().transformBy(matrix); }
    DrawingStatus subDeepClone(ObjectId owner, IdMap& idMap) const override;

private:
    std::optional<std::size_t> segmentIndexOf(const QorvFeatureAnchorDefinition& definition) const;
    std::optional<PathSegment> segmentOf(const QorvFeatureAnchorDefinition& definition) const;
};

}  // namespace qorv
