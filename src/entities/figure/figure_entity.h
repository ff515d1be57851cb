#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/ref.h"
#include "entities/figure/figure_implementation.h"
#include "entities/survey_entity.h"
#include "entities/survey_record_link.h"
#include "project/status_or.h"

namespace qorv {

class GraphView;

inline constexpr AttributeId SvFigureStyle = 0x0F064001;
inline constexpr AttributeId SvProjectedFigureStyle = 0x0F06400C;
inline constexpr AttributeId LabelStyleSvFigureArea = 0x0F00B592;
inline constexpr AttributeId LabelStyleSvFigureLine = 0x0F00B593;
inline constexpr AttributeId LabelStyleSvFigureCurve = 0x0F00B594;

/// Shows a figure of a survey project, as a feature line that remembers its record.
class QorvDbSvFigure : public DrawingClass<QorvDbSvFigure, QorvDbBridgeImpl<QorvDbFeatureLine, QorvImpSvFigure>>,
                       public SurveyRecordLink {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvDbSvFigure",
                                          .dxfName = "QORV_SVFIGURE",
                                          .proxyFlags = ProxyFlags::kEntity,
                                          .displayName = &Text::FigureEntityClass,
                                          .description = &Text::FigureEntityDescription};

    static constexpr ObjectVersion classVersion() { return kCurrentObjectVersion; }
    /// No entity is made from such a polyline.
    static bool isPolylineDegenerate(const BulgePath& polyline) { return !polyline.isValid(); }

    QorvDbSvFigure() = default;
    /// `ownSite` is erased with the entity.
    QorvDbSvFigure(const BulgePath& polyline, ObjectId ownSite) { impForWrite().initFromPolyline(polyline, ownSite); }
    /// Takes the shape of another entity; none when that is no chain of lines and arcs.
    QorvDbSvFigure(const Entity& source, ObjectId ownSite)
        : QorvDbSvFigure(source.planPath() ? *source.planPath() : BulgePath(), ownSite) {}

    const QorvImpSvFigure& impSvFigure() const { return imp(); }

    // The record that it shows.

    Guid getProjectGuid() const override { return imp().getProjectGuid(); }
    void setProjectGuid(const Guid& guid) { impForWrite().setProjectGuid(guid); }
    RecordId getNetworkId() const { return imp().getNetworkId(); }
    void setNetworkId(RecordId id) { impForWrite().setNetworkId(id); }
    RecordId getFigureId() const { return imp().getFigureId(); }
    void setFigureId(RecordId id) { impForWrite().setFigureId(id); }
    /// That of the record when it was last drawn.
    std::uint32_t getRevision() const { return imp().getRevision(); }
    void setRevision(std::uint32_t revision) { impForWrite().setRevision(revision); }
    bool isBreakline() const { return imp().isBreakline(); }
    void setBreakline(bool breakline) { impForWrite().setBreakline(breakline); }
    bool isClosed() const { return imp().isClosed(); }
    void setClosed(bool closed) { impForWrite().setClosed(closed); }
    void setFigureName(std::string_view name) { setName(name); }
    /// The project must be open and current.
    StatusOr<Ref<QorvSvFigure>> getSurveyFigure() const;

    SurveyEntityKind entityKind() const override { return SurveyEntityKind::Figure; }
    std::uint32_t linkedRecordId() const override { return getFigureId(); }

    // Its lot line and its site.

    bool isLotLine() const { return imp().isLotLine(); }
    /// Clearing it erases the lot line.
    void setLotLine(bool lotLine) { impForWrite().setLotLine(lotLine); }
    ObjectId getLotLineObjectId() const { return imp().getLotLineObjectId(); }
    void setLotLineObjectId(ObjectId id) { impForWrite().setLotLineObjectId(id); }
    const std::string& getSiteName() const { return imp().getSiteName(); }
    void setSiteName(std::string_view name) { impForWrite().setSiteName(name); }
    /// That of its lot line, or else the one of its site name; null when there is none.
    ObjectId getSiteId() const override;

    // The shape.

    std::vector<Point3d> getVertices() const { return imp().getVertices(); }
    void setPoints(std::vector<Point3d> points) { impForWrite().setPoints(std::move(points)); }
    void updateFromPolyline(const BulgePath& polyline) { impForWrite().updateFromPolyline(polyline); }
    void rebuildFromPolyline(const BulgePath& polyline) { impForWrite().rebuildFromPolyline(polyline); }

    /// The entity is in step with its record while the stored signature is the computed one.
    const GeometrySignature& getGeometrySignature() const { return imp().getGeometrySignature(); }
    void setGeometrySignature(const GeometrySignature& signature) { impForWrite().setGeometrySignature(signature); }
    GeometrySignature computeGeometrySignature() const { return imp().computeGeometrySignature(); }
    bool isGeometryModified() const { return imp().isGeometryModified(); }

    // Views and labels.

    /// Shows the figure in the view, in its present style.
    void projectInto(const GraphView& view);
    /// The centroid of a closed figure, whatever the fraction.
    DrawingStatus getPointAtFraction(Point3d& point, double fraction) const {
        return imp().anchorPoint(point, fraction);
    }
    DrawingStatus getAnchorPoint(const QorvFeatureAnchorDefinition& definition, Anchor& anchor) const override;
    static void fillAnchorAtFraction(const QorvDbSvFigure& figure, QorvFeatureAnchorDefinition& definition);
    static void fillAnchorByValue(const QorvDbSvFigure& figure, std::int64_t segment,
                                  QorvFeatureAnchorDefinition& definition);
    static void fillAnchorByFractionAndValue(const QorvDbSvFigure& figure, double fraction, std::int64_t segment,
                                             QorvFeatureAnchorDefinition& definition);

    // Attributes.

    /// For `SvProjectedFigureStyle` the access's item is the handle of a view; without one, the figure's oldest view.
    std::optional<AttributeValue> getAttribute(AttributeId id, const AttributeAccess& access = {}) const override;
    bool setAttribute(const QorvAttribute& attribute, const AttributeAccess& access = {}) override;
    std::optional<AttributeValue> getAttribute(AttributeId id, const AttributeContext& context) const;
    std::optional<AttributeValue> getAttributeFromAnchor(AttributeId id,
                                                         const QorvFeatureAnchorDefinition& definition) const override;
    /// A multi-point curve of the figure's record is one curve, while the figure's project is open and current and the
    /// record is drawn as this entity's path; otherwise, and elsewhere on the path, the shape decides.
    SegmentRun curveAround(std::size_t index) const override;
    /// Directions and deltas as the figure's project shows angles, while that project is open.
    std::string formatLabelValue(AttributeId id, const AttributeValue& value) const override;
    using QorvDbFeatureLine::getAttributeIds;
    /// Those that the drawing defines for the class, or else the few that the context is offered.
    QorULongList getAttributeIds(const AttributeContext& context) const;
    void collectAttributeIds(QorULongList& ids, const AttributeContext& context) const override;
    std::optional<AttributeMetadata> getAttributeMetadata(AttributeId id) const override;
    /// Those that the drawing defines for the class. A null drawing is the working one.
    static QorULongList getLabelAttributeIds(Database* database);
    /// Gives the entity another key under its owner. False when that is taken.
    bool setTreeNodeValue(std::uint32_t key) { return setKey(ObjectKey(key)) == DrawingStatus::Ok; }

    // The host's protocol.

    void drawPlan(DrawContext& context, ViewKind view) const { imp().drawPlan(context, view); }
    void drawProfile(DrawContext& context) const { imp().drawProfile(context); }
    void drawSection(DrawContext& context) const { imp().drawSection(context); }
    void drawSectionMarker(DrawContext& context) const { imp().drawSectionMarker(context); }

    const QorvSvSubEntityInfo* subEntityAtMarker(GsMarker marker) const { return imp().subEntityAtMarker(marker); }
    std::uint64_t markerCode(GsMarker marker) const override;
    Extents subGetGeomExtents() const override { return imp().getGeomExtents(); }
    /// Under the marker of a projection, the points lie in that view.
    std::vector<Point3d> subGetOsnapPoints(const OsnapQuery& query) const override;
    DrawingStatus subIntersectWith(const Entity* other, std::vector<Point3d>& points,
                                   const IntersectQuery& query = {}) const override {
        return imp().intersectWith(other, points, query);
    }
    /// Only the host's move, rotate, scale and align have an effect, but it always succeeds.
    DrawingStatus subTransformBy(const Matrix3d& matrix) override;
    bool subCloneMeForDragging() const override { return hostAllowsDragClone(*this); }

protected:
    void initializeAttributeDefaults() override;
    void upgradeAttributeDefaults(ObjectVersion version) override;

private:
    std::optional<Projection> projectionFor(const AttributeAccess& access) const;
    void setProjectedStyle(Projection projection, ObjectId style);
};

void registerSvFigureAttributes();
void registerSvFigureAttributeMetadata();

}  // namespace qorv
