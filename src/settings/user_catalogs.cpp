#include "settings/user_settings.h"

namespace qorv {

// TODO(#6): create the collections, refresh them on save and look the current databases up in them.
QorvSvUserSettings::QorvSvUserSettings() = default;

QorvSvUserSettings::~QorvSvUserSettings() {
    static_cast<void>(save());
}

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

void QorvSvUserSettings::refreshChangedCatalogs() {}

}  // namespace qorv
