/*
 * Keeps a shared folder and a local workspace in step by copying files and comparing versions in
 * two text catalogues. Changes to the shared catalogue go through `changeCatalogue`, which holds
 * the lock while it reads, changes and saves; plain lookups read without it. The local catalogue
 * tells which version each local copy came from, and this decides whether a file can be committed
 * or must be fetched. Ids are positions in the shared catalogue, so its items are only appended,
 * never removed or reordered.
 */
#include "engineering/project_store.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/numbers.h"
#include "base/text.h"

// The shared folder mirrors the folders of a workspace. Each of the two has a catalogue: a line for each item, with its
// version, the workspace that has it checked out, and its path, separated by tabs.

namespace qorv {
namespace {

constexpr std::string_view kCatalogueName = "store-catalogue.txt";

ProjectStore* currentStore = nullptr;

}  // namespace

std::map<std::string, std::function<std::unique_ptr<QorvProjectStoreExtension>()>, std::less<>>&
projectStoreExtensions() {
    // Made on the first call, so it is ready even for registrations that run during static
    // initialization.
    static std::remove_reference_t<decltype(projectStoreExtensions())> extensions;
    return extensions;
}

Path StoreProject::localFolder(StoreFolder kind) const {
    // For a project `P`, `Survey` gives `P/Data/Survey` under the workspace, `Data` gives
    // `P/Data`, and `Project` just `P`.
    Path folder = store.workspace() / name;
    if (kind != StoreFolder::Project) folder /= "Data";
    if (kind == StoreFolder::Survey) folder /= "Survey";
    return folder;
}

ProjectStore::ProjectStore(Path sharedFolder, Path workspace)
    : sharedFolder_(std::move(sharedFolder)), workspace_(std::filesystem::absolute(workspace).lexically_normal()) {}

ProjectStore::~ProjectStore() {
    // An extension may look at the projects as it ends.
    for (StoreProject& project : projects_) std::exchange(project.extensions, {});
    // Another store that has become current meanwhile stays so.
    if (currentStore == this) currentStore = nullptr;
}

ProjectStore* ProjectStore::current() {
    return currentStore;
}

void ProjectStore::setCurrent(ProjectStore* store) {
    currentStore = store;
}

StoreProject* ProjectStore::attachProject(const std::string& name) {
    // A tab or line break in the name would split its line in the catalogue.
    if (!isPlainName(name) || name.find_first_of("\t\r\n") != std::string::npos) return nullptr;
    // A project already attached is returned as it is, with no new extensions and no second event.
    if (const auto known = std::ranges::find(projects_, name, &StoreProject::name); known != projects_.end())
        return &*known;

    // The list never moves its elements, so the extensions' pointers and the one returned stay
    // valid as more projects are attached.
    StoreProject& project = projects_.emplace_back(StoreProject{*this, name, {}, {}});
    for (const auto& [className, create] : projectStoreExtensions())
        project.extensions.emplace_back(create())->storeProject_ = &project;
    // A loop of its own, so that the first extension told already finds all the others in place.
    for (const auto& extension : project.extensions) extension->onStoreEvent(StoreEvent::ProjectAttached);
    return &project;
}

ProjectStore::Catalogue ProjectStore::readCatalogue(const Path& folder) {
    Catalogue items;
    // A catalogue that cannot be read counts as empty, as in a new store.
    const std::string text = readFile(folder / kCatalogueName).value_or("");
    // A line that has not exactly three fields is skipped, and a version that is no number becomes
    // 0.
    for (const std::string_view line : splitLines(text))
        if (const auto fields = split(line, '\t'); fields.size() == 3)
            items.push_back(
                {std::string(fields[2]), parseInteger<std::uint32_t>(fields[0]).value_or(0), std::string(fields[1])});
    return items;
}

bool ProjectStore::writeCatalogue(const Path& folder, const Catalogue& items) {
    std::string text;
    for (const Item& item : items) text += fmt::format("{}\t{}\t{}\n", item.version, item.checkedOutTo, item.path);
    return replaceFile(folder / kCatalogueName, text);
}

ProjectStore::Item* ProjectStore::findItem(Catalogue& items, const std::string& path) {
    const auto item = std::ranges::find(items, path, &Item::path);
    return item == items.end() ? nullptr : &*item;
}

bool ProjectStore::changeCatalogue(const std::function<bool(Catalogue&)>& change) {
    // Does not go on without the lock: the change is then not run at all. The lock lasts until the
    // return, and so covers the file copies that a change makes.
    const std::optional<FileLock> lock = FileLock::tryLock(sharedFolder_);
    if (!lock) return false;
    Catalogue items = readCatalogue(sharedFolder_);
    // When the change answers false, its edits to the list are dropped and the saved catalogue
    // stays as it was.
    return change(items) && writeCatalogue(sharedFolder_, items);
}

std::string ProjectStore::itemPath(const Path& local) const {
    // The same relative path names an item in both catalogues: `/w/P/Data/a` in the workspace `/w`
    // becomes `P/Data/a`.
    return local.lexically_relative(workspace_).string();
}

bool ProjectStore::isHeldElsewhere(const Item& item) const {
    // The workspace path identifies the holder; an empty one means that nobody has the item.
    return !item.checkedOutTo.empty() && item.checkedOutTo != workspace_.string();
}

std::uint32_t ProjectStore::localVersion(const std::string& path) const {
    Catalogue items = readCatalogue(workspace_);
    const Item* item = findItem(items, path);
    // An entry whose file is gone counts as no version, so that a fetch brings the file back.
    return item && fileExists(workspace_ / path) ? item->version : kNoStoreVersion;
}

bool ProjectStore::setLocalVersion(const std::string& path, std::uint32_t version) {
    Catalogue items = readCatalogue(workspace_);
    // Leaves one entry for each path. The order may change here, because positions in the local
    // catalogue serve as no ids.
    std::erase_if(items, [&](const Item& item) { return item.path == path; });
    items.push_back({path, version, {}});
    return writeCatalogue(workspace_, items);
}

std::int32_t ProjectStore::folderId(const StoreProject& project, StoreFolder kind) {
    const Path folder = project.localFolder(kind);
    StoreFileRecord record;
    if (lookUp(folder, record)) return record.itemId;
    changeCatalogue([&](Catalogue& items) {
        items.push_back({itemPath(folder), 0, {}});
        return createFolders(sharedFolder_ / items.back().path);
    });
    // Reads the id from the saved catalogue; if the change failed, the record comes back with
    // `kNotInStore`.
    lookUp(folder, record);
    return record.itemId;
}

bool ProjectStore::containsFile(std::int32_t folderId, std::string_view fileName) const {
    Catalogue items = readCatalogue(sharedFolder_);
    // The range check must come before the indexing; `kNotInStore` is -1 and fails it.
    return folderId >= 0 && folderId < std::ssize(items) &&
           findItem(items, (Path(items[static_cast<std::size_t>(folderId)].path) / fileName).string());
}

std::uint32_t ProjectStore::versionOf(const Path& file) const {
    Catalogue items = readCatalogue(sharedFolder_);
    const Item* item = findItem(items, itemPath(file));
    return item ? item->version : kNoStoreVersion;
}

bool ProjectStore::lookUp(const Path& file, StoreFileRecord& record) const {
    Catalogue items = readCatalogue(sharedFolder_);
    const Item* item = findItem(items, itemPath(file));
    // The distance from the start is the id, so the third item has the id 2.
    const auto id = item ? static_cast<std::int32_t>(item - items.data()) : kNotInStore;
    record = {id, id, item ? localVersion(item->path) : kNoStoreVersion};
    return item != nullptr;
}

bool ProjectStore::refreshRecord(const Path& file, StoreFileRecord& record, StoreRefresh refresh) {
    // The fetch comes before the lookup, so that the record shows the version just brought. If it
    // fails the record is still refreshed, but the answer is false.
    const bool isCurrent = refresh != StoreRefresh::Content || apply(StoreFileOperation::Fetch, file);
    const std::uint32_t version = record.version;
    const bool isStored = lookUp(file, record);
    // `lookUp` has overwritten the version, so the one saved before it is put back.
    if (refresh == StoreRefresh::Identity) record.version = version;
    return isCurrent && isStored;
}

bool ProjectStore::addFile(std::int32_t folderId, const Path& file, StoreFileRecord& record) {
    const std::string path = itemPath(file);
    std::int32_t id = kNotInStore;
    const bool added = changeCatalogue([&](Catalogue& items) {
        const Item* folder = findItem(items, Path(path).parent_path().string());
        // The parent folder must be entered under the very id the caller gave, and the file must
        // be new. The pointer is used only before `push_back`, which may move the items.
        if (!folder || folder - items.data() != folderId || findItem(items, path)) return false;
        // The size before appending is the new item's position: with 5 items, the new one gets the
        // id 5.
        id = static_cast<std::int32_t>(items.size());
        items.push_back({path, 1, {}});
        return copyFile(findIgnoringCase(file), sharedFolder_ / path);
    });
    if (added) record = {id, id, 1};
    return added;
}

void ProjectStore::finishAdding(const std::map<Path, StoreFileRecord>& added) {
    // `addFile` leaves the local catalogue alone, so until this runs the new files count as having
    // no local version.
    for (const auto& [file, record] : added) setLocalVersion(itemPath(file), record.version);
    fire(StoreEvent::FilesAdded);
}

bool ProjectStore::commitFile(const Path& file, StoreFileRecord& record) {
    const std::string path = itemPath(file);
    std::uint32_t version = 0;
    const bool committed = changeCatalogue([&](Catalogue& items) {
        Item* item = findItem(items, path);
        // With version 3 on both sides the commit makes 4. A workspace still at 3 is then refused
        // until it has the latest version, so it cannot overwrite the newer file. An item that
        // nobody holds passes too.
        if (!item || isHeldElsewhere(*item) || item->version != localVersion(path)) return false;
        version = ++item->version;
        return copyFile(findIgnoringCase(file), sharedFolder_ / path);
    });
    // The local version is raised only after the shared catalogue is saved with the new one.
    return committed && setLocalVersion(path, version) && lookUp(file, record);
}

void ProjectStore::releaseFile(const Path& file) {
    changeCatalogue([&](Catalogue& items) {
        Item* item = findItem(items, itemPath(file));
        // A check-out of another workspace is left alone.
        if (!item || isHeldElsewhere(*item)) return false;
        item->checkedOutTo.clear();
        return true;
    });
}

bool ProjectStore::getLatest(const Item& item) {
    // Nothing is copied when the versions agree, so edits in a checked-out copy survive.
    if (localVersion(item.path) == item.version) return true;
    const Path file = findIgnoringCase(workspace_ / item.path);
    // A writable copy may hold work that was never committed.
    if (fileExists(file) && !isReadOnly(file)) return false;

    // Lifts the protection for the copy; the guard below sets it again on every way out, also when
    // the copy fails.
    setReadOnly(file, false);
    const ScopeExit protect([&] { setReadOnly(file, true); });
    // The version is recorded last, so after a failed copy the old one stands and the next fetch
    // tries again.
    return createFolders(file.parent_path()) && copyFile(sharedFolder_ / item.path, file) &&
           setLocalVersion(item.path, item.version);
}

bool ProjectStore::apply(StoreFileOperation operation, const Path& file) {
    return changeCatalogue([&](Catalogue& items) {
        Item* item = findItem(items, itemPath(file));
        if (!item) return false;
        // A fetch does not ask who holds the item. It runs under the lock too, so no commit can
        // replace the shared file during the copy.
        if (operation == StoreFileOperation::Fetch) return getLatest(*item);
        if (isHeldElsewhere(*item) || !getLatest(*item)) return false;
        item->checkedOutTo = workspace_.string();
        // Must follow `getLatest`, which leaves a newly copied file read-only. If this fails, the
        // check-out is not saved.
        return setReadOnly(findIgnoringCase(file), false);
    });
}

}  // namespace qorv
