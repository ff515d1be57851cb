#include "figures/drawing_figures.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include "app/database_reactor.h"
#include "app/services.h"
#include "base/messages.h"
#include "base/text.h"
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

namespace {

/// Makes or updates the entities of the figures, and gives how many of them cannot be drawn.
StatusOr<std::size_t> drawFigures(QorvSvProject& project, Database& drawing, std::span<const RecordId> ids,
                                  DrawingRun& run) {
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

std::optional<std::string> nameOf(ObjectId entityId) {
    const auto entity = QorvDbSvFigure::open(entityId);
    return entity ? std::optional<std::string>(entity->name()) : std::nullopt;
}

/// The map of figure entities does not follow an entity whose record changes.
void refileFigureEntities(Database& drawing) {
    if (QorvSvDatabaseReactor* reactor = QorvSvDatabaseReactor::find(&drawing))
        reactor->rebuildFigureMaps(QorvSvDatabaseReactor::Force::Yes);
}

}  // namespace

StatusOr<std::size_t> showFiguresInDrawing(QorvSvProject& project, Database& drawing) {
    const auto [listed, ids] = project.getFigureIdsByName();
    if (failed(listed)) return listed;
    DrawingRun run(project, drawing);
    eraseOrphans(project, ids, drawing);
    return drawFigures(project, drawing, std::vector<RecordId>(ids.begin(), ids.end()), run);
}

ReplacedFigureEntities::ReplacedFigureEntities(QorvSvProject& project, Database* drawing, RecordId importEventId)
    : project_(project), drawing_(drawing) {
    if (!drawing_) return;
    const auto replaced = project.queryColumn<RecordId>(
        "SELECT [Id] FROM [Figure] WHERE [IsGenerated]=1 AND ?1 IN (0,[ImportEventId]) ORDER BY [Id]", importEventId);
    for (const RecordId id : replaced) {
        std::vector<ObjectId> entities = QorvSvFigure::findDrawingEntityIds(id, project, drawing_);
        std::erase_if(entities, [](ObjectId entityId) {
            const auto entity = QorvDbSvFigure::open(entityId, OpenMode::Write);
            if (entity) entity->setFigureId(0);
            return !entity;
        });
        if (!entities.empty()) kept_.push_back(std::move(entities));
    }
    if (!kept_.empty()) refileFigureEntities(*drawing_);
}

StatusOr<std::size_t> ReplacedFigureEntities::handOver(std::span<const RecordId> newFigureIds) {
    if (kept_.empty()) return std::size_t{0};
    // Names repeat, as those of trees do; a run over the same points makes its figures in the same order.
    std::map<std::string, std::deque<RecordId>, LessNoCase> byName;
    for (const RecordId id : newFigureIds) {
        if (const Ref<QorvSvFigure> figure = project_.getFigureCache().getObject(id))
            byName[figure->name()].push_back(id);
    }
    std::vector<RecordId> handedOver;
    for (const std::vector<ObjectId>& entities : std::exchange(kept_, {})) {
        const auto name = nameOf(entities.front());
        std::deque<RecordId>* successors = name ? &byName[*name] : nullptr;
        const RecordId successor = successors && !successors->empty() ? successors->front() : 0;
        if (successor != 0) {
            successors->pop_front();
            handedOver.push_back(successor);
        }
        for (const ObjectId entityId : entities) {
            if (successor == 0) {
                static_cast<void>(eraseObject(entityId));
            } else if (const auto entity = QorvDbSvFigure::open(entityId, OpenMode::Write)) {
                entity->setFigureId(successor);
            }
        }
    }
    refileFigureEntities(*drawing_);
    if (handedOver.empty()) return std::size_t{0};
    DrawingRun run(project_, *drawing_);
    const auto drawn = drawFigures(project_, *drawing_, handedOver, run);
    if (failed(drawn.status)) return drawn.status;
    return handedOver.size();
}

}  // namespace qorv
