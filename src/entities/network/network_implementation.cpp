/*
 * Keeps the data behind a network entity, reads and writes it, and tells the host which objects
 * and pieces belong to it. Filing chooses between two layouts by version: the newer one files the
 * identity together and leaves the geometry to file itself, the older one mixes the identity with
 * the item arrays. Reading and writing must go through the fields in the same order. The reactor
 * is made either when the entity is appended or when it is read from a drawing file, and it is
 * tied to the entity by object id.
 */
#include "entities/network/network_implementation.h"

#include <utility>

#include "engineering/engineering_entity.h"
#include "entities/network/network_style.h"

namespace qorv {
namespace {

// Creates the default style if the drawing has none. It is also handed to the audit as a function,
// so its signature has to suit `styleReference`.
ObjectId defaultStyleId(Database& database) {
    return QorvDbSvNetworkStyle::getDefaultStyleId(database, IfMissing::Create);
}

// Markers of points answer to vertices and those of lines to edges. A marker of any other kind
// fits every type.
bool fitsMarker(SubentType type, GsMarker marker) {
    using enum SvNetworkGsMarkerKind;
    switch (networkMarkerKind(marker)) {
    case ControlPoint:
    case NonControlPoint:
    case Station:
    case Backsight:
    case ObservedPoint:
    case ErrorEllipse:
    case ToleranceErrorPoint: return type == SubentType::Vertex;
    case BacksightLine:
    case Direction:
    case ObservationLine:
    case ToleranceErrorLine: return type == SubentType::Edge;
    default: return true;
    }
}

}  // namespace

// For a null entity, or one without an object id, nothing is registered and `watched_` stays null.
QorvDbSvNetworkReactor::QorvDbSvNetworkReactor(DbObject* entity) : watched_(entity ? entity->objectId() : ObjectId()) {
    if (watched_) entity->addReactor(*this);
}

void QorvDbSvNetworkReactor::detach(DbObject* entity) {
    // Only the entity that was registered with is let go; a null or different one is ignored.
    if (!entity || entity->objectId() != watched_) return;
    entity->removeReactor(*this);
    watched_ = {};
}

DrawingStatus QorvImpSvNetwork::setStyleId(ObjectId style) {
    if (!style.isValid()) return DrawingStatus::InvalidInput;
    styleId_ = style;
    return DrawingStatus::Ok;
}

const QorvDbSvNetworkReactor& QorvImpSvNetwork::attachReactor() {
    // A null style is replaced by the default before the reactor is attached, while a style that
    // is already set stays.
    if (!styleId_) styleId_ = defaultStyleId(database() ? *database() : workingDatabase());
    // The old reactor has to leave the entity first, because the assignment below destroys it. The
    // returned reference holds only until the next call.
    if (reactor_) reactor_->detach(owner());
    reactor_ = std::make_unique<QorvDbSvNetworkReactor>(owner());
    return *reactor_;
}

void QorvImpSvNetwork::list() const {
    QorvImpEnt::list();
    geometry_.listSetups();
}

std::vector<AuditedReference> QorvImpSvNetwork::auditedReferences() {
    std::vector<AuditedReference> references = QorvImpEnt::auditedReferences();
    references.push_back(styleReference(QorvDbSvNetworkStyle::desc(), defaultStyleId));
    return references;
}

void QorvImpSvNetwork::addObjectReferences(std::vector<ObjectId>& references) const {
    QorvImpEnt::addObjectReferences(references);
    // The style is listed even if it cannot be opened. Its three marker styles follow only when it
    // can, and only those that are set.
    references.push_back(styleId_);
    const auto style = QorvDbSvNetworkStyle::open(styleId_);
    if (!style) return;
    for (const AttributeId id :
         {SvNetworkStyleKnownControlPointsMarkerStyle, SvNetworkStyleUnknownControlPointsMarkerStyle,
          SvNetworkStyleSideshotPointsMarkerStyle}) {
        if (const auto marker = style->attribute<ObjectId>(id)) references.push_back(*marker);
    }
}

DrawingStatus QorvImpSvNetwork::getGsMarkerObjects(std::vector<ObjectId>& ids, const MarkerObjectQuery& query) const {
    const QorvSvGsMarkerInfoMap* map = std::as_const(viewportMap_).markerInfoMap(query.viewport);
    // A cast of null gives null, so a missing map, an unknown marker and a piece of another kind
    // all end in the base class's answer.
    const auto* piece = map ? dynamic_cast<const QorvSvSubEntityInfoNetwork*>(map->subEntityAt(query.marker)) : nullptr;
    if (!piece || !query.accepts(piece->objectId)) return QorvImpEnt::getGsMarkerObjects(ids, query);
    ids.push_back(piece->objectId);
    return DrawingStatus::Ok;
}

DrawingStatus QorvImpSvNetwork::subGetSubentPathsAtGsMarker(SubentType type, GsMarker marker,
                                                            std::vector<SubentPath>& paths) const {
    // Cleared before the checks, so a refusal leaves no paths from an earlier call.
    paths.clear();
    // The path below names just this entity and no container, so an entity outside model space
    // gets none.
    const bool isNested = database() && owner()->ownerId() != database()->modelSpaceId();
    if (!owner() || isNested || !fitsMarker(type, marker)) return DrawingStatus::WrongSubentityType;
    paths.push_back({owner()->objectId(), type, marker});
    return DrawingStatus::Ok;
}

// For a version before `kUncounted` nothing is written, and the result is still `Ok`. The order of
// network id, revision and traverse id must match `dwgInFields`.
DrawingStatus QorvImpSvNetwork::dwgOutFields(FilerWriter& filer, ObjectVersion version) const {
    if (version >= SnapshotVersion::kCoordinates) {
        filer.writeHardPointer(styleId_);
        filer.writeGuid(source_.projectGuid);
        for (const std::uint32_t field : {source_.networkId, source_.revision, source_.traverseId})
            filer.writeUInt32(field);
        geometry_.dwgOutFields(filer, version);
    } else if (version >= SnapshotVersion::kUncounted) {
        writeItemLayout(filer, version);
    }
    return DrawingStatus::Ok;
}

DrawingStatus QorvImpSvNetwork::dwgInFields(FilerReader& filer, ObjectVersion version) {
    // Reading an old layout adds points to the geometry, so the points of an earlier state must be
    // gone first.
    geometry_.clear();
    if (version >= SnapshotVersion::kCoordinates) {
        styleId_ = filer.readPointer();
        source_.projectGuid = filer.readGuid();
        for (std::uint32_t* field : {&source_.networkId, &source_.revision, &source_.traverseId})
            *field = filer.readUInt32();
        filer.fail(geometry_.dwgInFields(filer, version));
    } else {
        readItemLayout(filer, version);
    }
    // Other filers than that of a drawing file make no reactor here. Unlike `attachReactor`, this
    // leaves a null style as it was read.
    if (filer.type() == FilerType::File && !reactor_ && database()) {
        reactor_ = std::make_unique<QorvDbSvNetworkReactor>(owner());
    }
    return filer.status();
}

// The order is that of the groups in `readItemLayout`: setups, identity, records, traverse.
void QorvImpSvNetwork::writeItemLayout(FilerWriter& filer, ObjectVersion version) const {
    filer.writeHardPointer(styleId_);
    geometry_.setups.dwgOutFields(filer, version, geometry_);
    filer.writeGuid(source_.projectGuid);
    filer.writeUInt32(source_.networkId);
    // This layout files the revision one higher, and `readItemLayout` takes the one off again: 5
    // is filed as 6 and read as 5. The newer layout files it unchanged.
    filer.writeUInt32(source_.revision + 1);
    geometry_.errorEllipses.dwgOutFields(filer, version, geometry_);
    geometry_.directions.dwgOutFields(filer, version, geometry_);
    filer.writeUInt32(source_.traverseId);
}

void QorvImpSvNetwork::readItemLayout(FilerReader& filer, ObjectVersion version) {
    // The oldest layout says how many groups of fields it holds. Written today, it holds not even that number.
    enum Group : std::uint32_t { Setups = 1, Identity, Records, Traverse };
    std::uint32_t groups = Traverse;
    // Groups build on one another: a count of 2 reads the setups and the identity and stops. From
    // `kUncounted` on no count is filed, and all four are read.
    if (version < SnapshotVersion::kUncounted) groups = filer.atEnd() ? 0 : filer.readUInt32();

    if (groups >= Setups) {
        styleId_ = filer.readPointer();
        geometry_.setups.dwgInFields(filer, version, geometry_);
    }
    if (groups >= Identity) {
        source_.projectGuid = filer.readGuid();
        source_.networkId = filer.readUInt32();
    }
    if (groups >= Records) {
        source_.revision = filer.readUInt32();
        geometry_.errorEllipses.dwgInFields(filer, version, geometry_);
        geometry_.directions.dwgInFields(filer, version, geometry_);
    }
    if (groups >= Traverse) source_.traverseId = filer.readUInt32();
    --source_.revision;
}

}  // namespace qorv
