#include "engineering/base_services.h"

#include "drawing/database.h"

namespace qorv {
namespace {

RegisteredService<QorvBaseServices> baseServices;

struct RunningOperation : DatabaseExtension {
    OperationCode code = OperationCode::None;
};

}  // namespace

OperationCode QorvBaseServices::operationCode(Database& database) const {
    return database.extension<RunningOperation>().code;
}

void QorvBaseServices::setOperationCode(Database& database, OperationCode code) {
    database.extension<RunningOperation>().code = code;
}

}  // namespace qorv
