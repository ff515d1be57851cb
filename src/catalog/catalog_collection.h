#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/status.h"
#include "base/files.h"
#include "base/refresh.h"
#include "base/text.h"
#include "catalog/catalog_file.h"
#include "catalog/catalog_folder.h"

namespace qorv {

/// Why a database file that is there could not be read.
struct CatalogLoadFailure {
    Path file;
    std::string reason;  ///< The record and field, or what the file lacks; empty after a read.
};

/// One database file of a catalogue folder.
struct CatalogItem {
    std::string name;
    bool present = false;
    bool writable = false;
};

/// Counted reference to an open database, which closes with its last reference.
template <class MemDb>
class CatalogRef {
public:
    bool isValid() const { return database_ != nullptr; }
    CatalogFile<MemDb>* get() const { return database_.get(); }
    CatalogFile<MemDb>* operator->() const { return get(); }
    CatalogFile<MemDb>& operator*() const { return *database_; }

private:
    template <class>
    friend class CatalogCollection;

    std::shared_ptr<CatalogFile<MemDb>> database_;
};

/// The databases of one kind in the user's folder, and those of them that are open. The user settings own it.
template <class MemDb>
class CatalogCollection : public QorvRefreshCallbackOriginator {
public:
    /// Lists the folder again and tells the refresh callbacks. False when it is missing and cannot be made.
    bool rescan();

    /// Completes `item` from the entry of its name, ignoring case. A refresh is refused when the folder setting has
    /// changed since the last scan.
    bool lookupCatalogItem(CatalogItem& item, CatalogLookup lookup = CatalogLookup::Cached);
    /// Sorted ignoring case. Rescans first when the folder setting has changed.
    std::vector<std::string> getCatalogNames();

    /// Shares the database when it is open, else reads it; never creates one. A failure leaves `reference` as it was.
    /// A database is read again after its last reference has gone, so hold one round a loop.
    QorvSvStatus openDatabase(std::string_view name, CatalogRef<MemDb>& reference);
    /// Opens the database that the user settings name.
    QorvSvStatus openCurrentDatabase(CatalogRef<MemDb>& reference);
    /// Why the last open found its file damaged; an empty reason when it did not.
    const CatalogLoadFailure& getLoadFailure() const { return loadFailure_; }

    /// Stops sharing the open databases. References that are still held stay valid.
    void closeAll() { open_.clear(); }

private:
    bool hasFolderChanged() const;

    std::map<std::string, CatalogItem, LessNoCase> items_;
    std::map<Path, std::weak_ptr<CatalogFile<MemDb>>> open_;
    Path folder_;
    CatalogLoadFailure loadFailure_;
};

}  // namespace qorv
