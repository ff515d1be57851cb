/*
 * Publishes a project's property definitions as attributes on the drawing's class nodes and
 * converts survey attributes into drawing attributes. `buildMap` does the publishing for one
 * object kind and records, by definition id, the drawing attribute's id and a unit factor. The
 * lookups and `drawingAttributesOf` read those records, so they yield nothing for a kind that has
 * not been built. Callers go through handles that share one map per project side.
 */
#include "surveytree/drawing_attribute_map.h"

#include <cmath>
#include <utility>

#include "base/flags.h"
#include "project/project.h"
#include "project/side_database.h"
#include "surveytree/object_pointers.h"

namespace qorv {
namespace {

using Map = QorvSvProjectSdxSchemaToDwgMap;
using MapRef = QorvSvProjectSdxSchemaToDwgMapRef;
using Definition = QorvDbSvAttributeDefinition;

// A group has the same class as its single kind, so both publish to one class node. Null for the
// other kinds, which `buildMap` answers with `NotStored`.
const RuntimeClass* drawingClassOf(QorvSvSdxObjectKind kind) {
    switch (kind) {
    case QorvSvSdxObjectKind::Network:
    case QorvSvSdxObjectKind::NetworkGroup: return findClass("QorvDbSvNetwork");
    case QorvSvSdxObjectKind::Figure:
    case QorvSvSdxObjectKind::FigureGroup: return findClass("QorvDbSvFigure");
    case QorvSvSdxObjectKind::Point:
    case QorvSvSdxObjectKind::PointGroup: return &DrawingPoint::desc();
    default: return nullptr;
    }
}

std::optional<double> factorFor(PropertyType type, const Database& drawing) {
    const int dimension = lengthDimensionOf(type);
    if (dimension == 0) return std::nullopt;
    // The factor for one metre is raised to the type's dimension: in a millimetre drawing,
    // dimension 1 gives 1000 and dimension 2 gives 1000000. Types without a length dimension have
    // no factor and keep their values.
    return std::pow(convertUnit(1.0, HostUnit::Meter, drawing.linearUnit()), dimension);
}

/// Adds the property's attribute to the class node, or brings it up to date. 0 when neither works.
AttributeId publish(const Definition& definition, ObjectId classNodeId) {
    const auto node = QorvDbClassNode::open(classNodeId, OpenMode::Write);
    const auto attribute = node ? resolveDrawingAttribute(definition, node->getAttributeIds()) : std::nullopt;
    if (!attribute) return 0;

    const bool userDefined = definition.subKind() == SdxSubKind::UserDefined;
    TypedAttribute typed{.type = definition.valueType(),
                         .displayName = attribute->displayName,
                         .description = definition.description(),
                         .category = toUnderlying(userDefined ? SurveyTypeId::UserDefined : SurveyTypeId::LandXml),
                         .managed = true};
    // A resolved id of 0 has the attribute added under the resolved guid and name; another id has
    // that attribute updated. When this yields 0, `buildMap` records no conversion for the
    // definition.
    if (attribute->id == 0) return node->addUserAttribute(attribute->guid, attribute->qualifiedName, std::move(typed));
    return node->updateUserAttribute(attribute->id, std::move(typed)) ? attribute->id : 0;
}

}  // namespace

Map::QorvSvProjectSdxSchemaToDwgMap(QorvSvProject& project, Database& drawing) : side_(&project), drawing_(drawing) {}

QorvSvStatus Map::buildMap(QorvSvSdxObjectKind kind, MappedProperties which) {
    const auto kindBit = static_cast<std::size_t>(kind);
    // A kind is built once in the life of the map. A later call returns here whatever its `which`,
    // so the first successful call decides which properties are mapped.
    if (builtKinds_.test(kindBit)) return QorvSvStatus::Ok;

    const RuntimeClass* drawingClass = drawingClassOf(kind);
    const QorvDbSvSdxSchemaPointer schema(side_.project(), OpenMode::Read);
    if (!drawingClass || !schema) return QorvSvStatus::NotStored;
    const ObjectId classNode = classNodeId(drawing_, *drawingClass, IfMissing::Create);
    // Tests that the node opens before anything is published. The temporary handle is gone before
    // `publish` opens the node for writing.
    if (!QorvDbClassNode::open(classNode)) return QorvSvStatus::NotStored;

    for (const CollectionKey& key : schema->getCollectionKeys({.kind = kind})) {
        for (const Definition& definition : schema->getAttributeDefinitions(key)) {
            const AttributeId id = definition.attributeId();
            if (which != MappedProperties::All && !(definition.isDisplayed() && schema->isAttributeInUse(id))) continue;
            if (const AttributeId drawingId = publish(definition, classNode)) {
                conversions_.insert({id, {drawingId, factorFor(definition.valueType(), drawing_)}});
            }
        }
    }
    // Set only at the end, so a kind that was turned down above can be tried again. A single
    // definition that could not be published does not hold it back.
    builtKinds_.set(kindBit);
    return QorvSvStatus::Ok;
}

std::optional<QorvSvDwgAttrConversion> Map::lookupConversion(AttributeId id) const {
    const auto entry = conversions_.find(id);
    return entry == conversions_.end() ? std::nullopt : std::optional(entry->second);
}

QorvSvStatus Map::convertAttribute(const QorvAttribute& source, QorvAttribute& target, std::optional<double> factor) {
    // The caller sets `target.id` beforehand, since its type must match the source's. On failure
    // the target's value is left as it was.
    if (typeOfAttribute(source.id) != typeOfAttribute(target.id) || !source.isWellTyped())
        return QorvSvStatus::NotStored;
    target.value = source.value;
    // Only a real number is scaled: 2.5 with factor 1000 becomes 2500, while a text or an integer
    // is copied unchanged.
    if (double* real = std::get_if<double>(&target.value); real && factor) *real *= *factor;
    return QorvSvStatus::Ok;
}

MapRef::QorvSvProjectSdxSchemaToDwgMapRef(QorvSvProject* project, Database* drawing, QorvSvSdxObjectKind kind,
                                          MappedProperties which) {
    if (!project || !drawing) return;
    // The side holds a weak pointer and the handles own the map: handles alive together share it,
    // and once it has expired the next one makes a new map. `shared` is a reference, so assigning
    // to it is what lets later handles find the map.
    std::weak_ptr<Map>& shared = project->side().drawingAttributeMap();
    map_ = shared.lock();
    if (!map_) shared = map_ = std::make_shared<Map>(*project, *drawing);
    // A kind that cannot be built simply has no conversions.
    if (kind != QorvSvSdxObjectKind::None) static_cast<void>(map_->buildMap(kind, which));
}

QorvSvStatus MapRef::buildMap(QorvSvSdxObjectKind kind, MappedProperties which) {
    return map_ ? map_->buildMap(kind, which) : QorvSvStatus::NotStored;
}

std::optional<QorvSvDwgAttrConversion> MapRef::lookupConversion(AttributeId id) const {
    return map_ ? map_->lookupConversion(id) : std::nullopt;
}

QorvSvStatus MapRef::convertAttribute(const QorvAttribute& source, QorvAttribute& target,
                                      std::optional<double> factor) const {
    return map_ ? Map::convertAttribute(source, target, factor) : QorvSvStatus::NotStored;
}

std::vector<QorvAttribute> MapRef::drawingAttributesOf(const QorvDbSvSdxData& data) const {
    std::vector<QorvAttribute> converted;
    for (const CollectionKey& key : data.getCollectionKeys()) {
        const auto record = data.getRecord(key);
        // Only keys with a single record are converted. Within a record, attributes without a
        // conversion or with a mismatched type are left out silently, so the result can be shorter
        // than the record.
        if (!record || !key.isSingleRecord()) continue;
        for (const auto& [id, source] : record->attributes()) {
            const auto conversion = lookupConversion(source.id);
            if (!conversion) continue;
            QorvAttribute target{conversion->drawingAttributeId};
            if (succeeded(convertAttribute(source, target, conversion->factor))) converted.push_back(std::move(target));
        }
    }
    return converted;
}

}  // namespace qorv
