/*
 * Delivers events from their sources to the monitor's typed handlers, and swaps monitors for a
 * limited time. A source reaches its monitor through a shared slot, which a scope overwrites when
 * built and puts back when destroyed.
 */
#include "linework/events.h"

#include <utility>

namespace qorv {

// The finishing step travels as the event's code, from which step() reads it back, and the message
// text is derived from the status.
QorvSvLwCommandInterpreterEvent::QorvSvLwCommandInterpreterEvent(std::string name, LwFinishingStep step,
                                                                 LwStatus problem, std::uint32_t number, Point3d where,
                                                                 QorvSvLwCommand cause)
    : QorvSvLwEvent(LwEventSourceKind::CommandInterpreter, LwEventLevel::Warning, toUnderlying(step)),
      featureName(std::move(name)),
      pointNumber(number),
      status(problem),
      message(lineworkEventMessage(problem)),
      position(where),
      command(std::move(cause)) {}

// The casts are unchecked and rest on the kind alone; kinds without a class of their own are
// passed on as the base event.
void QorvSvLwEventMonitor::onEvent(const QorvSvLwEvent& event, const QorvSvLwEventSource& source) {
    switch (event.kind()) {
    case LwEventSourceKind::CommandInterpreter:
        return onCommandInterpreterEvent(static_cast<const QorvSvLwCommandInterpreterEvent&>(event), source);
    case LwEventSourceKind::DescriptionParser: return onDescriptionParserEvent(event, source);
    case LwEventSourceKind::Engine: return onEngineEvent(static_cast<const QorvSvLwEngineEvent&>(event), source);
    case LwEventSourceKind::FeatureBuffer: return onFeatureBufferEvent(event, source);
    case LwEventSourceKind::OutputHandler:
        return onOutputHandlerEvent(static_cast<const QorvSvLwOutputHandlerEvent&>(event), source);
    case LwEventSourceKind::PointSequence:
        return onPointSequenceEvent(static_cast<const QorvSvLwPointSequenceEvent&>(event), source);
    case LwEventSourceKind::UnitInterpreter: return onUnitInterpreterEvent(event, source);
    }
}

void QorvSvLwEventSource::raiseEvent(const QorvSvLwEvent& event) const {
    if (hasMonitor()) (*monitor_)->onEvent(event, *this);
}

QorvSvLwEventMonitorScopeSource::QorvSvLwEventMonitorScopeSource(QorvSvLwEventSource& source,
                                                                 QorvSvLwEventMonitor* monitor)
    : sourceMonitor_(source.monitor_), savedMonitor_(std::exchange(*source.monitor_, monitor)) {}

QorvSvLwEventMonitorScopeSource::~QorvSvLwEventMonitorScopeSource() {
    // Once the source is gone the lock fails, and there is no slot left to restore.
    if (const auto monitor = sourceMonitor_.lock()) *monitor = savedMonitor_;
}

QorvSvLwEventMonitorScopeSourceVector::QorvSvLwEventMonitorScopeSourceVector(
    QorvSvLwEventMonitor* monitor, std::initializer_list<QorvSvLwEventSource*> sources) {
    // Sources are dereferenced unchecked, so none may be null; the engine tests its components
    // before it lends them its monitor.
    for (QorvSvLwEventSource* source : sources) {
        if (!source->hasMonitor()) scopes_.emplace_back(*source, monitor);
    }
}

}  // namespace qorv
