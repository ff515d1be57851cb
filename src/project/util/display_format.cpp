#include "project/util/display_format.h"

#include "project/util/angles.h"
#include "project/util/unset.h"

namespace qorv {

DisplayFormat currentDisplayFormat() {
    // TODO(#4): read the settings of the current project.
    return {};
}

bool isSouthAzimuthSetting() {
    return currentDisplayFormat().southAzimuths;
}

double applySouthAzimuthSetting(double azimuth, const DisplayFormat& display) {
    return display.southAzimuths && isSet(azimuth) ? normalizeAngle(azimuth + kPi) : azimuth;
}

}  // namespace qorv
