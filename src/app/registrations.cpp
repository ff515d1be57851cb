/*
 * Enters the module's classes, attributes, commands, type ids and display representations in the
 * host's registries. Attaching the module uses the class list, then the attributes, then the
 * commands; detaching uses the same class list to take the classes out. The type ids and display
 * representations are filled in by methods of the application class. Command defaults and new
 * settings share one routine, which points an object's style attributes at the default styles of
 * its drawing.
 */
#include "app/registrations.h"

#include <initializer_list>

#include "app/database_reactor.h"
#include "app/survey_app.h"
#include "app/type_ids.h"
#include "base/flags.h"
#include "engineering/drawing_settings.h"
#include "engineering/registry.h"
#include "entities/figure/figure_labeling.h"
#include "entities/figure/figure_labels.h"
#include "entities/figure/figure_views.h"
#include "entities/network/network_entity.h"
#include "entities/network/network_style.h"
#include "entities/network/network_view.h"
#include "entities/survey_entity.h"
#include "land/label_style.h"
#include "land/marker_style.h"
#include "linework/chain_drawable.h"
#include "surveytree/data_object.h"
#include "surveytree/schema.h"
#include "texts/app.h"

namespace qorv {
namespace {

constexpr AttributeId kLabelStyleAttributes[] = {LabelStyleSvFigureLine, LabelStyleSvFigureCurve,
                                                 LabelStyleSvFigureArea};

/// The command that is named like its folder stands for the folder itself.
void registerCommandGroup(const std::string& group, const std::string& folder,
                          std::initializer_list<std::string> names) {
    for (const std::string& name : names) {
        // In folder `QorvSvFigure`, `QorvSvFigureDelete` gets the path
        // `QorvSvFigure\QorvSvFigureDelete`, while `QorvSvFigure` gets just its own name. The last
        // field is a function on an object: that of `QorvSurvey` fills in default styles, that of
        // the other commands only tests that the object is in a drawing. The table is keyed by
        // name, so a repeated name replaces the earlier entry.
        hostRegistry().commandsByLocalName[name] = {
            group, name == folder ? name : folder + '\\' + name, name,
            name == "QorvSurvey" ? initSurveyCommandDefaults : isDatabaseResident};
    }
}

/// Points the attribute at its drawing's default style, provided that the object has the attribute.
template <class Style>
void setDefaultStyle(IQorvAttributeBin& bin, AttributeId id, Database& database) {
    // The test comes first, so that no style is created for an object that could not hold it.
    if (bin.hasAttribute(id)) bin.setAttribute({id, Style::getDefaultStyleId(database, IfMissing::Create)});
}

void initSurveySettings(QorvDbTreeNode& settings) {
    // The null ids give the node these attributes, because `initSurveyCommandDefaults` passes over
    // those it does not have. For a node outside a drawing the ids stay null.
    for (const AttributeId id : {SvSettingsDefaultNetworkStyle, SvSettingsDefaultFigureStyle}) {
        settings.setAttribute({id, ObjectId()});
    }
    for (const AttributeId id : kLabelStyleAttributes) settings.setAttribute({id, ObjectId()});
    initSurveyCommandDefaults(&settings);
}

}  // namespace

// One list serves for both registering and unregistering, so the two cannot drift apart. The
// database reactor looks up `QorvDbSvFigure` and `QorvDbSvNetwork` by name and finds no entities
// if the lookup fails.
std::vector<const RuntimeClass*> surveyRuntimeClasses() {
    // clang-format off
    return {
        &QorvSurveyApp::desc(),
        &QorvSvDatabaseReactor::desc(),
        &QorvBaseProtocolsQorvDbSvFigureLabeling::desc(),
        &QorvDbSvFigureLabel::desc(),
        &QorvDbSvFigureSegmentLabel::desc(),
        &QorvDbViewSvFigureLabel::desc(),
        &QorvDbViewSvFigureSegmentLabel::desc(),
        &QorvImpSvFigureLabel::desc(),
        &QorvImpSvFigureSegmentLabel::desc(),
        &QorvDbSvSdxData::desc(),
        &QorvDbSvSdxSchema::desc(),
        &QorvSvLwChainDrawable::desc(),
        &QorvDbSvNetwork::desc(),
        &QorvDbSvNetworkStyle::desc(),
        &QorvDbViewSvNetwork::desc(),
        &QorvDispRepTDataSvNetwork::desc(),
        &QorvImpSvNetwork::desc(),
        &QorvDbSvFigure::desc(),
        &QorvDbSvFigureStyle::desc(),
        &QorvDbViewSvFigure::desc(),
        &QorvDispRepTDataSvFigure::desc(),
        &QorvDbViewSvFigureCSV::desc(),
        &QorvDispRepTDataSvFigureCSV::desc(),
        &QorvDbViewSvFigureProfile::desc(),
        &QorvDispRepTDataSvFigureProfile::desc(),
        &QorvDbViewSvFigureSection::desc(),
        &QorvDispRepTDataSvFigureSection::desc(),
        &QorvImpSvFigure::desc(),
    };
    // clang-format on
}

void registerSurveyAttributes() {
    registerMarkerStyleAttributes();
    registerSvNetworkAttributes();
    registerSvNetworkAttributeMetadata();
    registerSvNetworkStyleAttributes();
    registerSvNetworkStyleAttributeInfo();
    registerSvFigureAttributes();
    registerSvFigureAttributeMetadata();
    registerSvFigureStyleAttributes();
    registerSvFigureStyleAttributeInfo();

    // The function is only handed over here, not called; it needs a settings node to work on.
    setSettingsInitializer(kSurveySettingsName, initSurveySettings);
}

// Only `QorvSurvey` and `QorvSvFigure` share their folder's name; the other two folders have no
// command of their own.
void registerSurveyCommands() {
    registerCommandGroup("QorvCsiSurvey", "QorvSurvey", {"QorvSurveyCalculator", "QorvSurvey"});
    registerCommandGroup(
        "QorvCsiSvFigure", "QorvSvFigure",
        {"QorvAddSvFigureLabel", "QorvAddSvFigureLabels", "QorvAddSvFigureSegmentLabel", "QorvAddSvFigureSegmentLabels",
         "QorvBrowseToSvFigure", "QorvEditSvFigureStyle", "QorvSvFigureAddPoints", "QorvSvFigureBegin",
         "QorvSvFigureContinue", "QorvSvFigureCreate", "QorvSvFigureDelete", "QorvSvFigure", "QorvSvFigureProps",
         "QorvSvFigureStart", "QorvUpdateFromSvFigure", "QorvUpdateSvFigureFromDwg"});
    registerCommandGroup(
        "QorvCsiSvNetwork", "QorvSvNetwork",
        {"QorvBrowseToSvData", "QorvBrowseToSvNetwork", "QorvBrowseToSvTraverse", "QorvEditSvNetworkStyle",
         "QorvSvNetworkDelete", "QorvSvNetworkProps", "QorvUpdateFromSvNetwork"});
    registerCommandGroup(
        "QorvCsiQss", "QorvQss",
        {"QorvQssCloseSvQueryTab", "QorvQssQueryAddToSurface", "QorvQssQueryBuilder",  "QorvQssQueryCopy",
         "QorvQssQueryDelete",     "QorvQssQueryEditor",       "QorvQssQueryExport",   "QorvQssQueryImport",
         "QorvQssQueryInsert",     "QorvQssQueryNew",          "QorvQssQueryOpenFile", "QorvQssQueryPan",
         "QorvQssQueryPreview",    "QorvQssQueryRemove",       "QorvQssQuerySaveFile", "QorvQssQuerySave",
         "QorvQssQuerySelect",     "QorvQssQueryTest1",        "QorvQssQueryTest2",    "QorvQssQueryTest3",
         "QorvQssQueryTest4",      "QorvQssQueryTest5",        "QorvQssQueryUpdate",   "QorvQssQueryZoom",
         "QorvQssShowTabSvQuery"});
}

bool isDatabaseResident(DbObject* object) {
    return object && object->database();
}

// False only for a null object or one outside a drawing. An object that cannot hold attributes
// counts as done and gives true.
bool initSurveyCommandDefaults(DbObject* object) {
    if (!isDatabaseResident(object)) return false;
    auto* bin = dynamic_cast<IQorvAttributeBin*>(object);
    if (!bin) return true;
    setDefaultStyle<QorvDbSvNetworkStyle>(*bin, SvSettingsDefaultNetworkStyle, *object->database());
    setDefaultStyle<QorvDbSvFigureStyle>(*bin, SvSettingsDefaultFigureStyle, *object->database());
    for (const AttributeId id : kLabelStyleAttributes) {
        if (!bin->hasAttribute(id)) continue;
        // A null result leaves the attribute as it was; the two styles above are stored without
        // such a test.
        if (const ObjectId style = defaultLabelStyleId(*object->database(), id, IfMissing::Create))
            bin->setAttribute({id, style});
    }
    return true;
}

void QorvSurveyApp::registerTypeIds() {
    // Entries are assigned by number, so a repeated call writes the same ones again instead of
    // adding more.
    const auto add = [](SurveyTypeId id, std::string_view name, std::optional<ResourceText> displayName = {}) {
        hostRegistry().typeIds[toUnderlying(id)] = {toUnderlying(id), name, displayName};
    };
    using enum SurveyTypeId;
    add(SdxRoot, "QorvSurveySDXRoot");
    add(SdxClassNode, "QorvSvSdxClassNode");
    add(SdxDataNode, "QorvSvSdxDataNode");
    add(SdxSchema, "QorvSvSdxSchema");
    add(SdxProject, "QorvSvSdxProject");
    add(SdxNetwork, "QorvSvSdxNetwork");
    add(SdxFigure, "QorvSvSdxFigure");
    add(SdxPoint, "QorvSvSdxPoint");
    add(SdxNetworkGroup, "QorvSvSdxNetworkGroup");
    add(SdxFigureGroup, "QorvSvSdxFigureGroup");
    add(SdxPointGroup, "QorvSvSdxPointGroup");
    // From here on the types carry a display text; the ones above are registered by name alone.
    add(LandXml, "kSvSurveyLandXML", Text::CategoryLandXml);
    add(UserDefined, "kSvSurveyUserDefined", Text::CategoryUserDefined);
    add(FigureLine, "SvFigureLine", Text::TypeFigureLine);
    add(FigureCurve, "SvFigureCurve", Text::TypeFigureCurve);
    add(FigureSegment, "SvFigureSegment", Text::TypeFigureSegment);
    add(FigureObject, "SvFigureObject", Text::TypeFigureObject);
}

void QorvSurveyApp::registerDisplayRepresentations() {
    auto& entries = hostRegistry().displayRepresentations[applicationName()];
    // The entries are appended below, so without this a second call would double them. Only this
    // application's list is emptied.
    entries.clear();
    const auto sets = {DisplaySet::Plan, DisplaySet::Model};
    // Two sets times five views gives ten entries, all of `Plan` before all of `Model`; the
    // section view then adds two, twelve in all.
    for (DisplaySet set : sets) {
        for (const char* name : {"QorvDbViewSvNetwork", "QorvDbViewSvFigure", "QorvDbViewSvFigureCSV",
                                 "QorvDbViewSvFigureLabel", "QorvDbViewSvFigureSegmentLabel"}) {
            entries.push_back({name, set});
        }
    }
    const std::string section = "QorvDbViewSvFigureSection";
    for (DisplaySet set : sets) entries.push_back({section, set});
}

}  // namespace qorv
