/*
 * Saves each finished feature as a project figure and recurses into its child features, whose
 * figures are nested in it. `accept` hands the feature to `writeFeature`, which commits the
 * figure, records its id and raises the event.
 */
#include "linework/sdb_output_handler.h"

#include "figures/figure.h"
#include "points/import_event.h"

namespace qorv {

LwStatus QorvSvLwSdbOutputHandler::accept(std::unique_ptr<QorvSvLwFeature>& feature) {
    if (!feature || !writeFeature(*feature)) return LwStatus::Failed;
    // The events of `writeFeature` refer to the feature, so it is freed after they have been
    // raised.
    feature.reset();
    return LwStatus::Ok;
}

bool QorvSvLwSdbOutputHandler::writeFeature(const QorvSvLwFeature& feature, QorvSvFigure* parent) {
    if (!project_ || feature.vertices().empty()) return false;

    QorvSvFigure figure(project_);
    figure.setName(feature.name());
    figure.setGenerated(true);
    figure.setImportEventId(feature.importEventId());
    figure.setNetworkId(networkOf(feature.importEventId()));
    // A failure here is carried past the build: the figure is not committed, and the event reports
    // this status.
    QorvSvStatus status = figure.applyPrefixDefaults();
    figure.buildFromFeature(feature, FeatureOrigin::FieldCodes);

    if (succeeded(status)) status = figure.commit();
    const bool saved = succeeded(status);
    if (saved) {
        figureIds_.push_back(figure.getId());
        // A failure to nest is reported by the event below, but the figure remains saved and its
        // own children are still written.
        if (parent) status = parent->addNestedFigure(figure.getId());

        bool hasNested = false;
        // `|=` calls `writeFeature` for every child, even after one has succeeded.
        for (const auto& child : feature.childFeatures()) hasNested |= writeFeature(*child, &figure);
        // Its nested figures count as a change of the figure.
        if (hasNested && succeeded(status)) status = figure.commit();
    }
    if (!parent || failed(status)) raiseEvent(QorvSvLwSdbOutputHandlerEvent(feature, figure, status));
    return saved;
}

RecordId QorvSvLwSdbOutputHandler::networkOf(RecordId importEventId) {
    // An event that is not found keeps the default id in the map, so it is not searched for again.
    const auto [entry, isNew] = networkOfImport_.try_emplace(importEventId);
    if (isNew) {
        if (const auto event = findImportEventById(project_, importEventId).value)
            entry->second = event->getNetworkId();
    }
    return entry->second;
}

}  // namespace qorv
