#include "engineering/engineering_entity.h"

namespace qorv {
namespace {
const ClassRegistration<QorvDbEntity> registration;
}
}  // namespace qorv
