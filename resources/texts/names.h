/*
 * Gives the names of the choices that settings offer: angle and distance types, units, adjustment
 * methods, instruments and value types. Some names occur twice under different numbers, so a name
 * has a clear meaning only together with the setting it belongs to. A name added here has to keep
 * to the same limits as the others.
 */
#pragma once

#include "base/resource_text.h"

// Display names. The settings text form stores them, so they must stay as they are and hold no comma or tab.

namespace qorv::Text {

inline constexpr ResourceText DefaultName{1455, "Sample"};
// There are two pairs for a truth value, No and Yes here and False and True at the end. They are
// different texts, so a reader of one pair does not recognise the other.
inline constexpr ResourceText No{1427, "No"};
inline constexpr ResourceText Yes{1508, "Yes"};
inline constexpr ResourceText None{1429, "None"};
inline constexpr ResourceText Angle{1100, "Angle"};
inline constexpr ResourceText Deflection{1158, "Deflection"};
inline constexpr ResourceText Face1{1273, "Face 1"};
inline constexpr ResourceText Face2{1274, "Face 2"};
inline constexpr ResourceText Azimuth{1140, "Azimuth"};
// A bearing is an angle of up to 90 degrees within a quadrant, so the quadrant is part of the
// choice. An azimuth of 150 degrees is 30 degrees in the southeast one.
inline constexpr ResourceText BearingNortheast{1143, "Bearing NE"};
inline constexpr ResourceText BearingSoutheast{1145, "Bearing SE"};
inline constexpr ResourceText BearingSouthwest{1146, "Bearing SW"};
inline constexpr ResourceText BearingNorthwest{1144, "Bearing NW"};
// The digits after the point are minutes and seconds, not a decimal fraction: 45.3015 means 45
// degrees, 30 minutes and 15 seconds, which is about 45.5042 in DecimalDegrees.
inline constexpr ResourceText DegreesMinutesSeconds{1256, "Degrees DMS (DDD.MMSS)"};
inline constexpr ResourceText Grads{1343, "Grads"};
inline constexpr ResourceText DecimalDegrees{1157, "Decimal Degrees"};
inline constexpr ResourceText Mils{1417, "Mils"};
inline constexpr ResourceText Radians{1450, "Radians"};
// The percent sign is followed by a space and not by a digit, so it is no slot for a value.
inline constexpr ResourceText Confidence95{1098, "95% confidence"};
inline constexpr ResourceText Confidence99{1099, "99% confidence"};
inline constexpr ResourceText Bearings{1147, "Bearings"};
inline constexpr ResourceText NorthAzimuths{1430, "North Azimuths"};
// Counted from south, so a north azimuth of 30 degrees is 210 here. Mixing the two turns each line
// around.
inline constexpr ResourceText SouthAzimuths{1461, "South Azimuths"};
inline constexpr ResourceText Slope{1460, "Slope"};
inline constexpr ResourceText Horizontal{1344, "Horizontal"};
// This foot and UsSurveyFoot differ by about two parts in a million, which comes to 2 feet in a
// coordinate of 1,000,000.
inline constexpr ResourceText InternationalFoot{1277, "International Foot"};
inline constexpr ResourceText Meter{1414, "Meter"};
inline constexpr ResourceText UsSurveyFoot{1470, "US Survey Foot"};
inline constexpr ResourceText EdmNoOffset{1432, "No Offset"};
inline constexpr ResourceText EdmOnScope{1457, "On Scope"};
inline constexpr ResourceText EdmNotOnScope{1428, "Not on Scope"};
inline constexpr ResourceText CompassRule{1153, "Compass Rule"};
inline constexpr ResourceText TransitRule{1488, "Transit Rule"};
inline constexpr ResourceText CrandallRule{1156, "Crandall Rule"};
inline constexpr ResourceText LeastSquares{1095, "Least Squares"};
inline constexpr ResourceText RightAngles{1454, "Right"};
inline constexpr ResourceText LeftAngles{1359, "Left"};
inline constexpr ResourceText TwoDimensional{1096, "2-Dimensional"};
inline constexpr ResourceText ThreeDimensional{1097, "3-Dimensional"};
inline constexpr ResourceText Ask{1139, "Ask"};
inline constexpr ResourceText Overwrite{1446, "Overwrite"};
inline constexpr ResourceText Ignore{1345, "Ignore"};
// The three pressure units are far apart in size: 29.92 inches of mercury are about 760
// millimetres or 1013 millibars.
inline constexpr ResourceText InchesOfMercury{1351, "Inches Hg"};
inline constexpr ResourceText MillimetersOfMercury{1416, "Millimeters Hg"};
inline constexpr ResourceText Millibars{1415, "Millibars"};
inline constexpr ResourceText Prism{1449, "Prism"};
inline constexpr ResourceText Stadia{1462, "Stadia"};
inline constexpr ResourceText Fahrenheit{1275, "Fahrenheit"};
inline constexpr ResourceText Celsius{1149, "Celsius"};
inline constexpr ResourceText Kelvin{1354, "Kelvin"};
// With a misclosure of 0.04 over four legs, equal distribution gives each 0.01, while by length a
// leg of 200 in a total of 400 takes 0.02.
inline constexpr ResourceText LengthWeightedDistribution{1360, "Length Weighted Distribution"};
inline constexpr ResourceText EqualDistribution{1260, "Equal Distribution"};
// Reads the same as LeastSquares but has its own number, since it names a method for elevations.
// Searching by text alone would confuse the two.
inline constexpr ResourceText VerticalLeastSquares{1358, "Least Squares"};
// The three vertical angles start from different directions: a zenith angle of 85 degrees is a
// nadir angle of 95 and a vertical angle of 5.
inline constexpr ResourceText Zenith{1509, "Zenith"};
inline constexpr ResourceText Nadir{1422, "Nadir"};
inline constexpr ResourceText VerticalAngle{1496, "Vertical Angle"};
inline constexpr ResourceText VerticalDistance{1497, "Vertical Distance"};
inline constexpr ResourceText Area{1101, "Area"};
inline constexpr ResourceText Boolean{1148, "Boolean"};
inline constexpr ResourceText Coordinate{1155, "Coordinate"};
inline constexpr ResourceText Dimension{1202, "Dimension"};
inline constexpr ResourceText Direction{1203, "Direction"};
inline constexpr ResourceText Distance{1255, "Distance"};
inline constexpr ResourceText Double{1257, "Double"};
inline constexpr ResourceText Elevation{1259, "Elevation"};
inline constexpr ResourceText Grade{1342, "Grade"};
inline constexpr ResourceText Integer{1353, "Integer"};
inline constexpr ResourceText Latitude{1357, "Latitude"};
inline constexpr ResourceText Longitude{1378, "Longitude"};
inline constexpr ResourceText Percent{1447, "Percent"};
inline constexpr ResourceText Station{1464, "Station"};
inline constexpr ResourceText String{1468, "String"};
inline constexpr ResourceText Volume{1498, "Volume"};
// Tells which of two values comes first; a wrong choice swaps them, and both may still look like
// valid angles.
inline constexpr ResourceText LatitudeThenLongitude{1356, "Latitude then Longitude"};
inline constexpr ResourceText LongitudeThenLatitude{1355, "Longitude then Latitude"};
inline constexpr ResourceText False{1276, "False"};
inline constexpr ResourceText True{1494, "True"};

}  // namespace qorv::Text
