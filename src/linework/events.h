#pragma once

#include <cstdint>
#include <initializer_list>
#include <list>
#include <memory>
#include <string>

#include "base/flags.h"
#include "base/scope.h"
#include "geometry/point.h"
#include "linework/command.h"
#include "linework/status.h"

namespace qorv {

class QorvSvLwEventSource;
class QorvSvLwFeature;
class QorvSvLwPointData;

enum class LwEventSourceKind : std::uint32_t {
    CommandInterpreter = 1,
    DescriptionParser = 2,
    Engine = 3,
    FeatureBuffer = 4,
    OutputHandler = 5,
    PointSequence = 6,
    UnitInterpreter = 7,
};

enum class LwEventLevel : std::uint32_t { Information = 0, Warning = 2 };

/// Something that happened during a linework run. An event, and all it points to, lasts only while it is handled.
class QorvSvLwEvent {
public:
    virtual ~QorvSvLwEvent() = default;

    LwEventSourceKind kind() const { return kind_; }
    LwEventLevel level() const { return level_; }
    /// Each kind of event has its own codes.
    std::uint32_t code() const { return code_; }

protected:
    /// Monitors take the kind for the event's class, so an event of a kind that has a class below derives from that.
    QorvSvLwEvent(LwEventSourceKind kind, LwEventLevel level, std::uint32_t code)
        : kind_(kind), level_(level), code_(code) {}

private:
    LwEventSourceKind kind_;
    LwEventLevel level_;
    std::uint32_t code_;
};

enum class LwRunStage : std::uint32_t { Started = 1, PointProcessed = 2, Ended = 3 };

/// The progress of a run. The figures that no code ended are written after the `Ended` event.
struct QorvSvLwEngineEvent : QorvSvLwEvent {
    QorvSvLwEngineEvent(LwRunStage stage, const QorvSvLwPointData* current, std::uint32_t count)
        : QorvSvLwEvent(LwEventSourceKind::Engine, LwEventLevel::Information, toUnderlying(stage)),
          point(current),
          pointCount(count) {}

    LwRunStage stage() const { return static_cast<LwRunStage>(code()); }

    /// Null at the start and the end.
    const QorvSvLwPointData* point;
    std::uint32_t pointCount;
};

/// A finished feature has reached the output handler. A monitor copies what it wants to keep.
struct QorvSvLwOutputHandlerEvent : QorvSvLwEvent {
    explicit QorvSvLwOutputHandlerEvent(const QorvSvLwFeature& finished)
        : QorvSvLwEvent(LwEventSourceKind::OutputHandler, LwEventLevel::Information, 0), feature(finished) {}

    const QorvSvLwFeature& feature;
};

enum class LwSequenceStep : std::uint32_t { Opened = 1, Counted = 2, FirstPoint = 3, NextPoint = 4, Closed = 5 };

struct QorvSvLwPointSequenceEvent : QorvSvLwEvent {
    static constexpr std::uint32_t kNoValue = 0xFFFF'FFFF;

    explicit QorvSvLwPointSequenceEvent(LwSequenceStep step, const QorvSvLwPointData* current = nullptr,
                                        std::uint32_t count = kNoValue)
        : QorvSvLwEvent(LwEventSourceKind::PointSequence, LwEventLevel::Information, toUnderlying(step)),
          point(current),
          value(count) {}

    LwSequenceStep step() const { return static_cast<LwSequenceStep>(code()); }

    const QorvSvLwPointData* point;
    std::uint32_t value;
};

enum class LwFinishingStep : std::uint32_t { VertexCommands = 1, SegmentGeometry = 3, OffsetFeatures = 5 };

/// A problem met while finishing a feature: as a rule, a wrong field code. It never stops the run.
struct QorvSvLwCommandInterpreterEvent : QorvSvLwEvent {
    QorvSvLwCommandInterpreterEvent(std::string name, LwFinishingStep step, LwStatus problem, std::uint32_t number,
                                    Point3d where, QorvSvLwCommand cause = {});

    LwFinishingStep step() const { return static_cast<LwFinishingStep>(code()); }

    std::string featureName;
    /// In an offset figure, the shot of the base figure. 0 when the vertex stands for no point.
    std::uint32_t pointNumber;
    LwStatus status;
    std::string message;
    Point3d position;
    /// Of type `None` when no single command is to blame.
    QorvSvLwCommand command;
};

/// Receives the events of a run. Override the handlers of the events you care about.
class QorvSvLwEventMonitor {
public:
    virtual ~QorvSvLwEventMonitor() = default;

    /// Calls the handler for the event's kind.
    void onEvent(const QorvSvLwEvent& event, const QorvSvLwEventSource& source);

    virtual void onCommandInterpreterEvent(const QorvSvLwCommandInterpreterEvent&, const QorvSvLwEventSource&) {}
    virtual void onDescriptionParserEvent(const QorvSvLwEvent&, const QorvSvLwEventSource&) {}
    virtual void onEngineEvent(const QorvSvLwEngineEvent&, const QorvSvLwEventSource&) {}
    virtual void onFeatureBufferEvent(const QorvSvLwEvent&, const QorvSvLwEventSource&) {}
    virtual void onOutputHandlerEvent(const QorvSvLwOutputHandlerEvent&, const QorvSvLwEventSource&) {}
    virtual void onPointSequenceEvent(const QorvSvLwPointSequenceEvent&, const QorvSvLwEventSource&) {}
    virtual void onUnitInterpreterEvent(const QorvSvLwEvent&, const QorvSvLwEventSource&) {}
};

/// Base of every component of a linework run.
class QorvSvLwEventSource : Pinned {
public:
    explicit QorvSvLwEventSource(LwEventSourceKind kind) : kind_(kind) {}
    virtual ~QorvSvLwEventSource() = default;

    LwEventSourceKind kind() const { return kind_; }

    /// The monitor is not owned, and may be null.
    void setMonitor(QorvSvLwEventMonitor* monitor) { *monitor_ = monitor; }
    bool hasMonitor() const { return *monitor_ != nullptr; }
    /// Does nothing without a monitor.
    void raiseEvent(const QorvSvLwEvent& event) const;

private:
    friend class QorvSvLwEventMonitorScopeSource;

    LwEventSourceKind kind_;
    // Shared so that a scope can tell when its source is gone.
    std::shared_ptr<QorvSvLwEventMonitor*> monitor_ = std::make_shared<QorvSvLwEventMonitor*>();
};

/// Gives a source another monitor until the scope ends. The scope may outlive the source.
class QorvSvLwEventMonitorScopeSource : Pinned {
public:
    QorvSvLwEventMonitorScopeSource(QorvSvLwEventSource& source, QorvSvLwEventMonitor* monitor);
    ~QorvSvLwEventMonitorScopeSource();

private:
    std::weak_ptr<QorvSvLwEventMonitor*> sourceMonitor_;
    QorvSvLwEventMonitor* savedMonitor_;
};

/// Lends one monitor, for as long as it lives, to those sources that have none of their own.
class QorvSvLwEventMonitorScopeSourceVector {
public:
    QorvSvLwEventMonitorScopeSourceVector(QorvSvLwEventMonitor* monitor,
                                          std::initializer_list<QorvSvLwEventSource*> sources);

private:
    std::list<QorvSvLwEventMonitorScopeSource> scopes_;
};

}  // namespace qorv
