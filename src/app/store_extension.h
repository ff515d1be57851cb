#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engineering/project_store.h"

namespace qorv {

class QorvSvProject;

/// The survey module's share in a store project: it hands the database, the side database and the information file to
/// the store, in that order. Whatever touches the files first closes the current project and that of the survey folder,
/// and leaves them closed. Without a store project, every operation fails and every path is empty.
class QorvPseSurvey : public QorvProjectStoreExtension {
public:
    static constexpr std::string_view kClassName = "QorvPseSurvey";

    static std::unique_ptr<QorvProjectStoreExtension> CreateObject() { return std::make_unique<QorvPseSurvey>(); }
    static const std::vector<QorvPseSurvey*>& instances();

    QorvPseSurvey();
    ~QorvPseSurvey() override;

    Path surveyFolderPath() const;
    Path databasePath() const;
    Path sdxxPath() const;
    Path infoFilePath() const;
    Path sdbxPath() const;
    Path legacySdxPath() const;

    std::optional<StoreFileRecord> getDatabaseRecord() const;
    std::optional<StoreFileRecord> getSdxxRecord() const;
    std::optional<StoreFileRecord> getInfoFileRecord() const;
    std::int32_t storeFolderId() const;

    /// True when the store has another version of the database than the local one.
    bool isDatabaseOutOfDate(bool refresh);
    /// Links the records that are not linked yet to the store's items.
    void refreshEntry();

    /// A project that is attached and has no survey data in the store gets some.
    void onStoreEvent(StoreEvent event) override;
    bool ensureInStore() override;
    /// Makes the survey project when there is none. True when its database went into the store.
    bool addToStore() override;
    /// These three are true only when they succeeded for every file.
    bool commitFiles() override;
    bool fetchMissingFiles() override;
    bool applyOperation7ToStoredFiles() override;
    bool refreshFileRecords() override;

    /// Closes the current project and that of the survey folder, and returns the latter when there is one.
    QorvSvProject* releaseProject();

private:
    ProjectStore& store() const { return storeProject()->store; }
    Path pathOf(std::string_view fileName) const;
    StoreFileRecord& recordOf(std::string_view fileName) const;
    std::optional<StoreFileRecord> copyOfRecord(std::string_view fileName) const;

    /// The files that `addToStore` can hand over; none when the project cannot be made.
    std::vector<std::string_view> prepareFiles();
    bool commitFile(std::string_view fileName);
};

}  // namespace qorv
