#pragma once

#include <memory>
#include <string_view>

#include "coordsys/coord_sys.h"

namespace qorv {

class Database;

/// The coordinate system that a drawing's coordinates are in; null when it names none, or one that is unknown.
std::shared_ptr<const QorvCoordSys> readDrawingCoordSys(Database& drawing);

/// Says what the coordinates mean; nothing is moved. An empty code is no system.
void setDrawingZone(Database& drawing, std::string_view code);

}  // namespace qorv
