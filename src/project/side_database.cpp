#include "project/side_database.h"

#include <utility>

#include "drawing/database.h"
#include "project/prepare_for_writing.h"
#include "project/project.h"
#include "project/staged_file.h"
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

}  // namespace

std::vector<Path> stagedSdxFiles(const Path& sdxFile) {
    return StagedFile(sdxFile, std::string(kStagedFileKey)).leftOver();
}

std::optional<Path> committedSdxFile(SqlConnection& connection, const Path& sdxFile) {
    return StagedFile(sdxFile, std::string(kStagedFileKey)).committed(connection);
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
    const std::optional<Path> source = settleStagedFiles();
    // Which side file was committed cannot be told, and none is to be taken for it.
    if (!source) return QorvSvStatus::SdxUnavailable;
    // A file that the disk failed to examine is read, and not made anew over the properties that it holds.
    QorvSvStatus status = isMissing(*source) ? create() : read(*source);
    // Only a writer, which holds the project's lock, puts the file in place; a reader keeps what it made in memory.
    if (succeeded(status) && project_.acceptsChanges()) status = save();
    if (failed(status)) discard();
    stampWhenOpened_ = fileStamp(path_);
    return status;
}

QorvSvStatus SideDatabase::create() {
    if (project_.usesSnapshot()) return QorvSvStatus::SdxMissing;
    database_ = createHook();
    const QorvSvStatus status = project_.readSdxDefinitions();
    // A reader's side database never reaches a file, so it takes no edits either.
    readOnly_ = !project_.acceptsChanges();
    if (database_) database_->setReadOnly(readOnly_);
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
    // A project that takes no changes holds no lock, and its file is the writers' alone.
    if (readOnly_ || !project_.acceptsChanges() || (!database_->isModified() && pathExists(path_)))
        return QorvSvStatus::Ok;
    return stage();
}

// The side file takes its place only once the survey database has committed the work that it belongs to.
QorvSvStatus SideDatabase::stage() {
    // What is in the way of the file would only show once the work is committed.
    if (folderExists(path_)) return QorvSvStatus::SdxUnavailable;
    const StagedFile file(path_, std::string(kStagedFileKey));
    const auto write = [&](const Path& staged) { return saveHook(*database_, staged); };
    if (!project_.getConnection()->inTransaction())
        return file.save(project_, write) ? QorvSvStatus::Ok : QorvSvStatus::SdxUnavailable;
    const std::optional<Path> staged = file.stage(project_, write);
    if (!staged) return QorvSvStatus::SdxUnavailable;
    // Unless a commit of the project's files takes it along, it settles with the work that it belongs to.
    if (staged_->empty()) {
        project_.getConnection()->whenSettled([file, left = staged_](SqlConnection& settled, bool committed) {
            for (const Path& each : std::exchange(*left, {})) {
                if (committed) {
                    file.settle(settled, each);
                } else {
                    removeFile(each);
                }
            }
        });
    }
    staged_->push_back(*staged);
    return QorvSvStatus::Ok;
}

std::function<void()> SideDatabase::takeStaged() {
    if (staged_->empty() || !project_.getConnection()) return {};
    return [file = StagedFile(path_, std::string(kStagedFileKey)), staged = std::exchange(*staged_, {}),
            connection = project_.getConnection()] {
        for (const Path& each : staged) file.settle(*connection, each);
    };
}

std::optional<Path> SideDatabase::settleStagedFiles() const {
    const StagedFile staged(path_, std::string(kStagedFileKey));
    // Within open work the name may not be committed yet, and a reader holds no lock.
    if (!project_.acceptsChanges() || project_.getConnection()->inTransaction())
        return staged.committed(*project_.getConnection());
    const PreparedFile prepared = prepareForWriting(project_, staged, nullptr, false);
    if (prepared.outcome != PreparedFile::Outcome::Ready) return std::nullopt;
    return prepared.path;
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
