#pragma once

#include <memory>
#include <optional>

#include "drawing/reactors.h"
#include "engineering/implementation.h"
#include "entities/network/geometry.h"
#include "entities/selection_maps.h"
#include "geometry/ellipse.h"

namespace qorv {

class QorvImpSvNetwork;

/// Watches a network entity for as long as that is in a drawing.
class QorvDbSvNetworkReactor : public ObjectReactor {
public:
    /// Watches nothing when the entity has no id yet.
    explicit QorvDbSvNetworkReactor(DbObject* entity);

    /// Null once it has let go.
    ObjectId watchedId() const { return watched_; }
    /// Lets go of `entity`, if that is the watched one.
    void detach(DbObject* entity);
    void goodbye(DbObject& object) override { detach(&object); }

private:
    ObjectId watched_;
};

/// All that a drawing keeps of one network or traverse.
class QorvImpSvNetwork : public WithRuntimeClass<QorvImpSvNetwork, QorvImpEnt> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvImpSvNetwork"};

    /// Which record is shown, and as of which revision.
    struct Source {
        Guid projectGuid;
        RecordId networkId = 0;
        /// 0 for the whole network.
        RecordId traverseId = 0;
        std::uint32_t revision = 0;
    };

    const Source& source() const { return source_; }
    Source& source() { return source_; }
    const QorvDbSvNetworkGeometry& getGeometry() const { return geometry_; }
    QorvDbSvNetworkGeometry& getGeometry() { return geometry_; }
    /// Its own draws enter nothing here: their markers say what they are.
    QorvSvViewportMap& viewportMap() const { return viewportMap_; }

    ObjectId styleId() const override { return styleId_; }
    /// `InvalidInput` for an id that is not valid.
    DrawingStatus setStyleId(ObjectId style) override;
    /// Also gives an entity without a style the drawing's default one.
    const QorvDbSvNetworkReactor& attachReactor();
    const QorvDbSvNetworkReactor* reactor() const { return reactor_.get(); }

    void drawWithDisplayRep(DrawContext& context) const override;
    /// Also brings the geometry to the style's elevation display.
    void drawNetwork(DrawContext& context, ViewKind view) const;
    /// The scale of the error ellipses in the last draw; nothing when it showed none.
    std::optional<double> drawnEllipseScale() const { return drawnEllipseScale_; }

    void list() const override;
    std::vector<AuditedReference> auditedReferences() override;
    void addObjectReferences(std::vector<ObjectId>& references) const override;
    DrawingStatus getGsMarkerObjects(std::vector<ObjectId>& ids, const MarkerObjectQuery& query) const override;
    /// Points are vertices and lines are edges; the other type gives `WrongSubentityType`.
    DrawingStatus subGetSubentPathsAtGsMarker(SubentType type, GsMarker marker, std::vector<SubentPath>& paths) const;

    DrawingStatus dwgOutFields(FilerWriter& filer, ObjectVersion version) const override;
    DrawingStatus dwgInFields(FilerReader& filer, ObjectVersion version) override;

private:
    void writeItemLayout(FilerWriter& filer, ObjectVersion version) const;
    void readItemLayout(FilerReader& filer, ObjectVersion version);

    ObjectId styleId_;
    Source source_;
    std::unique_ptr<QorvDbSvNetworkReactor> reactor_;

    // A draw changes these, though the entity is only open for read.
    mutable QorvDbSvNetworkGeometry geometry_;
    mutable std::optional<double> drawnEllipseScale_;
    mutable QorvSvViewportMap viewportMap_;
};

/// The ellipse as it is drawn. Nothing without a centre, or for parameters that are unset or make no ellipse.
std::optional<Ellipse3d> makeErrorEllipse(const QorvDbSvNetworkGeometry& geometry, const QorvDbSvErrorEllipse& item,
                                          double scale);

}  // namespace qorv
