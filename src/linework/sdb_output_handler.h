#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "app/status.h"
#include "linework/output_handler.h"
#include "project/records.h"

namespace qorv {

/// A figure has been written with its offset figures, or a figure of either kind could not be written.
struct QorvSvLwSdbOutputHandlerEvent : QorvSvLwOutputHandlerEvent {
    QorvSvLwSdbOutputHandlerEvent(const QorvSvLwFeature& finished, const QorvSvFigure& written, QorvSvStatus outcome)
        : QorvSvLwOutputHandlerEvent(finished), figure(written), status(outcome) {}

    const QorvSvFigure& figure;
    QorvSvStatus status;
};

/// Saves each feature as a generated figure of a project, with its offset figures nested in it.
class QorvSvLwSdbOutputHandler : public QorvSvLwOutputHandler {
public:
    explicit QorvSvLwSdbOutputHandler(QorvSvProject* project) : project_(project) {}

    /// `Failed`, leaving the feature in its slot, when it was not saved.
    LwStatus accept(std::unique_ptr<QorvSvLwFeature>& feature) override;
    /// True when the figure was saved, whatever became of its offset figures.
    bool writeFeature(const QorvSvLwFeature& feature, QorvSvFigure* parent = nullptr);

    QorvSvProject* dataSource() const { return project_; }
    /// Of all figures that this handler has saved, each before its offset figures.
    const std::vector<RecordId>& figureIds() const { return figureIds_; }

private:
    RecordId networkOf(RecordId importEventId);

    QorvSvProject* project_;
    std::vector<RecordId> figureIds_;
    std::unordered_map<RecordId, RecordId> networkOfImport_;
};

}  // namespace qorv
