#include "project/project.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/names_beside.h"
#include "base/open_folder.h"
#include "base/text.h"
#include "network/network.h"
#include "project/folder_changes.h"
#include "project/info_file.h"
#include "project/process_manager.h"
#include "project/project_collection.h"
#include "project/project_files.h"
#include "project/record_cache.h"
#include "project/side_database.h"
#include "settings/log_commits.h"

namespace qorv {

QorvSvProject::QorvSvProject(const Path& folder, std::string_view name, QorvSvProjectState state, ProjectOrigin origin)
    : QorvSvDataSource(buildProjectFilePaths(plainFolderPath(folder), state).database),
      name_(trim(name)),
      folder_(plainFolderPath(folder)),
      origin_(origin),
      state_(state),
      processManager_(std::make_unique<QorvSvProjectProcessManager>(this)),
      side_(std::make_unique<SideDatabase>(*this)),
      folderChanges_(std::make_unique<FolderChanges>(*this)) {}

QorvSvProject::~QorvSvProject() {
    // In this order, or the settings' last save would ask the current project for new ones.
    if (QorvSvProjectCol::getCurrentProject() == this) QorvSvProjectCol::setCurrentProject(nullptr);
    settings_.reset();
    onRefreshEvent(QorvSvRefreshEvent::Removed);
    detachAll();
    side_->tracker().detachAll();
    releaseCaches();
}

void QorvSvProject::setName(std::string_view name) {
    name_ = trim(name);
}

void QorvSvProject::setFolder(const Path& folder) {
    folder_ = plainFolderPath(folder);
}

void QorvSvProject::setDatabasePath(const Path& path) {
    if (isSamePath(path, getDatabasePath())) return;
    pathsChanged_ = true;
    QorvSvDataSource::setDatabasePath(path.lexically_normal());
}

Path QorvSvProject::getInfoFilePath() const {
    return infoFilePathOf(getDatabasePath());
}

QorvSvStatus QorvSvProject::locateDatabase() {
    if (isOpen()) return QorvSvStatus::Ok;
    const std::optional<ProjectFiles> files = detectProjectDatabase(getDatabasePath().parent_path());
    return files ? setDatabase(files->database, files->state) : QorvSvStatus::DatabaseOpenFailed;
}

QorvSvStatus QorvSvProject::setDatabase(const Path& path, QorvSvProjectState state) {
    if (isOpen()) return QorvSvStatus::Ok;
    state_ = state;
    setDatabasePath(path);
    if (isLegacy(state_)) return QorvSvStatus::Ok;
    if (const QorvSvStatus status = readInfoFile(); failed(status)) return status;
    return validateVersion();
}

QorvSvStatus QorvSvProject::readInfoFile() {
    if (isOpen()) return QorvSvStatus::Ok;
    const auto [status, header] = readDatabaseInfoFile(getDatabasePath());
    if (failed(status)) return status;
    header_ = header;
    normalizeSdbVersion(header_);
    return QorvSvStatus::Ok;
}

std::optional<QorvSvProject::UndeletedFile> QorvSvProject::deleteDatabaseFiles() {
    bool databaseDeleted = false;
    const auto failure = [&](const Path& file) {
        return UndeletedFile{file, std::error_code(errno, std::generic_category()), databaseDeleted};
    };
    // Through a folder put in the place of the one that was locked, the files of another project would go.
    const FileHandle folder = openFolder(folder_, folderChanges().lockedFolder());
    if (!folder) return failure(folder_);
    // The system would let root delete from a read-only folder.
    if (const std::optional<struct stat> found = entryIn(folder, "."); !found || isReadOnlyIn(folder, ".", *found)) {
        if (found) errno = EACCES;
        return failure(folder_);
    }
    std::optional<UndeletedFile> first;
    const auto remove = [&](const std::string& file) {
        const std::string name = findIn(folder, file);
        if (::unlinkat(folder.get(), name.c_str(), 0) == 0 || errno == ENOENT) return true;
        if (!first) first = failure(folder_ / name);
        return false;
    };
    // An unlink is on the disk only once the folder is synced, and a power cut may keep any of those that are not:
    // the database's goes first, so that none of the others is kept without it.
    const auto synced = [&] {
        if (syncFolder(folder)) return true;
        if (!first)
            first = UndeletedFile{folder_, std::error_code(errno, std::generic_category()), databaseDeleted, true};
        return false;
    };
    if (!remove(std::string(kDatabaseFileName))) return first;
    databaseDeleted = true;
    if (!synced()) return first;
    // Nothing is left for a rollback to finish, and a new database in its place must not take it for its own.
    remove(std::string(kDatabaseFileName) + "-journal");
    const std::optional<std::vector<std::string>> entries = entriesOf(folder);
    if (!entries && !first) first = failure(folder_);
    for (const std::string& entry : entries.value_or(std::vector<std::string>()))
        if (const std::optional<struct stat> found = entryIn(folder, entry);
            found && S_ISREG(found->st_mode) && parseStagedNameOf(entry, kSdxFileName))
            remove(entry);
    for (const std::string_view name : {kSdxFileName, kInfoFileName}) remove(std::string(name));
    synced();
    return first;
}

Path QorvSvProject::findReadOnlyFile() const {
    for (const Path& path : {getDatabaseFilePath(), getSdxFilePath(), getFolder()})
        if (isReadOnly(path)) return path;
    return {};
}

bool QorvSvProject::hasDatabaseFilesLeft() const {
    if (fileExists(findIgnoringCase(folder_ / kDatabaseFileName))) return false;
    for (const std::string_view name : {kSdxFileName, kInfoFileName})
        if (fileExists(findIgnoringCase(folder_ / name))) return true;
    return !stagedSdxFiles(folder_ / kSdxFileName).empty();
}

void QorvSvProject::deleteFolderFile(const Path& folder, const Path& file) {
    // The system would let root delete from a read-only folder.
    if (!isReadOnly(folder)) removeFile(findIgnoringCase(folder / file));
}

void QorvSvProject::onRefreshEvent(RefreshEvent event) {
    using Event = QorvSvRefreshEvent;
    const bool filesChanged = event == Event::FilesCommitted || event == Event::FilesFetched ||
                              event == Event::FilesCheckedOut || event == Event::FileRecordsRefreshed;
    if (filesChanged && !isOpen()) {
        if (const std::optional<ProjectFiles> files = detectProjectDatabase(getDatabasePath().parent_path())) {
            setDatabasePath(files->database);
            if (!isLegacy(files->state)) static_cast<void>(locateDatabase());
        }
    }
    QorvRefreshCallbackOriginator::fire(event);
}

bool QorvSvProject::getFlag(std::string_view name) const {
    return isOpen() &&
           guardStorage([&]() -> StatusOr<bool> { return getNamedValue<bool>(name).value_or(false); }).value;
}

QorvSvStatus QorvSvProject::setFlag(std::string_view name, bool on) {
    if (!isOpen() || getFlag(name) == on) return QorvSvStatus::Ok;
    if (!acceptsChanges()) return QorvSvStatus::NotWritable;
    return guardStorage([&] { setNamedValue(name, on); });
}

// Ids are never handed out twice, so once the largest is taken every further record is refused: a wrapped id would
// name another record, or none.
RecordId QorvSvProject::newObjectId() {
    if (!isWritable()) return 0;
    constexpr RecordId kLargestId = std::numeric_limits<RecordId>::max();
    if (lastObjectId_ == 0) {
        std::int64_t seed = 0;
        for (const TableDefinition* table :
             {&SvDb::Figure, &SvDb::FigureNode, &SvDb::FigureGroup, &SvDb::Point, &SvDb::PointGroup, &SvDb::Network,
              &SvDb::NetworkGroup, &SvDb::Traverse, &SvDb::Setup, &SvDb::Observation, &SvDb::List, &SvDb::ImportEvent,
              &SvDb::MetaQuery})
            seed = std::max(seed, getNextColumnValue(table->name, "Id"));
        lastObjectId_ = static_cast<RecordId>(std::min<std::int64_t>(seed, kLargestId));
    }
    if (lastObjectId_ == kLargestId)
        throw QorvMgdException("Id",
                               fmt::format("no record can be added: its id would pass the largest, {}", kLargestId));
    return ++lastObjectId_;
}

std::int64_t QorvSvProject::getNextColumnValue(std::string_view table, std::string_view column) const {
    if (!isOpen() || !tableExists(table)) return 0;
    // The largest stored value is read from its row, so that one beyond the column's domain, or no number at all, is
    // refused naming the row: MAX() alone would pass it on, and SQL orders a text after every number. The row is
    // sought from the last one written, which holds it as a rule. Added in 64 bits, so that the largest value of 32
    // bits has a next one.
    const std::string sql =
        fmt::format("SELECT {0}{2} FROM {1} WHERE {0}=(SELECT MAX({0}) FROM {1}) ORDER BY rowid DESC LIMIT 1",
                    quoteIdentifier(column), quoteIdentifier(table), equalsNoCase(column, "Id") ? "" : ",[Id]");
    const std::optional<std::int64_t> largest = queryValue<std::int64_t>(sql);
    return largest ? *largest + 1 : 0;
}

QorvSvObjectCache_Base* QorvSvProject::findCache(const TableDefinition& table) const {
    for (const auto& cache : caches_)
        if (&cache->table() == &table) return cache.get();
    return nullptr;
}

/// The caches and arrays themselves come into being when they are first asked for.
void QorvSvProject::createCaches() {
    processManager_->resetCounters();
}

void QorvSvProject::releaseCaches() {
    QorvSvNetwork::releaseNetworksOf(*this);

    // Records may use the project while they die, so each holder is emptied before any of them is destroyed.
    for (const TableDefinition* table :
         {&SvDb::FigureGroup, &SvDb::NetworkGroup, &SvDb::PointGroup, &SvDb::Point, &SvDb::Figure, &SvDb::Network,
          &SvDb::MetaQuery, &SvDb::Traverse, &SvDb::Setup, &SvDb::Observation})
        if (QorvSvObjectCache_Base* cache = findCache(*table)) cache->clear();
    const auto release = [](auto&... arrays) { ((arrays.records.clear(), arrays.loaded = false), ...); };
    release(importEvents_, networks_, figures_, figureGroups_, networkGroups_, pointGroups_);
    figureIndex_.reset();
    processManager_ = std::make_unique<QorvSvProjectProcessManager>(this);
    std::exchange(caches_, {});

    importEventNames_.clear();
    clearPointNames();
    pointNumbers_.clear();
    pendingListRemovals_.clear();
    logger_.reset();
}

}  // namespace qorv
