/*
 * Words the progress, the change log and the field book warnings for survey networks with their
 * setups, observations and traverses. Texts in the "Deleting" or "Clearing" form announce work on
 * a whole network, while those with "was" record one finished change. In the log texts the
 * object's number is %1, followed by its name where it has one.
 */
#pragma once

#include "base/resource_text.h"

namespace qorv::Text {

// This fits the brackets of the setup entries in the log, giving for example "Setup 12 (Station:
// 1, Backsight: 2) was added".
inline constexpr ResourceText SetupName{1341, "Station: %1, Backsight: %2"};

inline constexpr ResourceText UpdatingNetwork{1006, "Updating the network %1"};
inline constexpr ResourceText DeletingObservations{1164, "Deleting observations"};
inline constexpr ResourceText DeletingSetups{1166, "Deleting setups"};
inline constexpr ResourceText ResettingAdjustment{1453, "Resetting adjusted coordinates"};
inline constexpr ResourceText CheckingLaterNetworks{1456, "Checking the later networks"};
inline constexpr ResourceText DeletingTraverses{1515, "Deleting traverses"};
// Has the same wording as DeletingObservations under another number, so the two steps cannot be
// told apart by what the user sees.
inline constexpr ResourceText DeletingGivenObservations{1516, "Deleting observations"};

inline constexpr ResourceText LogNetworkInserted{1306, "Network %1, \"%2\", was created"};
inline constexpr ResourceText LogNetworkErased{1307, "Network %1, \"%2\", was deleted"};
inline constexpr ResourceText LogDeletingNetwork{1308, "Deleting network %1, \"%2\""};
inline constexpr ResourceText LogDeletingNetworkFigures{1309, "Deleting the figures of network %1, \"%2\""};
inline constexpr ResourceText LogDeletingNetworkImports{1310, "Deleting the imports of network %1, \"%2\""};
inline constexpr ResourceText LogDeletingNetworkObservations{1311, "Deleting the observations of network %1, \"%2\""};
inline constexpr ResourceText LogDeletingNetworkPoints{1312, "Deleting the points of network %1, \"%2\""};
inline constexpr ResourceText LogDeletingNetworkSetups{1313, "Deleting the setups of network %1, \"%2\""};
inline constexpr ResourceText LogDeletingNetworkTraverses{1314, "Deleting the traverses of network %1, \"%2\""};
// The old name is %2 and the new one is %3. Swapped arguments would still read well but record the
// change backwards.
inline constexpr ResourceText LogNetworkRenamed{1315, "Network %1 was renamed from \"%2\" to \"%3\""};
inline constexpr ResourceText LogClearingNetwork{1316, "Clearing network %1, \"%2\""};
inline constexpr ResourceText LogResettingAdjustment{1317, "Resetting the adjusted coordinates of network %1, \"%2\""};
inline constexpr ResourceText LogNetworkChanged{1318, "Network %1, \"%2\", was changed"};
inline constexpr ResourceText LogUpdatingNetwork{1319, "Updating network %1, \"%2\""};
// Observations are known by number alone, so these three texts have a single slot, unlike those
// for setups and traverses.
inline constexpr ResourceText LogObservationInserted{1320, "Observation %1 was added"};
inline constexpr ResourceText LogObservationErased{1321, "Observation %1 was deleted"};
inline constexpr ResourceText LogObservationChanged{1322, "Observation %1 was changed"};
inline constexpr ResourceText LogSetupInserted{1334, "Setup %1 (%2) was added"};
inline constexpr ResourceText LogSetupErased{1335, "Setup %1 (%2) was deleted"};
inline constexpr ResourceText LogSetupChanged{1336, "Setup %1 (%2) was changed"};
inline constexpr ResourceText LogTraverseInserted{1337, "Traverse %1, \"%2\", was added"};
inline constexpr ResourceText LogTraverseErased{1338, "Traverse %1, \"%2\", was deleted"};
inline constexpr ResourceText LogTraverseChanged{1339, "Traverse %1, \"%2\", was changed"};

// These go into a field book, as comment lines.
inline constexpr ResourceText StadiaWithAzimuth{1499, "! Warning: a stadia reading cannot have an azimuth\n"};
// The exclamation mark makes the line a comment in the field book, and the line break at the end
// keeps the next entry from becoming part of it. Both have to survive any rewording or
// translation.
inline constexpr ResourceText StadiaWithBearing{1500, "! Warning: a stadia reading cannot have a bearing\n"};
inline constexpr ResourceText StadiaWithDeflection{1501, "! Warning: a stadia reading cannot have a deflection\n"};
// The one warning here about something missing: a slope or a horizontal distance will do, and a
// vertical distance does not count, as the text below rules it out.
inline constexpr ResourceText StadiaWithoutDistance{
    1503, "! Warning: a stadia reading needs a slope or horizontal distance\n"};
inline constexpr ResourceText StadiaWithVerticalDistance{
    1507, "! Warning: a stadia reading cannot have a vertical distance\n"};

}  // namespace qorv::Text
