#pragma once

#include <memory>

#include "land/surface_query_provider.h"

namespace qorv {

/// The factory that the module gives the land module. A provider keeps nothing: each call loads and runs its query.
std::unique_ptr<IQorvSurfaceSurveyQssProvider> createSurfaceSurveyQssProvider();

}  // namespace qorv
