#pragma once

#include <cstdint>

#include "drawing/services.h"

namespace qorv {

class Database;

/// What the host is doing to a drawing. Entities ask before they let themselves be moved or copied.
enum class OperationCode : std::int32_t {
    None = 0,
    Copy = 2,
    MakeBlock = 6,
    Explode = 9,
    CopyToClipboard = 10,
    CutToClipboard = 11,
    Paste = 12,
    PasteAsBlock = 13,
    Move = 30,
    Rotate = 31,
    Mirror = 32,
    Array = 33,
    Scale = 34,
    Align = 35,
    Stretch = 36,
    Offset = 37,
    DragCopy = 38,
};

class QorvBaseServices : public WithRuntimeClass<QorvBaseServices, Service> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvBaseServices"};

    OperationCode operationCode(Database& database) const;
    void setOperationCode(Database& database, OperationCode code);

    /// Whether the pieces of an exploded entity keep their elevations, which they do unless told otherwise.
    bool explodesIn3d(Database& database) const;
    void setExplodesIn3d(Database& database, bool on);
};

/// Null when the engineering base has withdrawn them.
inline QorvBaseServices* getBaseServices() {
    return findService<QorvBaseServices>();
}

}  // namespace qorv
