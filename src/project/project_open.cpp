#include "figures/figure.h"
#include "project/folder_changes.h"
#include "project/info_file.h"
#include "project/project.h"
#include "project/project_collection.h"
#include "project/project_files.h"
#include "query/query_helpers.h"

namespace qorv {
namespace {

QorvSvProject::OpenPermissionHook openPermissionHook;

bool isVersionStatus(QorvSvStatus status) {
    return status == QorvSvStatus::NewerVersion || status == QorvSvStatus::TransitionalVersion ||
           status == QorvSvStatus::NeedsUpgrade;
}

}  // namespace

void QorvSvProject::setOpenPermissionHook(OpenPermissionHook hook) {
    openPermissionHook = std::move(hook);
}

bool QorvSvProject::isOpenPermitted() {
    std::int32_t count = 0;
    return openPermissionHook && openPermissionHook(count) == 0 && count >= 1;
}

QorvSvStatus QorvSvProject::open(SchemaChange schemaChange) {
    return openInMode(OpenPurpose::Normal, schemaChange);
}

QorvSvStatus QorvSvProject::openReadOnly() {
    return openInMode(OpenPurpose::Probe, SchemaChange::Forbidden);
}

QorvSvStatus QorvSvProject::openForUpgrade() {
    return openInMode(OpenPurpose::Upgrade, SchemaChange::Allowed);
}

QorvSvStatus QorvSvProject::openInMode(OpenPurpose mode, SchemaChange schemaChange) {
    if (isOpen()) return QorvSvStatus::Ok;
    const ScopedValue<OpenPurpose> whileOpening(openMode_, mode);
    if (mode != OpenPurpose::Probe) fire(QorvSvRefreshEvent::Opening);

    // A folder that cannot be made shows as a database that cannot be created. A reader changes nothing in it.
    if (isEditable()) {
        static_cast<void>(createFolders(folder_));
        deleteFolderFile(folder_, kLegacyMdbFileName);
    }

    const QorvSvStatus status = openDatabase(schemaChange);
    if (succeeded(status) || isVersionStatus(status)) updateInfoFile();
    if (failed(status)) return status;
    if (mode != OpenPurpose::Probe) return finishOpening();
    close();
    return QorvSvStatus::Ok;
}

void QorvSvProject::updateInfoFile() {
    // A reader holds no lock, and what it read may be older than what a writer has put there since.
    if (isLegacy(state_) || !isEditable() || validateVersion() == QorvSvStatus::DatabaseError) return;
    // The file only repeats the database: one that cannot be read or written does not keep the project from opening.
    QorvSvSurveySdbxInfo info(getInfoFilePath());
    static_cast<void>(info.read());
    if (info.databaseHeader() == header_) return;
    info.setDatabaseHeader(header_);
    static_cast<void>(info.write());
}

QorvSvStatus QorvSvProject::finishOpening() {
    const QorvSvStatus status = isOpenPermitted() ? openSdxDatabase() : QorvSvStatus::PermissionRefused;
    if (failed(status)) {
        close();
        return status;
    }
    // What a stopped run committed and did not carry out, after its side file.
    folderChanges_->finish();
    createCaches();
    QorvSvProjectCol::setCurrentProject(this);
    startLog();
    fire(QorvSvRefreshEvent::Opened);
    QorvSvProjectCol::getInstance().fire(QorvSvRefreshEvent::ProjectOpened);
    return QorvSvStatus::Ok;
}

void QorvSvProject::close() {
    // What the opening held back of the folder changes that waited, now that what ran since may have changed them.
    if (isOpen()) folderChanges_->tellHeld();
    const bool announce = openMode_ != OpenPurpose::Probe;
    if (announce) QorvQssQueryHelpers::setCurrentQueryExtId({});
    // Rows that stay behind do no harm, and the next close takes them.
    if (announce && isWritable()) static_cast<void>(QorvSvFigure::purgeDeletedNodes(this));
    lastObjectId_ = 0;

    const ScopedValue<bool> whileClosing(closing_, announce);
    if (announce) fire(QorvSvRefreshEvent::Closing);
    if (QorvSvProjectCol::getCurrentProject() == this) QorvSvProjectCol::setCurrentProject(nullptr);
    settings_.reset();
    endLog();
    releaseCaches();
    static_cast<void>(closeSdxDatabase());
    if (!isOpen()) return;

    closeDatabase();
    if (!announce) return;
    fire(QorvSvRefreshEvent::Closed);
    QorvSvProjectCol::getInstance().fire(QorvSvRefreshEvent::ProjectClosed);
}

void QorvSvProject::closeDatabase() {
    // Whoever listened to the closing may have brought these back.
    settings_.reset();
    lastObjectId_ = 0;

    pointNumbers_.clear();
    QorvSvDataSource::closeDatabase();
    pendingStatus_ = QorvSvStatus::Ok;
}

}  // namespace qorv
