#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "network/equipment_user.h"
#include "network/observation_record.h"
#include "network/reduction.h"
#include "network/tolerances.h"
#include "project/data_object.h"
#include "project/id_list.h"
#include "storage/data_source.h"

namespace qorv {

class QorvSvProjectSettings;

/// One stored measurement: a shot from a setup, or a record of the network itself, which gives the known coordinates
/// of a point or the direction between two. Points are named by their numbers.
///
/// Writing it creates its point when that is missing. A shot never moves a stored point: the network's update does.
class QorvSvObservation final : public QorvSvDataObject, public EquipmentUser, private QorvRefreshCallback, Pinned {
public:
    /// With null, each belongs to the current project.
    explicit QorvSvObservation(QorvSvProject* project);
    explicit QorvSvObservation(QorvSvNetwork* network);
    explicit QorvSvObservation(QorvSvSetup* setup);
    ~QorvSvObservation() override;

    static bool isLive(const QorvSvObservation* observation);

    void copyFrom(const QorvSvObservation* other);
    void resetPropertySet() override;
    const OBSERVATION_RECORD& values() const { return values_; }
    OBSERVATION_RECORD copyToPlainRecord() const;
    /// Takes neither the id nor the setup.
    void setFromPlainRecord(const OBSERVATION_RECORD& record);

    // What it belongs to.

    QorvSvProject* getDataSource() const { return getOwner(); }
    QorvSvNetwork* getNetwork() const { return network_.get(); }
    /// Null for a record of the network itself.
    QorvSvSetup* getSetup() const { return setup_.get(); }
    RecordId getNetworkId() const { return networkId_; }
    RecordId getSetupId() const { return values_.setupId; }
    void setNetworkId(RecordId id);
    enum class TakeSetupPoints { No, Yes };
    void setSetupId(RecordId id, TakeSetupPoints take);
    /// Lets an observation without a setup of its own borrow the station and the equipment of one.
    void attachSetup(QorvSvSetup* setup);

    RecordId getImportEventId() const { return importEventId_; }
    void setImportEventId(RecordId id) { change(importEventId_, id); }
    std::int32_t getProcessOrder() const { return processOrder_; }

    // Its points.

    PointNumber getBacksightPoint() const { return values_.backsightPoint; }
    PointNumber getStationPoint() const { return values_.stationPoint; }
    PointNumber getPoint() const { return values_.point; }
    void setBacksightPoint(PointNumber number) { change(values_.backsightPoint, number); }
    void setStationPoint(PointNumber number) { change(values_.stationPoint, number); }
    /// Comes before the name and the description, which a number that is not stored empties. While the point is 0,
    /// the first write finds the number of the name, or gives the name one.
    void setPoint(PointNumber number);
    /// The next commit hands these two to the point. The name is kept in upper case.
    void setPointName(std::string_view name);
    void setPointDescription(std::string_view description);
    /// The observed point, and the station unless this is a coordinate record.
    void addPointIds(QorvSvIdList& numbers) const;

    /// A copy of the observed point; a fake one while that is not stored.
    QorvSvPoint* getWorkingPoint() const { return workingPoint_.get(); }
    bool isPushPending() const { return pushPending_; }
    enum class Push { No, Yes };
    /// Binds the working point to the stored point and reduces the observation. A push also creates a missing point,
    /// or gives a stored one the coordinates and roles of a coordinate record.
    QorvSvStatus updateObservedPoint(Push push);
    /// Writes the working point when it has changed.
    QorvSvStatus flushWorkingPoint();
    /// Throws, naming the shot, when the position last computed for its point lies beyond what the database keeps,
    /// whether or not the point is to be moved there.
    void requireKeptPosition() const;

    // What was measured.

    ObservationMask getMask() const { return values_.mask; }
    ObservationTypes getObservationType() const { return values_.type; }
    void setMask(ObservationMask mask) { change(values_.mask, mask); }
    void setObservationType(ObservationTypes type) { change(values_.type, type); }
    /// Comes after `setData0`: a bearing keeps its angle and moves into the quadrant named.
    void setAngleType(AngleKind kind);
    void setDistanceType(DistanceKind kind);
    void setVerticalType(VerticalKind kind);
    void setTargetType(TargetKind kind);
    /// Makes this a record of known coordinates: its values, roles and types.
    void setKnownCoordinates(Point3d position, CoordinateKind kind);
    /// Makes this the record of the known coordinates of `point`: its number, texts, position, roles and types.
    void setKnownPoint(const QorvSvPoint& point, CoordinateKind kind);

    double getData0() const { return values_.data0; }
    double getData1() const { return values_.data1; }
    double getData2() const { return values_.data2; }
    double getData3() const { return values_.data3; }
    void setData0(double value) { changeNumber(values_.data0, value); }
    void setData1(double value) { changeNumber(values_.data1, value); }
    void setData2(double value) { changeNumber(values_.data2, value); }
    void setData3(double value) { changeNumber(values_.data3, value); }
    double getStd0() const { return values_.std0; }
    double getStd1() const { return values_.std1; }
    double getStd2() const { return values_.std2; }
    double getStd3() const { return values_.std3; }
    void setStd0(double value) { changeNumber(values_.std0, value); }
    void setStd1(double value) { changeNumber(values_.std1, value); }
    void setStd2(double value) { changeNumber(values_.std2, value); }
    void setStd3(double value) { changeNumber(values_.std3, value); }

    // The conditions of the measurement. The first write of a shot replaces them through `applyEquipmentDefaults`.

    /// Degrees Celsius and millimetres of mercury.
    double getCorrectionTemperature() const { return conditions_.temperature; }
    double getCorrectionPressure() const { return conditions_.pressure; }
    double getScaleFactor() const { return conditions_.scaleFactor; }
    void setCorrectionTemperature(double value) { changeNumber(conditions_.temperature, value); }
    void setCorrectionPressure(double value) { changeNumber(conditions_.pressure, value); }
    void setScaleFactor(double value) { changeNumber(conditions_.scaleFactor, value); }
    /// The half of the weather that the shot lacks while it has the other: the atmospheric correction needs both, so
    /// it takes neither then. None when the shot has both, or neither.
    enum class WeatherHalf { Temperature, Pressure };
    std::optional<WeatherHalf> getMissingWeatherHalf() const;

    /// Where none is stored, the project's setting. Setting one does not mark the record dirty.
    bool getFlagCurvatureAndRefraction() const;
    bool getFlagAtmosphericConditionsCorrection() const;
    void setFlagCurvatureAndRefraction(bool on) { conditions_.curvatureAndRefraction = on; }
    void setFlagAtmosphericConditionsCorrection(bool on) { conditions_.atmosphere = on; }
    /// Sets those of the two that are given, and marks the record dirty when that changes what applies to it.
    bool changeKeptCorrections(std::optional<bool> curvatureAndRefraction, std::optional<bool> atmosphere);

    /// That of the setup, else the default of the current network. Without a setup it cannot be set.
    const SvEquipmentValues& getEquipmentRecord() const override;
    void setEquipmentRecord(const SvEquipmentValues& values) override;
    /// The prism may change from shot to shot, so each has its own values.
    double getEquipmentPrismOffset() const { return conditions_.prismOffset; }
    double getEquipmentPrismConstant() const { return conditions_.prismConstant; }
    void setEquipmentPrismOffset(double value);
    void setEquipmentPrismConstant(double value);

    /// Takes the network's weather and prism, the project's scale and corrections, and the equipment's errors.
    void applyEquipmentDefaults();

    // Reduction and checks.

    /// True when it has both an angle and a distance.
    bool isReducible() const;
    /// With the setup and the settings as they are now.
    const Reduction& reduceObservation();
    /// What a circle reading is turned from: the setup's reading of its backsight that the reduction chooses, or the
    /// setup's orientation (0 where it has none), as for a shot without a backsight reading.
    enum class CircleZero { BacksightReading, Orientation };
    /// `reduceObservation` that changes nothing.
    Reduction reduce(CircleZero zero = CircleZero::BacksightReading) const;
    /// As of the last reduction.
    const Reduction& getReduction() const { return reduction_; }
    /// The reduced position; for what is not reducible, that of the record or else of the stored point.
    const Point3d& getComputedCoordinates() const { return computed_; }

    /// Compares a stored shot with the earlier ones of its point, as far as the project's settings ask.
    void checkObservationTolerances();
    /// What the checks of the shots of one setup share when they are made in the order of the shots, so that each costs
    /// the same however many shots its point has.
    class TolerancePass;
    /// As `checkObservationTolerances`, for the next shot of the setup that `pass` goes through.
    void checkObservationTolerances(TolerancePass& pass);
    /// Checks first, with the other shots of its setup, unless that has been done since the last read or commit.
    const ToleranceResults& getTolerances();
    bool hasToleranceError();
    bool hasToleranceError0() { return getTolerances().coordinates.isError; }
    bool hasToleranceError1() { return getTolerances().distance.isError; }
    bool hasToleranceError2() { return getTolerances().angle.isError; }
    bool hasToleranceError3() { return getTolerances().elevation.isError; }
    double getToleranceValue0() { return getTolerances().coordinates.value; }
    double getToleranceValue1() { return getTolerances().distance.value; }
    double getToleranceValue2() { return getTolerances().angle.value; }
    double getToleranceValue3() { return getTolerances().elevation.value; }

    // The row. A missing one gives `ObservationNotFound`.

    const TableDefinition& table() const override { return SvDb::Observation; }
    QorvSvStatus loadFromCommand(const SqlCommand& select) override;
    QorvSvStatus reload() override;
    QorvSvStatus readFromRecord(const SqlReader& row) override { return readFields(row); }
    QorvSvStatus readFields(const SqlReader& row);

    /// Writes the row when the record is dirty. Propagating reaches the setups that stand on or sight its point.
    QorvSvStatus commit(Propagate propagate, KeepNeedsUpdate keep);
    QorvSvStatus commit() override { return commit(Propagate::Yes, KeepNeedsUpdate::No); }
    QorvSvStatus write() { return commit(); }
    /// Writes a shot whose row names another station or backsight than its setup does.
    QorvSvStatus followSetup();

    /// Whether a control, station or sideshot record takes its point with it.
    enum class PointFate { EraseUnlessGrouped, Keep };
    QorvSvStatus erase() override { return erase(PointFate::EraseUnlessGrouped); }
    QorvSvStatus erase(PointFate fate);
    /// `erase` without the log.
    QorvSvStatus deleteRow(PointFate fate = PointFate::EraseUnlessGrouped);

private:
    friend class QorvSvObservationRecordBulkInsertCommand;

    struct Conditions {
        /// A correction switch that a database from before its column lacks.
        static constexpr std::uint16_t kNotStored = 0xFFFF;

        double temperature = kSvUnsetValue;
        double pressure = kSvUnsetValue;
        double scaleFactor = 1;
        double prismOffset = 0;
        double prismConstant = 0;
        std::uint16_t curvatureAndRefraction = kNotStored;
        std::uint16_t atmosphere = kNotStored;
    };

    /// A text of the observed point; pending from when it is set here until the point has it.
    struct PointText {
        std::string text;
        bool pending = false;
    };

    void mapColumns(ColumnMap& column) override;
    void onRefresh(QorvRefreshCallbackOriginator&, RefreshEvent event) override { onObservedPointRefresh(event); }
    void onObservedPointRefresh(RefreshEvent event);

    /// A NaN never counts as a change.
    void changeNumber(double& field, double value) {
        if (value < field || value > field) change(field, value);
    }
    void replaceTypes(ObservationTypes group, ObservationTypes type);
    void holdOwners();
    void takeSetupPoints();
    void applyStandardErrors();
    void clearStandardErrors();

    void bindWorkingPoint(Push push);
    void prepareMissingPoint(Push push);
    void computeCoordinates();
    QorvSvStatus createObservedPoint();
    QorvSvStatus pushIntoStoredPoint();
    QorvSvStatus handOverTexts();

    QorvSvStatus writeIfDirty(KeepNeedsUpdate keep);
    QorvSvStatus writeFields();
    void stampNewRow();
    void resolvePointNumber();
    void completeTypes();
    void announceInsert();
    /// Gives the setup the zero that a first reading of its backsight is, and commits the setup.
    QorvSvStatus orientOwnSetup(KeepNeedsUpdate keep, bool isNew);
    /// The point that this new shot made was placed before the shot gave its setup the zero that it is turned from:
    /// it is placed again, where the shot now puts it, as it would have been had the setup had that zero before.
    QorvSvStatus placeNewPoint();
    QorvSvStatus carryOn(KeepNeedsUpdate keep);
    QorvSvStatus propagateDirection();
    QorvSvStatus propagateCoordinates(KeepNeedsUpdate keep);
    QorvSvStatus propagateShot(KeepNeedsUpdate keep);

    /// What the tolerance check compares with the other shots of the point: the reduction, but for a circle reading
    /// of the backsight, which is turned from the orientation. Turned from a reading of the backsight, its own or one
    /// of the same face, the backsight's readings would always agree, however far apart the instrument read them.
    Reduction reduceForComparison();
    void checkObservationTolerances(TolerancePass* pass);
    void compareWithEarlierShots(const QorvSvProjectSettings& settings, TolerancePass* pass);
    void compareWithReferencePosition(const QorvSvProjectSettings& settings, TolerancePass* pass);
    Point3d findReferencePosition(TolerancePass* pass);
    Ref<QorvSvObservation> findReferenceObservation(QorvSvNetwork& network, TolerancePass* pass);

    OBSERVATION_RECORD values_;  ///< Its id is not kept up: that is the base's.
    Conditions conditions_;
    RecordId networkId_ = 0;
    RecordId importEventId_ = 0;
    std::int32_t processOrder_ = -1;
    Ref<QorvSvNetwork> network_;
    Ref<QorvSvSetup> setup_;

    std::unique_ptr<QorvSvPoint> workingPoint_;
    PointText pointName_;
    PointText pointDescription_;
    bool pushPending_ = false;
    bool flushing_ = false;

    Reduction reduction_;
    Point3d computed_;
    ToleranceResults tolerances_;
    bool tolerancesStale_ = true;
};

/// How an import writes coordinate records: without log, events or any effect on the points.
class QorvSvObservationRecordBulkInsertCommand : private QorvSvBoundBulkRecordInsertCommand {
public:
    /// Throws what the storage layer throws. The caller holds a transaction round the rows.
    explicit QorvSvObservationRecordBulkInsertCommand(QorvSvProject& project);

    /// Stamps `observation` and inserts it as a record of its network. False when that fails or it has no network.
    bool bindRecord(QorvSvObservation& observation);
    /// The same for the coordinates of a point that has just been stored. Unlike `setKnownPoint`, it does not read the
    /// point back.
    bool insertKnownPoint(QorvSvNetwork& network, const QorvSvPoint& point, CoordinateKind kind);
};

/// Of the current network.
std::optional<OBSERVATION_RECORD> getNetworkObservationValues(RecordId id);
/// The first record of the current network that gives the plan coordinates of a point.
std::optional<OBSERVATION_RECORD> getFirstNetworkObservationValues(PointNumber point);

/// Holds, by point, what the shots of a setup that were checked so far agree on, and the first measurement of each
/// point that a shot is compared with. Only for one pass over the shots of one setup in their order, with nothing
/// changed meanwhile.
class QorvSvObservation::TolerancePass {
public:
    explicit TolerancePass(const QorvSvProjectSettings& settings);

    /// Checks the next shot of the setup, and counts it as an earlier one for those that follow.
    void check(QorvSvObservation& shot);
    /// Counts the next shot of the setup as an earlier one for those that follow, unchecked.
    void pass(QorvSvObservation& shot);

private:
    friend class QorvSvObservation;

    struct Agreement {
        AgreedValue azimuth;
        AgreedValue distance;
    };
    /// The shots of a point in the order of its network, the one that gives its coordinates outright, and else the
    /// first one that is measured.
    struct Reference {
        std::unordered_map<RecordId, std::size_t> order;
        Ref<QorvSvObservation> known;
        Ref<QorvSvObservation> firstMeasured;
        std::size_t firstMeasuredAt = 0;
    };

    Agreement& agreementOf(PointNumber point);

    const QorvSvProjectSettings& settings_;
    bool comparesShots_;
    /// A shot that names no point is compared with every earlier shot of the setup.
    Agreement all_;
    std::unordered_map<PointNumber, Agreement> byPoint_;
    std::unordered_map<PointNumber, Reference> references_;
};

}  // namespace qorv
