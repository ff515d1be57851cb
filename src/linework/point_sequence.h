#pragma once

#include <cstdint>
#include <unordered_map>

#include "base/units.h"
#include "linework/command.h"
#include "linework/events.h"
#include "linework/point_data.h"
#include "linework/status.h"

namespace qorv {

/// The source of the points of a run, in the order in which their codes are read.
/// Opening it twice, and counting, stepping or closing while it is closed, give `InvalidInput`.
class QorvSvLwPointSequence : public QorvSvLwEventSource {
public:
    QorvSvLwPointSequence() : QorvSvLwEventSource(LwEventSourceKind::PointSequence) {}

    virtual LwStatus open() = 0;
    virtual LwStatus count(std::uint32_t& pointCount) = 0;
    /// `NoMorePoints` at the end. The point is null unless the status is `Ok`, and lasts until the next step.
    virtual LwStatus first(const QorvSvLwPointData*& point) = 0;
    virtual LwStatus next(const QorvSvLwPointData*& point) = 0;
    virtual LwStatus close() = 0;

    /// Turns a point number or name, as written in the description of `point`, into the one that the import gave it.
    virtual LwStatus adjustReference(QorvSvLwCommandParam& reference, const QorvSvLwPointData& point) = 0;
    /// Finds a point by number or name; `Unavailable` when there is none.
    virtual LwStatus resolvePoint(const QorvSvLwCommandParam& reference, QorvSvLwPointDataBuffer& found) = 0;

    /// The unit of the coordinates.
    virtual HostUnit sequenceType() const = 0;
};

/// What each import added to the point numbers of its file.
class LwPointIdOffsets {
public:
    /// False, keeping the old offset, when the import event has one.
    bool add(std::uint32_t importEventId, std::int32_t offset) {
        return offsets_.emplace(importEventId, offset).second;
    }

    /// Adds the import's offset to a number, or appends it to a name ("A7.1000"). Like the import, it ignores an offset
    /// that is not positive. `Unavailable` for an empty reference and `InvalidInput` for a bool.
    LwStatus adjust(QorvSvLwCommandParam& reference, std::uint32_t importEventId) const;

private:
    std::unordered_map<std::uint32_t, std::int32_t> offsets_;
};

}  // namespace qorv
