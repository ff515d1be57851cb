/*
 * Keeps one factory pointer for the whole process, so the last one set serves all later requests
 * for a provider.
 */
#include "land/surface_query_provider.h"

namespace qorv {
namespace {

SurfaceQueryProviderFactory providerFactory = nullptr;

}  // namespace

void setSurfaceQueryProviderFactory(SurfaceQueryProviderFactory factory) {
    providerFactory = factory;
}

std::unique_ptr<IQorvSurfaceSurveyQssProvider> makeSurfaceQueryProvider() {
    return providerFactory ? providerFactory() : nullptr;
}

}  // namespace qorv
