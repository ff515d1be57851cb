#include "settings/project_settings.h"

// TODO(#3): reach the current project, and load and save through its named values.

namespace qorv {

QorvSvProjectSettings* QorvSvProjectSettings::getCurrent() {
    return nullptr;
}

QorvSvStatus QorvSvProjectSettings::load() {
    return QorvSvStatus::DatabaseError;
}

QorvSvStatus QorvSvProjectSettings::save() {
    return QorvSvStatus::NotWritable;
}

}  // namespace qorv
