/*
 * Words the change log entries for figures and their nodes, the echo of a figure as it is entered,
 * the page header of the command output, and warnings about figures that are incomplete. In the
 * log entries the id is %1 and the name is %2 although the name is read first, so arguments go in
 * as id, then name.
 */
#pragma once

#include "base/resource_text.h"

namespace qorv::Text {

// The change log.
inline constexpr ResourceText FigureInserted{1293, "Added figure %2 (id %1)"};
inline constexpr ResourceText FigureErased{1294, "Deleted figure %2 (id %1)"};
inline constexpr ResourceText FigureNodeInserted{1295, "Added figure node %2 (id %1)"};
inline constexpr ResourceText FigureNodeErased{1296, "Deleted figure node %2 (id %1)"};
inline constexpr ResourceText FigureNodeChanged{1297, "Changed figure node %2 (id %1)"};
inline constexpr ResourceText FigureChanged{1298, "Changed figure %2 (id %1)"};
inline constexpr ResourceText FigureRecomputed{1299, "Recomputed figure %2 (id %1)"};

// The echo of a figure that is being entered, and the command output file.
inline constexpr ResourceText EchoBearing{1419, "Bearing"};
inline constexpr ResourceText EchoAzimuth{1420, "Azimuth"};
inline constexpr ResourceText EchoDistance{1421, "Distance"};
inline constexpr ResourceText EchoCoordinates{1504, "     Northing: %1      Easting: %2"};
// Brings its own line breaks: one before the page line to part it from the text above, and an
// empty line after the project name.
inline constexpr ResourceText OutputPageHeader{1506, "\nPage %1\nProject: %2\n\n"};

inline constexpr ResourceText SingleVertexCaption{2121, "Figure with one vertex"};
inline constexpr ResourceText SingleVertexWarning{2122, "Figure %1 has only one vertex, so it cannot be drawn."};
inline constexpr ResourceText MissingNodesCaption{2401, "Figure with missing nodes"};
// Node numbers start at 0, so %4 is the last number and not the count. For a figure of five nodes
// that lacks the third, %3 is 2 and %4 is 4.
inline constexpr ResourceText MissingNodesWarning{
    2402,
    "Figure %1 (id %2) has no node %3 among its nodes 0 to %4: another program may have deleted it or given it "
    "to another figure. The figure has the other nodes alone."};

}  // namespace qorv::Text
