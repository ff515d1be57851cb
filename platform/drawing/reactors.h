#pragma once

#include "drawing/runtime_class.h"

namespace qorv {

class Database;
class DbObject;

/// Watches single objects (`DbObject::addReactor`). It is neither owned nor filed. The object is readable during a
/// notification, in which a reactor may remove and destroy itself or any other.
class ObjectReactor {
public:
    virtual ~ObjectReactor() = default;

    /// The object's erased flag has already changed.
    virtual void erased(DbObject& /*object*/, bool /*erasing*/) {}
    /// The last writer is closing an object that changed.
    virtual void modified(DbObject& /*object*/) {}
    /// The object is about to be destroyed; when its drawing goes, all other objects are still there.
    virtual void goodbye(DbObject& /*object*/) {}
};

/// Watches a whole drawing (`Database::addReactor`), under the same rules as an `ObjectReactor`.
class DatabaseReactor : public WithRuntimeClass<DatabaseReactor, RuntimeObject> {
public:
    static constexpr ClassInfo kClassInfo{.name = "DatabaseReactor"};

    /// Sent when a new object is first closed, so that it carries whatever its maker set after appending it.
    virtual void onAppended(Database& /*database*/, DbObject& /*object*/) {}
    /// An aborted transaction has taken the object out of the drawing again.
    virtual void onUnappended(Database& /*database*/, DbObject& /*object*/) {}
    virtual void onErased(Database& /*database*/, DbObject& /*object*/, bool /*erasing*/) {}
    virtual void onGoodbye(Database& /*database*/) {}
};

}  // namespace qorv
