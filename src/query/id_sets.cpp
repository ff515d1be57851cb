#include "query/id_sets.h"

namespace qorv {

QorvSvIdList intersection(const QorvSvIdList& ordered, const QorvSvIdList& other) {
    QorvSvIdList common;
    for (const RecordId id : ordered)
        if (other.contains(id)) common.addUnique(id);
    return common;
}

}  // namespace qorv
