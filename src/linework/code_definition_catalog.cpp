/*
 * Keeps a cached list of the code-set files in the folder that the user settings name. scan
 * rebuilds the list and remembers the folder it read; the other methods compare that folder with
 * the setting to notice that the list is out of date.
 */
#include "linework/code_definition_catalog.h"

#include "project/util/file_utils.h"
#include "settings/user_settings.h"

namespace qorv {
namespace {

constexpr std::string_view kExtension = QorvSvLwCodeDefinitionF2F_XDef::kExtension;

Path codeSetFolder() {
    return QorvSvUserSettings::getCurrent()->getF2FDefinitionPath();
}

}  // namespace

QorvSvLwCodeDefinitionF2F_XDefCol* QorvSvLwCodeDefinitionF2F_XDefCol::getCollection() {
    return QorvSvUserSettings::codeDefinitionFiles();
}

LwStatus QorvSvLwCodeDefinitionF2F_XDefCol::getCurrentNames(std::vector<std::string>& names) {
    QorvSvLwCodeDefinitionF2F_XDefCol* collection = getCollection();
    names = collection ? collection->getNames() : std::vector<std::string>();
    return names.empty() ? LwStatus::NotFound : LwStatus::Ok;
}

bool QorvSvLwCodeDefinitionF2F_XDefCol::scan() {
    items_.clear();
    folderPath_ = codeSetFolder();
    // The user may name a folder several levels below any that exists.
    const bool hasFolder = createFolders(folderPath_);
    // The key ignores case and insert keeps an existing entry, so of two titles that differ only
    // in case the first listed stays.
    for (const Path& file : listFiles(folderPath_, kExtension)) items_.insert({file.stem(), {file.stem(), true, true}});
    fire(CatalogEvent::Changed);
    return hasFolder;
}

bool QorvSvLwCodeDefinitionF2F_XDefCol::hasFolderChanged() const {
    return folderPath_ != codeSetFolder();
}

std::vector<std::string> QorvSvLwCodeDefinitionF2F_XDefCol::getNames() {
    if (hasFolderChanged()) scan();
    std::vector<std::string> names;
    for (const auto& [key, item] : items_) names.push_back(item.name);
    return names;
}

bool QorvSvLwCodeDefinitionF2F_XDefCol::findItem(QorvSvF2f_XDefFileCatalogItemData& item, CatalogLookup lookup) {
    if (!isPlainName(item.name)) return false;
    if (lookup == CatalogLookup::Refresh) {
        if (hasFolderChanged()) return false;
        const Path file = catalogFilePath(folderPath_, item.name, kExtension);
        // The entry is written even when the file is missing. The lookup below then succeeds, and
        // the caller has to read the two flags.
        items_[item.name] = {item.name, pathExists(file), fileExists(file)};
    }
    const auto found = items_.find(item.name);
    if (found == items_.end()) return false;
    item = found->second;
    return true;
}

}  // namespace qorv
