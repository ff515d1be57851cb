#pragma once

#include "base/scope.h"
#include "drawing/object_id.h"
#include "drawing/reactors.h"

namespace qorv {

/// Ties a figure entity to its lot line: erasing either erases the other, and the entity takes its own site along.
/// It watches nothing once it is destroyed.
class QorvDbSvFigureReactor : public ObjectReactor, Pinned {
public:
    /// An entity without an id is not watched.
    QorvDbSvFigureReactor(DbObject* figure, ObjectId lotLine, ObjectId ownSite);
    ~QorvDbSvFigureReactor() override { detach(); }

    void detach();

    void erased(DbObject& object, bool erasing) override;
    void goodbye(DbObject& object) override;

private:
    ObjectId figure_;
    ObjectId lotLine_;
    ObjectId ownSite_;
};

}  // namespace qorv
