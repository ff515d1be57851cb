#pragma once

#include <array>
#include <cstdint>

#include "entities/survey_style.h"

namespace qorv {

class MarkerStyle;
class QorvSvGsMarkerInfoMap;

/// How `QorvSvPoint::drawAsSubEntity` shows the points of a network.
struct PointGlyphs {
    struct Role {
        const MarkerStyle* marker = nullptr;
        const DisplayProperties* component = nullptr;
    };

    Role control;
    Role setup;
    Role observed;
    ElevationDisplay elevations;
    double markerSize = 1;
    /// Receives a record for each point drawn; may be null.
    QorvSvGsMarkerInfoMap* markerMap = nullptr;
    /// Kept in the record of an observed point, after its number.
    std::array<std::uint32_t, 2> observedValues{};
};

}  // namespace qorv
