#pragma once

#include "project/id_list.h"

// Sets of record ids that keep the order of one of them.

namespace qorv {

/// The ids of `ordered` that `other` has too, each once.
QorvSvIdList intersection(const QorvSvIdList& ordered, const QorvSvIdList& other);

}  // namespace qorv
