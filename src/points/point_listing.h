#pragma once

#include <functional>

#include "app/status.h"
#include "project/records.h"

namespace qorv {

class QorvSvIdList;

/// Visits the stored points in the order of `ids`, for a list that may be long: each has only its number, name,
/// position and description, and lasts for the visit alone.
QorvSvStatus forEachListedPoint(QorvSvProject& project, const QorvSvIdList& ids,
                                const std::function<void(const QorvSvPoint&)>& visit);

}  // namespace qorv
