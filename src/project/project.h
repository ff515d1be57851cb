#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/status.h"
#include "base/files.h"
#include "base/refresh.h"
#include "base/resource_text.h"
#include "geometry/point.h"
#include "project/changed_points.h"
#include "project/id_list.h"
#include "project/project_state.h"
#include "project/records.h"
#include "project/refresh_event.h"
#include "project/status_or.h"
#include "project/storage_guard.h"
#include "storage/data_source.h"

namespace qorv {

class ChangeLogCommits;
class Database;
class ObjectId;
class QorvSvIndexedFigureRefMap;
class QorvSvLogger;
class QorvSvObjectCache_Base;
class QorvSvPointNameMap;
class QorvSvProjectProcessManager;
class QorvSvProjectSettings;
class RuntimeClass;
class SideDatabase;
class FolderChanges;
enum class LogSource;
struct FieldReport;

/// Where a project's folder was found.
enum class ProjectOrigin : std::int32_t { ProjectStore = 0, WorkingFolder = 1 };

/// Whether an open may add the optional columns that a table lacks.
enum class SchemaChange { Forbidden, Allowed };

/// The columns of the Observation table that an older database may lack.
enum class OptionalColumn { CurvatureAndRefraction = 0, AtmosphericConditionsCorrection = 1 };

/// Whether an array that is loaded already is read again.
enum class Reload { No, Yes };

/// What one can listen to besides the project itself. All but the last fire `MembersChanged`.
enum class ProjectTopic {
    Figures,
    Networks,
    ImportEvents,
    Points,
    FigureGroups,
    NetworkGroups,
    PointGroups,
    Observations,
    StoredQueries,
    DrawingUpdates,
};

/// The names of the lists in the List table.
inline constexpr std::string_view kGroupList = "Group";
inline constexpr std::string_view kPointList = "Point";
inline constexpr std::string_view kNestedFigureList = "NestedFigure";

/// A survey project: a folder with a survey database, and all that is kept in memory while that is open.
///
/// Operations with a status never throw: they answer `DatabaseError` when the database fails or is closed, and those
/// that change it answer `NotWritable` first. The SQL operations of the base do throw; see `guardStorage`.
class QorvSvProject : public QorvSvDataSource, public QorvRefreshCallbackOriginator {
public:
    /// Touches no file.
    QorvSvProject(const Path& folder, std::string_view name, QorvSvProjectState state = QorvSvProjectState::Found,
                  ProjectOrigin origin = ProjectOrigin::WorkingFolder);
    /// Does not `close`: what has not been saved is lost.
    ~QorvSvProject() override;

    // Identity and version.

    const std::string& getName() const { return name_; }
    void setName(std::string_view name);
    /// Without a trailing separator.
    const Path& getFolder() const { return folder_; }
    void setFolder(const Path& folder);
    ProjectOrigin getOriginKind() const { return origin_; }
    const Guid& getProjectGuid() const { return header_.projectGuid; }
    std::uint32_t getSdbVersion() const { return header_.version; }
    std::uint32_t getSdbTransitionalDevelopmentVersion() const { return header_.transitional; }

    QorvSvProjectState getState() const { return state_; }
    bool isCurrentVersion() const { return state_ == QorvSvProjectState::Current; }
    bool isStateNew() const { return state_ == QorvSvProjectState::Found; }
    bool isState2() const { return state_ == QorvSvProjectState::LegacySdb; }
    bool isLegacyDatabase() const { return state_ == QorvSvProjectState::LegacySdbx; }
    bool isNewerVersion() const { return state_ == QorvSvProjectState::Newer; }
    bool isUpgradeState() const { return !isCurrentVersion() && !isStateNew() && !isNewerVersion(); }

    /// Reads the header values when the project is open, and sets the state by them.
    QorvSvStatus validateVersion();
    QorvSvStatus readHeaderValues();
    QorvSvStatus checkDatabaseVersion();
    bool hasColumn(OptionalColumn column) const { return hasColumn_[static_cast<std::size_t>(column)]; }

    // The files. The three operations with a status do nothing while the project is open.

    void setDatabasePath(const Path& path) override;
    /// The snapshot's file while one is in use.
    Path getDatabaseFilePath() const override;
    /// Likewise.
    Path getSdxFilePath() const;
    Path getInfoFilePath() const;
    /// The first of the files that a change or a delete of the project writes (the survey database, the side database
    /// and the folder) whose mode bits allow no writing; empty when every one may be written.
    Path findReadOnlyFile() const;
    /// Looks for the database in its folder again, and judges its version by the information file.
    QorvSvStatus locateDatabase();
    QorvSvStatus setDatabase(const Path& path, QorvSvProjectState state);
    QorvSvStatus readInfoFile();
    /// A file that could not be deleted, and the system's error: the project's folder itself when it could not be
    /// opened or read, ESTALE when it is no longer the folder that its writer locked, and EACCES when it is read-only.
    struct UndeletedFile {
        Path file;
        std::error_code error;
        /// Whether the database went all the same, so that only what every command names as left of a project stays.
        bool databaseDeleted = false;
        /// The folder, whose sync to the disk failed: what was deleted may come back after a power cut.
        bool unsynced = false;
    };
    /// Deletes the database first, and then its journal, the side database with its staged files and the information
    /// file: a delete that was stopped leaves no database that would open without the files that went, only what
    /// every command names as what is left of a project, and a delete finishes. A database that stays keeps them all.
    /// Each goes through the project's folder, opened once, and only while that is the folder that its writer locked
    /// (`FolderChanges`). The folder is synced after the database is deleted and again at the end, and a failed sync
    /// stops the delete. Nothing when every file is gone for good; else the first that could not be deleted, the
    /// database when that stays.
    [[nodiscard]] std::optional<UndeletedFile> deleteDatabaseFiles();
    /// Whether the side database, a staged one or the information file lies in the folder without the database, as an
    /// earlier version's delete that was stopped could leave them.
    bool hasDatabaseFilesLeft() const;
    static void deleteFolderFile(const Path& folder, const Path& file);

    /// Has later opens use a read-only copy of the files, which is made anew when they have changed. With
    /// `discardOnly`, has them use the files themselves again. After false, `getPendingStatus` tells why.
    /// The project must be closed.
    bool refreshMasterSnapshot(bool discardOnly);
    bool usesSnapshot() const { return useSnapshot_; }
    QorvSvStatus getPendingStatus() const { return pendingStatus_; }

    // Opening and closing.

    /// Opens the project, making its folder and database when they are missing, and makes it the current project.
    QorvSvStatus open(SchemaChange schemaChange = SchemaChange::Allowed);
    /// A probe that leaves the project closed. It succeeds for any version, which `getState` then tells.
    QorvSvStatus openReadOnly();
    /// Opens, and upgrades an older database.
    QorvSvStatus openForUpgrade();
    void close();
    void closeDatabase() override;
    bool isClosing() const { return closing_; }
    /// False as well while the side database is read-only.
    bool isWritable() const override;
    bool isEditable() const override { return !isState2() && QorvSvDataSource::isEditable(); }

    /// The host allows opening by answering 0 and setting the count to 1 or more. Without a hook nothing opens.
    using OpenPermissionHook = std::function<int(std::int32_t& count)>;
    static void setOpenPermissionHook(OpenPermissionHook hook);

    /// Runs `work` as one transaction, which is a savepoint within another. It is rolled back when `work` throws a
    /// storage failure or returns a status other than `Ok`.
    template <class Work>
    QorvSvStatus transact(Work&& work) {
        if (!isWritable()) return QorvSvStatus::NotWritable;
        return guardStorage([&] {
            SqlTransaction transaction = beginTransaction();
            const QorvSvStatus status = guardStorage(work);
            if (succeeded(status)) transaction.commit();
            return status;
        });
    }

    // Events.

    void fire(RefreshEvent event) override { onRefreshEvent(event); }
    /// Looks for the database again when the project store has handled its files; then tells the listeners.
    void onRefreshEvent(RefreshEvent event);
    QorvRefreshCallbackOriginator& getOriginator(ProjectTopic topic) {
        return originators_[static_cast<std::size_t>(topic)];
    }
    void notifyChanged(ProjectTopic topic) { getOriginator(topic).fire(QorvSvRefreshEvent::MembersChanged); }

    // Settings, flags and the change log.

    /// Null while the project is closed, or has no name or folder.
    QorvSvProjectSettings* getSettings();

    /// Kept in the database. While it is closed they are false and setting them does nothing.
    bool getAutoFigureRecalc() const { return getFlag("AutoFigureRecalc"); }
    bool getFiguresNeedRecalc() const { return getFlag("FiguresNeedRecalc"); }
    bool getAutoPointSynch() const { return getFlag("AutoPointSynch"); }
    bool getPointsNeedSynch() const { return getFlag("PointsNeedSynch"); }
    QorvSvStatus setAutoFigureRecalc(bool on) { return setFlag("AutoFigureRecalc", on); }
    QorvSvStatus setFiguresNeedRecalc(bool on) { return setFlag("FiguresNeedRecalc", on); }
    QorvSvStatus setAutoPointSynch(bool on) { return setFlag("AutoPointSynch", on); }
    QorvSvStatus setPointsNeedSynch(bool on) { return setFlag("PointsNeedSynch", on); }

    /// Only a writable, open project has one.
    QorvSvLogger* getLogger() const { return logger_.get(); }
    /// Whether a message would reach the log.
    bool isLogging() const;
    void logMessage(LogSource source, std::string_view text);
    void logMessage(LogSource source, std::string_view text, const FieldReport& report);
    template <class... Inserts>
    void logFormat(LogSource source, ResourceFormat<sizeof...(Inserts)> text, const Inserts&... inserts) {
        if (isLogging()) logMessage(source, format(text, inserts...));
    }
    /// The log's indentation, `extraLevels` deeper.
    std::string getLogText(int extraLevels) const;

    // Record ids and process order.

    /// An id that no table has, nor had since the project was opened. 0 when it is not writable. Throws once the
    /// largest id of 32 bits is in use.
    RecordId newObjectId();
    /// One more than the largest value in the column; 0 for an empty table. Throws, naming its row, when the largest
    /// is no value that the column holds, as every reader of the row would.
    std::int64_t getNextColumnValue(std::string_view table, std::string_view column) const;
    QorvSvProjectProcessManager& getProcessManager() const { return *processManager_; }

    // Record caches. Each lives from its first use until the project closes.

    QorvSvFigureCache& getFigureCache();
    QorvSvFigureGroupCache& getFigureGroupCache();
    QorvSvMetaQueryCache& getMetaQueryCache();
    QorvSvNetworkCache& getNetworkCache();
    QorvSvNetworkGroupCache& getNetworkGroupCache();
    QorvSvObservationCache& getObservationCache();
    QorvSvPointCache& getPointCache();
    QorvSvPointGroupCache& getPointGroupCache();
    QorvSvSetupCache& getSetupCache();
    QorvSvTraverseCache& getTraverseCache();
    /// Null when the table's cache has not been used.
    QorvSvObjectCache_Base* findCache(const TableDefinition& table) const;

    // Arrays of all records of a kind, read on first request. Their objects are not those of the caches.

    /// In the networks' order.
    StatusOr<QorvSvNetworkArray*> getNetworks(Reload reload = Reload::No);
    /// These four are ordered by name.
    StatusOr<QorvSvFigureArray*> getFigures(Reload reload = Reload::No);
    StatusOr<QorvSvGroupArray*> getFigureGroups(Reload reload = Reload::No);
    StatusOr<QorvSvGroupArray*> getNetworkGroups(Reload reload = Reload::No);
    StatusOr<QorvSvGroupArray*> getPointGroups(Reload reload = Reload::No);
    /// Read on every request.
    StatusOr<QorvSvImportEventArray*> getImportEvents(std::string_view orderColumn = "ProcessOrder");
    /// New objects for the primary groups of all imports, in process order. Empty for a table that holds no groups.
    StatusOr<QorvSvGroupArray> getPrimaryGroups(std::string_view groupTable);

    /// Moves an import event and its primary groups behind `reference`, or to the front without one.
    QorvSvStatus moveImportEvent(QorvSvImportEvent& event, QorvSvImportEvent* reference);
    QorvSvStatus renumberImportEventOrder();
    QorvSvStatus renumberNetworkOrder();
    /// The name of an import event as of the last `getImportEvents`.
    std::string lookupIdName(RecordId id) const;
    /// Empty when there is no such network.
    std::string getNetworkName(RecordId networkId);

    // Queries. Those without a status answer 0 when there is no such row.

    StatusOr<std::uint32_t> countPoints() const;
    StatusOr<std::uint32_t> countFigures() const;
    StatusOr<QorvSvIdList> getNetworkIds() const;
    StatusOr<QorvSvIdList> getFigureIdsByName() const;
    /// Ignores case; the oldest comes first.
    StatusOr<QorvSvIdList> getFigureIdsNamed(std::string_view name) const;
    StatusOr<QorvSvIdList> getMetaQueryIds() const;
    /// The groups of an import event by name; for 0, all groups that are not primary.
    StatusOr<QorvSvIdList> getFigureGroupIdsOfImport(RecordId importEventId) const;
    StatusOr<QorvSvIdList> getNetworkGroupIdsOfImport(RecordId importEventId) const;
    StatusOr<QorvSvIdList> getPointGroupIdsOfImport(RecordId importEventId) const;
    /// The numbers, not the record ids, of the points that have been observed.
    StatusOr<QorvSvPointMarker> getObservedPointIds() const;
    /// The network that holds the reference direction from `station` to `point`; 0 when none does.
    StatusOr<RecordId> getObservationNetworkId(PointNumber station, PointNumber point) const;
    /// The imported points that are in no group.
    StatusOr<QorvSvIdList> getUngroupedImportedPointIds() const;
    RecordId getSetupIdOfObservation(RecordId observationId) const;
    RecordId getNetworkIdOfObservation(RecordId observationId) const;
    RecordId getNetworkIdOfFigure(RecordId figureId) const;
    RecordId getNetworkIdOfPoint(RecordId pointId) const;
    RecordId getPointIdByNumber(PointNumber number) const;
    PointNumber getPointNumberById(RecordId pointId) const;

    // Lists: which records belong to a group, a network or a figure. Adding or removing does nothing for an id of 0.

    /// Unless the row is there already.
    QorvSvStatus addListRow(std::string_view list, RecordId owner, RecordId member);
    /// Whether or not the rows are there already.
    QorvSvStatus addListRows(std::string_view list, RecordId owner, const QorvSvIdList& members);
    /// Like `addListRows`, but also for the owner 0. True when there was something to write and it was written.
    bool writeListRows(const QorvSvIdList& members, RecordId owner, std::string_view list);
    /// Makes `owner` the only owner of `member` in the list.
    QorvSvStatus setListOwner(std::string_view list, RecordId owner, RecordId member);
    QorvSvStatus deleteListRow(std::string_view list, RecordId owner, RecordId member);
    QorvSvStatus deleteListRowsOfOwner(std::string_view list, RecordId owner);
    QorvSvStatus removeIdsFromList(std::string_view list, RecordId owner, const QorvSvIdList& members);
    /// Deletes the rows in which a record is member or owner; within a `ListRemovalDeferral`, when that ends.
    QorvSvStatus removeFromAllLists(RecordId id);
    QorvSvStatus removeIdsFromAllLists(const QorvSvIdList& ids);

    /// Of the ids that the rows of `owner` name, each once.
    StatusOr<std::uint32_t> countListRowsOfOwner(std::string_view list, RecordId owner) const;
    /// In ascending order. A row whose Id is 0 or less names no record, and is left out: `getStrayListIds` gives them.
    StatusOr<QorvSvIdList> getListIdsOfOwner(std::string_view list, RecordId owner) const;
    /// The Ids, as SQL quotes them, of the rows of `owner` in `list` that name no record, which another writer may
    /// leave: 0, a number less than that, or no value.
    StatusOr<std::vector<std::string>> getStrayListIds(std::string_view list, RecordId owner) const;
    /// The Ids of the rows of `table` whose `column`, a key, lies beyond what an id holds, with that value as SQL
    /// quotes it: another writer's rows, which no record that they belong to finds. An index on the column keeps this
    /// quick.
    struct RowOfNoKey {
        RecordId id = 0;
        std::string key;
    };
    StatusOr<std::vector<RowOfNoKey>> getRowsBeyondKeyDomain(const TableDefinition& table,
                                                             std::string_view column) const;
    /// The rows of `list` whose ListOwnerId names no row of any of `owners`: another writer's rows, whose owner may
    /// lie beyond what an id holds, which no owner reads. In the order in which they were stored.
    StatusOr<std::vector<ListRowOfNoOwner>> getListRowsOfNoOwner(std::string_view list,
                                                                 std::span<const TableDefinition* const> owners) const;
    /// The members that have no other row in the list, in the order in which they were added.
    StatusOr<QorvSvIdList> getListIdsOwnedOnlyBy(std::string_view list, RecordId owner) const;
    /// The first owner; `FigureNotFound` when there is none.
    StatusOr<RecordId> getListOwnerOfId(std::string_view list, RecordId member) const;
    /// The figures that have nested figures.
    StatusOr<QorvSvIdList> getNestedFigureLists() const;

    // Point numbers and names. During an import the names are those of the import's manager.

    static constexpr bool isPointNameKey(PointNumber number) { return (number & kPointNameKeyBit) != 0; }
    /// The numbers known to be in use; all of them as of the open.
    QorvSvPointMarker& getPointNumberMarker() { return pointNumbers_; }
    /// The points that were changed where the drawing or the figures may show them elsewhere than they now lie, since
    /// the project was opened or this was last called. A write that was rolled back may still be among them.
    ChangedPoints takeChangedPoints() { return std::exchange(changedPoints_, {}); }
    /// Stored at another place or elevation, or put where a network update computes it.
    void noteMovedPoint(PointNumber number) { changedPoints_.moved.add(number); }
    void noteAddedOrDeletedPoint(PointNumber number) { changedPoints_.addedOrDeleted.add(number); }
    /// Fills the marker anew.
    QorvSvStatus getAllPointNumbers();
    bool pointNumberExists(PointNumber number);
    /// The first free number from the AutoPointNumber setting on; from 1 while automatic numbering is off.
    PointNumber getNextPointNumber();
    PointNumber firstFreePointNumber(PointNumber start);
    StatusOr<QorvSvIdList> getPointIdsByNumber() const;
    /// Of one network, or of the whole project for 0.
    StatusOr<QorvSvPointMarker> getPointNumbers(RecordId networkId = 0) const;
    StatusOr<QorvSvPointMarker> getPointNumbersOfIds(const QorvSvIdList& ids) const;
    /// In ascending order.
    StatusOr<QorvSvIdList> getPointIdsOfNumbers(const QorvSvPointMarker& numbers) const;

    enum class QuoteName { No, Yes };
    /// The name for a name key, else the number; empty for 0.
    std::string formatPointNumber(PointNumber number, QuoteName quote = QuoteName::No);
    /// The number that a typed number or name stands for; 0 when it is unknown.
    PointNumber parsePointNumber(std::string_view text);
    std::optional<std::string> getPointNameOfNumber(PointNumber number);
    void addPointName(std::string_view name, PointNumber number);
    /// An empty name removes it.
    void setPointName(std::string_view name, PointNumber number);
    bool removePointName(std::string_view name);
    bool removePointNameOfNumber(PointNumber number);
    void loadPointNames();
    void clearPointNames() { pointNames_.reset(); }
    /// Takes the drawing points with these numbers into the project. True when at least one was saved.
    bool resolvePointIdentities(const std::set<PointNumber>& keys);

    // The figures that are being worked on, by id and by name. The index keeps them alive.

    QorvSvFigure* findFigureById(RecordId id);
    /// Ignores case. Of several with the name, the last wins.
    QorvSvFigure* findFigureByName(std::string_view name);
    void clearFigureIndex();
    void updateFigureInIndex(QorvSvFigure& figure);
    void refreshFigureByName(std::string_view name);
    void notifyFigureDestroyed(QorvSvFigure& figure);
    /// Drops whatever the index and the cache hold of a figure that was erased.
    void forgetFigure(const QorvSvFigure& figure);
    /// Gives each dirty figure of the index its prefix defaults and missing elevations, and saves it.
    QorvSvStatus saveModifiedFigures();

    // The drawing.

    using CollectObjectsHook =
        std::function<std::vector<ObjectId>(Database& drawing, const RuntimeClass& runtimeClass)>;
    static void setCollectObjectsHook(CollectObjectsHook hook);
    /// The drawing's objects of a class, as the host's hook lists them; nothing without the hook.
    static std::optional<std::vector<ObjectId>> collectDrawingObjects(Database& drawing,
                                                                      const RuntimeClass& runtimeClass);

    /// The project that a drawing shows; null when it shows none.
    static Guid findDrawingProjectGuid(Database* drawing);
    bool stampObjectWithProjectGuid(ObjectId object);
    /// Updates the drawing points there are; with `createNew`, makes the others too. After a failure of this or the
    /// next two, the project still says that the drawing is out of date.
    QorvSvStatus insertPointsIntoDrawing(Database* drawing, bool createNew);
    /// Of the points `among`, those that `drawing` shows elsewhere than they lie, in plan or in elevation: those whose
    /// drawing points `insertPointsIntoDrawing` would move. Of points that share a number the oldest counts, as it is
    /// the one drawn. Reads only the points `among`.
    StatusOr<QorvSvPointMarker> findPointsDrawnElsewhere(Database& drawing, const QorvSvPointMarker& among);
    QorvSvStatus insertFiguresIntoDrawing(const QorvSvIdList& figureIds, Database* drawing);
    QorvSvStatus insertAllFiguresIntoDrawing(Database* drawing);
    /// All or none. Without a drawing none, and the answer is `Refused`.
    QorvSvStatus deletePoints(const QorvSvIdList& pointIds, DrawingPointFate drawingPoints, Database* drawing);
    /// Their points in the working drawing stay.
    QorvSvStatus deleteUngroupedImportedPoints();

    /// Moves every stored coordinate by (`dx`, `dy`, `dz`) and turns it clockwise about the moved `base`.
    QorvSvStatus translateDatabase(Point2d base, double dx, double dy, double dz, double rotation);

    // The side database, which holds the extended properties.

    /// A new, empty drawing database, or null.
    using CreateSdxDatabaseHook = std::function<std::unique_ptr<Database>()>;
    /// The file's drawing database, or null. It may set `readOnly`.
    using ReadSdxDatabaseHook = std::function<std::unique_ptr<Database>(const Path& file, bool& readOnly)>;
    using SaveSdxDatabaseHook = std::function<bool(Database& database, const Path& file)>;
    /// No project opens until the host has set all three.
    static void setCreateSdxDatabaseHook(CreateSdxDatabaseHook hook);
    static void setReadSdxDatabaseHook(ReadSdxDatabaseHook hook);
    static void setSaveSdxDatabaseHook(SaveSdxDatabaseHook hook);

    /// Makes the file when it is missing. One that does not load gives `SdxUnavailable` and is left as it is.
    QorvSvStatus openSdxDatabase();
    /// Opens it when it is closed.
    StatusOr<Database*> getSdxDatabase();
    /// Null while it is not open.
    Database* sdxDatabase() const;
    /// Writes nothing when it is read-only or unchanged.
    QorvSvStatus saveSdxDatabase();
    /// Ends the project's own transaction; all other unsaved edits are lost.
    QorvSvStatus closeSdxDatabase();
    /// Ends the project's own long-lived transaction, if it has one, and may begin another. A failure to save is
    /// reported either way.
    QorvSvStatus resetSdxTransaction(bool startNew);
    /// Replaces that transaction by a new one. Does nothing without one.
    QorvSvStatus commitSdxTransaction();
    SideDatabase& side() const { return *side_; }
    /// The folders of its networks, which change as the survey database commits.
    FolderChanges& folderChanges() const { return *folderChanges_; }

    /// Gives a new side database its schema and the user's default definitions; `SdxNoDefaultsFile` without those.
    QorvSvStatus readSdxDefinitions();
    /// Applies a definitions file and reports its bad lines as messages. `SdxNoDefaultsFile` when it cannot be read.
    QorvSvStatus readExtendedPropertyDefinitions(const Path& file);
    /// The lines of a definitions file, each with its line feed.
    QorvSvStatus writeExtendedPropertyDefinitions(std::vector<std::string>& lines);
    /// Applies the lines, adding a message for each bad one. `NotOpen` when the schema cannot be changed.
    QorvSvStatus syncExtendedPropertySchema(const std::vector<std::string>& lines, std::vector<std::string>& messages);

private:
    friend class ListRemovalDeferral;
    friend class SideDatabase;

    enum class OpenPurpose { Normal, Probe, Upgrade };

    template <class Record>
    struct LoadedArray {
        RecordArray<Record> records;
        bool loaded = false;
    };

    static bool isOpenPermitted();
    QorvSvStatus openInMode(OpenPurpose mode, SchemaChange schemaChange);
    QorvSvStatus finishOpening();
    void startLog();
    void endLog();
    /// Gives a new database the settings of the user's template file.
    void applyDefaultSettings();
    void updateInfoFile();

    /// Leaves the database closed unless it answers `Ok`.
    QorvSvStatus openDatabase(SchemaChange schemaChange);
    QorvSvStatus connectToFile();
    QorvSvStatus initializeDatabase(bool isNewFile);
    QorvSvStatus acceptStoredVersion();
    /// Makes the tables and the header of a new database.
    void upgradeTables();
    /// Brings the tables and the header of an older database up to date.
    QorvSvStatus checkTables();
    void ensureObservationColumns(SchemaChange schemaChange);

    void createCaches();
    void releaseCaches();

    /// Each kind of record defines its accessors with these two; they are in project/project_records.h.
    template <class Cache>
    Cache& cacheOf();
    template <class Concrete, class Record>
    StatusOr<RecordArray<Record>*> loadArray(LoadedArray<Record>& array, ProjectTopic topic, Reload reload,
                                             std::string_view sql);

    bool getFlag(std::string_view name) const;
    QorvSvStatus setFlag(std::string_view name, bool on);

    std::string name_;
    Path folder_;
    ProjectOrigin origin_;
    QorvSvProjectState state_;
    DatabaseHeader header_;
    std::array<bool, 2> hasColumn_{};
    OpenPurpose openMode_ = OpenPurpose::Normal;
    bool closing_ = false;

    Path snapshotFolder_;
    bool pathsChanged_ = true;
    bool useSnapshot_ = false;
    bool snapshotValid_ = false;
    QorvSvStatus pendingStatus_ = QorvSvStatus::Ok;

    std::array<QorvRefreshCallbackOriginator, static_cast<std::size_t>(ProjectTopic::DrawingUpdates) + 1> originators_;
    std::shared_ptr<QorvSvProjectSettings> settings_;
    std::shared_ptr<QorvSvLogger> logger_;
    std::unique_ptr<ChangeLogCommits> logCommits_;
    std::unique_ptr<QorvSvProjectProcessManager> processManager_;
    RecordId lastObjectId_ = 0;

    std::vector<std::unique_ptr<QorvSvObjectCache_Base>> caches_;
    LoadedArray<QorvSvNetwork> networks_;
    LoadedArray<QorvSvFigure> figures_;
    LoadedArray<QorvSvImportEvent> importEvents_;
    LoadedArray<QorvSvGroup> figureGroups_;
    LoadedArray<QorvSvGroup> networkGroups_;
    LoadedArray<QorvSvGroup> pointGroups_;
    std::unordered_map<RecordId, std::string> importEventNames_;
    /// These two are null until first needed.
    std::shared_ptr<QorvSvIndexedFigureRefMap> figureIndex_;
    std::shared_ptr<QorvSvPointNameMap> pointNames_;
    QorvSvPointMarker pointNumbers_;
    ChangedPoints changedPoints_;

    unsigned listRemovalDeferrals_ = 0;
    QorvSvIdList pendingListRemovals_;

    std::unique_ptr<SideDatabase> side_;
    std::unique_ptr<FolderChanges> folderChanges_;
};

}  // namespace qorv
