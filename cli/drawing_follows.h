#pragma once

namespace qorv::cli {

class Session;

/// Says what still shows the points that the run moved, added or deleted where they no longer lie: the drawing's
/// markers of such points, which only an update that the user asked for or the project's AutoPointSynch moves, and the
/// figures with vertices on them, which follow at a recomputation. Names the command that brings each up to date, and
/// says nothing of what is in step. Reads only what the run moved.
void tellOfWhatLagsBehind(Session& session);

}  // namespace qorv::cli
