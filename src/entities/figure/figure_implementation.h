#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "drawing/shapes.h"
#include "entities/figure/figure_reactor.h"
#include "entities/figure/figure_style.h"
#include "entities/selection_maps.h"
#include "land/feature_line.h"
#include "project/records.h"
#include "project/util/unset.h"

namespace qorv {

class MarkerStyle;

/// The kinds of the selection records of a figure.
enum class FigurePiece : std::uint32_t {
    Line = 8,
    VertexMarkers = 9,
    MidpointMarkers = 10,
    StartEndMarkers = 11,
    AdditionalMarkers = 12,
    SectionMarker = 15,
};

/// Sixteen bytes that change with nearly every edit of a shape.
using GeometrySignature = Guid;

/// What the markers of one group have in common.
struct MarkerGroup {
    DrawContext& context;
    double scale = 1;
    /// The markers are turned to follow the figure.
    bool aligned = false;
    ElevationDisplay elevations = {};
    /// Null draws with the context's traits; an invisible one draws nothing.
    const DisplayProperties* component = nullptr;
};

struct MarkerSpacing {
    SvMarkerPlacementMethod method = SvMarkerPlacementMethod::None;
    double interval = 0;
    std::int32_t divideBy = 0;
};

/// All that a drawing keeps of one figure.
class QorvImpSvFigure : public WithRuntimeClass<QorvImpSvFigure, QorvImpFeatureLine> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvImpSvFigure"};

    QorvImpSvFigure();

    // The record that it shows.

    const Guid& getProjectGuid() const { return projectGuid_; }
    void setProjectGuid(const Guid& guid) { projectGuid_ = guid; }
    RecordId getNetworkId() const { return networkId_; }
    void setNetworkId(RecordId id) { networkId_ = id; }
    RecordId getFigureId() const { return figureId_; }
    void setFigureId(RecordId id);
    std::uint32_t getRevision() const { return revision_; }
    void setRevision(std::uint32_t revision) { revision_ = revision; }
    bool isBreakline() const { return breakline_; }
    void setBreakline(bool breakline) { breakline_ = breakline; }
    bool isClosed() const { return closed_; }
    void setClosed(bool closed) { closed_ = closed; }
    const std::string& getSiteName() const { return siteName_; }
    void setSiteName(std::string_view name) { siteName_ = name; }

    bool isLotLine() const { return lotLine_; }
    /// Clearing it erases the lot line.
    void setLotLine(bool lotLine);
    ObjectId getLotLineObjectId() const { return lotLineId_; }
    const QorvDbSvFigureReactor& setLotLineObjectId(ObjectId id);
    /// Also forgets the lot line, which stays the original's.
    void leaveSite() override;

    // The shape.

    void initFromPolyline(const BulgePath& polyline, ObjectId ownSite) override;
    /// Changes nothing outside a drawing, and for a polyline that is not valid.
    void updateFromPolyline(const BulgePath& polyline);
    /// The same, and forgets what the last draw built from the old shape.
    void rebuildFromPolyline(const BulgePath& polyline);
    /// Moves the vertices and keeps their bulges.
    void setPoints(std::vector<Point3d> points);
    void applyVertices() { takePoints(vertices_); }
    void refreshVertices() override;
    void rebuildFeatureLine() override;
    std::vector<Point3d> getFeaturePoints() const { return path().points(); }
    /// The ends of the segments; none while a substitute is drawn in the figure's place.
    std::vector<Point3d> getVertices() const;

    const GeometrySignature& getGeometrySignature() const { return signature_; }
    void setGeometrySignature(const GeometrySignature& signature);
    /// Also notes whether it differs from the stored one.
    GeometrySignature computeGeometrySignature() const;
    bool isGeometryModified() const { return geometryModified_; }

    /// The centroid of a closed figure, whatever the fraction. `NotApplicable` when it encloses nothing.
    DrawingStatus anchorPoint(Point3d& point, double fraction) const;
    /// `NotApplicable` for a matrix that tilts the plan, and `NonUniformScale` for one that distorts it.
    DrawingStatus checkTransform(const Matrix3d& matrix) const override;

    // Queries. After a flattened or exaggerated draw they answer for what was drawn.

    /// Null unless such a draw built one.
    const PathEntity* substituteInUse() const { return useFeatureLineGeometry_ ? nullptr : substitute_.get(); }
    std::vector<Point3d> getGripPoints() const override;
    std::vector<Point3d> getOsnapPoints(const OsnapQuery& query) const;
    Extents getGeomExtents() const;
    DrawingStatus intersectWith(const Entity* other, std::vector<Point3d>& points, const IntersectQuery& query) const;
    const QorvSvSubEntityInfo* subEntityAtMarker(GsMarker marker) const { return markerMap_.subEntityAt(marker); }
    GsMarker markerOf(FigurePiece piece) const;
    SubentType subEntityTypeAtMarker(GsMarker marker) const override;
    DrawingStatus getGsMarkerObjects(std::vector<ObjectId>& ids, const MarkerObjectQuery& query) const override;

    // Drawing.

    void drawWithDisplayRep(DrawContext& context) const override;
    /// `view` is `Plan` or `Model`.
    void drawPlan(DrawContext& context, ViewKind view) const;
    void drawVertexMarkers(const MarkerGroup& group, const MarkerStyle& style) const;
    void drawMidpointMarkers(const MarkerGroup& group, const MarkerStyle& style) const;
    /// A null style leaves its end unmarked. A loop gets one marker.
    void drawStartEndMarkers(const MarkerGroup& group, const MarkerStyle* start, const MarkerStyle* end) const;
    /// Neither end gets one.
    void drawAdditionalMarkers(const MarkerGroup& group, const MarkerStyle& style, const MarkerSpacing& spacing) const;

    void drawProfile(DrawContext& context) const;
    void drawSection(DrawContext& context) const;
    /// In plan coordinates, where the context's section line crosses the figure.
    void drawSectionMarker(DrawContext& context) const;
    /// Both append what the figure shows in one view, as plain entities that end at the view's frame.
    void getProfileViewEntities(ObjectId view, double markerScale, EntityList& entities) const;
    void getSectionViewEntities(ObjectId view, double markerScale, EntityList& entities) const;

    // The host's protocol.

    /// A null id changes nothing.
    DrawingStatus setStyleId(ObjectId style) override;
    void list() const override;
    std::vector<AuditedReference> auditedReferences() override;
    void addObjectReferences(std::vector<ObjectId>& references) const override;
    DrawingStatus dwgOutFields(FilerWriter& filer, ObjectVersion version) const override;
    DrawingStatus dwgInFields(FilerReader& filer, ObjectVersion version) override;

private:
    QorvSvSubEntityInfo& recordOf(FigurePiece piece) const { return *markerMap_.subEntityAt(markerOf(piece)); }
    std::size_t substituteVertexCount() const;
    void renewReactor();

    void notePieceStyles(const QorvDbSvFigureStyle& style) const;
    void drawFigureLine(DrawContext& context, ViewKind view, const QorvDbSvFigureStyle& style) const;
    void drawSubstitute(DrawContext& context, const DisplayProperties& component) const;
    void drawMarkerGroups(DrawContext& context, ViewKind view, const QorvDbSvFigureStyle& style) const;

    void writeIdentity(FilerWriter& filer) const;
    void readIdentity(FilerReader& filer);
    void writeLotLine(FilerWriter& filer) const;
    void readLotLine(FilerReader& filer);
    void writeCountedLayout(FilerWriter& filer, ObjectVersion version) const;
    void readCountedLayout(FilerReader& filer, ObjectVersion version);

    Guid projectGuid_;
    RecordId networkId_ = 0;
    RecordId figureId_ = 0;
    std::uint32_t revision_ = 0;
    bool lotLine_ = false;
    bool breakline_ = false;
    bool closed_ = false;
    ObjectId lotLineId_;
    ObjectId ownSiteId_;
    std::string siteName_;
    GeometrySignature signature_;
    std::vector<Point3d> vertices_;
    std::unique_ptr<QorvDbSvFigureReactor> reactor_;
    QorvSvGsMarkerInfoMap markerMap_;
    std::array<GsMarker, 6> markers_{};

    // A draw changes these, though the entity is only open for read.
    mutable bool geometryModified_ = false;
    mutable bool useFeatureLineGeometry_ = true;
    mutable ElevationDisplay elevations_{.flattenElevation = kSvUnsetValue};
    mutable std::unique_ptr<PathEntity> substitute_;
};

/// The angle of a marker at a corner, counter-clockwise from east and in [0, 2 pi); `fallback` where the figure
/// turns straight back or has no direction.
double markerBisectorAngle(Vector2d incoming, Vector2d outgoing, double fallback);

/// Appends where the context's endless section line crosses the entity. `NotApplicable` without such a line, and
/// `InvalidInput` without an entity.
DrawingStatus figureIntersectionsWithSectionLine(const DrawContext& context, const Entity* entity,
                                                 std::vector<Point3d>& points);

}  // namespace qorv
