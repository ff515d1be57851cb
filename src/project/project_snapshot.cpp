#include <algorithm>

#include "base/environment.h"
#include "project/info_file.h"
#include "project/project.h"
#include "project/project_files.h"
#include "project/side_database.h"

// A snapshot is a private, read-only copy of a project's files in the user's temporary folder.

namespace qorv {
namespace {

constexpr std::string_view kDatabaseSnapshot = "Survey.sqlite_snapshot";
constexpr std::string_view kSdxSnapshot = "Survey.sdxx_snapshot";
constexpr std::string_view kInfoSnapshot = "Survey.sqlite.info_snapshot";
constexpr std::array kSnapshotFiles = {kDatabaseSnapshot, kSdxSnapshot, kInfoSnapshot};

/// Empty when it cannot be made.
Path makeSnapshotFolder(const std::string& projectName) {
    const Path temporary = userTemporaryFolder();
    if (temporary.empty() || !isPlainName(projectName)) return {};
    const Path folder = temporary / kSnapshotFolderName / projectName;
    return createFolders(folder) ? folder : Path();
}

/// Empty while there is no snapshot folder.
Path snapshotFile(const Path& folder, std::string_view name) {
    return folder.empty() ? Path() : folder / name;
}

bool hasAllSnapshotFiles(const Path& folder) {
    return std::ranges::all_of(kSnapshotFiles, [&](std::string_view name) { return fileExists(folder / name); });
}

void removeSnapshotFiles(const Path& folder) {
    if (folder.empty()) return;
    for (const std::string_view name : kSnapshotFiles) {
        setReadOnly(folder / name, false);
        removeFile(folder / name);
    }
}

Path masterSdxFile(const QorvSvProject& project) {
    return findIgnoringCase(Path(project.getDatabasePath()).replace_extension("sdxx"));
}

bool copyReadOnly(const Path& source, const Path& target) {
    return copyFile(source, target) && setReadOnly(target, true);
}

/// `info` describes the project's files, and is completed by the header values of the copy.
QorvSvStatus copyToSnapshot(const QorvSvProject& project, const Path& folder, QorvSvSurveySdbxInfo& info) {
    removeSnapshotFiles(folder);
    if (!copyReadOnly(findIgnoringCase(project.getDatabasePath()), folder / kDatabaseSnapshot))
        return QorvSvStatus::DatabaseInUse;
    QorvSvDataSource copy(folder / kDatabaseSnapshot);
    if (!copy.connect())
        return copy.getLastError() == SqlError::Busy ? QorvSvStatus::DatabaseInUse : QorvSvStatus::DatabaseNotFound;
    // A program may have stopped before it moved the side file of its last commit into place.
    const std::optional<Path> sideFile = committedSdxFile(*copy.getConnection(), masterSdxFile(project));
    if (!sideFile || !copyReadOnly(*sideFile, folder / kSdxSnapshot)) return QorvSvStatus::SnapshotFailed;
    if (const QorvSvStatus status = info.fillFromDataSource(copy); failed(status)) return status;

    // Without its information file the snapshot can be used, but not used again.
    if (succeeded(info.write(folder / kInfoSnapshot))) setReadOnly(folder / kInfoSnapshot, true);
    return QorvSvStatus::Ok;
}

}  // namespace

Path QorvSvProject::getDatabaseFilePath() const {
    return useSnapshot_ ? snapshotFile(snapshotFolder_, kDatabaseSnapshot) : findIgnoringCase(getDatabasePath());
}

Path QorvSvProject::getSdxFilePath() const {
    return useSnapshot_ ? snapshotFile(snapshotFolder_, kSdxSnapshot) : masterSdxFile(*this);
}

bool QorvSvProject::refreshMasterSnapshot(bool discardOnly) {
    pendingStatus_ = QorvSvStatus::Ok;
    // An open project stays on the files that it has opened.
    if (isOpen()) return false;
    useSnapshot_ = !discardOnly;
    if (isLegacy(state_)) return false;
    if (std::exchange(pathsChanged_, false)) {
        removeSnapshotFiles(std::exchange(snapshotFolder_, {}));
        snapshotValid_ = false;
    }
    if (discardOnly) return true;

    QorvSvSurveySdbxInfo info;
    pendingStatus_ = info.recordMasterSdbxFile(findIgnoringCase(getDatabasePath()));
    if (succeeded(pendingStatus_)) pendingStatus_ = info.recordMasterSdxxFile(masterSdxFile(*this));
    if (failed(pendingStatus_)) return false;

    if (!snapshotValid_) snapshotFolder_ = makeSnapshotFolder(name_);
    if (snapshotFolder_.empty()) {
        pendingStatus_ = QorvSvStatus::SnapshotFailed;
        return false;
    }

    if (hasAllSnapshotFiles(snapshotFolder_)) {
        QorvSvSurveySdbxInfo stored;
        snapshotValid_ = succeeded(stored.read(snapshotFolder_ / kInfoSnapshot)) &&
                         QorvSvSurveySdbxInfo::sameMasterFiles(info, stored);
        if (snapshotValid_) return true;
    } else if (snapshotValid_) {
        return false;
    }

    pendingStatus_ = copyToSnapshot(*this, snapshotFolder_, info);
    snapshotValid_ = succeeded(pendingStatus_);
    if (!snapshotValid_) removeSnapshotFiles(snapshotFolder_);
    return snapshotValid_;
}

}  // namespace qorv
