#pragma once

#include <functional>

#include "app/status.h"
#include "project/records.h"

namespace qorv {

class QorvSvIdList;
class QorvSvPointMarker;

/// Visits the stored points in the order of `ids`, for a list that may be long: each has only its number, name,
/// position and description, and lasts for the visit alone.
QorvSvStatus forEachListedPoint(QorvSvProject& project, const QorvSvIdList& ids,
                                const std::function<void(const QorvSvPoint&)>& visit);

/// Visits the stored point of each of `numbers` in ascending order, as whole records, without a visit for a number that
/// has none. Of points that share a number the oldest is visited, as a look-up by number finds it. Consecutive numbers
/// are read together, so that the cost follows the numbers and not the project. Throws what the storage layer throws.
void forEachPointNumbered(QorvSvProject& project, const QorvSvPointMarker& numbers,
                          const std::function<void(const QorvSvPoint&)>& visit);

}  // namespace qorv
