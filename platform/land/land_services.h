#pragma once

#include <cstdint>

#include "drawing/object_id.h"
#include "drawing/services.h"

namespace qorv {

class QorvLandServices : public WithRuntimeClass<QorvLandServices, Service> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvLandServices"};

    /// The drawing point with that number, or null.
    ObjectId findPoint(Database& database, std::uint32_t number) const;
};

/// Null when the land module has withdrawn them.
inline QorvLandServices* getLandServices() {
    return findService<QorvLandServices>();
}

}  // namespace qorv
