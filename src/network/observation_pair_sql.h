#pragma once

#include <string_view>

// Conditions that tie a row of the Observation table to a pair of points. A statement built from one is built once,
// into a static text, so that the data source prepares it once and reuses it.

namespace qorv::observation_sql {

/// The row lies between the points bound to ?1 and ?2, in either direction: its point is one of them and its station
/// the other. Sought through the point's index alone; the sum then ties the station to the other point.
inline constexpr std::string_view kBetweenPoints = "[Point] IN (?1,?2) AND [Point]+[StationPoint]=?1+?2";

/// The row is a direction reference of a network (it has no setup) from a station to a point, with a bit of a mask.
/// Binds the point, the station and the mask bits, in that order. Sought through the point's index: the station's
/// would lead through the shots of every setup on it.
inline constexpr std::string_view kReferenceFromStation =
    "[SetupId]=0 AND [Point]=? AND +[StationPoint]=? AND [Mask]&?<>0";

}  // namespace qorv::observation_sql
