/*
 * Applies a style's attribute table: the functions loop over its rows to register the attributes,
 * set their first values and audit them by rule. Elevation display is worked out apart from the
 * table's rows, from a mode and two values. The marker style references are written and skipped as
 * a pair that must agree on filer type and count, or the fields after them would be read from the
 * wrong place.
 */
#include "entities/survey_style.h"

#include <algorithm>
#include <utility>

#include "drawing/audit.h"
#include "engineering/attribute_registry.h"
#include "land/marker_style.h"
#include "project/util/unset.h"
#include "texts/entities.h"

namespace qorv {
namespace {

using NameList = QorvAttributeTypeInfoEnumSvElevationDisplayMode::NameList;

std::vector<ResourceText> modeNames(NameList names) {
    if (names == NameList::Network) return {Text::NetworkAsItIs, Text::NetworkFlattened, Text::NetworkExaggerated};
    if (names == NameList::Figure) return {Text::FigureAsItIs, Text::FigureFlattened, Text::FigureExaggerated};
    return {Text::ElevationsAsTheyAre, Text::ElevationsFlattened, Text::ElevationsExaggerated};
}

/// Empty for a sound value.
std::string_view problemWith(const StyleAttribute& definition, const AttributeValue& value) {
    // The std::get calls below throw when the value holds another type, so the caller checks
    // isWellTyped first.
    switch (definition.rule) {
    case StyleRule::Any: break;
    case StyleRule::MarkerStyle: {
        const DrawingStatus status = checkReference(std::get<ObjectId>(value), MarkerStyle::desc());
        return status == DrawingStatus::Ok || status == DrawingStatus::NullId ? "" : describe(status);
    }
    case StyleRule::Positive: return std::get<double>(value) > kTolerance ? "" : "it is not above 0";
    case StyleRule::Several: return std::get<std::int32_t>(value) > 1 ? "" : "it is not above 1";
    case StyleRule::Enumerated: {
        // A negative number becomes a huge unsigned one, so one comparison refuses both ends: with
        // three names, -1 fails just as 3 does.
        const auto index = static_cast<std::size_t>(std::get<std::int32_t>(value));
        return index < definition.makeDescriptor()->valueNames().size() ? "" : "it is none of the choices";
    }
    }
    return "";
}

}  // namespace

double ElevationDisplay::apply(double elevation) const {
    // With a factor of 2, an elevation of 50 becomes 100. Flattening ignores the elevation, so an
    // unset one also lands on flattenElevation.
    return flatten ? flattenElevation : valueOr(elevation, 0) * exaggerationFactor;
}

ElevationDisplay elevationDisplayOf(const QorvDbStyle& style, AttributeId mode, AttributeId flattenElevation,
                                    AttributeId exaggerationFactor) {
    using enum SvElevationDisplayMode;
    const auto chosen = static_cast<SvElevationDisplayMode>(style.attribute<std::int32_t>(mode).value_or(0));
    // A missing or unknown mode gives a factor of 1 whatever the style stores. Flattened keeps the
    // stored factor, which `apply` ignores but operator== still compares.
    const bool changesElevations = chosen == Flattened || chosen == Exaggerated;
    return {chosen == Flattened, style.attribute<double>(flattenElevation).value_or(0),
            changesElevations ? style.attribute<double>(exaggerationFactor).value_or(1) : 1};
}

QorvAttributeTypeInfoEnumSvElevationDisplayMode::QorvAttributeTypeInfoEnumSvElevationDisplayMode(
    NameList names, AttributeId flattenElevation, AttributeId exaggerationFactor)
    : QorvAttributeTypeInfoEnum(modeNames(names)) {
    const QorULongList both{flattenElevation, exaggerationFactor};
    // The inner lists follow the order of the modes and name the values that each has no need of:
    // both, then the factor, then the flatten elevation.
    setDependentAttributes(both, {both, {exaggerationFactor}, {flattenElevation}});
}

void registerStyleAttributes(StyleAttributes attributes) {
    for (const StyleAttribute& each : attributes) {
        registerAttribute({each.id, std::string(each.name), loadText(each.displayName), !each.metadata.hidden});
    }
}

void registerStyleAttributeInfo(StyleAttributes attributes) {
    for (const StyleAttribute& each : attributes) {
        // A row without a descriptor of its own gets a plain one, so that its metadata is
        // registered as well.
        std::unique_ptr<QorvAttributeTypeInfo> info = std::make_unique<QorvAttributeTypeInfo>();
        if (each.makeDescriptor) info = each.makeDescriptor();
        info->setMetadata(each.metadata);
        registerAttributeTypeInfo(each.id, std::move(info));
    }
}

void setInitialValues(QorvDbStyle& style, StyleAttributes attributes) {
    for (const StyleAttribute& each : attributes) style.setAttribute({each.id, each.initial});
}

void setStandardMarkerStyles(QorvDbStyle& style, StyleAttributes attributes) {
    // The standard marker style depends on the drawing, so it cannot come from the table and the
    // style's database must be known by now.
    const ObjectId standard = standardMarkerStyleId(style.homeDatabase());
    for (const StyleAttribute& each : attributes) {
        if (each.rule == StyleRule::MarkerStyle) style.setAttribute({each.id, standard});
    }
}

DrawingStatus auditStyleAttribute(const QorvDbStyle& style, StyleAttributes attributes, AuditInfo& info,
                                  QorvAttribute& attribute) {
    const auto definition = std::ranges::find(attributes, attribute.id, &StyleAttribute::id);
    if (definition == attributes.end() || !attribute.isWellTyped()) return DrawingStatus::Ok;
    const std::string_view problem = problemWith(*definition, attribute.value);
    if (problem.empty()) return DrawingStatus::Ok;

    const bool isMarker = definition->rule == StyleRule::MarkerStyle;
    info.report(style, definition->displayName.wording, problem,
                isMarker ? "the standard marker style" : "a standard value");
    // The problem is already reported here. Repaired is returned only once `attribute` holds a new
    // value.
    if (!info.fixErrors()) return DrawingStatus::Ok;
    attribute.value = isMarker ? AttributeValue(standardMarkerStyleId(style.homeDatabase()))
                               : definition->repaired.value_or(definition->initial);
    ++info.errorsFixed;
    return DrawingStatus::Repaired;
}

void writeMarkerStyleReferences(const QorvDbStyle& style, FilerWriter& filer, std::span<const AttributeId> ids) {
    if (filer.type() != FilerType::WblockClone) return;
    // A missing attribute is written as a null pointer, so the number of pointers equals the size
    // of `ids`, which the reader relies on.
    for (const AttributeId id : ids) filer.writeHardPointer(style.attribute<ObjectId>(id).value_or(ObjectId()));
}

void skipMarkerStyleReferences(FilerReader& filer, std::size_t count) {
    if (filer.type() != FilerType::WblockClone) return;
    // Read only to move past them, so `count` must be that of the version being read.
    for (std::size_t i = 0; i < count; ++i) filer.readPointer();
}

}  // namespace qorv
