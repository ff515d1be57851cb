/*
 * Keeps the operation code and the explode setting in an extension of the drawing's `Database`,
 * not in the service, so one drawing's state does not affect another's.
 */
#include "engineering/base_services.h"

#include "drawing/database.h"

namespace qorv {
namespace {

RegisteredService<QorvBaseServices> baseServices;

// A code stays until the next `setOperationCode`, so it must be set back to `None` afterwards.
struct RunningOperation : DatabaseExtension {
    OperationCode code = OperationCode::None;
    bool explodesIn3d = true;
};

}  // namespace

OperationCode QorvBaseServices::operationCode(Database& database) const {
    return database.extension<RunningOperation>().code;
}

void QorvBaseServices::setOperationCode(Database& database, OperationCode code) {
    database.extension<RunningOperation>().code = code;
}

bool QorvBaseServices::explodesIn3d(Database& database) const {
    return database.extension<RunningOperation>().explodesIn3d;
}

void QorvBaseServices::setExplodesIn3d(Database& database, bool on) {
    database.extension<RunningOperation>().explodesIn3d = on;
}

}  // namespace qorv
