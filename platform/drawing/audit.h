#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "drawing/object_id.h"
#include "drawing/status.h"

namespace qorv {

class DbObject;

enum class AuditMode { Report, Fix };
/// An object checks its own values in the first pass, and what depends on other objects in the second.
enum class AuditPass { First = 1, Second = 2 };

/// What a repair does with the `remedy` of its line.
enum class AuditRepair { Replace, Delete };

struct AuditLine {
    ObjectId object;
    /// What is wrong, why, and what a repair puts in its place, or deletes.
    std::string subject;
    std::string problem;
    std::string remedy;
    AuditRepair repair = AuditRepair::Replace;
};

/// The tally of one audit.
struct AuditInfo {
    AuditMode mode = AuditMode::Report;
    AuditPass pass = AuditPass::Second;
    int errorsFound = 0;
    int errorsFixed = 0;
    std::vector<AuditLine> lines = {};

    bool fixErrors() const { return mode == AuditMode::Fix; }
    /// Counts one error as found.
    void report(const DbObject& object, std::string_view subject, std::string_view problem, std::string_view remedy,
                AuditRepair repair = AuditRepair::Replace);
};

/// `Ok` when `id` names a live object of that class; else `NullId`, `UnknownId`, `Erased`, `IsProxy` or `WrongClass`.
DrawingStatus checkReference(ObjectId id, const RuntimeClass& expected);

/// Runs both passes over every object of the drawing.
AuditInfo auditDatabase(Database& database, AuditMode mode);

}  // namespace qorv
