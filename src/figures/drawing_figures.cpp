#include "figures/drawing_figures.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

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
            if (status == QorvSvStatus::FigureNotComputed) ++notComputed;
            // A figure that no drawing can show in its new shape is saved all the same; its entity keeps the old one.
            else if (failed(status) && status != QorvSvStatus::Refused)
                return status;
            // Saving has refreshed the working drawing only.
            if (&drawing != &workingDatabase()) static_cast<void>(figure->updateDrawingEntities(drawing));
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

/// Makes or updates the entities of the figures, and gives the names of those that cannot be drawn.
StatusOr<std::vector<std::string>> drawFigures(QorvSvProject& project, Database& drawing, std::span<const RecordId> ids,
                                               DrawingRun& run) {
    std::vector<std::string> undrawable;
    QorvSvIdList toRecompute;
    {
        ProgressMeter progress(loadText(Text::InsertingFigures), std::ssize(ids));
        for (const RecordId id : ids) {
            progress.advance();
            // Not the cache's object, which would keep the elevations that are only made up for the drawing.
            QorvSvFigure figure(&project);
            if (!figure.loadById(id)) return QorvSvStatus::FigureNotFound;
            if (!figure.createOrUpdateDrawingEntity(drawing).value) undrawable.push_back(figure.name());
            if (followsItsPoints(figure)) toRecompute.add(id);
        }
    }
    const QorvSvStatus status = run.finish(project.insertFiguresIntoDrawing(toRecompute, &drawing));
    if (failed(status)) return status;
    return undrawable;
}

/// Where a figure or an entity begins, in plan in the drawing; unknown for one without vertices.
struct Place {
    RecordId id = 0;
    std::optional<Point2d> start;
};

std::optional<Point2d> startInDrawing(QorvSvFigure& figure, const QorvSvPointCoordSysConverter& converter) {
    if (figure.nodes().empty()) return std::nullopt;
    const QorvSvFigureNode& first = figure.nodes().front();
    const auto start = converter.toDrawing({first.x(), first.y(), 0});
    return start ? std::optional(start->plan()) : std::nullopt;
}

std::optional<Point2d> startOf(const QorvDbSvFigure& entity) {
    const std::vector<PathVertex>& vertices = entity.path().vertices();
    return vertices.empty() ? std::nullopt : std::optional(vertices.front().position.plan());
}

/// Pairs the entities of one name with the new figures of that name: each first with a figure that begins where it
/// does, which after a run over the same points is the one in its place, and those left over in their order. Gives the
/// id chosen for each entity, 0 for none.
std::vector<RecordId> pairByPlace(std::span<const Place> earlier, std::span<const Place> later) {
    // Closer than this, two figures of one name stand in one place anyway.
    constexpr double kSamePlace = 1e-3;
    std::vector<std::size_t> byEasting;
    for (std::size_t j = 0; j < later.size(); ++j) {
        if (later[j].start) byEasting.push_back(j);
    }
    const auto easting = [&](std::size_t j) { return later[j].start->x; };
    std::ranges::sort(byEasting, {}, easting);

    std::vector<bool> taken(later.size());
    std::vector<RecordId> chosen(earlier.size(), 0);
    for (std::size_t i = 0; i < earlier.size(); ++i) {
        if (!earlier[i].start) continue;
        const Point2d start = *earlier[i].start;
        for (auto j = std::ranges::lower_bound(byEasting, start.x - kSamePlace, {}, easting);
             j != byEasting.end() && easting(*j) <= start.x + kSamePlace; ++j) {
            if (taken[*j] || later[*j].start->distanceTo(start) > kSamePlace) continue;
            chosen[i] = later[*j].id;
            taken[*j] = true;
            break;
        }
    }
    std::size_t next = 0;
    for (RecordId& id : chosen) {
        while (next < later.size() && taken[next]) ++next;
        if (id != 0 || next == later.size()) continue;
        id = later[next].id;
        taken[next] = true;
    }
    return chosen;
}

/// The map of figure entities does not follow an entity whose record changes.
void refileFigureEntities(Database& drawing) {
    if (QorvSvDatabaseReactor* reactor = QorvSvDatabaseReactor::find(&drawing))
        reactor->rebuildFigureMaps(QorvSvDatabaseReactor::Force::Yes);
}

}  // namespace

StatusOr<std::vector<std::string>> showFiguresInDrawing(QorvSvProject& project, Database& drawing) {
    const auto [listed, ids] = project.getFigureIdsByName();
    if (failed(listed)) return listed;
    DrawingRun run(project, drawing);
    eraseOrphans(project, ids, drawing);
    return drawFigures(project, drawing, std::vector<RecordId>(ids.begin(), ids.end()), run);
}

ReplacedFigureEntities::ReplacedFigureEntities(QorvSvProject& project, Database* drawing, RecordId importEventId)
    : project_(project), drawing_(drawing) {
    if (!drawing_) return;
    for (const RecordId id : QorvSvFigure::getGeneratedFigureIds(project, importEventId)) {
        std::vector<Kept> entities;
        for (const ObjectId entityId : QorvSvFigure::findDrawingEntityIds(id, project, drawing_)) {
            if (const auto entity = QorvDbSvFigure::open(entityId, OpenMode::Write)) {
                // While the entity still has its figure, which knows its curves.
                SegmentLabelPlaces labels(*entity);
                entity->setFigureId(0);
                entities.push_back({entityId, std::move(labels)});
            }
        }
        if (!entities.empty()) kept_.push_back(std::move(entities));
    }
    if (!kept_.empty()) refileFigureEntities(*drawing_);
}

StatusOr<std::size_t> ReplacedFigureEntities::handOver(std::span<const RecordId> newFigureIds) {
    if (kept_.empty()) return std::size_t{0};
    // Names repeat, as those of trees do.
    struct Namesakes {
        std::vector<std::size_t> kept;
        std::vector<Place> earlier;
        std::vector<Place> later;
    };
    std::map<std::string, Namesakes, LessNoCase> byName;
    {
        const QorvSvPointCoordSysConverter converter(&project_, drawing_);
        for (const RecordId id : newFigureIds) {
            if (const Ref<QorvSvFigure> figure = project_.getFigureCache().getObject(id))
                byName[figure->name()].later.push_back({id, startInDrawing(*figure, converter)});
        }
    }
    for (std::size_t i = 0; i < kept_.size(); ++i) {
        if (const auto entity = QorvDbSvFigure::open(kept_[i].front().id)) {
            Namesakes& namesakes = byName[entity->name()];
            namesakes.kept.push_back(i);
            namesakes.earlier.push_back({0, startOf(*entity)});
        }
    }
    std::vector<RecordId> successors(kept_.size(), 0);
    for (const auto& [name, namesakes] : byName) {
        const std::vector<RecordId> chosen = pairByPlace(namesakes.earlier, namesakes.later);
        for (std::size_t k = 0; k < chosen.size(); ++k) successors[namesakes.kept[k]] = chosen[k];
    }

    std::vector<RecordId> handedOver;
    for (std::size_t i = 0; i < kept_.size(); ++i) {
        if (successors[i] != 0) handedOver.push_back(successors[i]);
        for (const Kept& kept : kept_[i]) {
            if (successors[i] == 0) {
                static_cast<void>(eraseObject(kept.id));
            } else if (const auto entity = QorvDbSvFigure::open(kept.id, OpenMode::Write)) {
                entity->setFigureId(successors[i]);
            }
        }
    }
    std::vector<std::vector<Kept>> entities = std::exchange(kept_, {});
    refileFigureEntities(*drawing_);
    if (handedOver.empty()) return std::size_t{0};
    DrawingRun run(project_, *drawing_);
    const auto drawn = drawFigures(project_, *drawing_, handedOver, run);
    if (failed(drawn.status)) return drawn.status;
    // Now that each entity has the shape of its new figure.
    for (std::size_t i = 0; i < entities.size(); ++i) {
        if (successors[i] == 0) continue;
        for (const Kept& entity : entities[i]) entity.labels.follow(entity.id);
    }
    return handedOver.size();
}

}  // namespace qorv
