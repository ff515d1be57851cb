/*
 * Keeps the list of catalogue files in the user's folder and shares the databases opened from
 * them. The list is a snapshot taken by rescan and patched by single refreshes, while opening goes
 * to the disk and the current folder setting and does not consult the list. Open databases are
 * held by weak pointers, so the callers' references alone decide how long one lives.
 */
#include "catalog/catalog_collection.h"

#include "app/checks.h"
#include "catalog/catalog_folder.h"
#include "catalog/equipment.h"
#include "catalog/figure_prefix.h"
#include "project/util/file_utils.h"

namespace qorv {

template <class MemDb>
bool CatalogCollection<MemDb>::rescan() {
    items_.clear();
    folder_ = MemDb::kind().folder();
    // The user may name a folder several levels below any that exists.
    const bool hasFolder = createFolders(folder_);
    // Names are keyed without regard to case, so of two files whose titles differ only in case the
    // first one listed is kept.
    for (const Path& file : listFiles(folder_, MemDb::kind().extension))
        items_.emplace(file.stem(), CatalogItem{file.stem(), true, isWritableFilePath(file)});
    fire(CatalogEvent::Changed);
    return hasFolder;
}

template <class MemDb>
bool CatalogCollection<MemDb>::hasFolderChanged() const {
    return folder_ != MemDb::kind().folder();
}

template <class MemDb>
bool CatalogCollection<MemDb>::lookupCatalogItem(CatalogItem& item, CatalogLookup lookup) {
    if (!isPlainName(item.name)) return false;
    if (lookup == CatalogLookup::Refresh) {
        if (hasFolderChanged()) return false;
        const Path file = catalogFilePath(folder_, item.name, MemDb::kind().extension);
        // A missing file is entered with present false and the lookup still returns true, so
        // callers must test present.
        items_[item.name] = {item.name, pathExists(file), isWritableFilePath(file)};
    }
    const auto found = items_.find(item.name);
    if (found == items_.end()) return false;
    item = found->second;
    return true;
}

template <class MemDb>
std::vector<std::string> CatalogCollection<MemDb>::getCatalogNames() {
    if (hasFolderChanged()) rescan();
    std::vector<std::string> names;
    for (const auto& [key, item] : items_) names.push_back(item.name);
    return names;
}

template <class MemDb>
QorvSvStatus CatalogCollection<MemDb>::openDatabase(std::string_view name, CatalogRef<MemDb>& reference) {
    const CatalogKind& kind = MemDb::kind();
    loadFailure_ = {};
    if (name.empty()) return kind.status.emptyName;
    if (!isPlainName(name)) return kind.status.badFileName;
    // The path carries the spelling found on disk, so names that differ only in case reach the
    // same entry of open_.
    const Path file = catalogFilePath(kind.folder(), name, kind.extension);
    if (!pathExists(file)) return kind.status.noSuchFile;

    std::shared_ptr<CatalogFile<MemDb>> database = open_[file].lock();
    if (!database) database = std::make_shared<CatalogFile<MemDb>>(name);
    // A save marks a database as not loaded. Opening it again while others hold it therefore
    // rereads the file into the shared object, and they see the reread rows.
    if (!database->isLoaded()) {
        const QorvSvStatus status = database->load();
        loadFailure_ = {file, database->getLoadFailure()};
        if (status != QorvSvStatus::Ok) return status;
    }

    // Reached only after a good load, so a failed open leaves the caller's reference alone.
    open_[file] = database;
    reference.database_ = std::move(database);
    return QorvSvStatus::Ok;
}

template <class MemDb>
QorvSvStatus CatalogCollection<MemDb>::openCurrentDatabase(CatalogRef<MemDb>& reference) {
    return openDatabase(MemDb::kind().currentName(), reference);
}

// The member templates are defined in this source file, so another kind of catalogue needs its own
// instantiation here.
template class CatalogCollection<QorvSvEquipmentMemDb>;
template class CatalogCollection<QorvSvFigurePrefixMemDb>;

}  // namespace qorv
