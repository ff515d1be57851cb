#pragma once

#include <string>
#include <string_view>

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

}  // namespace qorv::cli
