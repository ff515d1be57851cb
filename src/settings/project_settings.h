#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/status.h"
#include "base/refresh.h"
#include "base/units.h"
#include "settings/project_setting_values.h"
#include "settings/setting_value.h"
#include "settings/unit_codes.h"

namespace qorv {

class Database;
class QorvCoordSys;
class QorvSvLoggerFieldPairCollection;
class QorvSvProject;
struct ProjectSetting;

/// Which way a conversion between a value and its text goes.
enum class Convert { ToText, ToValue };

/// The kinds of query property that have a precision of their own. Any other kind's number may be passed too.
enum class PrecisionKind : std::int32_t { Other = 0, Coordinate = 5, Elevation = 10, Latitude = 14, Longitude = 15 };

/// Asks a conversion for the precision that the project's settings give.
inline constexpr int kProjectPrecision = -1;

/// The settings of one survey project, kept in its survey database. ProjectSettingValues says what each one means.
///
/// They load on first use. A setter ignores a value out of range. Changes are written by save(), or at the latest by
/// the destructor. The refresh callbacks get a SettingsEvent.
class QorvSvProjectSettings : public QorvRefreshCallbackOriginator, Pinned {
    using Values = ProjectSettingValues;

public:
    /// Reads nothing yet. Without a project the settings keep their defaults and cannot be saved.
    explicit QorvSvProjectSettings(QorvSvProject* project);
    ~QorvSvProjectSettings() override;

    /// The settings of the current project; null when there is none.
    static QorvSvProjectSettings* getCurrent();

    /// A setting that the database lacks keeps the value it has. A stored value that cannot be read, or is none of
    /// its setting's choices, is not taken: the setting holds its default meanwhile (see getUnreadableReason).
    QorvSvStatus load();

    /// Writes all the settings or none, and raises the revision. The change log gets what differs from what was stored.
    /// A stored value that the last load did not take stays as it is, until its setting is set.
    QorvSvStatus save();

    QorvSvProject* getProject() const { return project_; }
    std::uint32_t getRevision() const { return revision_; }
    bool isLoaded() const { return loaded_; }
    void setLoaded(bool loaded) { loaded_ = loaded; }
    bool isModified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }

    /// Why the last load could not read the stored value of `setting`, such as a text where a number belongs; empty
    /// when it could. Whoever needs the setting must not work with the default that it holds meanwhile.
    const std::string& getUnreadableReason(const ProjectSetting& setting) const;
    /// The first setting whose stored value the last load could not read; null when there is none.
    const ProjectSetting* getFirstUnreadable() const;

    /// Access through a row of projectSettingTable(). `value` must be of the setting's type.
    SettingValue getValue(const ProjectSetting& setting) const;
    void setValue(const ProjectSetting& setting, SettingValue value);

    /// The values of the last load or save.
    const QorvSvLoggerFieldPairCollection& getFieldPairs() const { return *loadedFields_; }
    void fillFieldPairs(QorvSvLoggerFieldPairCollection& fields) const;

    /// Reduces the cached observations of every network again and marks the networks as needing an update.
    void refreshNetworkObservations();

    /// Set while figures are generated, so that their courses are not echoed. Never stored.
    bool isEchoSuppressed() const { return echoSuppressed_; }
    void setEchoSuppressed(bool suppressed) { echoSuppressed_ = suppressed; }

    // The text form: a line of key, tab and value for most settings

    /// Each line ends in "\n". Fails at a stored value that has no display name.
    QorvSvStatus exportText(std::vector<std::string>& lines) const;

    /// Passes each line to its setter, skipping those it does not understand, and stops at a line that names another
    /// type of settings. Saves nothing.
    QorvSvStatus importText(std::span<const std::string> lines);
    QorvSvStatus importFromFile(const std::filesystem::path& file);

    // The coordinate system of the zone

    /// True for no zone and for the code of a grid in meters or feet.
    static bool isUsableZone(std::string_view code);

    /// Looks the zone up again. A usable zone imposes its distance unit; any zone resets the spheroid radius.
    void updateCoordinateSystem();

    /// Null without a zone. A zone that cannot be used is reported to the user and then emptied.
    std::shared_ptr<const QorvCoordSys> getCoordinateSystem();

    /// Radians and meters. False, with both results unset, without a coordinate system, for an unset input and for a
    /// position that the zone cannot express.
    bool geographicToGrid(double longitude, double latitude, double& easting, double& northing);
    bool gridToGeographic(double easting, double northing, double& longitude, double& latitude);

    // Lengths

    /// Between meters and a distance unit. The unset value stays unset.
    double toInternalLength(double length) const { return distanceUnitToMeters(length, getDistanceUnit()); }
    double toDisplayLength(double meters) const { return metersToDistanceUnit(meters, getDistanceUnit()); }
    static double distanceUnitToMeters(double length, QorvSvDistanceUnit unit);
    static double metersToDistanceUnit(double meters, QorvSvDistanceUnit unit);

    /// Between meters and the linear unit of a drawing. The unset value is scaled like any other.
    static double metersToDrawingUnits(double meters, const Database& drawing);
    static double drawingUnitsToMeters(double length, const Database& drawing);

    /// The UNITS and SCALE FACTOR lines that start a field book.
    void writeFieldBookHeader(std::ostream& fieldBook) const;

    // Between an internal value and its text in the units of the current project. The unset value has the empty text;
    // an empty text or "." gives the unset value, but for a volume 0. False, with nothing changed, for a text that is
    // no number and while no project is current.

    static bool convertVolumeText(double& value, std::string& text, Convert way, int precision = kProjectPrecision);
    static bool convertAreaText(double& value, std::string& text, Convert way, int precision = kProjectPrecision);
    static bool convertCoordinateText(double& value, std::string& text, PrecisionKind kind, Convert way,
                                      int precision = kProjectPrecision);
    static bool convertAngleText(double& value, std::string& text, PrecisionKind kind, Convert way,
                                 int precision = kProjectPrecision);

    /// Every text but the one for true gives false.
    static bool convertBooleanText(bool& flag, std::string& text, Convert way);

    // Zone and units
    std::string getZone() const { return values().zone; }
    void setZone(std::string text) { set(&Values::zone, std::move(text)); }
    QorvSvDistanceUnit getDistanceUnit() const { return QorvSvDistanceUnit{values().distanceUnit}; }
    void setDistanceUnit(QorvSvDistanceUnit unit) { set(&Values::distanceUnit, static_cast<int>(unit)); }
    QorvSvAngleUnit getAngleUnit() const { return QorvSvAngleUnit{values().angleUnit}; }
    void setAngleUnit(QorvSvAngleUnit unit) { set(&Values::angleUnit, static_cast<int>(unit)); }
    bool getAzimuths() const { return values().azimuths; }
    void setAzimuths(bool on) { set(&Values::azimuths, on); }
    bool getSouthAzimuths() const { return values().southAzimuths; }
    void setSouthAzimuths(bool on) { set(&Values::southAzimuths, on); }
    QorvSvPressureUnit getPressureUnit() const { return QorvSvPressureUnit{values().pressureUnit}; }
    void setPressureUnit(QorvSvPressureUnit unit) { set(&Values::pressureUnit, static_cast<int>(unit)); }
    QorvSvTemperatureUnit getTemperatureUnit() const { return QorvSvTemperatureUnit{values().temperatureUnit}; }
    void setTemperatureUnit(QorvSvTemperatureUnit unit) { set(&Values::temperatureUnit, static_cast<int>(unit)); }

    // Decimals shown, 0 to 16
    int getAnglePrecision() const { return values().anglePrecision; }
    void setAnglePrecision(int value) { set(&Values::anglePrecision, value); }
    int getLinearPrecision() const { return values().linearPrecision; }
    void setLinearPrecision(int value) { set(&Values::linearPrecision, value); }
    int getElevationPrecision() const { return values().elevationPrecision; }
    void setElevationPrecision(int value) { set(&Values::elevationPrecision, value); }
    int getCoordinatePrecision() const { return values().coordinatePrecision; }
    void setCoordinatePrecision(int value) { set(&Values::coordinatePrecision, value); }
    int getLatLongPrecision() const { return values().latLongPrecision; }
    void setLatLongPrecision(int value) { set(&Values::latLongPrecision, value); }

    // What a new observation measures, each an index of its display-name list
    int getAngleType() const { return values().angleType; }
    void setAngleType(int value) { set(&Values::angleType, value); }
    int getDistanceType() const { return values().distanceType; }
    void setDistanceType(int value) { set(&Values::distanceType, value); }
    int getVerticalType() const { return values().verticalType; }
    void setVerticalType(int value) { set(&Values::verticalType, value); }
    int getTargetType() const { return values().targetType; }
    void setTargetType(int value) { set(&Values::targetType, value); }

    // Corrections applied when observations are reduced
    double getRefractionCoefficient() const { return values().refractionCoefficient; }
    void setRefractionCoefficient(double value) { set(&Values::refractionCoefficient, value); }
    bool getCurvatureAndRefractionCorrection() const { return values().curvatureAndRefractionCorrection; }
    void setCurvatureAndRefractionCorrection(bool on) { set(&Values::curvatureAndRefractionCorrection, on); }
    bool getSeaLevelCorrection() const { return values().seaLevelCorrection; }
    void setSeaLevelCorrection(bool on) { set(&Values::seaLevelCorrection, on); }
    bool getAtmosphericConditionsCorrection() const { return values().atmosphericConditionsCorrection; }
    void setAtmosphericConditionsCorrection(bool on) { set(&Values::atmosphericConditionsCorrection, on); }
    bool getHorizontalCollimationCorrection() const { return values().horizontalCollimationCorrection; }
    void setHorizontalCollimationCorrection(bool on) { set(&Values::horizontalCollimationCorrection, on); }
    bool getVerticalCollimationCorrection() const { return values().verticalCollimationCorrection; }
    void setVerticalCollimationCorrection(bool on) { set(&Values::verticalCollimationCorrection, on); }
    bool getScaleFactorCorrection() const { return values().scaleFactorCorrection; }
    void setScaleFactorCorrection(bool on) { set(&Values::scaleFactorCorrection, on); }
    bool getEDMPrismEccentricityCorrection() const { return values().edmPrismEccentricityCorrection; }
    void setEDMPrismEccentricityCorrection(bool on) { set(&Values::edmPrismEccentricityCorrection, on); }
    double getScaleFactor() const { return values().scaleFactor; }
    void setScaleFactor(double value) { set(&Values::scaleFactor, value); }
    double getSpheroidRadius() const { return values().spheroidRadius; }
    void setSpheroidRadius(double value) { set(&Values::spheroidRadius, value); }

    // Kept for the module that adjusts traverses
    bool getTraverseAnalysis() const { return values().traverseAnalysis; }
    void setTraverseAnalysis(bool on) { set(&Values::traverseAnalysis, on); }
    bool getBalanceAngles() const { return values().balanceAngles; }
    void setBalanceAngles(bool on) { set(&Values::balanceAngles, on); }
    int getHorizontalAdjustmentMethod() const { return values().horizontalAdjustmentMethod; }
    void setHorizontalAdjustmentMethod(int value) { set(&Values::horizontalAdjustmentMethod, value); }
    int getVerticalAdjustmentMethod() const { return values().verticalAdjustmentMethod; }
    void setVerticalAdjustmentMethod(int value) { set(&Values::verticalAdjustmentMethod, value); }
    double getHorizontalClosureLimit() const { return values().horizontalClosureLimit; }
    void setHorizontalClosureLimit(double value) { set(&Values::horizontalClosureLimit, value); }
    double getVerticalClosureLimit() const { return values().verticalClosureLimit; }
    void setVerticalClosureLimit(double value) { set(&Values::verticalClosureLimit, value); }
    double getAngleError() const { return values().angleError; }
    void setAngleError(double value) { set(&Values::angleError, value); }

    // Kept for the module that adjusts networks
    int getNetworkAdjustmentType() const { return values().networkAdjustmentType; }
    void setNetworkAdjustmentType(int value) { set(&Values::networkAdjustmentType, value); }
    int getMaxNumberOfIterations() const { return values().maxNumberOfIterations; }
    void setMaxNumberOfIterations(int value) { set(&Values::maxNumberOfIterations, value); }
    double getCoordinateConvergence() const { return values().coordinateConvergence; }
    void setCoordinateConvergence(double value) { set(&Values::coordinateConvergence, value); }
    int getConfidenceInterval() const { return values().confidenceInterval; }
    void setConfidenceInterval(int value) { set(&Values::confidenceInterval, value); }
    bool getPerformBlunderDetection() const { return values().performBlunderDetection; }
    void setPerformBlunderDetection(bool on) { set(&Values::performBlunderDetection, on); }
    bool getUpdateSurveyDb() const { return values().updateSurveyDb; }
    void setUpdateSurveyDb(bool on) { set(&Values::updateSurveyDb, on); }

    // Echoes and command files
    bool getDittoFeature() const { return values().dittoFeature; }
    void setDittoFeature(bool on) { set(&Values::dittoFeature, on); }
    bool getPointCourseEcho() const { return values().pointCourseEcho; }
    void setPointCourseEcho(bool on) { set(&Values::pointCourseEcho, on); }
    bool getFigureCourseEcho() const { return values().figureCourseEcho; }
    void setFigureCourseEcho(bool on) { set(&Values::figureCourseEcho, on); }
    bool getPointCoordinateEcho() const { return values().pointCoordinateEcho; }
    void setPointCoordinateEcho(bool on) { set(&Values::pointCoordinateEcho, on); }
    bool getFigureCoordinateEcho() const { return values().figureCoordinateEcho; }
    void setFigureCoordinateEcho(bool on) { set(&Values::figureCoordinateEcho, on); }
    bool getUseBatchFile() const { return values().useBatchFile; }
    void setUseBatchFile(bool on) { set(&Values::useBatchFile, on); }
    bool getUseOutputFile() const { return values().useOutputFile; }
    void setUseOutputFile(bool on) { set(&Values::useOutputFile, on); }
    std::string getBatchFileName() const { return values().batchFileName; }
    void setBatchFileName(std::string text) { set(&Values::batchFileName, std::move(text)); }
    std::string getOutputFileName() const { return values().outputFileName; }
    void setOutputFileName(std::string text) { set(&Values::outputFileName, std::move(text)); }
    bool getCommandEcho() const { return values().commandEcho; }
    void setCommandEcho(bool on) { set(&Values::commandEcho, on); }

    // Tolerances between repeated observations
    int getOverwriteStatus() const { return values().overwriteStatus; }
    void setOverwriteStatus(int value) { set(&Values::overwriteStatus, value); }
    double getDistanceDifference() const { return values().distanceDifference; }
    void setDistanceDifference(double value) { set(&Values::distanceDifference, value); }
    double getAngularDifference() const { return values().angularDifference; }
    void setAngularDifference(double value) { set(&Values::angularDifference, value); }
    double getElevationDifference() const { return values().elevationDifference; }
    void setElevationDifference(double value) { set(&Values::elevationDifference, value); }
    double getCoordinateDifference() const { return values().coordinateDifference; }
    void setCoordinateDifference(double value) { set(&Values::coordinateDifference, value); }
    bool getUseDistanceDifference() const { return values().useDistanceDifference; }
    void setUseDistanceDifference(bool on) { set(&Values::useDistanceDifference, on); }
    bool getUseAngularDifference() const { return values().useAngularDifference; }
    void setUseAngularDifference(bool on) { set(&Values::useAngularDifference, on); }
    bool getUseElevationDifference() const { return values().useElevationDifference; }
    void setUseElevationDifference(bool on) { set(&Values::useElevationDifference, on); }
    bool getUseCoordinateDifference() const { return values().useCoordinateDifference; }
    void setUseCoordinateDifference(bool on) { set(&Values::useCoordinateDifference, on); }

    // Point numbers, extended properties and adjustment input
    bool getAutoPointNumbering() const { return values().autoPointNumbering; }
    void setAutoPointNumbering(bool on) { set(&Values::autoPointNumbering, on); }
    std::uint32_t getAutoPointNumber() const { return values().autoPointNumber; }
    void setAutoPointNumber(std::uint32_t value) { set(&Values::autoPointNumber, value); }
    bool getAutoCreateNewDefinitions() const { return values().autoCreateNewDefinitions; }
    void setAutoCreateNewDefinitions(bool on) { set(&Values::autoCreateNewDefinitions, on); }
    bool getWarnForMissingProperties() const { return values().warnForMissingProperties; }
    void setWarnForMissingProperties(bool on) { set(&Values::warnForMissingProperties, on); }
    bool getIncludeToleranceErrorsInCalculations() const { return values().includeToleranceErrorsInCalculations; }
    void setIncludeToleranceErrorsInCalculations(bool on) { set(&Values::includeToleranceErrorsInCalculations, on); }
    std::string getLSIFileName() const { return values().lsiFileName; }
    void setLSIFileName(std::string text) { set(&Values::lsiFileName, std::move(text)); }

    // Change log
    bool getLoggingEnabled() const { return values().loggingEnabled; }
    void setLoggingEnabled(bool on) { set(&Values::loggingEnabled, on); }
    bool getLoggingVerboseMode() const { return values().loggingVerboseMode; }
    void setLoggingVerboseMode(bool on) { set(&Values::loggingVerboseMode, on); }

private:
    const Values& values() const {
        if (!loaded_) loadOnDemand();
        return values_;
    }

    void loadOnDemand() const;
    void set(SettingMember<Values> member, SettingValue value);
    void readValues();
    void readValue(const ProjectSetting& setting);
    /// Warns of each stored value that the last load did not take: the value as stored, and what is used in its place
    /// as the project shows a value of its kind.
    void warnOfRefused();
    std::string describeAsShown(const ProjectSetting& setting, const SettingValue& value) const;
    /// Whether `setting` had a stored value that the last load did not take, which from now on it replaces.
    bool replaceUntaken(const ProjectSetting& setting);
    void writeValues();
    void logChanges() const;

    QorvSvProject* project_;
    Values values_;
    std::uint32_t revision_ = 0;
    std::shared_ptr<const QorvCoordSys> coordinateSystem_;
    std::unique_ptr<QorvSvLoggerFieldPairCollection> loadedFields_;
    bool loaded_ = false;
    bool modified_ = false;
    bool correctionsChanged_ = false;
    bool echoSuppressed_ = false;
    /// The stored values that a load could not take, each told once.
    std::vector<std::string_view> refusedSettings_;

    /// A stored value that the last load did not take, which a save leaves as it is.
    struct Untaken {
        const ProjectSetting* setting;
        std::string unreadable;  ///< Why it cannot be read; empty for a value that is none of its choices.
    };
    std::vector<Untaken> untaken_;

    /// A stored value that the load in progress did not take, to be warned of once the units are read.
    struct Refused {
        const ProjectSetting* setting;
        SettingValue stored;
        SettingValue used;
    };
    std::vector<Refused> refused_;
};

/// Between a ratio and its percentage with two decimals, by the rules of the conversions above. Needs no project.
bool formatPercentValue(double& ratio, std::string& text, Convert way);

/// The meter for a number that names no distance unit.
HostUnit linearUnitToHostUnit(QorvSvDistanceUnit unit);

/// The index of `text` in `names` plus `offset`; 0 when it is not there. Case matters.
int indexOfDisplayName(std::span<const std::string> names, std::string_view text, int offset);

std::string getBooleanDisplayText(bool flag);

}  // namespace qorv
