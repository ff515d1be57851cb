#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "drawing/object_id.h"

namespace qorv {
class DbObject;
}

namespace qorv::cli {

class Session;

/// The session's drawing. A `Failure` while there is none.
Database& requireDrawing(Session& session);

/// The name of an entity or a style, or the number of a point; empty for anything else.
std::string nameOf(ObjectId id);
/// Such as "Survey Network MAIN".
std::string describeObject(ObjectId id);

/// The figure or network entity with that name, or else the entity with that handle. A `Failure` when there is none,
/// or the name is that of several.
ObjectId findEntity(Database& drawing, std::string_view nameOrHandle);
/// Likewise, and a `Failure` for an entity that is no figure.
ObjectId findFigureEntity(Database& drawing, std::string_view nameOrHandle);
/// Without any names, all figure entities.
std::vector<ObjectId> findFigureEntities(Database& drawing, const std::vector<std::string>& namesOrHandles);
/// The profile or section view of that name.
ObjectId findView(Database& drawing, std::string_view name);

double inDrawingUnit(double meters, const Database& drawing);

}  // namespace qorv::cli
