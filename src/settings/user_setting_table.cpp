/*
 * Lists each stored setting once, with its profile key, the UserSettingValues member that holds
 * it, its range and the rule by which a new value counts as a change. Row builds the entries and
 * the table is a compile-time constant, so it needs no set-up before use. Loading and saving walk
 * the whole table, typed setters look a row up by its member, and access by name goes through
 * findUserSetting. What these hand out points into the table itself, and other code compares rows
 * by address.
 */
#include "settings/user_setting_table.h"

#include <algorithm>

#include "base/text.h"
#include "project/records.h"

namespace qorv {
namespace {

using V = UserSettingValues;
using enum UserSetting::Rule;

/// A colour is red + 256 x green + 65536 x blue.
constexpr double kLargestColor = 0xFFFFFF;
/// An offset takes no point number out of the numbers that points have.
constexpr double kLargestOffset = kPointNameKeyBit - 1;
// The lower bound is above zero, so a preview can be neither flattened completely nor turned
// upside down. The default of 1.0 lies within the bounds.
constexpr double kLeastExaggeration = 0.01;
constexpr double kGreatestExaggeration = 1000;

/// Lets a row of the table state only where it departs from the usual.
class Row {
public:
    // The values in braces follow the order of the fields in UserSetting, so a field moved there
    // must move here too. A row with nothing further is compared by OnChange, has a default-made
    // range and is no content folder.
    constexpr Row(std::string_view name, SettingMember<V> member) : setting_{name, member, OnChange, {}, false} {}

    // The range guards both ways in. With within(1, 16) on ImportDataType, a stored 17 loads as
    // the default 1 with a warning, and a setter given 17 leaves the setting as it was.
    constexpr Row& within(double min, double max) {
        setting_.range = {min, max};
        return *this;
    }

    // Only for text members: loading reads the value of such a row as a std::string, and a number
    // there would throw std::bad_variant_access.
    constexpr Row& contentFolder() {
        setting_.isContentFolder = true;
        return *this;
    }

    // Replaces the OnChange given by the constructor. Under Always, storing an equal value still
    // marks the settings modified, so the next save writes the profile and raises the revision.
    constexpr Row& rule(UserSetting::Rule rule) {
        setting_.rule = rule;
        return *this;
    }

    // Left implicit so that the entries of kTable can be written as Row chains. The modifiers
    // return a reference to the same temporary, and this copies the finished setting out before
    // that temporary ends.
    constexpr operator UserSetting() const { return setting_; }

private:
    UserSetting setting_;
};

// A new setting needs a member in UserSettingValues and a row here. The typed setters find their
// row by member and use the result without a check, so a member without a row must not be passed
// to them. Changing a name changes the profile key, and values stored under the old one are no
// longer found. LoggingXslPath has no contentFolder(): loading puts the content folder there
// beforehand, but does not put it back when the value read is empty.
constexpr UserSetting kTable[] = {
    Row("EquipmentDbPath", &V::equipmentDbPath).contentFolder().rule(OnPathChange),
    Row("EquipmentDbName", &V::equipmentDbName),
    Row("DefaultEquipmentName", &V::defaultEquipmentName),
    Row("FigurePrefixDbPath", &V::figurePrefixDbPath).contentFolder().rule(OnPathChange),
    Row("FigurePrefixDbName", &V::figurePrefixDbName),
    Row("F2FDefinitionPath", &V::f2fDefinitionPath).contentFolder().rule(OnPathChange),
    Row("CurrentF2FDefinition", &V::currentF2FDefinition),

    Row("SurveyDrawingTemplate", &V::surveyDrawingTemplate).rule(Always),
    Row("UseExternalEditor", &V::useExternalEditor).rule(Always),
    Row("ExternalEditor", &V::externalEditor).rule(Always),
    Row("SdbSettingsPath", &V::sdbSettingsPath).contentFolder().rule(Always),
    Row("SdbSettingsFile", &V::sdbSettingsFile).rule(Always),
    Row("SdxDefaultsPath", &V::sdxDefaultsPath).contentFolder().rule(Always),
    Row("SdxDefaultsFile", &V::sdxDefaultsFile).rule(Always),
    Row("LoggingXslPath", &V::loggingXslPath).rule(Always),
    Row("LoggingXslFile", &V::loggingXslFile).rule(Always),

    Row("FieldbookFilename", &V::fieldbookFilename).rule(OnPathChange),
    Row("PointFileName", &V::pointFileName).rule(OnPathChange),
    Row("PointFileFormat", &V::pointFileFormat),
    Row("SYMFileName", &V::symFileName).rule(OnPathChange),
    Row("DISFileName", &V::disFileName).rule(OnPathChange),
    Row("RPTFileName", &V::rptFileName).rule(OnPathChange),
    Row("ImportDataType", &V::importDataType).within(1, 16),
    Row("ImportEventName", &V::importEventName),
    Row("ImportEventDescription", &V::importEventDescription),
    Row("PointType", &V::pointType).within(0, 1),
    Row("AssignOffsetToPointIds", &V::assignOffsetToPointIds),
    Row("PointIdOffset", &V::pointIdOffset).within(-kLargestOffset, kLargestOffset),
    Row("ReportToleranceErrors", &V::reportToleranceErrors),
    Row("UseFieldToFinish", &V::useFieldToFinish),
    Row("ProcessLineworkSequenceType", &V::processLineworkSequenceType).within(1, 2),

    Row("ExportFigures", &V::exportFigures),
    Row("ExportPointNumbers", &V::exportPointNumbers),
    Row("ExportPointData", &V::exportPointData),

    Row("EraseNetworkVelmoraPoints", &V::eraseNetworkVelmoraPoints),
    Row("EraseObservations", &V::eraseObservations),
    Row("EraseFigures", &V::eraseFigures),
    Row("InsertNetworkObject", &V::insertNetworkObject),
    Row("InsertFigureObjects", &V::insertFigureObjects),
    Row("InsertVelmoraPoints", &V::insertVelmoraPoints),
    Row("ZoomToEachFigureOnInsert", &V::zoomToEachFigureOnInsert).rule(Always),
    Row("FiguresSite", &V::figuresSite),
    Row("DefaultFigureLayer", &V::defaultFigureLayer).rule(Always),
    Row("DefaultFigureStyle", &V::defaultFigureStyle).rule(Always),

    Row("ShowInteractiveGraphics", &V::showInteractiveGraphics),
    Row("AutomaticPanAndZoom", &V::automaticPanAndZoom),
    Row("ShowBacksightLine", &V::showBacksightLine),
    Row("BacksightLineColor", &V::backsightLineColor).within(0, kLargestColor).rule(Always),
    Row("ShowBacksightPrism", &V::showBacksightPrism).rule(Always),
    Row("BacksightPrismColor", &V::backsightPrismColor).within(0, kLargestColor).rule(Always),
    Row("ShowStationTransit", &V::showStationTransit).rule(Always),
    Row("StationTransitColor", &V::stationTransitColor).within(0, kLargestColor).rule(Always),
    Row("ShowForesightLine", &V::showForesightLine).rule(Always),
    Row("ForesightLineColor", &V::foresightLineColor).within(0, kLargestColor).rule(Always),
    Row("ShowForesightPrism", &V::showForesightPrism).rule(Always),
    Row("ForesightPrismColor", &V::foresightPrismColor).within(0, kLargestColor).rule(Always),
    Row("ShowBaseline", &V::showBaseline).rule(Always),
    Row("BaselineColor", &V::baselineColor).within(0, kLargestColor).rule(Always),
    Row("ShowBaselinePrism", &V::showBaselinePrism).rule(Always),
    Row("BaselinePrismColor", &V::baselinePrismColor).within(0, kLargestColor).rule(Always),
    Row("ShowBaselineOffsetLine", &V::showBaselineOffsetLine).rule(Always),
    Row("BaselineOffsetLineColor", &V::baselineOffsetLineColor).within(0, kLargestColor).rule(Always),
    Row("ShowCurrentFigure", &V::showCurrentFigure).rule(Always),
    Row("CurrentFigureColor", &V::currentFigureColor).within(0, kLargestColor).rule(Always),
    Row("ShowCurrentFigureVertex", &V::showCurrentFigureVertex).rule(Always),
    Row("CurrentFigureVertexColor", &V::currentFigureVertexColor).within(0, kLargestColor).rule(Always),

    Row("PreviewVerticalExaggeration", &V::previewVerticalExaggeration)
        .within(kLeastExaggeration, kGreatestExaggeration)
        .rule(Always),
    Row("NetworkPreviewShowNetwork", &V::networkPreviewShowNetwork).rule(Always),
    Row("NetworkPreviewShowSideshots", &V::networkPreviewShowSideshots).rule(Always),
    Row("NetworkPreviewShowPoints", &V::networkPreviewShowPoints).rule(Always),
    Row("NetworkPreviewShowFigures", &V::networkPreviewShowFigures).rule(Always),
    Row("SetupPreviewShowSideshots", &V::setupPreviewShowSideshots).rule(Always),
    Row("SetupPreviewShowPoints", &V::setupPreviewShowPoints).rule(Always),
    Row("SetupPreviewShowFigures", &V::setupPreviewShowFigures).rule(Always),
    Row("FigurePreviewShowFigure", &V::figurePreviewShowFigure).rule(Always),
    Row("FigurePreviewShowPoints", &V::figurePreviewShowPoints).rule(Always),

    Row("ShowControlPointProperties", &V::showControlPointProperties).rule(Always),
    Row("ShowNonControlPointProperties", &V::showNonControlPointProperties).rule(Always),
    Row("ShowDirectionProperties", &V::showDirectionProperties).rule(Always),
    Row("ShowEquipmentProperties", &V::showEquipmentProperties).rule(Always),
    Row("ShowFigureProperties", &V::showFigureProperties).rule(Always),
    Row("ShowFigurePrefixProperties", &V::showFigurePrefixProperties).rule(Always),
    Row("ShowNetworkProperties", &V::showNetworkProperties).rule(Always),
    Row("ShowProjectProperties", &V::showProjectProperties).rule(Always),
    Row("ShowSetupProperties", &V::showSetupProperties).rule(Always),
    Row("ShowTraverseProperties", &V::showTraverseProperties).rule(Always),
};

}  // namespace

// The rows live as long as the program, so pointers to them may be kept, as the list of untaken
// settings does. Pass on a reference to a row and not a copy, because that list recognises a row
// by its address.
std::span<const UserSetting> userSettingTable() {
    return kTable;
}

const UserSetting* findUserSetting(std::string_view name) {
    // On a plain array the search yields a pointer, which is returned as it is. For example,
    // "pointtype" finds the row PointType, while "pointtypes" runs to the end of the table and
    // gives null.
    const auto* found = std::ranges::find_if(kTable, [&](const auto& row) { return equalsNoCase(row.name, name); });
    return found == std::end(kTable) ? nullptr : found;
}

}  // namespace qorv
