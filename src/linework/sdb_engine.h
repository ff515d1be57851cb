#pragma once

#include "linework/engine.h"
#include "linework/feature_prefix_list.h"

namespace qorv {

class QorvSvProject;

/// The engine for a survey project: it converts units, and lets the user's current figure prefixes begin figures.
class QorvSvLwSdbLineworkEngine : public QorvSvLwEngine {
public:
    /// Takes the curve-fit method from the project's integer property "Project.LineworkMPCurveFitMethod".
    /// `project` is not owned, and may be null.
    explicit QorvSvLwSdbLineworkEngine(QorvSvProject* project);

    QorvSvProject* project() const { return project_; }

    LwStatus run(QorvSvLwPointSequence& points, const QorvSvLwCodeDefinition& codes, QorvSvLwOutputHandler& output);

    /// The names in the current figure-prefix database; none when it cannot be opened.
    static QorvSvLwFeaturePrefixList loadFigurePrefixes();

protected:
    void createDefaultComponents() override;

private:
    QorvSvProject* project_;
};

}  // namespace qorv
