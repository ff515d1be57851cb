/*
 * Manages the equipment, figure prefix and code set catalogues that belong to the user settings.
 * Each has a collection, a notifier and a flag that its folder changed. The static getters reach
 * them through the current settings and give null when there are none. refreshChangedCatalogs
 * later rescans the catalogues whose flag is set.
 */
#include <utility>

#include "catalog/equipment.h"
#include "catalog/figure_prefix.h"
#include "linework/code_definition_catalog.h"
#include "settings/user_settings.h"
#include "texts/names.h"

namespace qorv {
namespace {

// The lookup goes by name alone; the other fields of the item keep their defaults.
template <class MemDb>
bool isCataloged(CatalogCollection<MemDb>& collection, std::string name) {
    CatalogItem item{.name = std::move(name)};
    return collection.lookupCatalogItem(item);
}

// Makes sure that a newly chosen folder has an entry with the default name.
template <class MemDb>
void rescanAndCreateDefault(CatalogCollection<MemDb>& collection) {
    collection.rescan();
    const std::string name = loadText(Text::DefaultName);
    if (isCataloged(collection, name)) return;
    // Constructing the object is what creates the file. The first scan ran before it existed, so a
    // second one is needed to list it.
    const CatalogFile<MemDb> created(name, IfFileMissing::Create);
    collection.rescan();
}

}  // namespace

// The members below dereference the collections without a test, so all three must exist from here
// on.
QorvSvUserSettings::QorvSvUserSettings() {
    equipment_.collection = std::make_unique<QorvSvEquipmentMemDbCol>();
    figurePrefixes_.collection = std::make_unique<QorvSvFigurePrefixMemDbCol>();
    codeSets_.collection = std::make_unique<QorvSvLwCodeDefinitionF2F_XDefCol>();
}

QorvSvUserSettings::~QorvSvUserSettings() {
    // The status is dropped, as a destructor has no way to return it.
    static_cast<void>(save());
    equipment_.collection->closeAll();
    figurePrefixes_.collection->closeAll();
}

// The settings keep ownership, so the pointer must not be used after they are destroyed. This goes
// for the other collections and the notifiers too.
QorvSvEquipmentMemDbCol* QorvSvUserSettings::getEquipmentDbCollection() {
    QorvSvUserSettings* settings = getCurrent();
    return settings ? settings->equipment_.collection.get() : nullptr;
}

QorvSvFigurePrefixMemDbCol* QorvSvUserSettings::getFigurePrefixDbCollection() {
    QorvSvUserSettings* settings = getCurrent();
    return settings ? settings->figurePrefixes_.collection.get() : nullptr;
}

QorvSvLwCodeDefinitionF2F_XDefCol* QorvSvUserSettings::codeDefinitionFiles() {
    QorvSvUserSettings* settings = getCurrent();
    return settings ? settings->codeSets_.collection.get() : nullptr;
}

QorvRefreshCallbackOriginator* QorvSvUserSettings::getEquipmentDbNotifier() {
    QorvSvUserSettings* settings = getCurrent();
    return settings ? &settings->equipment_.notifier : nullptr;
}

QorvRefreshCallbackOriginator* QorvSvUserSettings::getFigurePrefixDbNotifier() {
    QorvSvUserSettings* settings = getCurrent();
    return settings ? &settings->figurePrefixes_.notifier : nullptr;
}

QorvRefreshCallbackOriginator* QorvSvUserSettings::getCodeDefinitionNotifier() {
    QorvSvUserSettings* settings = getCurrent();
    return settings ? &settings->codeSets_.notifier : nullptr;
}

bool QorvSvUserSettings::isEquipmentDbCataloged() const {
    return isCataloged(*equipment_.collection, getEquipmentDbName());
}

bool QorvSvUserSettings::isFigurePrefixDbCataloged() const {
    return isCataloged(*figurePrefixes_.collection, getFigurePrefixDbName());
}

bool QorvSvUserSettings::hasDefaultEquipment() const {
    // The reference is used only after openDatabase returned Ok, which the order of the &&
    // ensures.
    QorvSvEquipmentMemDbRef database;
    return equipment_.collection->openDatabase(getEquipmentDbName(), database) == QorvSvStatus::Ok &&
           database->hasEquipmentNamed(getDefaultEquipmentName());
}

void QorvSvUserSettings::refreshChangedCatalogs() {
    // The flags stay set on this return, so the work waits for a call made while these settings
    // are current.
    if (getCurrent() != this) return;  // The catalogues take their folders from the current settings.
    // The flag is cleared before the scan, so a further call does not repeat the work.
    if (std::exchange(equipment_.folderChanged, false)) rescanAndCreateDefault(*equipment_.collection);
    if (std::exchange(figurePrefixes_.folderChanged, false)) rescanAndCreateDefault(*figurePrefixes_.collection);
    // Code sets are only scanned; no default is created for them.
    if (std::exchange(codeSets_.folderChanged, false)) codeSets_.collection->scan();
}

}  // namespace qorv
