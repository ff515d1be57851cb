#include "app/store_extension.h"

#include <algorithm>
#include <array>

#include "project/project.h"
#include "project/project_collection.h"
#include "project/project_files.h"

namespace qorv {
namespace {

constexpr std::array kSurveyFiles = {kDatabaseFileName, kSdxFileName, kInfoFileName};

std::vector<QorvPseSurvey*> liveExtensions;

void protect(const Path& file) {
    setReadOnly(findIgnoringCase(file), true);
}

/// Tells a released project that its files have been handled.
void announce(QorvSvProject* project, QorvSvRefreshEvent event) {
    if (project) project->fire(event);
}

}  // namespace

const std::vector<QorvPseSurvey*>& QorvPseSurvey::instances() {
    return liveExtensions;
}

QorvPseSurvey::QorvPseSurvey() {
    liveExtensions.push_back(this);
}

QorvPseSurvey::~QorvPseSurvey() {
    releaseProject();
    std::erase(liveExtensions, this);
}

Path QorvPseSurvey::surveyFolderPath() const {
    return storeProject() ? storeProject()->localFolder(StoreFolder::Survey) : Path();
}

Path QorvPseSurvey::pathOf(std::string_view fileName) const {
    return storeProject() ? surveyFolderPath() / fileName : Path();
}

Path QorvPseSurvey::databasePath() const {
    return pathOf(kDatabaseFileName);
}

Path QorvPseSurvey::sdxxPath() const {
    return pathOf(kSdxFileName);
}

Path QorvPseSurvey::infoFilePath() const {
    return pathOf(kInfoFileName);
}

Path QorvPseSurvey::sdbxPath() const {
    return pathOf(kLegacySdbxFileName);
}

Path QorvPseSurvey::legacySdxPath() const {
    return storeProject() ? storeProject()->localFolder(StoreFolder::Project) / "Survey.sdx" : Path();
}

StoreFileRecord& QorvPseSurvey::recordOf(std::string_view fileName) const {
    return storeProject()->records[std::string(fileName)];
}

std::optional<StoreFileRecord> QorvPseSurvey::copyOfRecord(std::string_view fileName) const {
    return storeProject() ? std::optional(recordOf(fileName)) : std::nullopt;
}

std::optional<StoreFileRecord> QorvPseSurvey::getDatabaseRecord() const {
    return copyOfRecord(kDatabaseFileName);
}

std::optional<StoreFileRecord> QorvPseSurvey::getSdxxRecord() const {
    return copyOfRecord(kSdxFileName);
}

std::optional<StoreFileRecord> QorvPseSurvey::getInfoFileRecord() const {
    return copyOfRecord(kInfoFileName);
}

std::int32_t QorvPseSurvey::storeFolderId() const {
    if (!storeProject() || store().folderId(*storeProject(), StoreFolder::Data) == kNotInStore) return kNotInStore;
    return store().folderId(*storeProject(), StoreFolder::Survey);
}

bool QorvPseSurvey::isDatabaseOutOfDate(bool refresh) {
    if (!storeProject()) return false;
    StoreFileRecord& record = recordOf(kDatabaseFileName);
    if (!record.isStored()) return false;
    if (refresh) store().refreshRecord(databasePath(), record, StoreRefresh::Identity);
    return record.version != kNoStoreVersion && store().versionOf(databasePath()) != record.version;
}

void QorvPseSurvey::refreshEntry() {
    if (!storeProject()) return;
    for (const std::string_view name : kSurveyFiles) {
        StoreFileRecord& record = recordOf(name);
        if (record.itemId != kNotInStore || store().lookUp(pathOf(name), record)) continue;
        if (name == kDatabaseFileName) store().lookUp(sdbxPath(), record);
    }
}

void QorvPseSurvey::onStoreEvent(StoreEvent event) {
    QorvProjectStoreExtension::onStoreEvent(event);
    if (event != StoreEvent::ProjectAttached || !storeProject()) return;
    refreshEntry();
    if (!recordOf(kDatabaseFileName).isStored()) addToStore();
}

QorvSvProject* QorvPseSurvey::releaseProject() {
    if (!storeProject()) return nullptr;
    if (QorvSvProject* current = QorvSvProjectCol::getCurrentProject()) current->close();
    QorvSvProject* project = QorvSvProjectCol::getInstance().findProjectByFolder(surveyFolderPath());
    if (project && project->isOpen()) project->close();
    return project;
}

bool QorvPseSurvey::ensureInStore() {
    if (!storeProject() || store().folderId(*storeProject(), StoreFolder::Project) == kNotInStore) return false;
    const std::int32_t folder = storeFolderId();
    if (folder == kNotInStore) return false;
    return std::ranges::all_of(kSurveyFiles,
                               [&](std::string_view name) { return store().containsFile(folder, name); }) ||
           recordOf(kDatabaseFileName).isStored() || addToStore();
}

std::vector<std::string_view> QorvPseSurvey::prepareFiles() {
    QorvSvStatus status = QorvSvStatus::Ok;
    if (!releaseProject()) {
        QorvSvProject project(surveyFolderPath(), storeProject()->name, QorvSvProjectState::Found,
                              ProjectOrigin::ProjectStore);
        status = project.open();
        if (project.isOpen()) project.close();
    }
    // A refused open has made the database, but no side database.
    if (failed(status) && status != QorvSvStatus::PermissionRefused) return {};

    std::vector files{kDatabaseFileName};
    if (succeeded(status)) files.push_back(kSdxFileName);
    if (fileExists(findIgnoringCase(infoFilePath()))) files.push_back(kInfoFileName);
    return files;
}

bool QorvPseSurvey::addToStore() {
    if (!storeProject()) return false;
    const std::vector<std::string_view> files = prepareFiles();
    if (files.empty()) return false;

    const std::int32_t folder = storeFolderId();
    std::map<Path, StoreFileRecord> added;
    for (const std::string_view name : files) {
        if (!store().addFile(folder, pathOf(name), recordOf(name))) continue;
        added.emplace(pathOf(name), recordOf(name));
        protect(pathOf(name));
    }
    if (!added.empty()) store().finishAdding(added);
    return added.contains(databasePath());
}

bool QorvPseSurvey::commitFile(std::string_view fileName) {
    const Path file = pathOf(fileName);
    StoreFileRecord& record = recordOf(fileName);
    bool done = false;
    if (fileName == kSdxFileName && !record.isStored()) {
        done = store().addFile(storeFolderId(), file, record);
        if (done) store().finishAdding({{file, record}});
    } else {
        done = store().commitFile(file, record);
        store().releaseFile(file);
    }
    if (done) protect(file);
    return done;
}

bool QorvPseSurvey::commitFiles() {
    if (!storeProject()) return false;
    QorvSvProject* project = releaseProject();
    refreshEntry();
    bool done = true;
    for (const std::string_view name : kSurveyFiles)
        if (name != kInfoFileName || recordOf(name).isStored()) done &= commitFile(name);
    announce(project, QorvSvRefreshEvent::FilesCommitted);
    return done;
}

bool QorvPseSurvey::fetchMissingFiles() {
    if (!storeProject()) return false;
    QorvSvProject* project = releaseProject();
    bool done = true;
    for (const std::string_view name : kSurveyFiles) {
        const Path file = pathOf(name);
        const auto isMissing = [&] { return !fileExists(findIgnoringCase(file)); };
        if (isMissing()) store().apply(StoreFileOperation::Fetch, file);
        const bool isExpected = name == kDatabaseFileName || !isMissing() || recordOf(name).isStored();
        if (done && isExpected) done = store().refreshRecord(file, recordOf(name), StoreRefresh::Content);
    }
    announce(project, QorvSvRefreshEvent::FilesFetched);
    return done;
}

bool QorvPseSurvey::applyOperation7ToStoredFiles() {
    if (!storeProject()) return false;
    QorvSvProject* project = releaseProject();
    bool done = true;
    for (const std::string_view name : kSurveyFiles) {
        if (name != kDatabaseFileName && !recordOf(name).isStored()) continue;
        done &= store().apply(StoreFileOperation::CheckOut, pathOf(name)) &&
                store().refreshRecord(pathOf(name), recordOf(name), StoreRefresh::Status);
    }
    announce(project, QorvSvRefreshEvent::FilesCheckedOut);
    return done;
}

bool QorvPseSurvey::refreshFileRecords() {
    if (!storeProject()) return false;
    QorvSvProject* project = releaseProject();
    for (const std::string_view name : kSurveyFiles)
        store().refreshRecord(pathOf(name), recordOf(name), StoreRefresh::Status);
    announce(project, QorvSvRefreshEvent::FileRecordsRefreshed);
    QorvSvProjectCol::getInstance().fire(QorvSvRefreshEvent::MembersChanged);
    return true;
}

}  // namespace qorv
