/*
 * Sets the two correction flags on the shots of one setup or of the whole network in a single
 * transaction, and returns how many shots changed.
 */
#include "network/members.h"

namespace qorv {

StatusOr<std::size_t> QorvSvNetwork::setKeptCorrections(RecordId setupId, std::optional<bool> curvatureAndRefraction,
                                                        std::optional<bool> atmosphere) {
    if (!getDataSource()) return QorvSvStatus::DatabaseError;
    // A setup id of 0 stands for the setups that getSetupIds lists.
    const QorvSvIdList setups = setupId != 0 ? QorvSvIdList{setupId} : getSetupIds();
    std::size_t changed = 0;
    // The update that the changed shots call for comes once, after the last of them.
    const AutomaticUpdateHold hold(*this);
    const QorvSvStatus status = getDataSource()->transact([&] {
        return forEachUntilFailure(setups, [&](RecordId id) {
            const Ref<QorvSvSetup> setup = getSetup(id);
            if (!setup) return QorvSvStatus::SetupNotFound;
            const auto shots = setup->loadObservations(Reload::No);
            if (!shots) return shots.status;
            return forEachUntilFailure(*shots.value, [&](const Ref<QorvSvObservation>& shot) {
                // A shot that already has the wanted settings is neither counted nor committed, so
                // a successful call can return 0.
                if (!shot->changeKeptCorrections(curvatureAndRefraction, atmosphere)) return QorvSvStatus::Ok;
                ++changed;
                return shot->commit(Propagate::No, KeepNeedsUpdate::No);
            });
        });
    });
    // The first failure ends both loops, and its status is returned in place of the count.
    if (failed(status)) return status;
    return changed;
}

}  // namespace qorv
