/*
 * Audits a drawing by handing one shared tally to its objects, twice over. The first pass finishes
 * for all of them before the second begins, so checks across objects come after each has checked
 * its own values.
 */
#include "drawing/audit.h"

#include "drawing/database.h"
#include "drawing/proxy_object.h"

namespace qorv {

void AuditInfo::report(const DbObject& object, std::string_view subject, std::string_view problem,
                       std::string_view remedy, AuditRepair repair) {
    ++errorsFound;
    lines.push_back({object.objectId(), std::string(subject), std::string(problem), std::string(remedy), repair});
}

// The order counts: the class is asked for once the id is known to be valid, and a proxy is named
// as such before it could pass for a wrong class.
DrawingStatus checkReference(ObjectId id, const RuntimeClass& expected) {
    if (!id) return DrawingStatus::NullId;
    if (!id.isValid()) return DrawingStatus::UnknownId;
    if (id.isEffectivelyErased()) return DrawingStatus::Erased;
    if (id.objectClass() == &ProxyObject::desc()) return DrawingStatus::IsProxy;
    return id.objectClass()->isDerivedFrom(expected) ? DrawingStatus::Ok : DrawingStatus::WrongClass;
}

AuditInfo auditDatabase(Database& database, AuditMode mode) {
    // A read-only drawing is just reported on, since fixing opens objects for writing.
    AuditInfo info{.mode = database.isReadOnly() ? AuditMode::Report : mode};
    for (const AuditPass pass : {AuditPass::First, AuditPass::Second}) {
        info.pass = pass;
        for (const ObjectId id : database.objectsOfClass(DbObject::desc())) {
            const Opened<DbObject> object(id, info.fixErrors() ? OpenMode::Write : OpenMode::Read);
            // The tally already says what was repaired.
            if (object) static_cast<void>(object->audit(info));
        }
    }
    return info;
}

}  // namespace qorv
