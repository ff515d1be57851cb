/*
 * Registers the figure's attributes and answers reads, writes and label queries about them. The
 * figure style, site name and per-view style are handled here, and other ids go on to
 * `QorvDbFeatureLine`. A per-view style is held in a projection, which `projectionFor` picks and
 * `setProjectedStyle` stores again. Curve runs and angle texts also draw on the survey project,
 * but only while it is current, open and has the figure's GUID; otherwise the shape or the base
 * class decides.
 */
#include <algorithm>
#include <iterator>
#include <utility>

#include "engineering/attribute_registry.h"
#include "engineering/class_node.h"
#include "entities/figure/figure_entity.h"
#include "entities/figure/figure_labels.h"
#include "figures/figure.h"
#include "figures/pline.h"
#include "project/project.h"
#include "project/project_collection.h"
#include "project/util/angle_text.h"

namespace qorv {
namespace {

// Read here through `getSiteName`; `setAttribute` has no case for it, so a write goes to the base
// class.
constexpr AttributeId kSiteNameAttribute = 0x04038172;

// One row serves both registrations: `displayName` and `shown` go to the attribute itself, `use`,
// `title` and `help` to its metadata.
struct FigureAttribute {
    AttributeId id;
    std::string_view name;
    ResourceText displayName;
    std::uint32_t use;
    ResourceText title;
    ResourceText help;
    bool shown = true;
};

// Both register functions walk this table, so a new row is picked up by each. A row that leaves
// out the last field gets `shown` as true.
constexpr FigureAttribute kAttributes[] = {
    {SvFigureStyle, "SvFigureStyle", Text::FigureStyleAttribute, AttributeUse::kEntityProperty, Text::EntityStyleTitle,
     Text::FigureStyleHelp},
    {SvSettingsDefaultFigureStyle, "SvSettingsDefaultFigureStyle", Text::DefaultFigureStyle,
     AttributeUse::kDrawingSetting, Text::DefaultFigureStyleTitle, Text::DefaultFigureStyleHelp},
    {SvProjectedFigureStyle, "SvProjectedFigureStyle", Text::ProjectedFigureStyle, AttributeUse::kEntityProperty,
     Text::ProjectedFigureStyle, Text::ProjectedFigureStyleHelp, false},
    {LabelStyleSvFigureLine, "LabelStyleSvFigureLine", Text::LineLabelStyle, AttributeUse::kDrawingSetting,
     Text::LineLabelStyleTitle, Text::LineLabelStyleHelp},
    {LabelStyleSvFigureCurve, "LabelStyleSvFigureCurve", Text::CurveLabelStyle, AttributeUse::kDrawingSetting,
     Text::CurveLabelStyleTitle, Text::CurveLabelStyleHelp},
    {LabelStyleSvFigureArea, "LabelStyleSvFigureArea", Text::AreaLabelStyle, AttributeUse::kDrawingSetting,
     Text::AreaLabelStyleTitle, Text::AreaLabelStyleHelp},
};

}  // namespace

void registerSvFigureAttributes() {
    for (const FigureAttribute& each : kAttributes)
        registerAttribute({each.id, std::string(each.name), loadText(each.displayName), each.shown});
}

// Passes title and help on as `ResourceText`, whereas `registerSvFigureAttributes` loads the
// display name at the call.
void registerSvFigureAttributeMetadata() {
    for (const FigureAttribute& each : kAttributes) {
        registerAttributeMetadata(each.id,
                                  {.flags = each.use, .name = each.title, .description = each.help, .nullable = false});
    }
}

// A given item must match a view of the figure: an unknown handle yields nothing and does not fall
// back to the first projection.
std::optional<Projection> QorvDbSvFigure::projectionFor(const AttributeAccess& access) const {
    if (access.item) return projections().find(homeDatabase().idOf(*access.item));
    const std::vector<Projection> all = projections().all();
    return all.empty() ? std::nullopt : std::optional(all.front());
}

// Works on a copy of the projection, so nothing changes until `setProjection` stores it. The
// marker style follows the new style only in a section view; for other kinds, or when the style
// does not open, the copy keeps the marker style it came with.
void QorvDbSvFigure::setProjectedStyle(Projection projection, ObjectId styleId) {
    projection.style = styleId;
    const auto style = QorvDbSvFigureStyle::open(styleId);
    if (style && projection.kind == ProjectionKind::Section)
        projection.markerStyle = style->markerStyleId(SvFigureStyleSectionMarkerStyle);
    setProjection(projection);
}

std::optional<AttributeValue> QorvDbSvFigure::getAttribute(AttributeId id, const AttributeAccess& access) const {
    if (id == SvFigureStyle) return getStyleId();
    if (id == kSiteNameAttribute) return getSiteName();
    // Empty both for another id and for a figure without a matching projection, so either case
    // falls through to the base class.
    if (const auto projection = id == SvProjectedFigureStyle ? projectionFor(access) : std::nullopt)
        return projection->style;
    return QorvDbFeatureLine::getAttribute(id, access);
}

bool QorvDbSvFigure::setAttribute(const QorvAttribute& attribute, const AttributeAccess& access) {
    // Has to come first: the `std::get<ObjectId>` calls below throw when the value holds another
    // type.
    if (!attribute.isWellTyped()) return false;
    if (attribute.id == SvFigureStyle) return setStyleId(std::get<ObjectId>(attribute.value)) == DrawingStatus::Ok;
    const auto projection = attribute.id == SvProjectedFigureStyle ? projectionFor(access) : std::nullopt;
    if (!projection) return QorvDbFeatureLine::setAttribute(attribute, access);
    setProjectedStyle(*projection, std::get<ObjectId>(attribute.value));
    return true;
}

std::optional<AttributeValue> QorvDbSvFigure::getAttribute(AttributeId id, const AttributeContext& context) const {
    const bool isAnchored = context.kind == AttributeContext::Kind::Anchor && context.anchor;
    return isAnchored ? getAttributeFromAnchor(id, *context.anchor) : getAttribute(id);
}

// An anchor on something other than a figure or a segment label gets a value only if its
// definition answers for any object. For the two accepted classes the figure's own value wins, and
// the base class is asked only for ids that the figure cannot answer, such as those that depend on
// the anchored segment.
std::optional<AttributeValue> QorvDbSvFigure::getAttributeFromAnchor(
    AttributeId id, const QorvFeatureAnchorDefinition& definition) const {
    const RuntimeClass* referenced = definition.objectId.objectClass();
    // Compares class descriptors by address, so only exactly this class counts as a figure.
    const bool isFigure = referenced == &desc();
    if (!isFigure && referenced != &QorvDbSvFigureSegmentLabel::desc())
        return definition.answersAnyObject ? getAttribute(id) : std::nullopt;
    if (isFigure && !definition.kind) return std::nullopt;
    if (auto own = getAttribute(id)) return own;
    return QorvDbFeatureLine::getAttributeFromAnchor(id, definition);
}

SegmentRun QorvDbSvFigure::curveAround(std::size_t index) const {
    // As for the figure's record, only the current project counts.
    QorvSvProject* project = QorvSvProjectCol::getCurrentProject();
    const bool isOwn = project && project->isOpen() && project->getProjectGuid() == getProjectGuid();
    // The record is opened only in the figure's own project; `NotOpen` stands in otherwise, so one
    // test below covers both a foreign project and a failed open.
    const auto figure = isOwn ? getSurveyFigure() : StatusOr<Ref<QorvSvFigure>>(QorvSvStatus::NotOpen);
    // The `qorv::` prefix is needed, as the plain name would find this member function and hide
    // the free one.
    if (!figure || !figure.value) return qorv::curveAround(path(), index);

    return qorv::curveAround(path(), index,
                             std::as_const(*figure.value).polyline().multiPointCurveRuns(path(), project, database()));
}

std::string QorvDbSvFigure::formatLabelValue(AttributeId id, const AttributeValue& value) const {
    // Stays null unless the id is an angle and the value a double. A null angle leaves the project
    // and then the settings null, so the early return protects both uses of `*angle` below.
    const double* angle = SegmentAttribute::isAngle(id) ? std::get_if<double>(&value) : nullptr;
    // As for the figure's record, only the current project counts.
    QorvSvProject* project = angle ? QorvSvProjectCol::getCurrentProject() : nullptr;
    const bool isOwn = project && project->isOpen() && project->getProjectGuid() == getProjectGuid();
    const QorvSvProjectSettings* settings = isOwn ? project->getSettings() : nullptr;
    if (!settings) return QorvDbFeatureLine::formatLabelValue(id, value);
    const DisplayFormat display = displayFormatOf(*settings);
    // A delta is the size of a turn and is written as a plain angle; the other angle ids are
    // directions and go through the azimuth format.
    if (id == SegmentAttribute::kDelta) return formatAngleText(*angle, display.angleUnit, AngleForm::Dashes, display);
    return formatLineAzimuth(*angle, AngleForm::Dashes, display);
}

// A class node in the drawing decides alone, even if its list is empty. Without one, a property
// list gets layer and name, a label context that chooses the area style gets four ids, and other
// contexts get none.
QorULongList QorvDbSvFigure::getAttributeIds(const AttributeContext& context) const {
    if (const auto node = QorvDbClassNode::open(database() ? classNodeId(*database(), desc()) : ObjectId()))
        return node->getAttributeIds();
    if (context.kind == AttributeContext::Kind::PropertyList) return {kLayerAttribute, kNameAttribute};
    const bool choosesAreaStyle =
        context.attribute == LabelStyleSvFigureArea || context.attribute == LabelAttribute::kStyle;
    if (!context.isForLabel() || !choosesAreaStyle) return {};
    return {kNameAttribute, kDescriptionAttribute, SvFigureStyle, kSiteNameAttribute};
}

// Appends to what the base class collected. When the context's object is a view that shows the
// figure, the user attributes are left out.
void QorvDbSvFigure::collectAttributeIds(QorULongList& ids, const AttributeContext& context) const {
    QorvDbFeatureLine::collectAttributeIds(ids, context);
    if (!projections().find(context.object))
        std::ranges::copy_if(getAttributeIds(context), std::back_inserter(ids), isUserAttribute);
}

// Only tightens what the base class reports; an id without metadata stays without.
std::optional<AttributeMetadata> QorvDbSvFigure::getAttributeMetadata(AttributeId id) const {
    std::optional<AttributeMetadata> metadata = QorvDbFeatureLine::getAttributeMetadata(id);
    if (metadata && id == kClassNameAttribute) metadata->readOnly = true;
    return metadata;
}

QorULongList QorvDbSvFigure::getLabelAttributeIds(Database* database) {
    return classAttributeIds(database, desc());
}

// Keeps values that are already set, so it fills gaps in both label groups without overwriting
// them.
void QorvDbSvFigure::initializeAttributeDefaults() {
    for (const LabelFieldGroup group : {LabelFieldGroup::First, LabelFieldGroup::Second})
        setLabelFieldDefaults(*this, group, ExistingValues::Keep);
}

// For a figure stored before `kLabelFieldsVersion`, the first group is overwritten, unlike in
// `initializeAttributeDefaults`. Of the second group only the layer is set here.
void QorvDbSvFigure::upgradeAttributeDefaults(ObjectVersion version) {
    constexpr AttributeId kSecondLabelLayer = 0x04028004;
    if (version >= kLabelFieldsVersion) return;
    setLabelFieldDefaults(*this, LabelFieldGroup::First, ExistingValues::Replace);
    setAttribute({kSecondLabelLayer, std::string(kLayerZero)});
}

}  // namespace qorv
