#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/status.h"
#include "base/scope.h"
#include "project/records.h"
#include "project/util/unset.h"

// How an imported point gets a number and a name that fit its project.

namespace qorv {

/// Where an imported record came from, for reports.
struct QorvSvImportRecordSource {
    std::string text = {};   ///< Names the file.
    std::uint32_t line = 0;  ///< With 0, the three parts say where the record is.
    std::string part1 = {};
    std::string part2 = {};
    std::string part3 = {};
};

/// A point whose number or name is taken.
struct QorvSvImportConflictRecord {
    PointNumber proposedNumber = 0;  ///< After the import's offset, like the proposed name.
    PointNumber newNumber = 0;       ///< Only after a rename, like the new name.
    std::string proposedName = {};
    std::string newName = {};
    Point3d position = kNullPoint3d;
};

/// Any other number acts as `Keep`.
enum class ConflictDecision : std::uint32_t {
    Keep = 0,  ///< The point is written beside the one that has its number or name.
    Skip = 1,
    SkipAll = 2,  ///< Acts as `Skip`; it is for the handler to remember.
    Rename = 3,   ///< A taken number becomes a name key, and a taken name gets ".1" to ".999".
    RenameAll = 4,
    Cancel = 5,
};

/// Decides and reports conflicts. This one skips every such point with a warning; the user interface derives its own
/// and installs it through a `QorvSvScopeImportEvent`.
class QorvSvImportConflictHandler {
public:
    explicit QorvSvImportConflictHandler(QorvSvProject* project) : project_(project) {}
    virtual ~QorvSvImportConflictHandler() = default;

    /// `source` may be null.
    virtual ConflictDecision decide(const QorvSvImportRecordSource* source, const QorvSvImportConflictRecord& conflict);
    /// Is told what became of the point: `Skip` (also for a cancel) or `Rename`.
    virtual void applyAndReport(ConflictDecision action, const QorvSvImportRecordSource* source,
                                const QorvSvImportConflictRecord& conflict);

    /// Decides and reports when the number or name is taken. Returns the last decision either way.
    ConflictDecision checkAndReport(PointNumber number, std::string_view name, const QorvSvImportRecordSource& source);
    bool isNumberTaken(PointNumber number, std::string_view name) const;
    ConflictDecision getDecision() const { return decision_; }

    /// "12", "12 | BM1", or the name alone where the number only stands for it.
    static std::string formatIdentifier(PointNumber number, std::string_view name);

protected:
    QorvSvProject* project_;
    ConflictDecision decision_ = ConflictDecision::Keep;
};

/// Conflicts are found only while a `QorvSvPointIdAndNameManager` is registered.
enum class CheckConflicts { No, Yes };

/// Applies the import's offset, supplies a missing number and settles conflicts. With `Ok` the point has its new number
/// and name, and the old ones as its originals. Otherwise it is unchanged: `PointSkipped`, `ImportCancelled`, or
/// `Refused` when it has neither number nor name, the offset takes its number out of range, or a conflict finds no
/// handler.
QorvSvStatus resolveImportedPoint(QorvSvProject& project, QorvSvPoint& point, CheckConflicts check,
                                  const QorvSvImportRecordSource* source);

/// Within its lifetime a number or name resolves the same way twice. An import makes one for each record, so that a
/// number that its file repeats is a conflict.
class QorvSvPointResolutionRecordHelper : Pinned {
public:
    explicit QorvSvPointResolutionRecordHelper(QorvSvProject& project) : project_(project) {}
    ~QorvSvPointResolutionRecordHelper();

    QorvSvStatus resolvePoint(QorvSvPoint& point, CheckConflicts check, const QorvSvImportRecordSource* source) {
        return resolveImportedPoint(project_, point, check, source);
    }

private:
    QorvSvProject& project_;
};

}  // namespace qorv
