#pragma once

#include <map>
#include <string>
#include <string_view>

#include "base/ref.h"
#include "base/text.h"
#include "engineering/engineering_entity.h"
#include "entities/network/network_implementation.h"
#include "entities/survey_entity.h"
#include "entities/survey_record_link.h"
#include "project/status_or.h"
#include "texts/entities.h"
#include "texts/network_entity.h"
#include "texts/properties.h"

namespace qorv {

inline constexpr AttributeId SvNetworkStyle = 0x10064000;

/// Shows a network, or one traverse of it, from a snapshot that is filed with the drawing. It lies where the survey
/// says: no transformation moves it.
class QorvDbSvNetwork : public DrawingClass<QorvDbSvNetwork, QorvDbBridgeImpl<QorvDbEntity, QorvImpSvNetwork>>,
                        public SurveyRecordLink {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvDbSvNetwork",
                                          .dxfName = "QORV_SVNETWORK",
                                          .proxyFlags = ProxyFlags::kEntity,
                                          .displayName = &Text::NetworkEntityClass,
                                          .description = &Text::SurveyObjectDescription};

    static constexpr int classVersion() { return 100; }

    // A null drawing is the working one.

    static std::vector<ObjectId> getNetworkEntityIds(const Database* database);
    /// Of several entities with one name, the oldest.
    static std::map<std::string, ObjectId, LessNoCase> collectNetworkNames(const Database* database);
    /// In the working drawing; null when there is none.
    static ObjectId findNetworkEntityByName(std::string_view name);
    static ObjectId getSettingsObjectId(Database* database) { return getSurveySettingsId(database, IfMissing::Create); }
    /// The attributes that the drawing defines for all network entities.
    static QorULongList getClassAttributeIds(Database* database);

    // The record that it shows.

    Guid getProjectGuid() const override { return imp().source().projectGuid; }
    RecordId getNetworkId() const { return imp().source().networkId; }
    /// 0 when it shows the whole network.
    RecordId getTraverseId() const { return imp().source().traverseId; }
    /// That of the network or the traverse when the snapshot was made.
    std::uint32_t getRevision() const { return imp().source().revision; }
    void setProjectGuid(const Guid& guid) { impForWrite().source().projectGuid = guid; }
    void setNetworkId(RecordId id) { impForWrite().source().networkId = id; }
    void setTraverseId(RecordId id) { impForWrite().source().traverseId = id; }
    void setRevision(std::uint32_t revision) { impForWrite().source().revision = revision; }
    std::string getName() const { return name(); }
    std::string getDescription() const { return description(); }

    /// Both need the project to be open and current.
    StatusOr<Ref<QorvSvNetwork>> getSurveyNetwork() const;
    StatusOr<Ref<QorvSvTraverse>> getSurveyTraverse() const;

    SurveyEntityKind entityKind() const override { return SurveyEntityKind::Network; }
    std::uint32_t linkedRecordId() const override { return getNetworkId(); }

    const QorvDbSvNetworkGeometry& getGeometry() const;
    QorvDbSvNetworkGeometry& getGeometryForWrite() { return impForWrite().getGeometry(); }

    /// For the user interface to mark the entity with. It is not filed.
    bool getUserFlag() const { return userFlag_; }
    void setUserFlag(bool on);

    // Attributes.

    std::optional<AttributeValue> getAttribute(AttributeId id, const AttributeAccess& access = {}) const override;
    bool setAttribute(const QorvAttribute& attribute, const AttributeAccess& access = {}) override;
    /// Those that the drawing defines for the class, which may be none.
    QorULongList getAttributeIds(const AttributeAccess& access = {}) const override;
    /// The same for a property list, which without any offers the layer.
    QorULongList getAttributeIdList() const;
    std::optional<AttributeMetadata> getAttributeMetadata(AttributeId id) const override;
    static QorULongList getStyleAttributeIds() { return {SvNetworkStyle}; }
    /// Gives the entity another key under its owner. False when that is taken.
    bool setAttributeThroughParent(std::uint32_t key) { return setKey(ObjectKey(key)) == DrawingStatus::Ok; }

    // The host's protocol.

    void onAppended() override;
    void drawNetwork(DrawContext& context, ViewKind view) const { imp().drawNetwork(context, view); }
    std::optional<Guid> subGetClassID() const override { return Guid::parse(Text::NetworkEntityClassId.wording); }
    Extents subGetGeomExtents() const override { return getGeometry().getExtents(); }
    /// The sight lines, and the error ellipses once they have been drawn.
    std::vector<Point3d> subGetOsnapPoints(const OsnapQuery& query) const override;
    /// It crosses nothing.
    DrawingStatus subIntersectWith(const Entity* other, std::vector<Point3d>& points,
                                   const IntersectQuery& query = {}) const override;
    DrawingStatus subGetSubentPathsAtGsMarker(SubentType type, GsMarker marker,
                                              std::vector<SubentPath>& paths) const override;
    /// Succeeds without effect, so that a selection that includes a network can still be moved.
    DrawingStatus subTransformBy(const Matrix3d& /*matrix*/) override { return DrawingStatus::Ok; }
    bool subCloneMeForDragging() const override { return false; }
    /// The copy of "Net" is named "Net (1)", or whichever number is free. Most operations of the host get no copy.
    DrawingStatus subDeepClone(ObjectId owner, IdMap& idMap) const override;

protected:
    void initializeAttributeDefaults() override;
    void upgradeAttributeDefaults(ObjectVersion version) override;

private:
    bool userFlag_ = false;
};

void registerSvNetworkAttributes();
void registerSvNetworkAttributeMetadata();

}  // namespace qorv
