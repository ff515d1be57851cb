#include "project/util/display_format.h"

#include "project/util/angles.h"
#include "project/util/unset.h"
#include "settings/project_settings.h"

namespace qorv {

DisplayFormat displayFormatOf(const QorvSvProjectSettings& settings) {
    return {.angleUnit = settings.getAngleUnit(),
            .anglePrecision = settings.getAnglePrecision(),
            .distanceUnit = settings.getDistanceUnit(),
            .linearPrecision = settings.getLinearPrecision(),
            .azimuths = settings.getAzimuths(),
            .southAzimuths = settings.getSouthAzimuths()};
}

DisplayFormat currentDisplayFormat() {
    const QorvSvProjectSettings* settings = QorvSvProjectSettings::getCurrent();
    return settings ? displayFormatOf(*settings) : DisplayFormat{};
}

bool isSouthAzimuthSetting() {
    return currentDisplayFormat().southAzimuths;
}

double applySouthAzimuthSetting(double azimuth, const DisplayFormat& display) {
    return display.southAzimuths && isSet(azimuth) ? normalizeAngle(azimuth + kPi) : azimuth;
}

}  // namespace qorv
