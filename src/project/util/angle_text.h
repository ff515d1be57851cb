#pragma once

#include <cstdint>
#include <string>

#include "geometry/point.h"
#include "project/util/angles.h"
#include "project/util/display_format.h"
#include "settings/unit_codes.h"

// Angles, bearings and distances as text. Angles come in radians unless a name says otherwise. Seconds are rounded
// first and then carried, so no text shows 60 seconds or 60 minutes.

namespace qorv {

/// How degrees, minutes and seconds are set apart. The other units are plain numbers in every form.
enum class AngleForm {
    Symbols,  ///< 12%%d03'07.25" - the drawing shows "%%d" as a degree sign.
    Dashes,   ///< 12-03-07.25
    Packed,   ///< 12.030725
};

/// With `precision` decimals, or a word for a value that is unset or too large.
std::string formatAngleNumber(double value, int precision);
/// At the display precision. An angle that rounds to zero has no sign.
std::string formatAngleText(double radians, QorvSvAngleUnit unit, AngleForm form,
                            const DisplayFormat& display = currentDisplayFormat());
/// With at least four decimals, which in DMS are the minutes and whole seconds. Empty when unset.
std::string formatAngleDmsText(double radians, QorvSvAngleUnit unit, int precision, AngleForm form);
/// With two-digit degrees; a precision of 0 stops at degrees, 1 or 2 at minutes. Empty unless the display unit is DMS
/// or grads.
std::string formatAngleDms(double degrees, int precision, AngleForm form,
                           const DisplayFormat& display = currentDisplayFormat());
/// `formatAngleDms` for radians.
std::string formatAngleScaledDefault(double radians, int precision, AngleForm form,
                                     const DisplayFormat& display = currentDisplayFormat());
/// `formatAngleDms` for the azimuth of a direction.
std::string formatDirectionAzimuthDms(double direction, int precision, AngleForm form,
                                      const DisplayFormat& display = currentDisplayFormat());
/// A packed DMS number with dashes.
std::string formatAngleByUnit(double packed, const DisplayFormat& display = currentDisplayFormat());
/// "N 12-03-07 E" for a packed DMS number; empty for a number that is no quadrant.
std::string formatQuadrantBearing(double packed, Quadrant quadrant,
                                  const DisplayFormat& display = currentDisplayFormat());
/// The quadrant bearing of an azimuth: "S 80-00-00 E".
std::string formatDirectionWords(double azimuth, QorvSvAngleUnit unit, AngleForm form,
                                 const DisplayFormat& display = currentDisplayFormat());
/// The azimuth of a direction, with dashes, from south when the display says so.
std::string formatAngleNormalized(double direction, QorvSvAngleUnit unit,
                                  const DisplayFormat& display = currentDisplayFormat());
/// A direction as the display gives lines: by azimuth or by quadrant bearing.
std::string formatBearingNormalized(double direction, QorvSvAngleUnit unit, AngleForm form,
                                    const DisplayFormat& display = currentDisplayFormat());
/// A line's azimuth as the display gives lines: by azimuth, from south when it says so, or by quadrant bearing. Empty
/// when unset.
std::string formatLineAzimuth(double azimuth, AngleForm form, const DisplayFormat& display = currentDisplayFormat());
/// The quadrant bearing of a line in a frame whose east lies at the direction `reference`.
std::string formatBearingBetweenPoints(Point2d from, Point2d to, double reference, int precision, AngleForm form,
                                       const DisplayFormat& display = currentDisplayFormat());
/// Seconds of arc as a packed angle in the display unit, with at least five decimals.
std::string formatArcSeconds(double seconds, const DisplayFormat& display = currentDisplayFormat());

/// A distance that is already in the display unit, with at least four decimals for metres and three for feet.
std::string formatDistance(double distance, const DisplayFormat& display = currentDisplayFormat());

/// The number that the printed value shows.
double roundToDecimals(double value, int decimals);
/// Saturates at the ends of the type.
std::int32_t floorToInt(double value);
/// The angle in `unit` as `formatAngleDmsText` shows it; a packed number for DMS.
double roundAngleViaText(double radians, QorvSvAngleUnit unit, int precision);

}  // namespace qorv
