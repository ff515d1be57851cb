#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "engineering/attribute.h"
#include "entities/network/coordinate.h"
#include "project/util/unset.h"

// What a network snapshot draws. Items name their points by coordinate ids; `sourceId` is that of the survey record.

namespace qorv {

class QorvDbSvNetworkGeometry;

struct QorvDbSvNetworkGeometryItem {
    SnapshotId id = kNoSnapshotId;

    void dwgOutFields(FilerWriter& filer, ObjectVersion version) const;
    void dwgInFields(FilerReader& filer, ObjectVersion version);
};

struct QorvDbSvSetup : QorvDbSvNetworkGeometryItem {
    RecordId sourceId = 0;
    SnapshotId stationId = kNoSnapshotId;
    SnapshotId backsightId = kNoSnapshotId;
    QorULongList observedIds;

    /// A point whose number has no class yet is not stored, except an unplaced backsight.
    void setStation(QorvDbSvNetworkGeometry& geometry, const NetworkPoint& point);
    void setBacksight(QorvDbSvNetworkGeometry& geometry, const NetworkPoint& point);
    void addObservedPoint(QorvDbSvNetworkGeometry& geometry, const NetworkPoint& point);

    /// Prints the station, the backsight and the observed points on the host's command line.
    void list(const QorvDbSvNetworkGeometry& geometry) const;
    void addToExtents(const QorvDbSvNetworkGeometry& geometry, Extents& extents) const;
    /// Appends the snap points of its sight lines.
    void getOsnapPoints(const QorvDbSvNetworkGeometry& geometry, const OsnapQuery& query,
                        std::vector<Point3d>& points) const;

    /// The old layouts hold whole points, which reading adds to the geometry. So it is with the next two kinds.
    void dwgOutFields(FilerWriter& filer, ObjectVersion version, const QorvDbSvNetworkGeometry& geometry) const;
    void dwgInFields(FilerReader& filer, ObjectVersion version, QorvDbSvNetworkGeometry& geometry);
};

struct EllipseParameters {
    /// In drawing units.
    double semiMajorAxis = 0;
    double semiMinorAxis = 0;
    /// Of the major axis.
    double azimuth = 0;
};

struct QorvDbSvErrorEllipse : QorvDbSvNetworkGeometryItem {
    RecordId sourceId = 0;
    SnapshotId centreId = kNoSnapshotId;
    /// The confidence that the adjustment recorded with it; not drawn.
    std::uint32_t value = 0;
    EllipseParameters parameters;

    void dwgOutFields(FilerWriter& filer, ObjectVersion version, const QorvDbSvNetworkGeometry& geometry) const;
    void dwgInFields(FilerReader& filer, ObjectVersion version, QorvDbSvNetworkGeometry& geometry);
};

struct QorvDbSvDirection : QorvDbSvNetworkGeometryItem {
    RecordId sourceId = 0;
    SnapshotId startId = kNoSnapshotId;
    SnapshotId endId = kNoSnapshotId;

    void dwgOutFields(FilerWriter& filer, ObjectVersion version, const QorvDbSvNetworkGeometry& geometry) const;
    void dwgInFields(FilerReader& filer, ObjectVersion version, QorvDbSvNetworkGeometry& geometry);
};

/// A point with given coordinates that no setup stands on.
struct QorvDbSvOObsPoint : QorvDbSvNetworkGeometryItem {
    RecordId sourceId = 0;
    SnapshotId pointId = kNoSnapshotId;

    void dwgOutFields(FilerWriter& filer, ObjectVersion version) const;
    void dwgInFields(FilerReader& filer, ObjectVersion version);
};

/// Lengths are in drawing units. What is within its tolerance is 0.
struct ToleranceDeviations {
    double coordinates = kSvUnsetValue;
    double distance = kSvUnsetValue;
    double angle = kSvUnsetValue;
    double elevation = kSvUnsetValue;
};

struct QorvDbSvToleranceError : QorvDbSvNetworkGeometryItem {
    SnapshotId stationId = kNoSnapshotId;
    RecordId setupSourceId = 0;
    SnapshotId pointId = kNoSnapshotId;
    RecordId observationSourceId = 0;
    ToleranceDeviations deviations;
    /// The shot did not place the point, so its line ends in an arrowhead.
    bool isUnplaced = false;

    void dwgOutFields(FilerWriter& filer, ObjectVersion version) const;
    void dwgInFields(FilerReader& filer, ObjectVersion version);
};

/// Records whose `id` is their index.
template <class Record>
class SnapshotArray {
public:
    /// Null when the ids have run out. The pointer holds until the next record is added.
    Record* add(Record record = {}) {
        if (records_.size() > kLargestSnapshotId) return nullptr;
        record.id = static_cast<SnapshotId>(records_.size());
        return &records_.emplace_back(std::move(record));
    }
    /// Null for an id that names none.
    const Record* at(SnapshotId id) const { return id < records_.size() ? &records_[id] : nullptr; }

    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    auto begin() const { return records_.begin(); }
    auto end() const { return records_.end(); }
    auto begin() { return records_.begin(); }
    auto end() { return records_.end(); }

    /// `more` is handed on to the records.
    void dwgOutFields(FilerWriter& filer, ObjectVersion version, const auto&... more) const {
        filer.writeEach(records_, [&](const Record& record) { record.dwgOutFields(filer, version, more...); });
    }

    /// Where the ids are filed, the records may come in any order, but none may be missing.
    void dwgInFields(FilerReader& filer, ObjectVersion version, auto&... more) {
        records_.clear();
        filer.readEach([&] {
            Record* record = add();
            if (!record) return filer.fail(DrawingStatus::Damaged);
            record->dwgInFields(filer, version, more...);
        });
        std::ranges::stable_sort(records_, {}, &Record::id);
        for (std::size_t index = 0; index < records_.size(); ++index) {
            if (records_[index].id != index) filer.fail(DrawingStatus::Damaged);
        }
    }

private:
    std::vector<Record> records_;
};

using QorvDbSvCoordinateArray = SnapshotArray<QorvDbSvCoordinate>;
using QorvDbSvSetupArray = SnapshotArray<QorvDbSvSetup>;
using QorvDbSvErrorEllipseArray = SnapshotArray<QorvDbSvErrorEllipse>;
using QorvDbSvDirectionArray = SnapshotArray<QorvDbSvDirection>;
using QorvDbSvOObsPointArray = SnapshotArray<QorvDbSvOObsPoint>;
using QorvDbSvToleranceErrorArray = SnapshotArray<QorvDbSvToleranceError>;

}  // namespace qorv
