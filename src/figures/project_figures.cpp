/*
 * Loads, finds, indexes and saves the figures of a project. Lookups try an index in memory first
 * and fall back on the cache or the database, and a figure found by id is then added to the index.
 * The index is made on first use, so the methods that only read or clear it must allow for its
 * absence. Saving goes through the indexed figures alone.
 */
#include "app/services.h"
#include "base/text.h"
#include "figures/figure.h"
#include "figures/figure_index.h"
#include "project/id_query.h"
#include "project/project_records.h"

// How a project keeps and finds its figures.

namespace qorv {

QorvSvFigureCache& QorvSvProject::getFigureCache() {
    return cacheOf<QorvSvFigureCache>();
}

StatusOr<QorvSvFigureArray*> QorvSvProject::getFigures(Reload reload) {
    const auto figures = loadArray<QorvSvFigure>(figures_, ProjectTopic::Figures, reload,
                                                 "SELECT * FROM [Figure] ORDER BY [Name] COLLATE NOCASE");
    // With no figures there is nothing to recalculate, so a leftover flag is cleared; a failure to
    // clear it does not affect the result.
    if (figures && figures.value->empty() && getFiguresNeedRecalc()) static_cast<void>(setFiguresNeedRecalc(false));
    return figures;
}

QorvSvFigure* QorvSvProject::findFigureById(RecordId id) {
    if (!isOpen()) return nullptr;
    if (!figureIndex_) figureIndex_ = std::make_shared<QorvSvIndexedFigureRefMap>();
    if (QorvSvFigure* indexed = figureIndex_->findById(id)) return indexed;

    const Ref<QorvSvFigure> figure = getFigureCache().getObject(id);
    if (figure) figureIndex_->addFigure(*figure);
    return figure.get();
}

StatusOr<QorvSvIdList> QorvSvProject::getFigureIdsNamed(std::string_view name) const {
    // The database folds only ASCII letters, but names are stored in upper case. It folds no letter of a name that
    // another writer stored as binary data: those, which the index keeps after every text, are compared as text.
    return queryIds(
        *this,
        "SELECT [Id] FROM [Figure] WHERE [Name]=?1 COLLATE NOCASE OR [Id] IN (SELECT [Id] FROM [Figure] "
        "WHERE [Name]>=x'' COLLATE NOCASE AND likely(CAST([Name] AS TEXT)=?1 COLLATE NOCASE)) ORDER BY [Id]",
        toUpper(name));
}

QorvSvFigure* QorvSvProject::findFigureByName(std::string_view name) {
    if (!isOpen()) return nullptr;
    const std::string wanted = toUpper(name);
    QorvSvFigure* indexed = figureIndex_ ? figureIndex_->findByName(wanted) : nullptr;
    // An indexed figure may have been renamed since it was filed, so its present name must match
    // too; otherwise the database decides.
    if (indexed && indexed->name() == wanted) return indexed;

    const QorvSvIdList ids = getFigureIdsNamed(wanted).value;
    // The ids come in ascending order, so among figures of the same name the one with the highest
    // id is taken.
    return ids.empty() ? nullptr : findFigureById(ids.toVector().back());
}

void QorvSvProject::clearFigureIndex() {
    if (figureIndex_) figureIndex_->clear();
}

void QorvSvProject::updateFigureInIndex(QorvSvFigure& figure) {
    if (!figureIndex_) figureIndex_ = std::make_shared<QorvSvIndexedFigureRefMap>();
    // Holds the figure while it is out of the index, in case the index had the last reference.
    const Ref<QorvSvFigure> keepAlive(&figure);
    figureIndex_->unindexFigure(figure);
    figureIndex_->addFigure(figure);
}

void QorvSvProject::refreshFigureByName(std::string_view name) {
    if (QorvSvFigure* figure = figureIndex_ ? figureIndex_->findByName(std::string(name)) : nullptr)
        updateFigureInIndex(*figure);
}

void QorvSvProject::notifyFigureDestroyed(QorvSvFigure& figure) {
    if (figureIndex_) figureIndex_->removeFigure(figure);
}

void QorvSvProject::forgetFigure(const QorvSvFigure& figure) {
    // The id is read first so that nothing is asked of the figure after it has left the index.
    const RecordId id = figure.getId();
    if (figureIndex_) figureIndex_->unindexFigure(figure);
    getFigureCache().removeId(id);
}

QorvSvStatus QorvSvProject::saveModifiedFigures() {
    if (!figureIndex_) return QorvSvStatus::Ok;
    // The loop runs over its own list of references, so a save may change the index meanwhile.
    const std::vector<Ref<QorvSvFigure>> figures = figureIndex_->figures();
    const ScopeExit endProgress([] { QorvSv::progressEnd(); });
    QorvSv::setProgressRange(std::ssize(figures));

    // Each save is all or nothing by itself, so one that fails need not undo the others.
    QorvSvStatus firstFailure = QorvSvStatus::Ok;
    const QorvSvStatus status = transact([&] {
        std::int64_t done = 0;
        for (const Ref<QorvSvFigure>& figure : figures) {
            QorvSv::setProgressPos(++done);
            // Unmodified figures are skipped but still advance the progress, which therefore
            // reaches its full range.
            if (!figure->isDirty()) continue;
            QorvSvStatus saved = figure->applyPrefixDefaults();
            if (succeeded(saved)) saved = figure->fillMissingElevations(ZeroIsUnset::Yes);
            if (succeeded(saved)) saved = figure->save(UpdateDrawing::No);
            // The first failure sticks: if the second of three figures fails, the third is still
            // saved and the second's status is returned.
            if (succeeded(firstFailure)) firstFailure = saved;
        }
    });
    return failed(status) ? status : firstFailure;
}

}  // namespace qorv
