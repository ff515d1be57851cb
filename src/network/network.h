#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"
#include "base/guid.h"
#include "drawing/object_id.h"
#include "network/observation_record.h"
#include "project/data_object.h"
#include "project/equipment_values.h"
#include "project/id_list.h"
#include "project/status_or.h"

namespace qorv {

class Database;
class Extents;
class QorvDbSvNetwork;
enum class Reload;

using QorvSvNetworkSet = std::set<RecordId>;

/// What one can listen to in a network. Each fires `MembersChanged`, and `RevisionChanged` after a reload.
enum class NetworkTopic {
    CoordinateRecords,
    SideshotRecords,
    Setups,
    DirectionReferences,
    Traverses,
    NetworkObservations,
};

/// What new shots are corrected for.
struct Weather {
    double temperature = kSvUnsetValue;  ///< Degrees Celsius.
    double pressure = kSvUnsetValue;     ///< Millimetres of mercury.
};

/// One survey's control, setups, shots, traverses and figures, with a folder for its output files.
///
/// Work on the object of the project's network cache, and make it current first: new points join the current network.
/// Its members keep it alive until `clearChildCaches`, which closing the project calls.
class QorvSvNetwork final : public QorvSvDataObject, Pinned {
public:
    /// With null it belongs to the current project.
    explicit QorvSvNetwork(QorvSvProject* project);
    ~QorvSvNetwork() override;

    // The module has one current network.

    static QorvSvNetwork* getCurrentNetwork();
    static RecordId getCurrentNetworkId();
    /// One of the current project; 0 for none. The one that was current is written first when it is dirty.
    static void setCurrentNetwork(RecordId id);
    /// Makes its project the current one, and then this network.
    void makeCurrent();
    /// The project must be the current one.
    static StatusOr<Ref<QorvSvNetwork>> getNetworkFromProject(const Guid& project, RecordId id);
    /// Ignores case; null when there is none.
    static Ref<QorvSvNetwork> findByName(QorvSvProject& project, std::string_view name);
    /// For a project that is closing: none of its networks stays current or keeps its members.
    static void releaseNetworksOf(const QorvSvProject& project);
    /// A Setup, Observation or Traverse row whose NetworkId names no network of the project, which another writer may
    /// leave: no network reads it.
    struct RowOfNoNetwork {
        std::string_view table;
        RecordId id = 0;
        /// As SQL quotes it: 999, NULL or 'x'.
        std::string networkId;
    };
    /// In the order of their tables (Setup, Observation, Traverse), then of their ids; of `tables` only, when given.
    static StatusOr<std::vector<RowOfNoNetwork>> getRowsOfNoNetwork(QorvSvProject& project,
                                                                    std::initializer_list<std::string_view> tables = {
                                                                        "Setup", "Observation", "Traverse"});

    // The record.

    /// Takes no members.
    void copyFrom(const QorvSvNetwork* other);
    void resetPropertySet() override;
    QorvSvProject* getDataSource() const { return getOwner(); }
    void propagateDataSource(QorvSvProject* project);

    const std::string& getName() const { return name_; }
    /// Refuses an empty name, and that of another network in any letter case.
    QorvSvStatus setName(std::string_view name);
    const std::string& getDescription() const { return description_; }
    void setDescription(std::string_view description);
    RecordId getImportEventId() const { return importEventId_; }
    void setImportEventId(RecordId id) { importEventId_ = id; }

    /// A network's update reaches those after it in this order.
    std::int32_t getOrder() const { return order_; }
    void setOrder(std::int32_t order) { order_ = order; }
    /// Moves it behind the network at `position`, or to the end with `kLastOrder`, and renumbers all from 0.
    QorvSvStatus moveToOrder(std::int32_t position);
    static constexpr std::int32_t kLastOrder = -1;

    /// These two setters write the row. A network that has both flags is updated at once.
    bool getAutomaticUpdate() const { return automaticUpdate_; }
    void setAutomaticUpdate(bool on);
    bool getNeedsUpdate() const { return needsUpdate_; }
    void setNeedsUpdate(bool on);
    /// Unlike other records, a network saves itself when it becomes dirty; during its update, when that ends.
    bool isDirty() const { return unsaved_; }
    void setDirty(bool dirty);

    /// These are handed to new setups and shots. They are never stored, and every read of the row resets them.
    SvEquipmentValues& getDefaultEquipment() { return equipment_; }
    Weather& getReferencePair() { return weather_; }
    /// No weather, and the user's default equipment.
    QorvSvStatus resetDefaultEquipment();

    /// Why the network cannot be written once named `name`, in words that say what stands in the way: a file of the
    /// user's lies where its folder belongs, or the name is too long for a folder. Empty when nothing does; a name that
    /// something holds already is no problem, since the folder then takes the first free of "NAME.1", "NAME.2"...
    std::string folderProblem(std::string_view name) const;

    /// Where the files of its instruments lie, whether or not the folder exists: it is made, renamed and removed as
    /// the work that changes the network commits (`FolderChanges`), and while a rename of it waits, it is the folder
    /// that is to be renamed.
    Path getFolderPath() const;
    /// The folder that its record names, which `getFolderPath` is once the recorded changes are carried out.
    Path getRecordedFolderPath() const { return folder_; }
    /// A name that can only mean an entry of the project's folder.
    static std::string replaceInvalidFileNameChars(std::string_view name);
    /// `path`, or the first of "path.1", "path.2"... that does not exist.
    static Path makeUniquePath(const Path& path);
    /// The folder of each network of `project`, where it lies or would be made; none is made. A failed read of the
    /// database is kept for `takeStorageFailure`, and clears `complete`.
    static std::vector<Path> folderPathsOf(const QorvSvProject& project, bool* complete = nullptr);
    /// A network and the name of its folder, as its record gives it, spelt so.
    struct FolderOwner {
        RecordId network = 0;
        std::string folder;
    };
    /// Whose folder is which, in `project`: the one account that the networks and the record of folder changes go
    /// by. Nothing when the networks cannot be read; the failure is kept for `takeStorageFailure`.
    static std::optional<std::vector<FolderOwner>> folderOwnersOf(const QorvSvProject& project);
    /// Whether a network of `owners` other than `except` has the folder `name`, in any letter case, since a file system
    /// that ignores case leads there too.
    static bool isOwnedByAny(const std::vector<FolderOwner>& owners, std::string_view name,
                             std::optional<RecordId> except = std::nullopt);
    /// Gives the network whose record names the folder `folder` the first free folder name, as a new network of its
    /// name would get it, and records that, in the work that the survey database has open: for a folder that a
    /// waiting change would make or rename onto a name that the project has come to keep. Nothing, with nothing
    /// changed, where no network has that folder or no name fits; a storage failure throws.
    static std::optional<std::string> takeFreeFolderInPlaceOf(QorvSvProject& project, const std::string& folder);

    // The row. A missing one gives `NetworkNotFound`.

    const TableDefinition& table() const override { return SvDb::Network; }
    QorvSvStatus loadFromCommand(const SqlCommand& select) override;
    QorvSvStatus reload() override;
    QorvSvStatus readFromRecord(const SqlReader& row) override { return readFields(row); }
    QorvSvStatus readFields(const SqlReader& row);

    /// What a write does for the import that is under way.
    enum class ImportTracking {
        None,
        JoinGroup,
        JoinGroupAndStamp,  ///< An import of LandXML also becomes the network's origin.
    };
    /// Writes, dirty or not, and makes or renames the folder: `CreateFailed` when that cannot be done.
    QorvSvStatus writeWithChangeReport(ImportTracking tracking);
    QorvSvStatus write() { return writeWithChangeReport(ImportTracking::JoinGroup); }
    QorvSvStatus commit() override { return write(); }

    // Its members in memory.

    QorvSvSetupCache& getSetupCache() const { return *setupCache_; }
    QorvSvObservationCache& getObservationCache() const { return *observationCache_; }
    QorvSvTraverseCache& getTraverseCache() const { return *traverseCache_; }
    /// Through those caches; null when there is no such record.
    Ref<QorvSvSetup> getSetup(RecordId id) const;
    Ref<QorvSvObservation> getObservation(RecordId id) const;
    Ref<QorvSvTraverse> getTraverse(RecordId id) const;

    QorvRefreshCallbackOriginator& getOriginator(NetworkTopic topic) { return originators_[toUnderlying(topic)]; }
    void notifyChanged(NetworkTopic topic) { getOriginator(topic).fire(QorvSvRefreshEvent::MembersChanged); }
    /// The four topics of observations.
    void notifyObservationsChanged();

    enum class Notify { No, Yes };
    void clearChildCaches(Notify notify);
    /// Have every member in memory read its row again, through `select` when one is given.
    void reloadObservations(const SqlCommand* select = nullptr);
    void reloadSetups(const SqlCommand* select = nullptr);

    /// By id. Without a reload it hands out what was loaded last.
    StatusOr<const QorvSvSetupArray*> getSetups(Reload reload);
    /// Those of one import event; for 0, those of none.
    StatusOr<QorvSvSetupArrayNP> getSetupArray(RecordId importEventId, Reload reload);
    /// By name.
    StatusOr<const QorvSvTraverseArray*> getTraverses();
    /// The records that belong to no setup, by id.
    StatusOr<const QorvSvObservationArray*> getNetworkObservations(Reload reload);
    /// Copies of the coordinate records (A), direction references (B) and sideshot records (C) among those.
    StatusOr<const QorvSvObservationArray*> getObservationArrayA(Reload reload);
    StatusOr<const QorvSvObservationArray*> getObservationArrayB(Reload reload);
    StatusOr<const QorvSvObservationArray*> getObservationArrayC(Reload reload);

    // Queries of its members. A filter of 0 lets all pass; without a status, a failure gives an empty answer.

    /// In process order.
    QorvSvIdList getSetupIds(RecordId importEventId = 0, PointNumber station = 0) const;
    /// Sets the curvature and refraction and the atmospheric correction that each shot keeps for itself, on the shots
    /// of the setup `setupId`, or of all setups for 0; a switch that is not given stays as it is. Changes nothing
    /// unless all can be changed. Gives the number of shots changed; the network then needs an update.
    StatusOr<std::size_t> setKeptCorrections(RecordId setupId, std::optional<bool> curvatureAndRefraction,
                                             std::optional<bool> atmosphere);
    RecordId getLastSetupId() const;
    /// A shot that another writer left in the network under no setup of its own: its SetupId names a setup that is not
    /// stored, which another writer may have deleted, or one of another network, or holds no value, or is 0 for a row
    /// with no role that measures as a shot does, where the network keeps its own records. Or a shot under a
    /// setup of the network whose NetworkId names another. Whatever works through the setups (an update, a check, a
    /// field book, the list of shots) leaves it out.
    struct StrayShot {
        RecordId id = 0;
        /// The SetupId and the NetworkId as SQL quotes them: 999999, NULL or 'x'.
        std::string setupId;
        std::string networkId;
        /// Whether its setup is one of the network, and its NetworkId another.
        bool ofAnotherNetwork = false;
    };
    /// In the order of their ids.
    StatusOr<std::vector<StrayShot>> getStrayShots() const;
    /// A setup of the network whose Station names no point of the project, or is 0, or a shot under a setup whose
    /// Point is 0: another writer's row that no reduction can give a point.
    struct RowOfNoPoint {
        std::string_view table;
        RecordId id = 0;
        std::string_view column;
        PointNumber number = 0;
    };
    /// In the order of their ids.
    StatusOr<std::vector<RowOfNoPoint>> getRowsOfNoPoint() const;
    QorvSvIdList getTraverseIds(RecordId importEventId = 0) const;
    QorvSvIdList getFigures(RecordId importEventId = 0) const;
    /// The points that no other network lists.
    StatusOr<QorvSvIdList> getListPointIds() const;
    StatusOr<std::uint32_t> countRows(std::string_view table) const;
    /// No figure, point, setup or traverse.
    bool isEmpty() const;
    /// Adds the points of its observations.
    void getExtents(Extents& extents) const;

    /// Every backsight, station and point of its observations.
    QorvSvPointMarker collectObservationPointNumbers() const;
    StatusOr<QorvSvIdList> collectObservationPointIds() const;
    /// The observations that have one of the `roles`, by id.
    QorvSvIdList runCachedCommand(PointNumber point, ObservationMask roles) const;

    enum class Scope { AllNetworks, ThisNetwork };
    /// In this network, only what sights the point: shots and direction references. `NetworkNotFound` for none.
    StatusOr<QorvSvObservationArray> getObservationsOfPoint(PointNumber point, Scope scope);
    /// Likewise, in process order. The `roles` filter only this network's.
    StatusOr<QorvSvIdList> getObservationIdsOfPoint(PointNumber point, Scope scope, ObservationMask roles = {}) const;

    // Queries of the records that belong to no setup. "A" means coordinate records, "B" the other sideshot records.

    /// By id.
    QorvSvIdList getNetworkObservationIds(RecordId importEventId = 0) const;
    QorvSvIdList getNetworkObservationIdsOfPoint(PointNumber point, ObservationMask roles) const;
    /// These three are ordered by point.
    QorvSvIdList getNetworkObservationIdMasksA() const;
    QorvSvIdList getNetworkObservationIdMasksB() const;
    QorvSvIdList getDirectionReferenceIds() const;
    QorvSvPointMarker getNetworkObservationPointMasksA() const;
    QorvSvPointMarker getNetworkObservationPointMasksB() const;
    /// 0 when there is none.
    RecordId findPointCoordinateRecordId(PointNumber point) const;
    RecordId findPointSsRecordId(PointNumber point) const;
    /// Whether the point's first coordinate record is a coordinate source.
    bool isPointMaskFlagged(PointNumber point) const;
    bool hasCoordinateSourceRecords() const;
    /// From a direction reference in either sense.
    std::optional<double> getReferenceAzimuth(PointNumber station, PointNumber point) const;

    // Work.

    /// Records the coordinates of `point`, and stores the point itself when it is new. It takes the stored point's id.
    /// A failure is reported to the user.
    bool addObservation(QorvSvPoint& point, CoordinateKind kind);

    /// Whether an update moves the drawing points of the points that it moves: as the project's AutoPointSynch says,
    /// or always, for an update that the user asked for. Points that are not moved leave the project's PointsNeedSynch
    /// set.
    enum class DrawingPoints { AsProjectSays, Follow };
    /// Recomputes every setup in order and moves the observed points; then does the same for the later networks that
    /// use those points, or marks them. `drawing` may be null, and then no drawing point moves.
    QorvSvStatus updateDrawing(Database* drawing, DrawingPoints drawingPoints = DrawingPoints::AsProjectSays);
    bool isUpdating() const { return updating_; }
    /// A stored point that no shot made, such as an imported one, which the last update of this network moved to where
    /// its shots place it; `from` is where it lay before.
    struct TakenPoint {
        PointNumber number = 0;
        Point3d from;
    };
    /// Of the last update that succeeded, in the order placed; empty after one that failed.
    const std::vector<TakenPoint>& getTakenPoints() const { return takenPoints_; }

    /// While one lives, no automatic update of the network starts; the last to end makes up for that.
    class [[nodiscard]] AutomaticUpdateHold : Pinned {
    public:
        explicit AutomaticUpdateHold(QorvSvNetwork& network);
        ~AutomaticUpdateHold();

    private:
        Ref<QorvSvNetwork> network_;
    };

    /// Its coordinates, directions, setups and shots, after an update when one is needed. The caller writes the header.
    /// `points` receives the numbers of the points that the text places.
    QorvSvStatus writeFieldBook(std::ostream& out, QorvSvIdList* points = nullptr);

    // In a drawing.

    /// Those that show the whole network, not one of its traverses.
    std::vector<ObjectId> findDrawingEntities(Database* drawing) const;
    /// The project of the drawing's newest network entity; null without one.
    static Guid getProjectIdFromDrawing(const Database* drawing);
    /// Updates the network when it needs that, then refills its entities or makes one. Gives the first.
    StatusOr<ObjectId> insertIntoDrawing(Database& drawing);
    /// Makes the snapshot of an entity that is open for write anew.
    QorvSvStatus updateDrawingCoordinates(QorvDbSvNetwork& entity, Database* drawing);
    /// The same for all its entities. `drawing` may be null.
    QorvSvStatus refreshDrawingEntities(Database* drawing);
    /// Those in the working drawing.
    void eraseDrawingEntities() const;

    /// Updates the drawing points of the points that it lists, and adds their positions to `extents` unless null.
    enum class MissingPoints { Skip, Create };
    QorvSvStatus drawListPoints(Database& drawing, MissingPoints missing, Extents* extents);
    QorvSvStatus createListPointsInDrawing(Database& drawing, Extents* extents) {
        return drawListPoints(drawing, MissingPoints::Create, extents);
    }
    /// Records the coordinates of those points of the working drawing, numbered as an import would. Failures are
    /// reported to the user. True when at least one was recorded.
    bool addObservationFromPoint(const QorvSvPointMarker& numbers, CoordinateKind kind);

    // Deleting. Each is one transaction, and passes over records that are gone already. An import event of 0 means all.

    QorvSvStatus deleteSetups(const QorvSvIdList& ids);
    QorvSvStatus deleteTraverses(const QorvSvIdList& ids);
    QorvSvStatus deleteGivenObservations(const QorvSvIdList& ids);
    QorvSvStatus deleteCoordinateRecords(const QorvSvIdList& ids);
    QorvSvStatus deleteSsRecords(const QorvSvIdList& ids);
    QorvSvStatus deleteDirectionReferences(const QorvSvIdList& ids);
    /// Only the records that belong to no setup.
    QorvSvStatus deleteObservations(RecordId importEventId);
    QorvSvStatus deleteImportEventTraverses(RecordId importEventId);
    /// With the traverses.
    QorvSvStatus deleteImportEventSetups(RecordId importEventId);
    QorvSvStatus deleteFigures(RecordId importEventId);
    /// Erases the imports into this network, except those of LandXML.
    QorvSvStatus detachImportEvents();
    /// Takes back what an adjustment made control.
    QorvSvStatus clearContents();

    /// Deletes those of its observed points, or of `pointIds`, that belong to it.
    QorvSvStatus removeObservedPoints(bool eraseDrawingPoints, const QorvSvIdList* pointIds = nullptr);
    /// Deletes all its data; the row and the folder stay.
    QorvSvStatus clearNetwork(bool eraseDrawingPoints);

    enum class ImportEvents { Keep, Detach };
    /// Deletes its data and its row, and the files of its folder once that is committed. It is current afterwards.
    QorvSvStatus deleteNetwork(ImportEvents imports);
    QorvSvStatus erase() override { return deleteNetwork(ImportEvents::Detach); }

private:
    void mapColumns(ColumnMap& column) override;
    void createChildCaches();
    QorvSvStatus writeFields(ImportTracking tracking);
    QorvSvStatus deleteRow();
    void updateAutomatically();

    void locateFolder();
    QorvSvStatus createFolder();
    QorvSvStatus keepFolderInStep();
    /// Whether the folder that the network's record spells lies there, as spelt, and is no other network's in any
    /// letter case, nor a link: only then is it renamed or removed with the network.
    bool ownsFolder() const;
    /// `NotWritable` when the folder is read-only.
    QorvSvStatus removeFolder();

    StatusOr<const QorvSvObservationArray*> copyObservations(QorvSvObservationArray& copies, ObservationMask roles,
                                                             NetworkTopic topic, Reload reload);
    QorvSvStatus recompute(Database* drawing);
    QorvSvStatus deleteContents(bool eraseDrawingPoints);
    /// Those of `getStrayShots` that name this network.
    QorvSvStatus deleteStrayShots();
    QorvSvStatus deleteObservationsOfTopic(const QorvSvIdList& ids, NetworkTopic topic);

    std::string name_;
    std::string description_;
    std::int32_t order_ = kLastOrder;
    RecordId importEventId_ = 0;
    bool automaticUpdate_ = false;
    bool needsUpdate_ = false;

    Path folder_;
    std::string savedName_;  ///< The name that the folder was made for.
    SvEquipmentValues equipment_;
    Weather weather_;
    std::vector<TakenPoint> takenPoints_;

    bool unsaved_ = false;
    bool writing_ = false;
    bool updating_ = false;
    unsigned updateHolds_ = 0;

    std::array<QorvRefreshCallbackOriginator, toUnderlying(NetworkTopic::NetworkObservations) + 1> originators_;
    std::unique_ptr<QorvSvSetupCache> setupCache_;
    std::unique_ptr<QorvSvObservationCache> observationCache_;
    std::unique_ptr<QorvSvTraverseCache> traverseCache_;
    QorvSvSetupArray setups_;
    QorvSvTraverseArray traverses_;
    QorvSvObservationArray observations_;
    bool observationsLoaded_ = false;
    QorvSvObservationArray coordinateRecords_;
    QorvSvObservationArray directionReferences_;
    QorvSvObservationArray sideshotRecords_;
};

}  // namespace qorv
