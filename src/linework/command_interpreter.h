#pragma once

#include <string>
#include <vector>

#include "linework/command.h"
#include "linework/events.h"
#include "linework/feature.h"
#include "linework/point_data.h"
#include "linework/status.h"

namespace qorv {

class QorvSvLwCodeDefinition;
class QorvSvLwEngine;
class QorvSvLwFeatureBuffer;
class QorvSvLwFeaturePrefixList;

/// Turns the parsed codes of each point into features: it begins, continues and ends them, and attaches the commands to
/// their vertices. The commands are carried out when a feature is finished (see `finishing.h`); the problems met there
/// are this component's events.
class QorvSvLwCommandInterpreter : public QorvSvLwEventSource {
public:
    QorvSvLwCommandInterpreter() : QorvSvLwEventSource(LwEventSourceKind::CommandInterpreter) {}

    /// Without `prefixes` no figure begins by itself. The engine and the prefixes must last until `endRun`.
    void beginRun(QorvSvLwEngine& engine, const QorvSvLwCodeDefinition& codes,
                  const QorvSvLwFeaturePrefixList* prefixes);
    void endRun();

    /// Completes the commands of `point`: lengths in the working unit, point references in the project's numbering, the
    /// last point for a recall or connection that names none, and a figure name of its own for each connection.
    /// `InvalidInput` outside a run.
    LwStatus interpret(QorvSvLwNameCommandList& list, const QorvSvLwPointData& point) const;

    /// Gives each figure in `list` one vertex at `point`, moving the commands there, and appends the features that this
    /// ends to `finished`. A name that is not open and may not begin is skipped; a code on it is raised as
    /// `FigureNotOpen`, unless a circle of that name and a given radius is made at this point, which takes it.
    void execute(const QorvSvLwPointData& point, QorvSvLwNameCommandList& list, QorvSvLwFeatureBuffer& buffer,
                 QorvSvLwFeatureList& finished);

private:
    /// What the point being executed does to one feature.
    struct Visit {
        QorvSvLwFeature* feature;
        QorvSvLwVertex vertex;
        bool begun = false;
        bool finish = false;
    };

    void completeReference(QorvSvLwCommand& command, const QorvSvLwPointData& point) const;
    std::string connectionName(const LwNamedCommand& connection, const QorvSvLwPointData& point) const;

    bool mayBegin(const LwNamedCommand& pair) const;
    std::vector<Visit>::iterator findVisit(const QorvSvLwFeature* feature);
    /// False when the pair names no figure that is open or may begin.
    bool executePair(LwNamedCommand& pair, const QorvSvLwPointData& point, QorvSvLwFeatureBuffer& buffer,
                     QorvSvLwFeatureList& finished);
    void takeOrReport(LwNamedCommand& pair, const QorvSvLwPointData& point);

    QorvSvLwEngine* engine_ = nullptr;
    const QorvSvLwFeaturePrefixList* prefixes_ = nullptr;
    bool autoBeginAllowed_ = false;
    /// Number 0 until a point has been executed.
    QorvSvLwPointDataBuffer lastPoint_;
    /// Of the point being executed; a member so that its storage serves the whole run.
    std::vector<Visit> visits_;
    /// Likewise: the circles of a given radius made at the point, and the pairs that found no figure.
    std::vector<QorvSvLwFeature*> circlesHere_;
    std::vector<LwNamedCommand*> notTaken_;
};

}  // namespace qorv
