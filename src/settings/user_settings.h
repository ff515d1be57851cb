#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/status.h"
#include "base/refresh.h"
#include "drawing/display_properties.h"
#include "drawing/rgb_color.h"
#include "settings/import_settings.h"
#include "settings/setting_value.h"
#include "settings/user_setting_values.h"

namespace qorv {

class Profile;
class QorvSvEquipmentMemDbCol;
class QorvSvFigurePrefixMemDbCol;
class QorvSvLwCodeDefinitionF2F_XDefCol;
struct UserSetting;

/// The survey options of the person who runs the program, kept in the user's profile, and the catalogues that they
/// name. UserSettingValues says what each one means. The application object owns the one instance.
///
/// They load on first use. A setter ignores a value out of range. Changes are written by save(), or at the latest by
/// the destructor. The refresh callbacks get a SettingsEvent.
class QorvSvUserSettings : public QorvRefreshCallbackOriginator, Pinned {
    using Values = UserSettingValues;

public:
    QorvSvUserSettings();
    ~QorvSvUserSettings() override;

    /// Null while the module is not loaded.
    static QorvSvUserSettings* getCurrent();

    /// Drops unsaved changes. A profile that cannot be read changes nothing. A stored number out of its range is not
    /// taken: the setting holds its default meanwhile.
    QorvSvStatus load();

    /// Does nothing unless modified. A catalogue whose folder has changed is scanned again and gets its default
    /// database. After a failure the settings stay modified. A stored value that the last load did not take stays as
    /// it is, until its setting is set.
    QorvSvStatus save();

    std::uint32_t getRevision() const { return revision_; }
    bool isLoaded() const { return loaded_; }
    bool isModified() const { return modified_; }

    /// Access through a row of userSettingTable(). `value` must be of the setting's type.
    SettingValue getValue(const UserSetting& setting) const;
    void setValue(const UserSetting& setting, const SettingValue& value);

    // The catalogues of the current settings; null while the module is not loaded

    static QorvSvEquipmentMemDbCol* getEquipmentDbCollection();
    static QorvSvFigurePrefixMemDbCol* getFigurePrefixDbCollection();
    static QorvSvLwCodeDefinitionF2F_XDefCol* codeDefinitionFiles();

    /// Each fires when another database of its catalogue becomes the current one.
    static QorvRefreshCallbackOriginator* getEquipmentDbNotifier();
    static QorvRefreshCallbackOriginator* getFigurePrefixDbNotifier();
    static QorvRefreshCallbackOriginator* getCodeDefinitionNotifier();

    /// The default of every folder setting, made when it is missing.
    static std::filesystem::path getSurveyContentFolder();

    /// Whether the current database was there when its catalogue was last scanned.
    bool isEquipmentDbCataloged() const;
    bool isFigurePrefixDbCataloged() const;

    /// Whether the current equipment database holds the default equipment.
    bool hasDefaultEquipment() const;

    std::filesystem::path getCurrentF2FDefinitionFilePath() const;
    bool currentF2FDefinitionFileExists() const;

    /// The user's profile, or nothing when it cannot be read. Every reader of the profile comes here, so that such a
    /// profile is told of once, with what it is, until it can be read again.
    static std::optional<Profile> loadProfile();

    /// Whether `file`, one of the user's that is read when it is there (such as a defaults file that these settings
    /// name for a new project), may be read. One that is a folder, a device, a pipe or a link that leads nowhere is
    /// passed over with a warning that names it; a missing one in silence.
    static bool isReadableUserFile(const std::filesystem::path& file);

    /// When LoggingXslFile names no readable style sheet, takes the last one of its folder, or none.
    void resolveLoggingXslFile();
    std::filesystem::path getLoggingXslFilePath() const;

    // Working values, never stored

    /// The point files chosen for the next import.
    const std::vector<std::filesystem::path>& getPointFileList() const { return pointFiles_; }
    void setPointFileList(std::vector<std::filesystem::path> files) { pointFiles_ = std::move(files); }

    /// Setting it also sets PointFileName, without marking the settings modified.
    const std::filesystem::path& getCurrentPointFile() const { return currentPointFile_; }
    void setCurrentPointFile(const std::filesystem::path& file);

    /// Held for the user interface; reset by every load.
    std::string getRuntimeText() const;
    void setRuntimeText(std::string text);

    /// Whether a figure's vertices take over survey points that already lie there; true after every load. Never
    /// stored, though setting it marks the settings modified.
    bool getRuntimeFlag() const;
    void setRuntimeFlag(bool reuseSurveyPoints);

    // Colours

    static void setColorFromRgb(RgbColor& color, std::uint32_t rgb) { color = RgbColor::unpack(rgb); }

    /// Such as "10,20,30", "red", "8" or "ByLayer".
    static std::string textFromColor(RgbColor color);
    static std::string textFromColor(Color color);

    // Catalogues
    std::string getEquipmentDbPath() const { return values().equipmentDbPath; }
    void setEquipmentDbPath(std::string text) { set(&Values::equipmentDbPath, std::move(text)); }
    std::string getEquipmentDbName() const { return values().equipmentDbName; }
    void setEquipmentDbName(std::string text) { set(&Values::equipmentDbName, std::move(text)); }
    std::string getDefaultEquipmentName() const { return values().defaultEquipmentName; }
    void setDefaultEquipmentName(std::string text) { set(&Values::defaultEquipmentName, std::move(text)); }
    std::string getFigurePrefixDbPath() const { return values().figurePrefixDbPath; }
    void setFigurePrefixDbPath(std::string text) { set(&Values::figurePrefixDbPath, std::move(text)); }
    std::string getFigurePrefixDbName() const { return values().figurePrefixDbName; }
    void setFigurePrefixDbName(std::string text) { set(&Values::figurePrefixDbName, std::move(text)); }
    std::string getF2FDefinitionPath() const { return values().f2fDefinitionPath; }
    void setF2FDefinitionPath(std::string text) { set(&Values::f2fDefinitionPath, std::move(text)); }
    std::string getCurrentF2FDefinition() const { return values().currentF2FDefinition; }
    void setCurrentF2FDefinition(std::string text) { set(&Values::currentF2FDefinition, std::move(text)); }

    // Editors and templates
    std::string getSurveyDrawingTemplate() const { return values().surveyDrawingTemplate; }
    void setSurveyDrawingTemplate(std::string text) { set(&Values::surveyDrawingTemplate, std::move(text)); }
    bool getUseExternalEditor() const { return values().useExternalEditor; }
    void setUseExternalEditor(bool on) { set(&Values::useExternalEditor, on); }
    std::string getExternalEditor() const { return values().externalEditor; }
    void setExternalEditor(std::string text) { set(&Values::externalEditor, std::move(text)); }
    std::string getSdbSettingsPath() const { return values().sdbSettingsPath; }
    void setSdbSettingsPath(std::string text) { set(&Values::sdbSettingsPath, std::move(text)); }
    std::string getSdbSettingsFile() const { return values().sdbSettingsFile; }
    void setSdbSettingsFile(std::string text) { set(&Values::sdbSettingsFile, std::move(text)); }
    std::string getSdxDefaultsPath() const { return values().sdxDefaultsPath; }
    void setSdxDefaultsPath(std::string text) { set(&Values::sdxDefaultsPath, std::move(text)); }
    std::string getSdxDefaultsFile() const { return values().sdxDefaultsFile; }
    void setSdxDefaultsFile(std::string text) { set(&Values::sdxDefaultsFile, std::move(text)); }
    std::string getLoggingXslPath() const { return values().loggingXslPath; }
    void setLoggingXslPath(std::string text) { set(&Values::loggingXslPath, std::move(text)); }
    std::string getLoggingXslFile() const { return values().loggingXslFile; }
    void setLoggingXslFile(std::string text) { set(&Values::loggingXslFile, std::move(text)); }

    // Import
    std::string getFieldbookFilename() const { return values().fieldbookFilename; }
    void setFieldbookFilename(std::string text) { set(&Values::fieldbookFilename, std::move(text)); }
    std::string getPointFileName() const { return values().pointFileName; }
    void setPointFileName(std::string text) { set(&Values::pointFileName, std::move(text)); }
    std::string getPointFileFormat() const { return values().pointFileFormat; }
    void setPointFileFormat(std::string text) { set(&Values::pointFileFormat, std::move(text)); }
    std::string getSYMFileName() const { return values().symFileName; }
    void setSYMFileName(std::string text) { set(&Values::symFileName, std::move(text)); }
    std::string getDISFileName() const { return values().disFileName; }
    void setDISFileName(std::string text) { set(&Values::disFileName, std::move(text)); }
    std::string getRPTFileName() const { return values().rptFileName; }
    void setRPTFileName(std::string text) { set(&Values::rptFileName, std::move(text)); }
    int getImportDataType() const { return values().importDataType; }
    void setImportDataType(int value) { set(&Values::importDataType, value); }
    std::string getImportEventName() const { return values().importEventName; }
    void setImportEventName(std::string text) { set(&Values::importEventName, std::move(text)); }
    std::string getImportEventDescription() const { return values().importEventDescription; }
    void setImportEventDescription(std::string text) { set(&Values::importEventDescription, std::move(text)); }
    QorvSvImportPointType getPointType() const { return QorvSvImportPointType{values().pointType}; }
    void setPointType(QorvSvImportPointType type) { set(&Values::pointType, static_cast<int>(type)); }
    bool getAssignOffsetToPointIds() const { return values().assignOffsetToPointIds; }
    void setAssignOffsetToPointIds(bool on) { set(&Values::assignOffsetToPointIds, on); }
    int getPointIdOffset() const { return values().pointIdOffset; }
    void setPointIdOffset(int value) { set(&Values::pointIdOffset, value); }
    bool getReportToleranceErrors() const { return values().reportToleranceErrors; }
    void setReportToleranceErrors(bool on) { set(&Values::reportToleranceErrors, on); }
    bool getUseFieldToFinish() const { return values().useFieldToFinish; }
    void setUseFieldToFinish(bool on) { set(&Values::useFieldToFinish, on); }
    QorvSvLineworkSequence getProcessLineworkSequenceType() const {
        return QorvSvLineworkSequence{values().processLineworkSequenceType};
    }
    void setProcessLineworkSequenceType(QorvSvLineworkSequence order) {
        set(&Values::processLineworkSequenceType, static_cast<int>(order));
    }

    // Field-book export
    bool getExportFigures() const { return values().exportFigures; }
    void setExportFigures(bool on) { set(&Values::exportFigures, on); }
    bool getExportPointNumbers() const { return values().exportPointNumbers; }
    void setExportPointNumbers(bool on) { set(&Values::exportPointNumbers, on); }
    bool getExportPointData() const { return values().exportPointData; }
    void setExportPointData(bool on) { set(&Values::exportPointData, on); }

    // Drawing update
    bool getEraseNetworkVelmoraPoints() const { return values().eraseNetworkVelmoraPoints; }
    void setEraseNetworkVelmoraPoints(bool on) { set(&Values::eraseNetworkVelmoraPoints, on); }
    bool getEraseObservations() const { return values().eraseObservations; }
    void setEraseObservations(bool on) { set(&Values::eraseObservations, on); }
    bool getEraseFigures() const { return values().eraseFigures; }
    void setEraseFigures(bool on) { set(&Values::eraseFigures, on); }
    bool getInsertNetworkObject() const { return values().insertNetworkObject; }
    void setInsertNetworkObject(bool on) { set(&Values::insertNetworkObject, on); }
    bool getInsertFigureObjects() const { return values().insertFigureObjects; }
    void setInsertFigureObjects(bool on) { set(&Values::insertFigureObjects, on); }
    bool getInsertVelmoraPoints() const { return values().insertVelmoraPoints; }
    void setInsertVelmoraPoints(bool on) { set(&Values::insertVelmoraPoints, on); }
    bool getZoomToEachFigureOnInsert() const { return values().zoomToEachFigureOnInsert; }
    void setZoomToEachFigureOnInsert(bool on) { set(&Values::zoomToEachFigureOnInsert, on); }
    std::string getFiguresSite() const { return values().figuresSite; }
    void setFiguresSite(std::string text) { set(&Values::figuresSite, std::move(text)); }
    std::string getDefaultFigureLayer() const { return values().defaultFigureLayer; }
    void setDefaultFigureLayer(std::string text) { set(&Values::defaultFigureLayer, std::move(text)); }
    std::string getDefaultFigureStyle() const { return values().defaultFigureStyle; }
    void setDefaultFigureStyle(std::string text) { set(&Values::defaultFigureStyle, std::move(text)); }

    // Interactive graphics
    bool getShowInteractiveGraphics() const { return values().showInteractiveGraphics; }
    void setShowInteractiveGraphics(bool on) { set(&Values::showInteractiveGraphics, on); }
    bool getAutomaticPanAndZoom() const { return values().automaticPanAndZoom; }
    void setAutomaticPanAndZoom(bool on) { set(&Values::automaticPanAndZoom, on); }
    bool getShowBacksightLine() const { return values().showBacksightLine; }
    void setShowBacksightLine(bool on) { set(&Values::showBacksightLine, on); }
    RgbColor getBacksightLineColor() const { return RgbColor::unpack(getBacksightLineColorRgb()); }
    std::uint32_t getBacksightLineColorRgb() const { return values().backsightLineColor; }
    void setBacksightLineColor(RgbColor color) { setBacksightLineColorRgb(color.packed()); }
    void setBacksightLineColorRgb(std::uint32_t rgb) { set(&Values::backsightLineColor, rgb); }
    bool getShowBacksightPrism() const { return values().showBacksightPrism; }
    void setShowBacksightPrism(bool on) { set(&Values::showBacksightPrism, on); }
    RgbColor getBacksightPrismColor() const { return RgbColor::unpack(getBacksightPrismColorRgb()); }
    std::uint32_t getBacksightPrismColorRgb() const { return values().backsightPrismColor; }
    void setBacksightPrismColor(RgbColor color) { setBacksightPrismColorRgb(color.packed()); }
    void setBacksightPrismColorRgb(std::uint32_t rgb) { set(&Values::backsightPrismColor, rgb); }
    bool getShowStationTransit() const { return values().showStationTransit; }
    void setShowStationTransit(bool on) { set(&Values::showStationTransit, on); }
    RgbColor getStationTransitColor() const { return RgbColor::unpack(getStationTransitColorRgb()); }
    std::uint32_t getStationTransitColorRgb() const { return values().stationTransitColor; }
    void setStationTransitColor(RgbColor color) { setStationTransitColorRgb(color.packed()); }
    void setStationTransitColorRgb(std::uint32_t rgb) { set(&Values::stationTransitColor, rgb); }
    bool getShowForesightLine() const { return values().showForesightLine; }
    void setShowForesightLine(bool on) { set(&Values::showForesightLine, on); }
    RgbColor getForesightLineColor() const { return RgbColor::unpack(getForesightLineColorRgb()); }
    std::uint32_t getForesightLineColorRgb() const { return values().foresightLineColor; }
    void setForesightLineColor(RgbColor color) { setForesightLineColorRgb(color.packed()); }
    void setForesightLineColorRgb(std::uint32_t rgb) { set(&Values::foresightLineColor, rgb); }
    bool getShowForesightPrism() const { return values().showForesightPrism; }
    void setShowForesightPrism(bool on) { set(&Values::showForesightPrism, on); }
    RgbColor getForesightPrismColor() const { return RgbColor::unpack(getForesightPrismColorRgb()); }
    std::uint32_t getForesightPrismColorRgb() const { return values().foresightPrismColor; }
    void setForesightPrismColor(RgbColor color) { setForesightPrismColorRgb(color.packed()); }
    void setForesightPrismColorRgb(std::uint32_t rgb) { set(&Values::foresightPrismColor, rgb); }
    bool getShowBaseline() const { return values().showBaseline; }
    void setShowBaseline(bool on) { set(&Values::showBaseline, on); }
    RgbColor getBaselineColor() const { return RgbColor::unpack(getBaselineColorRgb()); }
    std::uint32_t getBaselineColorRgb() const { return values().baselineColor; }
    void setBaselineColor(RgbColor color) { setBaselineColorRgb(color.packed()); }
    void setBaselineColorRgb(std::uint32_t rgb) { set(&Values::baselineColor, rgb); }
    bool getShowBaselinePrism() const { return values().showBaselinePrism; }
    void setShowBaselinePrism(bool on) { set(&Values::showBaselinePrism, on); }
    RgbColor getBaselinePrismColor() const { return RgbColor::unpack(getBaselinePrismColorRgb()); }
    std::uint32_t getBaselinePrismColorRgb() const { return values().baselinePrismColor; }
    void setBaselinePrismColor(RgbColor color) { setBaselinePrismColorRgb(color.packed()); }
    void setBaselinePrismColorRgb(std::uint32_t rgb) { set(&Values::baselinePrismColor, rgb); }
    bool getShowBaselineOffsetLine() const { return values().showBaselineOffsetLine; }
    void setShowBaselineOffsetLine(bool on) { set(&Values::showBaselineOffsetLine, on); }
    RgbColor getBaselineOffsetLineColor() const { return RgbColor::unpack(getBaselineOffsetLineColorRgb()); }
    std::uint32_t getBaselineOffsetLineColorRgb() const { return values().baselineOffsetLineColor; }
    void setBaselineOffsetLineColor(RgbColor color) { setBaselineOffsetLineColorRgb(color.packed()); }
    void setBaselineOffsetLineColorRgb(std::uint32_t rgb) { set(&Values::baselineOffsetLineColor, rgb); }
    bool getShowCurrentFigure() const { return values().showCurrentFigure; }
    void setShowCurrentFigure(bool on) { set(&Values::showCurrentFigure, on); }
    RgbColor getCurrentFigureColor() const { return RgbColor::unpack(getCurrentFigureColorRgb()); }
    std::uint32_t getCurrentFigureColorRgb() const { return values().currentFigureColor; }
    void setCurrentFigureColor(RgbColor color) { setCurrentFigureColorRgb(color.packed()); }
    void setCurrentFigureColorRgb(std::uint32_t rgb) { set(&Values::currentFigureColor, rgb); }
    bool getShowCurrentFigureVertex() const { return values().showCurrentFigureVertex; }
    void setShowCurrentFigureVertex(bool on) { set(&Values::showCurrentFigureVertex, on); }
    RgbColor getCurrentFigureVertexColor() const { return RgbColor::unpack(getCurrentFigureVertexColorRgb()); }
    std::uint32_t getCurrentFigureVertexColorRgb() const { return values().currentFigureVertexColor; }
    void setCurrentFigureVertexColor(RgbColor color) { setCurrentFigureVertexColorRgb(color.packed()); }
    void setCurrentFigureVertexColorRgb(std::uint32_t rgb) { set(&Values::currentFigureVertexColor, rgb); }

    // Previews
    double getPreviewVerticalExaggeration() const { return values().previewVerticalExaggeration; }
    void setPreviewVerticalExaggeration(double value) { set(&Values::previewVerticalExaggeration, value); }
    bool getNetworkPreviewShowNetwork() const { return values().networkPreviewShowNetwork; }
    void setNetworkPreviewShowNetwork(bool on) { set(&Values::networkPreviewShowNetwork, on); }
    bool getNetworkPreviewShowSideshots() const { return values().networkPreviewShowSideshots; }
    void setNetworkPreviewShowSideshots(bool on) { set(&Values::networkPreviewShowSideshots, on); }
    bool getNetworkPreviewShowPoints() const { return values().networkPreviewShowPoints; }
    void setNetworkPreviewShowPoints(bool on) { set(&Values::networkPreviewShowPoints, on); }
    bool getNetworkPreviewShowFigures() const { return values().networkPreviewShowFigures; }
    void setNetworkPreviewShowFigures(bool on) { set(&Values::networkPreviewShowFigures, on); }
    bool getSetupPreviewShowSideshots() const { return values().setupPreviewShowSideshots; }
    void setSetupPreviewShowSideshots(bool on) { set(&Values::setupPreviewShowSideshots, on); }
    bool getSetupPreviewShowPoints() const { return values().setupPreviewShowPoints; }
    void setSetupPreviewShowPoints(bool on) { set(&Values::setupPreviewShowPoints, on); }
    bool getSetupPreviewShowFigures() const { return values().setupPreviewShowFigures; }
    void setSetupPreviewShowFigures(bool on) { set(&Values::setupPreviewShowFigures, on); }
    bool getFigurePreviewShowFigure() const { return values().figurePreviewShowFigure; }
    void setFigurePreviewShowFigure(bool on) { set(&Values::figurePreviewShowFigure, on); }
    bool getFigurePreviewShowPoints() const { return values().figurePreviewShowPoints; }
    void setFigurePreviewShowPoints(bool on) { set(&Values::figurePreviewShowPoints, on); }

    // Property groups that the user interface shows
    bool getShowControlPointProperties() const { return values().showControlPointProperties; }
    void setShowControlPointProperties(bool on) { set(&Values::showControlPointProperties, on); }
    bool getShowNonControlPointProperties() const { return values().showNonControlPointProperties; }
    void setShowNonControlPointProperties(bool on) { set(&Values::showNonControlPointProperties, on); }
    bool getShowDirectionProperties() const { return values().showDirectionProperties; }
    void setShowDirectionProperties(bool on) { set(&Values::showDirectionProperties, on); }
    bool getShowEquipmentProperties() const { return values().showEquipmentProperties; }
    void setShowEquipmentProperties(bool on) { set(&Values::showEquipmentProperties, on); }
    bool getShowFigureProperties() const { return values().showFigureProperties; }
    void setShowFigureProperties(bool on) { set(&Values::showFigureProperties, on); }
    bool getShowFigurePrefixProperties() const { return values().showFigurePrefixProperties; }
    void setShowFigurePrefixProperties(bool on) { set(&Values::showFigurePrefixProperties, on); }
    bool getShowNetworkProperties() const { return values().showNetworkProperties; }
    void setShowNetworkProperties(bool on) { set(&Values::showNetworkProperties, on); }
    bool getShowProjectProperties() const { return values().showProjectProperties; }
    void setShowProjectProperties(bool on) { set(&Values::showProjectProperties, on); }
    bool getShowSetupProperties() const { return values().showSetupProperties; }
    void setShowSetupProperties(bool on) { set(&Values::showSetupProperties, on); }
    bool getShowTraverseProperties() const { return values().showTraverseProperties; }
    void setShowTraverseProperties(bool on) { set(&Values::showTraverseProperties, on); }

private:
    /// The files of one kind in a folder of the user's choice.
    template <class Collection>
    struct Catalog {
        std::unique_ptr<Collection> collection;
        QorvRefreshCallbackOriginator notifier;
        bool folderChanged = false;
    };

    const Values& values() const {
        ensureLoaded();
        return values_;
    }

    void ensureLoaded() const;
    void set(SettingMember<Values> member, const SettingValue& value);
    void followChange(const SettingMember<Values>& member);
    void refreshChangedCatalogs();

    Values values_;
    std::uint32_t revision_ = 0;
    bool loaded_ = false;
    bool defaultsTaken_ = false;  ///< In place of a profile that could not be read.
    bool modified_ = false;
    /// The settings whose stored value the last load did not take, which a save leaves as they are stored.
    std::vector<const UserSetting*> untaken_;

    std::vector<std::filesystem::path> pointFiles_;
    std::filesystem::path currentPointFile_;
    std::string runtimeText_;
    bool reuseSurveyPoints_ = true;

    Catalog<QorvSvEquipmentMemDbCol> equipment_;
    Catalog<QorvSvFigurePrefixMemDbCol> figurePrefixes_;
    Catalog<QorvSvLwCodeDefinitionF2F_XDefCol> codeSets_;
};

}  // namespace qorv
