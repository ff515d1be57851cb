/*
 * Keeps three maps in step: references by id, references by name, and the name under which each
 * object was filed, so that a figure renamed since can still be taken out.
 */
#include "figures/figure_index.h"

#include "figures/figure.h"

namespace qorv {

void QorvSvIndexedFigureRefMap::addFigure(QorvSvFigure& figure) {
    // Held first, because removeName may drop the only other reference.
    const Ref<QorvSvFigure> reference(&figure);
    if (figure.getId() != 0) byId_.try_emplace(figure.getId(), reference);

    removeName(figure);
    // emplace does not replace an entry, so the namesake has to go first. It stays filed under its
    // id.
    if (const QorvSvFigure* namesake = findByName(figure.name())) removeName(*namesake);
    byName_.emplace(figure.name(), reference);
    filedNames_.emplace(&figure, figure.name());
}

void QorvSvIndexedFigureRefMap::removeName(const QorvSvFigure& figure) {
    if (const auto filed = filedNames_.extract(&figure)) byName_.erase(filed.mapped());
}

void QorvSvIndexedFigureRefMap::removeFigure(const QorvSvFigure& figure) {
    // Both are worked out beforehand: removeName may release the last reference, and the figure
    // must not be touched after that.
    const RecordId id = figure.getId();
    const bool filedById = findById(id) == &figure;
    removeName(figure);
    if (filedById) byId_.erase(id);
}

void QorvSvIndexedFigureRefMap::unindexFigure(const QorvSvFigure& figure) {
    const RecordId id = figure.getId();
    removeName(figure);
    if (const QorvSvFigure* filed = findById(id)) removeFigure(*filed);
}

void QorvSvIndexedFigureRefMap::clear() {
    filedNames_.clear();
    byName_.clear();
    byId_.clear();
}

QorvSvFigure* QorvSvIndexedFigureRefMap::findById(RecordId id) const {
    const auto found = byId_.find(id);
    return found == byId_.end() ? nullptr : found->second.get();
}

QorvSvFigure* QorvSvIndexedFigureRefMap::findByName(const std::string& name) const {
    const auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : found->second.get();
}

std::vector<Ref<QorvSvFigure>> QorvSvIndexedFigureRefMap::figures() const {
    std::vector<Ref<QorvSvFigure>> figures;
    // The copied references let a caller remove figures while walking the result.
    for (const auto& [id, figure] : byId_) figures.push_back(figure);
    return figures;
}

}  // namespace qorv
