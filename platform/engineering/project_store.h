#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"
#include "base/refresh.h"
#include "base/scope.h"

// A store that a team shares keeps the latest version of each project file; every user works on local copies.

namespace qorv {

class ProjectStore;
struct StoreProject;

inline constexpr std::int32_t kNotInStore = -1;
inline constexpr std::uint32_t kNoStoreVersion = 0xFFFFFFFF;

/// The folders of a store project; each lies in the one before it.
enum class StoreFolder { Project = 0, Data = 1, Survey = 3 };

enum class StoreEvent { FilesAdded = 1, ProjectAttached = 2 };

enum class StoreFileOperation { CheckOut = 7, Fetch = 8 };

enum class StoreRefresh {
    Identity = 0,  ///< Only the ids.
    Content = 6,   ///< Also brings the local copy up to date, unless it is checked out here.
    Status = 8,    ///< The ids and the version of the local copy.
};

/// What is known of one local file.
struct StoreFileRecord {
    std::int32_t itemId = kNotInStore;
    std::int32_t fileId = kNotInStore;
    /// The version that the local copy has.
    std::uint32_t version = kNoStoreVersion;

    bool isStored() const { return fileId != kNotInStore; }
};

/// A module's share in each store project: it knows which files the module has there.
class QorvProjectStoreExtension : public QorvRefreshCallbackOriginator, Pinned {
public:
    /// Null for an extension that belongs to no project.
    StoreProject* storeProject() const { return storeProject_; }

    virtual void onStoreEvent(StoreEvent event) { fire(event); }
    virtual bool ensureInStore() = 0;
    virtual bool addToStore() = 0;
    virtual bool commitFiles() = 0;
    virtual bool fetchMissingFiles() = 0;
    /// Checks the stored files out.
    virtual bool applyOperation7ToStoredFiles() = 0;
    virtual bool refreshFileRecords() = 0;

private:
    friend class ProjectStore;
    StoreProject* storeProject_ = nullptr;
};

/// The classes of extension by name. Each project attached to a store gets an extension of each.
std::map<std::string, std::function<std::unique_ptr<QorvProjectStoreExtension>()>, std::less<>>&
projectStoreExtensions();

struct StoreProject {
    ProjectStore& store;
    std::string name;
    /// By file name.
    std::map<std::string, StoreFileRecord, std::less<>> records;
    std::vector<std::unique_ptr<QorvProjectStoreExtension>> extensions;

    /// Where the local copies lie.
    Path localFolder(StoreFolder kind) const;
};

/// A store in a shared folder, seen from one workspace: the local folder that holds a subfolder for each project.
/// Files are named by their local paths. One that is checked out can be committed from that workspace alone.
class ProjectStore : public QorvRefreshCallbackOriginator, Pinned {
public:
    ProjectStore(Path sharedFolder, Path workspace);
    ~ProjectStore() override;

    /// The one that the host works with; usually none. The caller keeps ownership.
    static ProjectStore* current();
    static void setCurrent(ProjectStore* store);

    bool isOpen() const { return folderExists(sharedFolder_); }
    const Path& workspace() const { return workspace_; }
    const std::list<StoreProject>& projects() const { return projects_; }
    /// Makes the project's extensions and tells them `ProjectAttached`. Null for a name that is no folder name.
    StoreProject* attachProject(const std::string& name);

    /// Enters the folder when it is new. `kNotInStore` when the store cannot be written.
    std::int32_t folderId(const StoreProject& project, StoreFolder kind);
    bool containsFile(std::int32_t folderId, std::string_view fileName) const;
    /// `kNoStoreVersion` when the file is not in the store.
    std::uint32_t versionOf(const Path& file) const;
    /// False, with an empty record, when the file is not in the store.
    bool lookUp(const Path& file, StoreFileRecord& record) const;
    bool refreshRecord(const Path& file, StoreFileRecord& record, StoreRefresh refresh);

    bool addFile(std::int32_t folderId, const Path& file, StoreFileRecord& record);
    /// Fails when the file is checked out elsewhere, or the local copy is not of the latest version.
    bool commitFile(const Path& file, StoreFileRecord& record);
    /// Ends this workspace's check-out.
    void releaseFile(const Path& file);
    /// Both bring the latest version: writable for a check-out, else read-only.
    bool apply(StoreFileOperation operation, const Path& file);

    /// Completes a run of `addFile`: remembers which versions the local copies have, and fires `FilesAdded`.
    void finishAdding(const std::map<Path, StoreFileRecord>& added);

private:
    /// A folder or a file. Its id is its position in the catalogue.
    struct Item {
        std::string path;
        std::uint32_t version = 0;
        std::string checkedOutTo;
    };
    using Catalogue = std::vector<Item>;

    static Catalogue readCatalogue(const Path& folder);
    static bool writeCatalogue(const Path& folder, const Catalogue& items);
    static Item* findItem(Catalogue& items, const std::string& path);

    std::string itemPath(const Path& local) const;
    bool isHeldElsewhere(const Item& item) const;
    std::uint32_t localVersion(const std::string& path) const;
    bool setLocalVersion(const std::string& path, std::uint32_t version);
    bool getLatest(const Item& item);
    /// Runs `change` on the catalogue with the store locked, and saves the catalogue when it answers true.
    bool changeCatalogue(const std::function<bool(Catalogue&)>& change);

    Path sharedFolder_;
    Path workspace_;
    std::list<StoreProject> projects_;
};

}  // namespace qorv
