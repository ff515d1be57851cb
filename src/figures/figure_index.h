#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/ref.h"
#include "base/scope.h"
#include "project/records.h"

namespace qorv {

/// The figures of a project that are being worked on, by id and by name. It keeps them alive.
///
/// Of two figures with one id the first one entered stays, and of two with one name the last. A figure is filed under
/// the name it had when it was entered.
class QorvSvIndexedFigureRefMap : Pinned {
public:
    ~QorvSvIndexedFigureRefMap() { clear(); }

    /// A figure without an id is entered by its name alone.
    void addFigure(QorvSvFigure& figure);
    /// Takes this very object out of both maps.
    void removeFigure(const QorvSvFigure& figure);
    /// Takes out the figure and whichever object is filed under its id.
    void unindexFigure(const QorvSvFigure& figure);
    void clear();

    QorvSvFigure* findById(RecordId id) const;
    /// Case matters.
    QorvSvFigure* findByName(const std::string& name) const;
    /// Those that have an id, in its order.
    std::vector<Ref<QorvSvFigure>> figures() const;

private:
    void removeName(const QorvSvFigure& figure);

    std::map<RecordId, Ref<QorvSvFigure>> byId_;
    std::unordered_map<std::string, Ref<QorvSvFigure>> byName_;
    std::unordered_map<const QorvSvFigure*, std::string> filedNames_;
};

}  // namespace qorv
