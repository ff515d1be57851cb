#pragma once

#include "settings/unit_codes.h"

namespace qorv {

class QorvSvProjectSettings;

/// The project settings that decide how angles and distances are typed and shown.
struct DisplayFormat {
    QorvSvAngleUnit angleUnit = QorvSvAngleUnit::Dms;
    int anglePrecision = 4;  ///< Decimals; in DMS those of the packed number, so 4 shows whole seconds.
    QorvSvDistanceUnit distanceUnit = QorvSvDistanceUnit::Foot;
    int linearPrecision = 3;
    bool azimuths = false;  ///< Lines are given by azimuth, not by quadrant bearing.
    bool southAzimuths = false;
};

DisplayFormat displayFormatOf(const QorvSvProjectSettings& settings);
/// That of the current project; the defaults above when there is none.
DisplayFormat currentDisplayFormat();

bool isSouthAzimuthSetting();
/// Turns an azimuth by half a circle when azimuths count from south. Unset stays unset.
double applySouthAzimuthSetting(double azimuth, const DisplayFormat& display = currentDisplayFormat());

}  // namespace qorv
