/*
 * Hands out lists of display names for enumerations, each made by one template from the texts
 * given as its arguments. A list is loaded at its first request and then kept, so callers may hold
 * the reference. The order of the arguments is the contract: a name's position is tied to the
 * enumeration's value, directly or less one.
 */
#include "app/display_names.h"

#include "texts/names.h"

namespace qorv {
namespace {

using namespace Text;

// Needs a name and static storage, because `names` takes its texts as reference template
// arguments.
constexpr ResourceText kBlank{};

template <const ResourceText&... Texts>
const DisplayNames& names() {
    // Each different sequence of texts makes its own instance of the function, and so its own
    // list; the braces load the texts from left to right.
    static const DisplayNames list{loadText(Texts)...};
    return list;
}

}  // namespace

const DisplayNames& getAngleTypeDisplayNames() {
    return names<Angle, Deflection, Face1, Face2, Azimuth, BearingNortheast, BearingSoutheast, BearingSouthwest,
                 BearingNorthwest, None>();
}

// Value 1 finds `DegreesMinutesSeconds` at index 0 and value 5 finds `Radians` at index 4.
const DisplayNames& getAngleUnitDisplayNames() {
    return names<DegreesMinutesSeconds, Grads, DecimalDegrees, Mils, Radians>();
}

const DisplayNames& getBooleanDisplayNames() {
    return names<No, Yes>();
}

const DisplayNames& getConfidenceIntervalDisplayNames() {
    return names<Confidence95, Confidence99>();
}

const DisplayNames& getDirectionUnitDisplayNames() {
    return names<Bearings, NorthAzimuths, SouthAzimuths>();
}

const DisplayNames& getDistanceTypeDisplayNames() {
    return names<Slope, Horizontal, None>();
}

const DisplayNames& getDistanceUnitDisplayNames() {
    return names<InternationalFoot, Meter, UsSurveyFoot>();
}

const DisplayNames& getEdmDisplayNames() {
    return names<EdmNoOffset, EdmOnScope, EdmNotOnScope>();
}

// `None` is value 1 here, at index 0, whereas in the distance, target and vertical types it comes
// last.
const DisplayNames& getHorizontalAdjustmentMethodDisplayNames() {
    return names<None, CompassRule, TransitRule, CrandallRule, LeastSquares>();
}

const DisplayNames& getLeftAnglesDisplayNames() {
    return names<RightAngles, LeftAngles>();
}

const DisplayNames& getNetworkAdjustmentTypeDisplayNames() {
    return names<TwoDimensional, ThreeDimensional>();
}

const DisplayNames& getOverwriteStatusDisplayNames() {
    return names<Ask, Overwrite, Ignore>();
}

const DisplayNames& getPressureUnitDisplayNames() {
    return names<InchesOfMercury, MillimetersOfMercury, Millibars>();
}

const DisplayNames& getTargetTypeDisplayNames() {
    return names<Prism, Stadia, None>();
}

const DisplayNames& getTemperatureUnitDisplayNames() {
    return names<Fahrenheit, Celsius, Kelvin>();
}

const DisplayNames& getVerticalAdjustmentMethodDisplayNames() {
    return names<None, LengthWeightedDistribution, EqualDistribution, VerticalLeastSquares>();
}

const DisplayNames& getVerticalAngleTypeDisplayNames() {
    return names<Zenith, Horizontal, Nadir>();
}

const DisplayNames& getVerticalTypeDisplayNames() {
    return names<VerticalAngle, VerticalDistance, None>();
}

// The blank keeps index 0, so `Angle` is at 1 and `Volume` at 19. Texts such as `Slope` are shared
// with other lists, so rewording one changes them all.
const DisplayNames& getDisplayNameListA() {
    return names<kBlank, Angle, Area, Azimuth, Boolean, Coordinate, Dimension, Direction, Distance, Double, Elevation,
                 Grade, Slope, Integer, Latitude, Longitude, Percent, Station, String, Volume>();
}

const DisplayNames& getDisplayNameListB() {
    return names<LatitudeThenLongitude, LongitudeThenLatitude>();
}

const DisplayNames& getDisplayNameListC() {
    return names<False, True>();
}

}  // namespace qorv
