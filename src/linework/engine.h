#pragma once

#include <concepts>
#include <memory>
#include <utility>

#include "base/units.h"
#include "linework/command.h"
#include "linework/command_interpreter.h"
#include "linework/description_parser.h"
#include "linework/events.h"
#include "linework/feature.h"
#include "linework/feature_buffer.h"
#include "linework/finishing.h"
#include "linework/status.h"
#include "linework/unit_interpreter.h"

namespace qorv {

class QorvSvLwCodeDefinition;
class QorvSvLwFeaturePrefixList;
class QorvSvLwOutputHandler;
class QorvSvLwPointSequence;

/// A component of the engine: owned when it is given as a `unique_ptr`, borrowed when given as a plain pointer.
template <typename T>
class LwComponent {
public:
    LwComponent(T* borrowed = nullptr) : component_(borrowed) {}
    template <std::derived_from<T> Derived>
    LwComponent(std::unique_ptr<Derived> owned) : component_(owned.get()), owned_(std::move(owned)) {}

    T* get() const { return component_; }
    T* operator->() const { return component_; }
    T& operator*() const { return *component_; }
    explicit operator bool() const { return component_ != nullptr; }

private:
    T* component_;
    std::unique_ptr<T> owned_;
};

/// Drives a linework run: parses the description of each point, builds features from the codes, finishes each feature
/// that ends and hands it to an output handler. Call `initialize` once, then `run` any number of times.
class QorvSvLwEngine : public QorvSvLwEventSource {
public:
    QorvSvLwEngine() : QorvSvLwEventSource(LwEventSourceKind::Engine) {}

    /// Installs the default components, replacing any that were set before; `InvalidInput` the second time.
    LwStatus initialize();

    QorvSvLwEventMonitor* eventMonitor() const { return eventMonitor_.get(); }
    QorvSvLwDescriptionParser* descriptionParser() const { return descriptionParser_.get(); }
    QorvSvLwCommandInterpreter* commandInterpreter() const { return commandInterpreter_.get(); }
    QorvSvLwFeatureBuffer* featureBuffer() const { return featureBuffer_.get(); }
    QorvSvLwUnitInterpreter* unitInterpreter() const { return unitInterpreter_.get(); }

    /// The monitor gets the engine's events and, during a run, those of every component that has no monitor of its own.
    void setEventMonitor(LwComponent<QorvSvLwEventMonitor> monitor);
    void setDescriptionParser(LwComponent<QorvSvLwDescriptionParser> parser) { descriptionParser_ = std::move(parser); }
    void setCommandInterpreter(LwComponent<QorvSvLwCommandInterpreter> other) {
        commandInterpreter_ = std::move(other);
    }
    void setFeatureBuffer(LwComponent<QorvSvLwFeatureBuffer> buffer) { featureBuffer_ = std::move(buffer); }
    void setUnitInterpreter(LwComponent<QorvSvLwUnitInterpreter> units) { unitInterpreter_ = std::move(units); }

    LwCurveFitMethod lineworkCurveFitMethod() const { return curveFitMethod_; }
    /// False, with nothing changed, for a value that names no method.
    bool setLineworkCurveFitMethod(LwCurveFitMethod method);

    /// Runs over all of `points`. Names that match `prefixes` may begin a figure by themselves.
    ///
    /// Wrong codes and features that the handler refuses do not fail the run. It fails when a component is missing or
    /// the code set is unusable (`InvalidInput`), or with the status of a sequence that cannot be opened or read.
    LwStatus run(QorvSvLwPointSequence& points, const QorvSvLwCodeDefinition& codes, QorvSvLwOutputHandler& output,
                 const QorvSvLwFeaturePrefixList* prefixes);

    /// These describe the run under way; outside one they are null and `None`.
    QorvSvLwPointSequence* pointSequence() const { return run_.points; }
    const QorvSvLwCodeDefinition* codeDefinition() const { return run_.codes; }
    QorvSvLwOutputHandler* outputHandler() const { return run_.output; }
    const QorvSvLwFeaturePrefixList* runData() const { return run_.prefixes; }
    /// The unit of the coordinates.
    HostUnit workingUnit() const { return run_.workingUnit; }

protected:
    virtual void createDefaultComponents();

private:
    struct RunContext {
        QorvSvLwPointSequence* points = nullptr;
        const QorvSvLwCodeDefinition* codes = nullptr;
        QorvSvLwOutputHandler* output = nullptr;
        const QorvSvLwFeaturePrefixList* prefixes = nullptr;
        HostUnit workingUnit = HostUnit::None;
    };

    LwStatus processSequence();
    void executeCommands(const QorvSvLwPointData& point, QorvSvLwNameCommandList& commands);
    void flush();
    void outputFeature(std::unique_ptr<QorvSvLwFeature> feature);

    bool initialised_ = false;
    LwComponent<QorvSvLwEventMonitor> eventMonitor_;
    LwComponent<QorvSvLwDescriptionParser> descriptionParser_;
    LwComponent<QorvSvLwCommandInterpreter> commandInterpreter_;
    LwComponent<QorvSvLwFeatureBuffer> featureBuffer_;
    LwComponent<QorvSvLwUnitInterpreter> unitInterpreter_;
    LwCurveFitMethod curveFitMethod_ = LwCurveFitMethod::TwoArcs;
    RunContext run_;
};

}  // namespace qorv
