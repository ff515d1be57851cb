/*
 * Keeps a figure and its lot line erased together, by watching both and acting on the notice from
 * either.
 */
#include "entities/figure/figure_reactor.h"

#include <utility>

#include "land/site.h"

namespace qorv {
namespace {

// The test ends the mutual erasing, as the second notice finds its partner already gone.
void eraseIfLive(ObjectId id) {
    if (id.isLive()) static_cast<void>(eraseObject(id));
}

}  // namespace

QorvDbSvFigureReactor::QorvDbSvFigureReactor(DbObject* figure, ObjectId lotLine, ObjectId ownSite) {
    if (figure && figure->objectId()) {
        figure->addReactor(*this);
        figure_ = figure->objectId();
        ownSite_ = ownSite;
    }
    // Watching changes nothing, so it works in a read-only drawing too.
    if (const auto line = LotLine::open(lotLine)) {
        line->addReactor(*this);
        lotLine_ = lotLine;
    }
}

void QorvDbSvFigureReactor::detach() {
    for (ObjectId* id : {&lotLine_, &figure_}) {
        // Each id is cleared first, so a repeated call does nothing. Erased objects are opened
        // too, since they may still hold this reactor.
        const Opened<DbObject> watched(std::exchange(*id, {}), OpenMode::Read, OpenErased::Yes);
        if (watched) watched->removeReactor(*this);
    }
    ownSite_ = {};
}

void QorvDbSvFigureReactor::erased(DbObject& object, bool erasing) {
    // An abort restores each object by itself.
    if (!erasing || object.isUndoing()) return;
    // The site is not released here: erasing the figure brings its own notice, which does that.
    if (object.objectId() == lotLine_) return eraseIfLive(figure_);
    eraseIfLive(lotLine_);
    releaseSite(ownSite_);
}

void QorvDbSvFigureReactor::goodbye(DbObject& object) {
    // Losing the figure ends all watching, while losing the lot line leaves the figure watched.
    if (object.objectId() != lotLine_) return detach();
    object.removeReactor(*this);
    lotLine_ = {};
}

}  // namespace qorv
