#pragma once

#include <cstddef>

#include "project/status_or.h"

namespace qorv {

class Database;
class QorvSvProject;

/// Makes the drawing show each figure of the project once and as it now is: those entered by hand follow their points,
/// and the entities of figures that are gone are erased. Gives the number of figures that cannot be drawn.
StatusOr<std::size_t> showFiguresInDrawing(QorvSvProject& project, Database& drawing);

}  // namespace qorv
