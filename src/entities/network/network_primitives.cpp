// The shapes that network entities are drawn with.

#include <array>
#include <cmath>

#include "drawing/draw_recorder.h"
#include "drawing/shapes.h"
#include "engineering/base_services.h"
#include "entities/network/network_entity.h"
#include "entities/network/network_view.h"
#include "geometry/point_lists.h"

namespace qorv {

std::optional<Ellipse3d> makeErrorEllipse(const QorvDbSvNetworkGeometry& geometry, const QorvDbSvErrorEllipse& item,
                                          double scale) {
    const QorvDbSvCoordinate* centre = geometry.coordinateAt(item.centreId);
    const auto [major, minor, azimuth] = item.parameters;
    if (!centre || major <= 0 || minor <= 0 || isUnset(azimuth)) return std::nullopt;
    // The azimuth is in radians clockwise from north, hence sine for x and cosine for y. A major
    // of 0.02 at azimuth pi/2 and scale 100 gives the axis (2, 0). The ratio of the axes does not
    // depend on the scale.
    return Ellipse3d{centre->getDisplayPosition(), Vector2d{std::sin(azimuth), std::cos(azimuth)} * (major * scale),
                     minor / major};
}

void drawNetworkSegment(DrawContext& context, Point3d start, Point3d end, double elevation) {
    // Null for an ordinary draw as well as for missing services, and both then take the plain
    // polyline with its true elevations.
    const QorvBaseServices* services = dynamic_cast<EntityCollector*>(&context) ? getBaseServices() : nullptr;
    if (!services || services->explodesIn3d(context.database() ? *context.database() : workingDatabase())) {
        return context.polyline(std::array{start, end});
    }
    FlatPolyline flat(BulgePath({{start}, {end}}), elevation);
    // The flat polyline is an entity of its own, so it has to be given the context's current
    // traits to look like the component it came from.
    flat.setDisplay(context.traits());
    context.draw(flat);
}

}  // namespace qorv
