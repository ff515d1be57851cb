// The backsight readings against which a setup's circle readings are reduced.

#include "network/members.h"
#include "project/observation_commands.h"

namespace qorv {

std::vector<SvDirectionRecord> harvestSetupDirections(const QorvSvProject& project, RecordId setupId, PointNumber point,
                                                      ObservationTypes types) {
    std::vector<SvDirectionRecord> directions;
    static_cast<void>(guardStorage([&] {
        for (SqlReader row = runHarvestData0ForSetupPoint(project, setupId, point, types.bits()); row.next();) {
            directions.push_back({row.get<std::int32_t>(1), row.get<double>(0), row.get<RecordId>(2)});
        }
    }));
    return directions;
}

double QorvSvSetup::getReferenceDirection(const QorvSvObservation& shot, ObservationType face) {
    if (getId() == 0) return kSvUnsetValue;
    if (directionSets_.backsight != values_.backsight) directionSets_ = {.backsight = values_.backsight};
    auto& readings = face == ObservationType::Face2 ? directionSets_.face2 : directionSets_.face1;
    if (!readings) readings = harvestSetupDirections(*getOwner(), getId(), values_.backsight, face);
    if (!directionSets_.shotIds) directionSets_.shotIds = getObservationIds().toVector();

    const double zero =
        chooseReferenceDirection(*readings, *directionSets_.shotIds, shot.getId(), shot.getProcessOrder());
    // The only reading to the backsight is its own zero. Taken as an angle, it would turn the backsight, and the whole
    // setup with it, by that much at every update.
    const bool orientsSetup = shot.getPoint() == values_.backsight && isUnset(values_.orientation);
    return isUnset(zero) && orientsSetup ? shot.getData0() : zero;
}

}  // namespace qorv
