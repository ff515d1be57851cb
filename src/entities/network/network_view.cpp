/*
 * Connects network entities to their display representation: the entity hands its drawing to the
 * representation, whose draw method chooses plan or model and calls drawNetwork.
 */
#include "entities/network/network_view.h"

#include "entities/network/network_entity.h"

namespace qorv {

const RuntimeClass& QorvDbViewSvNetwork::drawnClass() const {
    return QorvDbSvNetwork::desc();
}

bool QorvDbViewSvNetwork::draw(DrawContext& context, QorDispRepTData& data) const {
    if (const QorvDbSvNetwork* network = QorvDbSvNetwork::cast(data.entity)) {
        network->drawNetwork(context, context.view().isPlan() ? ViewKind::Plan : ViewKind::Model);
    }
    // True is returned even when the data holds no network and nothing was drawn.
    return true;
}

// Without an owner there is no entity to pass on, so nothing is drawn.
void QorvImpSvNetwork::drawWithDisplayRep(DrawContext& context) const {
    if (owner()) QorvDbViewSvNetwork().drawEntity(context, *owner());
}

}  // namespace qorv
