/*
 * Reads points one at a time, turns each description into commands and executes them against the
 * feature buffer. Features that a point finishes, and at the end those still open, go through
 * outputFeature to the handler. The state of the run sits in run_ while run is active, and
 * processSequence and outputFeature rely on it.
 */
#include "linework/engine.h"

#include <cstdint>

#include "base/scope.h"
#include "linework/output_handler.h"
#include "linework/point_sequence.h"

namespace qorv {

LwStatus QorvSvLwEngine::initialize() {
    // The first call sets the flag for good, so a later call leaves alone the components installed
    // since then.
    if (std::exchange(initialised_, true)) return LwStatus::InvalidInput;
    createDefaultComponents();
    return LwStatus::Ok;
}

void QorvSvLwEngine::createDefaultComponents() {
    setEventMonitor(std::make_unique<QorvSvLwEventMonitor>());
    setDescriptionParser(std::make_unique<QorvSvLwDescriptionParser>());
    setCommandInterpreter(std::make_unique<QorvSvLwCommandInterpreter>());
    setFeatureBuffer(std::make_unique<QorvSvLwFeatureBuffer>());
    setUnitInterpreter(std::make_unique<QorvSvLwUnitInterpreter>());
}

void QorvSvLwEngine::setEventMonitor(LwComponent<QorvSvLwEventMonitor> monitor) {
    // The engine is pointed at the new monitor first, because the assignment below destroys an old
    // one that was owned.
    setMonitor(monitor.get());
    eventMonitor_ = std::move(monitor);
}

bool QorvSvLwEngine::setLineworkCurveFitMethod(LwCurveFitMethod method) {
    if (method > LwCurveFitMethod::TangentSpline) return false;
    curveFitMethod_ = method;
    return true;
}

LwStatus QorvSvLwEngine::run(QorvSvLwPointSequence& points, const QorvSvLwCodeDefinition& codes,
                             QorvSvLwOutputHandler& output, const QorvSvLwFeaturePrefixList* prefixes) {
    if (!descriptionParser_ || !commandInterpreter_ || !featureBuffer_ || !unitInterpreter_) {
        return LwStatus::InvalidInput;
    }
    // Locals are destroyed in reverse order, so endRun, declared last, runs while the run context
    // and the lent monitors are still in place.
    const ScopedValue context(run_, {&points, &codes, &output, prefixes, points.sequenceType()});
    const QorvSvLwEventMonitorScopeSourceVector monitored(
        eventMonitor(),
        {&points, &output, descriptionParser(), commandInterpreter(), featureBuffer(), unitInterpreter()});

    if (const LwStatus status = descriptionParser_->beginRun(*featureBuffer_, codes); status != LwStatus::Ok) {
        return status;
    }
    commandInterpreter_->beginRun(*this, codes, prefixes);
    const ScopeExit endRun([this] {
        commandInterpreter_->endRun();
        descriptionParser_->endRun();
    });
    return processSequence();
}

LwStatus QorvSvLwEngine::processSequence() {
    QorvSvLwPointSequence& points = *run_.points;
    if (const LwStatus status = points.open(); status != LwStatus::Ok) return status;
    const ScopeExit close([&] { static_cast<void>(points.close()); });

    std::uint32_t count = 0;
    // The count serves only the events, so failing to get it does not stop the run.
    if (points.count(count) != LwStatus::Ok) count = 0;
    raiseEvent(QorvSvLwEngineEvent(LwRunStage::Started, nullptr, count));

    QorvSvLwNameCommandList commands;
    const QorvSvLwPointData* point = nullptr;
    LwStatus step = points.first(point);
    for (; step == LwStatus::Ok; step = points.next(point)) {
        // A point that has been sighted but not yet fixed has no place in a figure.
        if (hasPlanPosition(point->position())) {
            descriptionParser_->parse(point->description(), commands);
            // Commands that fail to interpret are not executed, yet the point is still reported as
            // processed below.
            if (commandInterpreter_->interpret(commands, *point) == LwStatus::Ok) executeCommands(*point, commands);
        }
        raiseEvent(QorvSvLwEngineEvent(LwRunStage::PointProcessed, point, count));
    }

    // Reached also when reading breaks off: the figures built so far are still flushed, and the
    // error is returned afterwards.
    raiseEvent(QorvSvLwEngineEvent(LwRunStage::Ended, nullptr, count));
    flush();
    return step == LwStatus::NoMorePoints ? LwStatus::Ok : step;
}

void QorvSvLwEngine::executeCommands(const QorvSvLwPointData& point, QorvSvLwNameCommandList& commands) {
    QorvSvLwFeatureList finished;
    commandInterpreter_->execute(point, commands, *featureBuffer_, finished);
    for (auto& feature : finished) outputFeature(std::move(feature));
}

void QorvSvLwEngine::flush() {
    QorvSvLwFeatureList stillOpen;
    featureBuffer_->takeAll(stillOpen);
    for (auto& feature : stillOpen) outputFeature(std::move(feature));
}

void QorvSvLwEngine::outputFeature(std::unique_ptr<QorvSvLwFeature> feature) {
    // Problems met while finishing are raised in the interpreter's name, which matches the kind of
    // event used for them. A failure in the vertex commands or the offsets drops this feature
    // alone, before the handler sees it.
    const QorvSvLwEventSource& events = *commandInterpreter_;
    if (applyVertexCommands(*feature, run_.points, events) != LwStatus::Ok) return;
    buildSegmentGeometry(*feature, curveFitMethod_, events);
    computeElevations(*feature);
    if (buildOffsetFeatures(*feature, events) != LwStatus::Ok) return;
    // A handler reports its own failures, and the other figures are still written.
    static_cast<void>(run_.output->accept(feature));
}

}  // namespace qorv
