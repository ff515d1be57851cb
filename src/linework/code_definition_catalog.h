#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/refresh.h"
#include "base/text.h"
#include "catalog/catalog_folder.h"
#include "linework/code_definition_file.h"

namespace qorv {

struct QorvSvF2f_XDefFileCatalogItemData {
    std::string name;
    bool present = false;
    bool isFile = false;
};

/// The code-set files in the user's folder. The user settings own it.
class QorvSvLwCodeDefinitionF2F_XDefCol : public QorvRefreshCallbackOriginator {
public:
    /// The catalogue of the user settings; null while the module is not loaded.
    static QorvSvLwCodeDefinitionF2F_XDefCol* getCollection();
    /// `getNames` of that catalogue; `NotFound` when there are none.
    static LwStatus getCurrentNames(std::vector<std::string>& names);

    /// Lists the folder again and tells the refresh callbacks. False when it is missing and cannot be made.
    bool scan();

    /// Sorted ignoring case. Scans first when the folder setting has changed.
    std::vector<std::string> getNames();

    /// Completes `item` from the entry of its name, ignoring case. A refresh is refused when the folder setting has
    /// changed since the last scan.
    bool findItem(QorvSvF2f_XDefFileCatalogItemData& item, CatalogLookup lookup = CatalogLookup::Cached);

private:
    bool hasFolderChanged() const;

    std::map<std::string, QorvSvF2f_XDefFileCatalogItemData, LessNoCase> items_;
    Path folderPath_;
};

}  // namespace qorv
