#pragma once

#include "figures/vertex_record.h"

namespace qorv {

class SurveyPoints;

/// Whether an elevation of exactly 0 counts as missing.
enum class ZeroIsUnset { No, Yes };

/// Gives each vertex without an elevation that of the survey point there. The rest are interpolated by the distance
/// along the figure, and level before the first known elevation and after the last. With none known they stay unset.
void fillElevations(VertexList& vertices, const SurveyPoints& points, ZeroIsUnset zeroIsUnset);

}  // namespace qorv
