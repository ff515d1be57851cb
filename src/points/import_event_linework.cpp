#include "catalog/figure_prefix.h"
#include "linework/sdb_engine.h"
#include "linework/sdb_point_sequence.h"
#include "points/import_event.h"
#include "project/project.h"
#include "settings/logger.h"
#include "settings/user_settings.h"
#include "texts/points.h"

namespace qorv {

bool QorvSvImportEvent::processLinework(LwPointSelector selector, const QorvSvLwCodeDefinition& codes,
                                        QorvSvLwEventMonitor& monitor, QorvSvLwOutputHandler& output,
                                        const std::function<void()>& first) const {
    const QorvSvUserSettings* user = QorvSvUserSettings::getCurrent();
    const auto order = user ? user->getProcessLineworkSequenceType() : QorvSvLineworkSequence::ByImportOrder;
    const QorvSvLogger scope(LogDetail::WhenVerbose, LogSource::Import, Text::LogProcessingLinework, getId(),
                             getName());
    return processLineworkForPoints(getOwner(), order, selector, getId(), codes, &monitor, output, first);
}

bool QorvSvImportEvent::processLineworkForPoints(QorvSvProject* project, QorvSvLineworkSequence order,
                                                 LwPointSelector selector, RecordId importEventId,
                                                 const QorvSvLwCodeDefinition& codes, QorvSvLwEventMonitor* monitor,
                                                 QorvSvLwOutputHandler& output, const std::function<void()>& first) {
    if (!project) return false;

    // Every figure looks for its prefix, and would otherwise read the file again. Linework can do without prefixes,
    // but not with a database of them that it cannot read: the figures would lose their layers and breaklines.
    QorvSvFigurePrefixMemDbRef prefixes;
    if (auto* catalog = QorvSvFigurePrefixMemDbCol::getInstance()) {
        const CatalogStatuses& fails = QorvSvFigurePrefixMemDb::kind().status;
        const QorvSvStatus status = catalog->openCurrentDatabase(prefixes);
        if (status == fails.fileError || status == fails.fileInUse) return false;
    }

    QorvSvLwSdbLineworkEngine engine(project);
    if (engine.initialize() != LwStatus::Ok) return false;
    engine.setEventMonitor(monitor);
    QorvSvLwSdbPointSequence points(project, order, selector, importEventId);
    const auto run = [&] {
        if (first) first();
        return engine.run(points, codes, output) == LwStatus::Ok ? QorvSvStatus::Ok : QorvSvStatus::Refused;
    };
    // A handler that writes no figures also works on a read-only project.
    return succeeded(project->isWritable() ? project->transact(run) : run());
}

}  // namespace qorv
