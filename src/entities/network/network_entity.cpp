/*
 * Gives the network entity its behaviour in the drawing, while the object behind `imp()` holds the
 * style, the survey record's identity and the snapshot. The style is served as an attribute
 * straight from the stored id; other attributes go to the base class, and the lists of attribute
 * ids come from the drawing's class node. One map of names, built afresh for each call, serves
 * both the search by name and the naming of copies. Appending the entity to a drawing is what
 * attaches its reactor, and snapping reads the snapshot rather than the survey.
 */
#include "entities/network/network_entity.h"

#include <array>

#include "drawing/cloning.h"
#include "drawing/shapes.h"
#include "engineering/attribute_registry.h"
#include "engineering/class_node.h"

namespace qorv {
namespace {

/// These serve the extended properties of all survey objects, and are registered with this class.
struct HiddenAttribute {
    AttributeId id;
    std::string_view name;
    std::string_view displayName;
    // False for an attribute that is registered but gets no metadata from
    // `registerSvNetworkAttributeMetadata`.
    bool hasMetadata = true;
};

// The size must match the number of entries. With a larger size the compiler fills up with blank
// entries, and both loops below would register those under id 0.
constexpr std::array<HiddenAttribute, 6> kHiddenAttributes{{
    {0x15064004, "SvProjectGUID", "Hidden Survey Project GUID"},
    {0x0A064005, "SvExtendedPropertyDefinitionAttrId", "Hidden Survey Extended Property Definition Attribute Id"},
    {0x03064006, "SvExtendedPropertyDefinitionRequired", "Hidden Survey Extended Property Definition Required"},
    {0x03064007, "SvExtendedPropertyDefinitionDisplayed", "Hidden Survey Extended Property Definition Displayed",
     false},
    {0x19064008, "SvExtendedPropertyDefinitionStringChoiceVector",
     "Hidden Survey Extended Property Definition String Choice Vector"},
    {0x04064009, "SvExtendedPropertyDefinitionStringChoice",
     "Hidden Survey Extended Property Definition String Choice"},
}};

// A null database gives a null id and not the working drawing, unlike in `getNetworkEntityIds`.
// Callers must test the result. Those in this file pass `Fail`, so that listing attributes does
// not create a class node.
Opened<QorvDbClassNode> openClassNode(Database* database, IfMissing ifMissing) {
    return QorvDbClassNode::open(database ? classNodeId(*database, QorvDbSvNetwork::desc(), ifMissing) : ObjectId());
}

}  // namespace

void registerSvNetworkAttributes() {
    registerAttribute({SvNetworkStyle, "SvNetworkStyle", loadText(Text::NetworkStyleAttribute)});
    registerAttribute(
        {SvSettingsDefaultNetworkStyle, "SvSettingsDefaultNetworkStyle", loadText(Text::DefaultNetworkStyle)});
    for (const HiddenAttribute& each : kHiddenAttributes) {
        registerAttribute({each.id, std::string(each.name), std::string(each.displayName), false});
    }
}

void registerSvNetworkAttributeMetadata() {
    registerAttributeMetadata(SvNetworkStyle, {.flags = AttributeUse::kEntityProperty,
                                               .name = Text::EntityStyleTitle,
                                               .description = Text::NetworkStyleHelp,
                                               .nullable = false});
    registerAttributeMetadata(SvSettingsDefaultNetworkStyle, {.flags = AttributeUse::kDrawingSetting,
                                                              .name = Text::DefaultNetworkStyleTitle,
                                                              .description = Text::DefaultNetworkStyleHelp,
                                                              .nullable = false});
    for (const HiddenAttribute& each : kHiddenAttributes) {
        if (!each.hasMetadata) continue;
        registerAttributeMetadata(each.id, {.flags = AttributeUse::kHidden, .hidden = true, .readOnly = true});
    }
}

std::vector<ObjectId> QorvDbSvNetwork::getNetworkEntityIds(const Database* database) {
    return (database ? *database : workingDatabase()).objectsOfClass(desc());
}

// Names are compared without regard to case, and `emplace` keeps the entry that is already there.
// "Roads" and "ROADS" therefore share one entry, which holds the id that was listed first. Each
// call opens every network entity of the drawing.
std::map<std::string, ObjectId, LessNoCase> QorvDbSvNetwork::collectNetworkNames(const Database* database) {
    std::map<std::string, ObjectId, LessNoCase> names;
    for (const ObjectId id : getNetworkEntityIds(database)) names.emplace(open(id)->getName(), id);
    return names;
}

ObjectId QorvDbSvNetwork::findNetworkEntityByName(std::string_view name) {
    const auto names = collectNetworkNames(nullptr);
    // Searching with a string view works only because the map's comparison accepts other types
    // than its key.
    const auto entry = names.find(name);
    return entry == names.end() ? ObjectId() : entry->second;
}

QorULongList QorvDbSvNetwork::getClassAttributeIds(Database* database) {
    return classAttributeIds(database, desc());
}

const QorvDbSvNetworkGeometry& QorvDbSvNetwork::getGeometry() const {
    assertReadEnabled();
    return imp().getGeometry();
}

// Needs the entity open for writing, although the flag is not filed.
void QorvDbSvNetwork::setUserFlag(bool on) {
    assertWriteEnabled();
    userFlag_ = on;
}

std::optional<AttributeValue> QorvDbSvNetwork::getAttribute(AttributeId id, const AttributeAccess& access) const {
    if (id == SvNetworkStyle) return getStyleId();
    return QorvDbEntity::getAttribute(id, access);
}

bool QorvDbSvNetwork::setAttribute(const QorvAttribute& attribute, const AttributeAccess& access) {
    if (attribute.id != SvNetworkStyle) return QorvDbEntity::setAttribute(attribute, access);
    // The type check must come before `std::get`, which throws when the value holds another type.
    if (!attribute.isWellTyped()) return false;
    // An id that names nothing leaves the style as it is.
    static_cast<void>(setStyleId(std::get<ObjectId>(attribute.value)));
    // True says that the attribute was handled here, not that the style changed. `setStyleId`
    // turns down a null id, and that status is dropped.
    return true;
}

QorULongList QorvDbSvNetwork::getAttributeIds(const AttributeAccess& access) const {
    const auto node = openClassNode(database(), IfMissing::Fail);
    return node ? node->getAttributeIds(access) : QorULongList();
}

// The layer stands in only when no class node can be opened. A node that lists nothing still gives
// an empty list.
QorULongList QorvDbSvNetwork::getAttributeIdList() const {
    const auto node = openClassNode(database(), IfMissing::Fail);
    return node ? node->getAttributeIds() : QorULongList{kLayerAttribute};
}

std::optional<AttributeMetadata> QorvDbSvNetwork::getAttributeMetadata(AttributeId id) const {
    std::optional<AttributeMetadata> metadata = QorvDbEntity::getAttributeMetadata(id);
    // These values describe the survey record, so the property list may show them but not offer
    // them for editing.
    const bool comesFromSurvey = id == kNameAttribute || id == kDescriptionAttribute || id == kClassNameAttribute;
    if (metadata && comesFromSurvey) metadata->readOnly = true;
    return metadata;
}

void QorvDbSvNetwork::initializeAttributeDefaults() {
    setLabelFieldDefaults(*this, LabelFieldGroup::First, ExistingValues::Keep);
}

void QorvDbSvNetwork::upgradeAttributeDefaults(ObjectVersion version) {
    // An upgrade replaces values that are already there, whereas `initializeAttributeDefaults`
    // keeps them. A drawing at or past `kLabelFieldsVersion` is left alone.
    if (version < kLabelFieldsVersion) setLabelFieldDefaults(*this, LabelFieldGroup::First, ExistingValues::Replace);
}

void QorvDbSvNetwork::onAppended() {
    QorvDbEntity::onAppended();
    // Must wait until the entity has been appended, since the reactor registers only with an
    // entity that has an object id.
    impForWrite().attachReactor();
}

std::vector<Point3d> QorvDbSvNetwork::subGetOsnapPoints(const OsnapQuery& query) const {
    const QorvDbSvNetworkGeometry& geometry = getGeometry();
    std::vector<Point3d> points;
    for (const QorvDbSvSetup& setup : geometry.setups) setup.getOsnapPoints(geometry, query, points);

    // Ellipses are snapped to at the scale at which they were drawn, so that the points lie on the
    // visible curve. Without a scale only the sight lines count.
    const std::optional<double> scale = imp().drawnEllipseScale();
    if (!scale) return points;
    for (const QorvDbSvErrorEllipse& item : geometry.errorEllipses) {
        const auto ellipse = makeErrorEllipse(geometry, item, *scale);
        if (!ellipse) continue;
        // A temporary ellipse entity, which is never added to the drawing, works out the snap
        // points.
        const std::vector<Point3d> snaps = EllipseEntity(*ellipse).subGetOsnapPoints(query);
        points.insert(points.end(), snaps.begin(), snaps.end());
    }
    return points;
}

// Succeeds with `points` untouched, so whatever the caller had in the list stays there. Only a
// null `other` is an error.
DrawingStatus QorvDbSvNetwork::subIntersectWith(const Entity* other, std::vector<Point3d>& /*points*/,
                                                const IntersectQuery& /*query*/) const {
    return other ? DrawingStatus::Ok : DrawingStatus::NullEntity;
}

DrawingStatus QorvDbSvNetwork::subGetSubentPathsAtGsMarker(SubentType type, GsMarker marker,
                                                           std::vector<SubentPath>& paths) const {
    assertReadEnabled();
    return imp().subGetSubentPathsAtGsMarker(type, marker, paths);
}

DrawingStatus QorvDbSvNetwork::subDeepClone(ObjectId owner, IdMap& idMap) const {
    // Where the host's operation gets no copy, this still reports success and leaves `idMap` as it
    // was.
    if (!hostAllowsDeepClone(*this)) return DrawingStatus::Ok;
    const auto taken = collectNetworkNames(database());
    const DrawingStatus status = QorvDbEntity::subDeepClone(owner, idMap);
    if (const auto clone = open(idMap.copyOf(objectId()), OpenMode::Write)) {
        std::string candidate = getName();
        // Each candidate starts from the full name of the original. If "Net" and "Net (1)" are
        // taken, copying "Net" gives "Net (2)", while copying "Net (1)" gives "Net (1) (1)". The
        // comparison ignores case.
        for (int n = 1; taken.contains(candidate); ++n) candidate = fmt::format("{} ({})", getName(), n);
        clone->setName(candidate);
    }
    return status;
}

}  // namespace qorv
