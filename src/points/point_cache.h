#pragma once

#include "points/point.h"
#include "project/record_cache.h"

namespace qorv {

class QorvSvPointCache : public QorvSvDataObjectCacheT<QorvSvPoint, SvDb::Point> {
public:
    static constexpr std::size_t kCapacity = 500;

    explicit QorvSvPointCache(QorvSvProject* project) : QorvSvDataObjectCacheT(project, kCapacity) {}

    /// Null when no point has the number. Of several, the oldest.
    Reference findByNumber(PointNumber number);
};

}  // namespace qorv
