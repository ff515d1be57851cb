#pragma once

#include <cstdint>

#include "drawing/services.h"

namespace qorv {

class Database;

/// What the host is doing to a drawing. Entities ask before they let themselves be moved or copied.
enum class OperationCode : std::int32_t { None = 0 };

class QorvBaseServices : public WithRuntimeClass<QorvBaseServices, Service> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvBaseServices"};

    OperationCode operationCode(Database& database) const;
    void setOperationCode(Database& database, OperationCode code);
};

/// Null when the engineering base has withdrawn them.
inline QorvBaseServices* getBaseServices() {
    return findService<QorvBaseServices>();
}

}  // namespace qorv
