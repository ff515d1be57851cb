// The backsight readings against which a setup's circle readings are reduced.

#include <algorithm>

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
    using enum ObservationType;
    if (getId() == 0) return {};
    if (directionSets_.backsight != values_.backsight) directionSets_ = {.backsight = values_.backsight};
    if (!directionSets_.shotIds) directionSets_.shotIds = getObservationIds().toVector();
    if (!directionSets_.face1) {
        directionSets_.face1.emplace();
        directionSets_.face2.emplace();
        for (SvDirectionRecord& reading :
             harvestSetupDirections(*getOwner(), getId(), values_.backsight, {Face1, Face2})) {
            // A row of a face that another program left without its reading holds no zero to turn from, and a row
            // that is not among the setup's shots, such as one that names another network, is left out of it.
            if (isUnset(reading.data0) || !std::ranges::binary_search(*directionSets_.shotIds, reading.id)) continue;
            if (reading.type.has(Face1)) directionSets_.face1->push_back(reading);
            if (reading.type.has(Face2)) directionSets_.face2->push_back(reading);
        }
    }

    const auto nearestOn = [&](ObservationType readingFace) {
        return chooseReferenceDirection(readingFace == Face2 ? *directionSets_.face2 : *directionSets_.face1,
                                        *directionSets_.shotIds, shot.getId(), shot.getProcessOrder());
    };
    const auto zeroAt = [&](RecordId id, ObservationTypes type, double data0, double data1, double data2,
                            bool onOtherFace) {
        const double zenith =
            zenithAsRead({.type = type, .angle = data0, .distance = data1, .vertical = data2}, equipment_);
        return ReferenceReading{data0, zenith, onOtherFace, id};
    };
    if (const SvDirectionRecord* zero = nearestOn(face))
        return zeroAt(zero->id, zero->type, zero->data0, zero->data1, zero->data2, false);
    // The only reading to the backsight on its face is its own zero, or is checked against the orientation. Taken as
    // an angle, it would turn the backsight, and the whole setup with it, by that much at every update. Turned from the
    // backsight's reading of the other face, which is turned from it in its turn, the two faces would seem twice as far
    // apart as the instrument read them.
    if (shot.getPoint() == values_.backsight) {
        if (isSet(values_.orientation)) return {};
        return zeroAt(shot.getId(), shot.getObservationType(), shot.getData0(), shot.getData1(), shot.getData2(),
                      false);
    }
    // A reading of the other face, half a circle away, is one of the same circle, with a collimation error that its
    // correction takes out; the orientation is only what was typed for that circle.
    if (const SvDirectionRecord* zero = nearestOn(face == Face2 ? Face1 : Face2))
        return zeroAt(zero->id, zero->type, zero->data0, zero->data1, zero->data2, true);
    return {};
}

}  // namespace qorv
