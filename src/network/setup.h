#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "network/equipment_user.h"
#include "network/observation_record.h"
#include "network/point3d_map.h"
#include "network/reduction.h"
#include "project/data_object.h"
#include "project/id_list.h"
#include "project/status_or.h"

namespace qorv {

class QorvSvPointArray;
enum class Reload;

/// Whether what has been computed already is computed again.
enum class Rebuild { No, Yes };

/// One occupation of a station: where the instrument stood, how it was oriented and what equipment it was.
/// `SETUP_RECORD` says what the values mean. A setter does nothing at all for the value that is there.
class QorvSvSetup final : public QorvSvDataObject, public EquipmentUser, Pinned {
public:
    /// Without a network it belongs to the current project, and cannot be written.
    explicit QorvSvSetup(QorvSvNetwork* network);
    ~QorvSvSetup() override;

    /// Takes neither the import event, the process order nor the observations.
    void copyFrom(const QorvSvSetup* other);
    void resetPropertySet() override;
    const SETUP_RECORD& values() const { return values_; }
    /// `values` with the id, after `refreshDisplayPoints`.
    SETUP_RECORD copyToPlainRecord();
    void setFromPlainRecord(const SETUP_RECORD& record);
    /// Of the current network; its last setup for 0.
    static std::optional<SETUP_RECORD> getSetupRecord(RecordId id);

    QorvSvProject* getDataSource() const;
    QorvSvNetwork* getNetwork() const { return network_.get(); }
    /// Also takes the network's default equipment.
    void setNetwork(QorvSvNetwork* network);
    RecordId getNetworkId() const { return networkId_; }
    void setNetworkId(RecordId id) { change(networkId_, id); }
    RecordId getImportEventId() const { return importEventId_; }
    std::int32_t getProcessOrder() const { return processOrder_; }
    std::string getDisplayName() const;

    // Station and backsight.

    PointNumber getStation() const { return values_.station; }
    PointNumber getBacksight() const { return values_.backsight; }
    Point3d getStationCoordinates() const { return values_.position; }
    double getNorthing() const { return values_.position.y; }
    double getEasting() const { return values_.position.x; }
    double getElevation() const { return values_.position.z; }
    /// These five recompute the azimuth. A setup without coordinates takes those of its station point.
    void setStation(PointNumber number);
    void setBacksight(PointNumber number);
    void setStationCoordinates(Point3d position);
    void setNorthing(double northing);
    void setEasting(double easting);
    void setElevation(double elevation);

    double getFace1() const { return face1_; }
    double getFace2() const { return face2_; }
    double getOrientation() const { return values_.orientation; }
    double getAzimuth() const { return values_.azimuth; }
    double getTheodolite() const { return values_.theodolite; }
    double getInstrument() const { return values_.instrument; }
    bool getAzimuthFlag() const { return values_.azimuthFlag; }
    bool getUserAzimuth() const { return values_.userAzimuth; }
    void setFace1(double value) { changeNumber(face1_, value); }
    void setFace2(double value) { changeNumber(face2_, value); }
    void setOrientation(double value) { changeNumber(values_.orientation, value); }
    void setAzimuth(double value) { changeNumber(values_.azimuth, value); }
    void setTheodolite(double height);
    void setInstrument(double value) { changeNumber(values_.instrument, value); }
    void setAzimuthFlag(bool on) { change(values_.azimuthFlag, on); }
    void setUserAzimuth(bool on) { change(values_.userAzimuth, on); }

    void updateInstrument();
    /// From a direction reference between the two points, else from their coordinates, else the azimuth stays.
    void computeBacksightAzimuth();

    /// The first write replaces it by the network's default.
    const SvEquipmentValues& getEquipmentRecord() const override { return equipment_; }
    void setEquipmentRecord(const SvEquipmentValues& values) override { change(equipment_, values); }
    void resetEquipment();

    // The two points as they are shown.

    QorvSvPoint* getStationDisplayPoint() const { return stationPoint_.get(); }
    /// A backsight that is not stored is placed along the azimuth at the sight radius; nowhere without an azimuth.
    QorvSvPoint* resolveBacksightPoint();
    /// Also creates the missing station point of a stored setup, or fetches the missing coordinates from it.
    void refreshDisplayPoints();
    /// The longest horizontal distance shot, or `kDefaultSightRadius` when there is none.
    double getSightRadius();
    static constexpr double kDefaultSightRadius = 80;

    // Its shots. The objects are those of the network's cache.

    /// In the order in which they were taken; with a `point`, only those to it.
    QorvSvIdList getObservationIds(PointNumber point = 0) const;
    /// Null without a network.
    StatusOr<const QorvSvObservationArray*> loadObservations(Reload reload);
    const QorvSvObservationArray* getObservations();
    StatusOr<QorvSvObservation*> getObservation(RecordId id);
    /// Lets go of the loaded shots, each of which keeps this setup alive.
    void releaseObservations();

    /// The backsight reading that serves as zero for the circle reading `shot`, with its zenith as read (unset where it
    /// has no vertical value); both unset when there is no such reading. One of the `face` of the shot is taken where
    /// the setup has one, else, but for a reading of the backsight itself, one of the other face.
    struct ReferenceReading {
        double direction = kSvUnsetValue;
        double zenith = kSvUnsetValue;
        bool onOtherFace = false;
        /// The shot that read it, which may be `shot` itself; 0 where there is no such reading.
        RecordId shotId = 0;
    };
    ReferenceReading getReferenceDirection(const QorvSvObservation& shot, ObservationType face);
    /// Tell the setup that what it has derived from its shots is out of date.
    void noteShotAdded(const QorvSvObservation& shot);
    void noteShotsChanged();

    // Where its shots put their points.

    /// What the setup's shots to one point give it. The means are of the shots that no tolerance leaves out, each
    /// unset where none of them gives it; the position is what those of them that place the point measure, turned as
    /// the point map turns it, and null where none of them places it.
    struct PointMean {
        unsigned shots = 0;  ///< All the setup's shots to the point.
        unsigned taken = 0;  ///< Those that no tolerance leaves out.
        double angle = kSvUnsetValue;
        double azimuth = kSvUnsetValue;
        double horizontalDistance = kSvUnsetValue;
        double heightDifference = kSvUnsetValue;
        Point3d position = kNullPoint3d;
        /// Whether the point map puts the point at `position`: not the backsight that another setup measured first.
        bool placesPoint = false;
    };
    /// By point number, for every point that a shot of the setup names. Null without a network.
    std::optional<std::map<PointNumber, PointMean>> averageShots();
    /// Whether the shot has a tolerance error and the project leaves such shots out of the means, the point map's too.
    bool isLeftOutByTolerance(QorvSvObservation& shot);
    /// For each point the mean of its shots, turned onto the direction reference to it when there is one, and the
    /// backsight onto the line that orients the setup when its coordinates do. Null without a network.
    const OxGePoint3dMap* buildSetupPointMap(Rebuild rebuild);
    void invalidatePointMap();
    std::optional<Point3d> getObservedPointCoordinates(PointNumber number, Rebuild rebuild = Rebuild::No);
    /// One entry of the point map, without building the rest.
    std::optional<Point3d> computeObservedPoint(PointNumber number);
    /// Copies of the points, placed as the map says.
    const QorvSvPointArray& getObservedPoints(Rebuild rebuild);
    /// Reduces the cached shots again. Stores nothing.
    void pushObservedPoints();
    /// Reduces every shot again, and throws when one gives its point a position beyond what the database keeps.
    void requireKeptObservedPoints();
    /// Creates or moves the observed points, of whatever network, except control points.
    QorvSvStatus pushPointCoordinates();

    /// The points of the reducible shots.
    QorvSvPointMarker collectObservedPoints() const;
    /// Those, the station, and the backsight when it is stored.
    QorvSvPointMarker collectPoints() const;
    /// The setups that stand on a point observed from here and sight back to this station, or their stations. Empty
    /// `candidates` are first filled with all setups of the network.
    QorvSvIdList findReciprocalSetups(QorvSvIdList& candidates) const;
    QorvSvPointMarker findReciprocalStations(QorvSvIdList& candidates) const;

    // The row. A missing one gives `SetupNotFound`.

    const TableDefinition& table() const override { return SvDb::Setup; }
    QorvSvStatus loadFromCommand(const SqlCommand& select) override;
    QorvSvStatus reload() override;
    QorvSvStatus readFromRecord(const SqlReader& row) override;
    /// Fills the setup from a row of a query of the network's setups, with no refresh event. A setup that had
    /// changes in memory is still marked so. Storage failures pass to the caller.
    QorvSvStatus readFromListRecord(const SqlReader& row);
    /// Whether the last commit wrote another station, backsight, position, face, orientation, azimuth or height
    /// over those stored.
    bool hasStoredGeometryChanged() const { return geometryChanged_; }

    /// Writes the row when the setup is dirty. Propagating keeps up the network's records of its station and of the
    /// direction to its backsight. Only a change of a stored setup marks the network.
    QorvSvStatus commit(Propagate propagate, KeepNeedsUpdate keep);
    QorvSvStatus commit() override { return commit(Propagate::Yes, KeepNeedsUpdate::No); }
    QorvSvStatus write() { return commit(); }
    QorvSvStatus commitIfDirty(Propagate propagate, KeepNeedsUpdate keep) {
        return isDirty() ? commit(propagate, keep) : QorvSvStatus::Ok;
    }

    /// With its shots and the records of its station.
    QorvSvStatus erase() override;
    /// `erase` without the log.
    QorvSvStatus deleteRow();
    QorvSvStatus deleteObservations();
    QorvSvStatus deleteStationRecords();

private:
    /// What the circle readings are reduced against, so that each shot does not list its whole setup. The readings of
    /// both faces are harvested together.
    struct DirectionSets {
        PointNumber backsight = 0;
        std::optional<std::vector<SvDirectionRecord>> face1;
        std::optional<std::vector<SvDirectionRecord>> face2;
        std::optional<std::vector<RecordId>> shotIds;
    };

    void mapColumns(ColumnMap& column) override;
    /// A NaN never counts as a change.
    bool changeNumber(double& field, double value) { return (value < field || value > field) && change(field, value); }

    void refreshStationPoint();
    void refreshBacksightPoint();
    bool isMeasuredFirstElsewhere(PointNumber point);
    /// The azimuth on which the setup places `point` whatever its shots read; unset when they decide.
    double heldAzimuthTo(PointNumber point) const;
    std::map<PointNumber, PointMean> averageShots(const QorvSvIdList& shotIds);
    OxGePoint3dMap placeShots(const QorvSvIdList& shotIds);

    /// Throws for a value that cannot be read, as any column does; one of a column that the table lacks has its
    /// default.
    void readEquipment(ColumnMap& column);
    /// What both readers do after the columns.
    void finishRead();
    /// Notes what an update is about to change of the stored row.
    void compareWithStoredRow();
    QorvSvStatus writeRow();
    /// Whether the network measures, stands on or sights the station other than from this setup.
    bool isStationUsedElsewhere() const;
    QorvSvStatus maintainDirectionReference();
    QorvSvStatus maintainStationRecord(KeepNeedsUpdate keep);

    SETUP_RECORD values_;  ///< Its id is not kept up: that is the base's.
    double face1_ = kSvUnsetValue;
    double face2_ = kSvUnsetValue;
    SvEquipmentValues equipment_;
    RecordId networkId_ = 0;
    RecordId importEventId_ = 0;
    std::int32_t processOrder_ = -1;
    Ref<QorvSvNetwork> network_;

    std::unique_ptr<QorvSvPoint> stationPoint_;
    std::unique_ptr<QorvSvPoint> backsightPoint_;
    QorvSvObservationArray observations_;
    bool observationsPending_ = true;
    bool geometryChanged_ = false;
    bool equipmentChanged_ = false;
    DirectionSets directionSets_;
    OxGePoint3dMap pointMap_;
    std::unique_ptr<QorvSvPointArray> observedPoints_;
};

/// The readings of one setup to one point that have one of the `types`, in process order.
std::vector<SvDirectionRecord> harvestSetupDirections(const QorvSvProject& project, RecordId setupId, PointNumber point,
                                                      ObservationTypes types);

}  // namespace qorv
