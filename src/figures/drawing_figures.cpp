#include "figures/drawing_figures.h"

#include <unordered_set>

#include "app/database_reactor.h"
#include "app/services.h"
#include "base/messages.h"
#include "drawing/transaction.h"
#include "entities/figure/figure_entity.h"
#include "figures/figure.h"
#include "points/coord_sys_converter.h"
#include "project/project.h"
#include "project/record_cache.h"
#include "settings/logger.h"
#include "surveytree/drawing_attribute_map.h"
#include "surveytree/object_pointers.h"

namespace qorv {
namespace {

/// What a loop over figures would otherwise set up anew for each.
class DrawingRun {
public:
    DrawingRun(QorvSvProject& project, Database& drawing)
        : transaction_(drawing),
          converter_(&project, &drawing),
          properties_(&project, &drawing, QorvSvSdxObjectKind::Figure) {}

    /// Keeps the drawing's changes when the run has succeeded.
    QorvSvStatus finish(QorvSvStatus status) {
        if (succeeded(status)) transaction_.commit();
        return status;
    }

private:
    Transaction transaction_;
    QorvSvPointCoordSysConverter converter_;
    QorvSvProjectSdxSchemaToDwgMapRef properties_;
};

QorvSvStatus recomputeFigures(QorvSvProject& project, const QorvSvIdList& ids, Database& drawing) {
    const QorvSvLogger scope(LogDetail::Always, LogSource::Project, Text::LogInsertingFigures, project.getName());
    std::size_t notComputed = 0;
    {
        ProgressMeter progress(loadText(Text::InsertingFigures), std::ssize(ids));
        for (const RecordId id : ids) {
            progress.advance();
            const Ref<QorvSvFigure> figure = id != 0 ? project.getFigureCache().getObject(id) : nullptr;
            if (!figure) continue;
            const QorvSvStatus status = figure->computePolylineFromNodes();
            if (status == QorvSvStatus::FigureNotComputed)
                ++notComputed;
            else if (failed(status))
                return status;
            // Saving has refreshed the working drawing only.
            if (&drawing != &workingDatabase()) figure->updateDrawingEntities(drawing);
        }
    }
    if (notComputed == 0) return QorvSvStatus::Ok;
    const std::string warning = format(Text::FiguresNotComputed, notComputed);
    QorvSv::printCommandLine('\n' + warning + '\n');
    reportMessage(MessageLevel::Warning, loadText(Text::FiguresNotComputedCaption), warning);
    return QorvSvStatus::Ok;
}

void eraseOrphans(const QorvSvProject& project, const QorvSvIdList& figureIds, Database& drawing) {
    const std::unordered_set<RecordId> stored(figureIds.begin(), figureIds.end());
    for (const ObjectId id : QorvSvDatabaseReactor::figureEntityIds(&drawing)) {
        const auto entity = QorvDbSvFigure::open(id);
        if (entity && entity->getProjectGuid() == project.getProjectGuid() && !stored.contains(entity->getFigureId()))
            static_cast<void>(eraseObject(id));
    }
}

bool followsItsPoints(const QorvSvFigure& figure) {
    return !figure.typeFlags().has(FigureTypeFlag::Reversed) || figure.typeFlags().has(FigureTypeFlag::Chain);
}

}  // namespace

QorvSvStatus QorvSvProject::insertFiguresIntoDrawing(const QorvSvIdList& figureIds, Database* drawing) {
    if (!isOpen()) return QorvSvStatus::NotOpen;
    if (!isWritable()) return QorvSvStatus::NotWritable;
    if (!drawing) return QorvSvStatus::Ok;

    DrawingRun run(*this, *drawing);
    const QorvSvStatus status = transact([&] {
        const QorvDbSvPointsNodePointer pointsNode(this, drawing, OpenMode::Write);
        const QorvSvStatus done =
            pointsNode ? recomputeFigures(*this, figureIds, *drawing) : QorvSvStatus::DatabaseError;
        return succeeded(done) && getFiguresNeedRecalc() ? setFiguresNeedRecalc(false) : done;
    });
    notifyChanged(ProjectTopic::Figures);
    QorvSv::refreshDisplay();
    return run.finish(status);
}

QorvSvStatus QorvSvProject::insertAllFiguresIntoDrawing(Database* drawing) {
    if (!isOpen()) return QorvSvStatus::NotOpen;
    if (!isWritable()) return QorvSvStatus::NotWritable;
    const auto [status, ids] = getFigureIdsByName();
    return ids.empty() ? status : insertFiguresIntoDrawing(ids, drawing);
}

StatusOr<std::size_t> showFiguresInDrawing(QorvSvProject& project, Database& drawing) {
    const auto [listed, ids] = project.getFigureIdsByName();
    if (failed(listed)) return listed;
    DrawingRun run(project, drawing);
    eraseOrphans(project, ids, drawing);

    std::size_t undrawable = 0;
    QorvSvIdList toRecompute;
    {
        ProgressMeter progress(loadText(Text::InsertingFigures), std::ssize(ids));
        for (const RecordId id : ids) {
            progress.advance();
            // Not the cache's object, which would keep the elevations that are only made up for the drawing.
            QorvSvFigure figure(&project);
            if (!figure.loadById(id)) return QorvSvStatus::FigureNotFound;
            if (!figure.createOrUpdateDrawingEntity(drawing).value) ++undrawable;
            if (followsItsPoints(figure)) toRecompute.add(id);
        }
    }
    const QorvSvStatus status = run.finish(project.insertFiguresIntoDrawing(toRecompute, &drawing));
    if (failed(status)) return status;
    return undrawable;
}

}  // namespace qorv
