#pragma once

#include "linework/status.h"

namespace qorv {

class QorvSvLwFeature;

/// Turns the shots of a circle feature into a ring of arcs; `InvalidCommand` when they make no circle.
///
/// One shot is the centre, with the radius in its Circle command. Of two, the one with the Circle command is the centre
/// and the other lies on the ring. Either way the centre becomes the held vertex, and the ring is four
/// counter-clockwise quarters at its elevation. Three shots lie on the ring, which runs through them in their order.
LwStatus buildCircle(QorvSvLwFeature& feature);

}  // namespace qorv
