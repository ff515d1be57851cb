#pragma once

#include <cstdint>

#include "project/id_list.h"
#include "project/records.h"
#include "project/status_or.h"
#include "storage/command.h"

namespace qorv {

/// The bit of an observation's Mask that makes it a reference direction.
inline constexpr std::uint32_t kReferenceDirectionMask = 0x400;

/// Data0, ProcessOrder, Id, ObservationType, Data1 and Data2, in process order, of a setup's observations of `point`
/// whose type has a bit of `typeMask`. Throws what the storage layer throws.
SqlReader runHarvestData0ForSetupPoint(const QorvSvProject& project, RecordId setupId, PointNumber point,
                                       std::uint32_t typeMask);

/// The reference directions of a network, ordered by the point that they lead to.
StatusOr<QorvSvIdList> runObservationIdsForNetworkSetupMask(const QorvSvProject& project, RecordId networkId);

}  // namespace qorv
