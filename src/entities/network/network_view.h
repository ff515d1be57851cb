#pragma once

#include "engineering/display_rep.h"
#include "texts/network_entity.h"

namespace qorv {

class QorvDispRepTDataSvNetwork : public WithRuntimeClass<QorvDispRepTDataSvNetwork, QorDispRepTData> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvDispRepTDataSvNetwork"};
};

/// Shows network entities in plan and model views.
class QorvDbViewSvNetwork : public DrawingClass<QorvDbViewSvNetwork, QorvDbDispRep> {
public:
    static constexpr ClassInfo kClassInfo{
        .name = "QorvDbViewSvNetwork", .dxfName = "QORV_DISP_REP_SVNETWORK", .displayName = &Text::NetworkViewClass};

    const RuntimeClass& drawnClass() const override;
    const RuntimeClass& dataClass() const override { return QorvDispRepTDataSvNetwork::desc(); }
    bool draw(DrawContext& context, QorDispRepTData& data) const override;
};

/// One straight line. For a context that collects entities it becomes a polyline, which lies flat at `elevation` when
/// the host explodes without elevations.
void drawNetworkSegment(DrawContext& context, Point3d start, Point3d end, double elevation = 0);

}  // namespace qorv
