// The backsight readings against which a setup's circle readings are reduced.

#include "network/members.h"
#include "project/observation_commands.h"

namespace qorv {

std::vector<SvDirectionRecord> harvestSetupDirections(const QorvSvProject& project, RecordId setupId, PointNumber point,
                                                      ObservationTypes types) {
    std::vector<SvDirectionRecord> directions;
    static_cast<void>(guardStorage([&] {
        for (SqlReader row = runHarvestData0ForSetupPoint(project, setupId, point, types.bits()); row.next();) {
            directions.push_back({.processOrder = row.get<std::int32_t>(1),
                                  .data0 = row.get<double>(0),
                                  .id = row.get<RecordId>(2),
                                  .type = row.get<ObservationTypes>(3),
                                  .data1 = row.get<double>(4),
                                  .data2 = row.get<double>(5)});
        }
    }));
    return directions;
}

QorvSvSetup::ReferenceReading QorvSvSetup::getReferenceDirection(const QorvSvObservation& shot, ObservationType face) {
    if (getId() == 0) return {};
    if (directionSets_.backsight != values_.backsight) directionSets_ = {.backsight = values_.backsight};
    auto& readings = face == ObservationType::Face2 ? directionSets_.face2 : directionSets_.face1;
    if (!readings) readings = harvestSetupDirections(*getOwner(), getId(), values_.backsight, face);
    if (!directionSets_.shotIds) directionSets_.shotIds = getObservationIds().toVector();

    const auto zenithOf = [&](ObservationTypes type, double data0, double data1, double data2) {
        return zenithAsRead({.type = type, .angle = data0, .distance = data1, .vertical = data2}, equipment_);
    };
    if (const SvDirectionRecord* zero =
            chooseReferenceDirection(*readings, *directionSets_.shotIds, shot.getId(), shot.getProcessOrder())) {
        return {zero->data0, zenithOf(zero->type, zero->data0, zero->data1, zero->data2)};
    }
    // The only reading to the backsight is its own zero. Taken as an angle, it would turn the backsight, and the whole
    // setup with it, by that much at every update.
    if (shot.getPoint() != values_.backsight || isSet(values_.orientation)) return {};
    return {shot.getData0(), zenithOf(shot.getObservationType(), shot.getData0(), shot.getData1(), shot.getData2())};
}

}  // namespace qorv
