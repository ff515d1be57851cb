#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string_view>

#include "linework/memory_point_sequence.h"
#include "linework/point_data.h"
#include "linework/point_sequence.h"
#include "points/point.h"
#include "settings/import_settings.h"

namespace qorv {

/// Point data that answers from its own copy of a survey point.
class QorvSvLwPointDataSdbPoint : public QorvSvLwPointData {
public:
    QorvSvLwPointDataSdbPoint() = default;
    explicit QorvSvLwPointDataSdbPoint(const QorvSvPoint& point) : point_(point) {}

    std::unique_ptr<QorvSvLwPointData> clone() const override {
        return std::make_unique<QorvSvLwPointDataSdbPoint>(point_);
    }

    Point3d position() const override { return point_.position(); }
    std::uint32_t number() const override { return point_.getNumber(); }
    std::string_view name() const override { return point_.getName(); }
    std::string_view description() const override { return point_.getDescription(); }
    HostUnit parseUnit() const override { return point_.getParseUnit(); }
    std::uint32_t importEventId() const override { return point_.getImportEventId(); }

private:
    friend class QorvSvLwSdbPointSequence;

    QorvSvPoint point_;
};

/// Which points of a project a linework run reads.
enum class LwPointSelector : std::uint32_t { All = 0, Imported = 1, OneImport = 2 };

/// Streams the points of a project. In import order, the points that no import brought come last, oldest first.
/// An operation that the database fails answers `Unavailable`, as does one without a project.
class QorvSvLwSdbPointSequence : public QorvSvLwPointSequence {
public:
    /// Only `OneImport` looks at `importEventId`.
    QorvSvLwSdbPointSequence(QorvSvProject* project, QorvSvLineworkSequence order, LwPointSelector selector,
                             RecordId importEventId = 0);

    LwStatus open() override;
    /// Counted once in the life of the sequence.
    LwStatus count(std::uint32_t& pointCount) override;
    /// Does not rewind.
    LwStatus first(const QorvSvLwPointData*& point) override { return step(LwSequenceStep::FirstPoint, point); }
    LwStatus next(const QorvSvLwPointData*& point) override { return step(LwSequenceStep::NextPoint, point); }
    LwStatus close() override;

    /// Knows the offsets of the imports once the sequence has been opened.
    LwStatus adjustReference(QorvSvLwCommandParam& reference, const QorvSvLwPointData& point) override;
    /// Searches the whole project.
    LwStatus resolvePoint(const QorvSvLwCommandParam& reference, QorvSvLwPointDataBuffer& found) override;

    HostUnit sequenceType() const override { return HostUnit::Meter; }
    QorvSvProject* dataSource() const { return project_; }
    bool byImportOrder() const { return byImportOrder_; }
    LwPointSelector selector() const { return selector_; }
    RecordId importEventId() const { return importEventId_; }

private:
    void openReaders();
    std::uint32_t countRows() const;
    LwStatus step(LwSequenceStep which, const QorvSvLwPointData*& point);

    QorvSvProject* project_;
    bool byImportOrder_;
    LwPointSelector selector_;
    RecordId importEventId_;
    /// Read one after the other; none while the sequence is closed.
    std::list<SqlReader> readers_;
    QorvSvLwPointDataSdbPoint current_;
    std::optional<std::uint32_t> cachedCount_;
    LwPointIdOffsets pointIdOffsets_;
};

/// A sequence in memory that knows the offsets of a project's imports, and finds there the points that it lacks.
class QorvSvLwSdbMemoryPointSequence : public QorvSvLwMemoryPointSequence {
public:
    /// Starts empty.
    explicit QorvSvLwSdbMemoryPointSequence(QorvSvProject* project) : project_(project) {}
    /// Holds each point that the figure's nodes name, once and in their order, unless it no longer exists.
    explicit QorvSvLwSdbMemoryPointSequence(QorvSvFigure& figure);

    QorvSvProject* dataSource() const { return project_; }

    /// The project's offsets count only when none was given by `addPointIdOffset` before.
    LwStatus adjustReference(QorvSvLwCommandParam& reference, const QorvSvLwPointData& point) override;
    LwStatus resolvePoint(const QorvSvLwCommandParam& reference, QorvSvLwPointDataBuffer& found) override;

private:
    QorvSvProject* project_;
};

}  // namespace qorv
