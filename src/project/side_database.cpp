#include "project/side_database.h"

#include <utility>

#include "base/guid.h"
#include "drawing/database.h"
#include "project/project.h"
#include "surveytree/data_object.h"
#include "surveytree/schema.h"

namespace qorv {
namespace {

QorvSvProject::CreateSdxDatabaseHook createHook;
QorvSvProject::ReadSdxDatabaseHook readHook;
QorvSvProject::SaveSdxDatabaseHook saveHook;
QorvSvProject::CollectObjectsHook collectHook;

/// The named value by which the survey database tells which staged side file its last committed save wrote.
constexpr std::string_view kStagedFileKey = "SdxxStagedFile";
constexpr std::string_view kStagedSuffix = ".staged";

Path newStagedPath(const Path& file) {
    const std::string token = Guid::generate().toString();
    return file.parent_path() /
           (file.filename().string() + "." + token.substr(1, token.size() - 2) + std::string(kStagedSuffix));
}

/// True for the name of a file that a save of `file` stages beside it. It names no other folder: the survey database
/// holds it, and what a file holds must not lead elsewhere.
bool isStagedNameOf(std::string_view name, const Path& file) {
    const std::string prefix = file.filename().string() + ".";
    return name.size() > prefix.size() + kStagedSuffix.size() && name.starts_with(prefix) &&
           name.ends_with(kStagedSuffix) && name.find('/') == name.npos;
}

/// The staged file that the survey database names, as far as the work open on `connection` sees; none also when it
/// cannot be read.
std::optional<std::string> namedStagedFile(SqlConnection& connection) {
    try {
        if (!connection.tableExists(SvDb::NamedValue.name)) return std::nullopt;
        return connection.prepare("SELECT [Value] FROM [NamedValue] WHERE [Name]=?")
            .queryValue<std::string>(kStagedFileKey);
    } catch (const QorvMgdException&) {
        return std::nullopt;
    }
}

}  // namespace

std::vector<Path> stagedSdxFiles(const Path& sdxFile) {
    std::vector<Path> staged = listFolder(sdxFile.parent_path());
    std::erase_if(staged, [&](const Path& path) {
        return !isStagedNameOf(path.filename().string(), sdxFile) || !fileExists(path);
    });
    return staged;
}

Path committedSdxFile(SqlConnection& connection, const Path& sdxFile) {
    const std::optional<std::string> committed = namedStagedFile(connection);
    if (!committed || !isStagedNameOf(*committed, sdxFile)) return sdxFile;
    const Path staged = sdxFile.parent_path() / *committed;
    return fileExists(staged) ? staged : sdxFile;
}

bool hasSdxDatabaseHooks() {
    return createHook && readHook && saveHook;
}

SideDatabase::SideDatabase(QorvSvProject& project) : project_(project) {}

SideDatabase::~SideDatabase() {
    tracker_.detachAll();
}

bool SideDatabase::hasFileChanged() const {
    const std::optional<FileStamp> stamp = fileStamp(path_);
    return stamp && stamp != stampWhenOpened_;
}

QorvSvStatus SideDatabase::open() {
    if (database_) return QorvSvStatus::Ok;
    if (!project_.isOpen()) return QorvSvStatus::NotOpen;
    if (!hasSdxDatabaseHooks()) return QorvSvStatus::SdxMissing;
    if (!QorvSvProject::isOpenPermitted()) return QorvSvStatus::PermissionRefused;

    path_ = project_.getSdxFilePath();
    const Path source = settleStagedFiles();
    QorvSvStatus status = pathExists(source) ? read(source) : create();
    if (succeeded(status)) status = save();
    if (failed(status)) discard();
    stampWhenOpened_ = fileStamp(path_);
    return status;
}

QorvSvStatus SideDatabase::create() {
    if (project_.usesSnapshot()) return QorvSvStatus::SdxMissing;
    database_ = createHook();
    const QorvSvStatus status = project_.readSdxDefinitions();
    return status == QorvSvStatus::SdxNoDefaultsFile ? QorvSvStatus::Ok : status;
}

QorvSvStatus SideDatabase::read(const Path& file) {
    readOnly_ = !project_.acceptsChanges();
    database_ = readHook(file, readOnly_);
    if (!database_) return QorvSvStatus::SdxUnavailable;
    // Edits that could never be saved are refused from the start.
    database_->setReadOnly(readOnly_);
    const QorvSvStatus status = openAllSdxSchemaNodes(database_.get());
    return failed(status) ? status : openAllSdxDataNodes(database_.get());
}

QorvSvStatus SideDatabase::save() {
    if (!saveHook || !database_) return QorvSvStatus::SdxUnavailable;
    if (readOnly_ || (!database_->isModified() && pathExists(path_))) return QorvSvStatus::Ok;
    // A survey database that takes no changes has no work for the file to keep step with.
    if (!project_.acceptsChanges())
        return saveHook(*database_, path_) ? QorvSvStatus::Ok : QorvSvStatus::SdxUnavailable;
    return stage();
}

// The two files cannot share one transaction. So the side file is written beside the old one, the survey database
// records its name in the work that is open, and only once that work is committed does the new file take the old
// one's place. Wherever the program stops, the survey database names the side file that belongs to it.
QorvSvStatus SideDatabase::stage() {
    // What is in the way of the file would only show once the work is committed.
    if (folderExists(path_)) return QorvSvStatus::SdxUnavailable;
    const Path staged = newStagedPath(path_);
    const bool recorded =
        saveHook(*database_, staged) &&
        succeeded(guardStorage([&] { project_.setNamedValue(kStagedFileKey, staged.filename().string()); }));
    SqlConnection& connection = *project_.getConnection();
    if (!recorded || (!connection.inTransaction() && !replaceWithFile(path_, staged))) {
        removeFile(staged);
        return QorvSvStatus::SdxUnavailable;
    }
    if (!connection.inTransaction()) return QorvSvStatus::Ok;

    connection.whenSettled([file = path_, staged](SqlConnection& settled, bool committed) {
        if (!committed) {
            removeFile(staged);
            return;
        }
        // A later save of the same work, or a rollback to before this one, names another file. What cannot be
        // decided or moved now is left to the next open.
        const std::optional<std::string> named = namedStagedFile(settled);
        if (named == staged.filename().string()) {
            static_cast<void>(replaceWithFile(file, staged));
        } else if (named) {
            removeFile(staged);
        }
    });
    return QorvSvStatus::Ok;
}

Path SideDatabase::settleStagedFiles() const {
    const std::vector<Path> staged = stagedSdxFiles(path_);
    if (staged.empty()) return path_;
    SqlConnection& connection = *project_.getConnection();
    const std::optional<std::string> named = namedStagedFile(connection);
    // Only a writer outside work of its own may finish what a stopped program left: a reader has no lock, and within
    // open work the name may not be committed yet. The others read the named file where it lies.
    const bool mayMove = project_.acceptsChanges() && !connection.inTransaction();
    Path source = path_;
    for (const Path& file : staged) {
        const bool isNamed = named == file.filename().string();
        if (!mayMove) {
            if (isNamed) source = file;
        } else if (!isNamed) {
            removeFile(file);
        } else if (!replaceWithFile(path_, file)) {
            source = file;
        }
    }
    return source;
}

QorvSvStatus SideDatabase::close() {
    static_cast<void>(endOwnTransaction());
    tracker_.resetAll();
    if (!database_) return QorvSvStatus::SdxUnavailable;
    if (!hasSdxDatabaseHooks()) return QorvSvStatus::SdxMissing;
    discard();
    return QorvSvStatus::Ok;
}

void SideDatabase::discard() {
    tracker_.resetAll();
    database_.reset();
    readOnly_ = false;
}

QorvSvStatus SideDatabase::endOwnTransaction() {
    // Ending an aborted transaction closes the database, which comes back here: the handle must be out of reach by
    // then.
    const std::unique_ptr<QorvSvSdxTransactionRef> ending = std::move(transaction_);
    return ending ? ending->end() : QorvSvStatus::Ok;
}

QorvSvStatus SideDatabase::restartOwnTransaction() {
    const QorvSvStatus ended = endOwnTransaction();
    transaction_ = std::make_unique<QorvSvSdxTransactionRef>(&project_);
    return failed(ended) ? ended : transaction_->status();
}

void QorvSvProject::setCreateSdxDatabaseHook(CreateSdxDatabaseHook hook) {
    createHook = std::move(hook);
}

void QorvSvProject::setReadSdxDatabaseHook(ReadSdxDatabaseHook hook) {
    readHook = std::move(hook);
}

void QorvSvProject::setSaveSdxDatabaseHook(SaveSdxDatabaseHook hook) {
    saveHook = std::move(hook);
}

void QorvSvProject::setCollectObjectsHook(CollectObjectsHook hook) {
    collectHook = std::move(hook);
}

std::optional<std::vector<ObjectId>> QorvSvProject::collectDrawingObjects(Database& drawing,
                                                                          const RuntimeClass& runtimeClass) {
    return collectHook ? std::optional(collectHook(drawing, runtimeClass)) : std::nullopt;
}

bool QorvSvProject::isWritable() const {
    return !side_->isReadOnly() && acceptsChanges();
}

QorvSvStatus QorvSvProject::openSdxDatabase() {
    return side_->open();
}

StatusOr<Database*> QorvSvProject::getSdxDatabase() {
    if (const QorvSvStatus status = side_->open(); failed(status)) return status;
    return side_->database();
}

Database* QorvSvProject::sdxDatabase() const {
    return side_->database();
}

QorvSvStatus QorvSvProject::saveSdxDatabase() {
    return side_->save();
}

QorvSvStatus QorvSvProject::closeSdxDatabase() {
    return side_->close();
}

QorvSvStatus QorvSvProject::resetSdxTransaction(bool startNew) {
    if (!isOpen()) return QorvSvStatus::SdxUnavailable;
    if (!acceptsChanges()) return QorvSvStatus::SdxNotWritable;
    return startNew ? side_->restartOwnTransaction() : side_->endOwnTransaction();
}

QorvSvStatus QorvSvProject::commitSdxTransaction() {
    return side_->hasOwnTransaction() ? side_->restartOwnTransaction() : QorvSvStatus::Ok;
}

}  // namespace qorv
