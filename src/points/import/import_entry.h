#pragma once

#include "app/status.h"
#include "base/files.h"
#include "project/id_list.h"
#include "project/records.h"

namespace qorv {

class Database;
class QorvSvImportConflictHandler;
class QorvSvTransientImportSettings;

/// Imports the files of the settings, each as one import event and one transaction, and adds the events' ids to
/// `eventIds`. `conflictHandler`, `network` and `drawing` may be null; new points join the current network, so make
/// `network` current first.
///
/// The answer is that of the last file. A file that cannot be read, gives no record, loses a point or is cancelled
/// gives `ImportCancelled`; its event and the points written so far stay, and the next file is still imported.
QorvSvStatus importPointFiles(QorvSvTransientImportSettings& importSettings,
                              QorvSvImportConflictHandler* conflictHandler, QorvSvProject* project,
                              QorvSvNetwork* network, Database* drawing, QorvSvIdList& eventIds);

}  // namespace qorv
