/*
 * Decides under which number and name an imported point is stored. An identity that was resolved
 * before is reused; otherwise the offsets are applied, and then either a missing number is
 * supplied or clashes with taken numbers and names are settled through the conflict handler. The
 * outcome is recorded for later look-ups and written to the point along with its original
 * identity. Points that have only a name get a number from the range that starts at the name key
 * bit.
 */
#include "points/point_resolution.h"

#include <optional>

#include <fmt/format.h>

#include "base/messages.h"
#include "points/id_and_name_manager.h"
#include "points/point.h"
#include "project/project.h"
#include "texts/points.h"

namespace qorv {
namespace {

// The number 0 or an empty name means that the point came without one.
struct Identity {
    PointNumber number;
    std::string name;
};

std::string locationOf(const QorvSvImportRecordSource& source) {
    // A line number wins over the three-part location; with neither the result is empty and the
    // message leaves the location out.
    if (source.line != 0) return format(Text::ConflictLine, source.line);
    return source.part1.empty() ? "" : fmt::format("{}.{}.{}", source.part1, source.part2, source.part3);
}

/// False when the number would become a name key.
bool applyOffset(const QorvSvProjectProcessManager& process, Identity& identity) {
    process.offsetPointName(identity.name);
    const PointNumber before = identity.number;
    // Passes if no offset was applied. Otherwise the number must have grown, which rules out a sum
    // that wrapped round, and must stay below the name keys.
    return !process.offsetPointNumber(identity.number) ||
           (identity.number > before && identity.number < kPointNameKeyBit);
}

// Tries the point's own number, then one parsed from the name, then a free name key. Only in the
// last case is the name registered, since nothing else would link it to the number.
void supplyNumber(QorvSvProject& project, Identity& identity) {
    if (identity.number == 0) identity.number = project.parsePointNumber(identity.name);
    if (identity.number != 0) return;
    QorvSvPointIdAndNameManager* manager = project.getProcessManager().getIdAndNameManager();
    if (manager) manager->ensureLoaded();
    identity.number = manager ? manager->getNextAvailableNumber(PointNumberRange::NameKeys)
                              : project.firstFreePointNumber(kPointNameKeyBit);
    project.addPointName(identity.name, identity.number);
}

// For "A" it tries "A.1", "A.2" and so on up to "A.999", and gives nothing if all are taken.
std::optional<std::string> freeVariantOf(std::string_view name, const QorvSvPointIdAndNameManager& manager) {
    constexpr int kLastSuffix = 999;
    for (int suffix = 1; suffix <= kLastSuffix; ++suffix)
        if (std::string variant = fmt::format("{}.{}", name, suffix); manager.getNumberOfName(variant) == 0)
            return variant;
    return std::nullopt;
}

QorvSvStatus settleConflicts(QorvSvProject& project, QorvSvPointIdAndNameManager& manager, Identity& identity,
                             Point3d position, const QorvSvImportRecordSource* source) {
    // Must come before the queries below, which answer from what the manager has loaded.
    manager.ensureLoaded();
    const PointNumber proposedNumber = identity.number;
    const bool numberTaken = manager.isNumberUsed(proposedNumber);
    if (proposedNumber == 0) identity.number = manager.getNextAvailableNumber(PointNumberRange::NameKeys);
    // A point that may lose its number keeps it as its name, which counts as taken like the number.
    const bool namedByNumber = numberTaken && identity.name.empty();
    const bool nameTaken = namedByNumber || manager.getNumberOfName(identity.name) != 0;
    if (!numberTaken && !nameTaken) return QorvSvStatus::Ok;

    QorvSvImportConflictHandler* handler = project.getProcessManager().getConflictHandler();
    if (!handler) return QorvSvStatus::Refused;
    // Filled before the name may be replaced by the number, so that reports show what the import
    // proposed.
    QorvSvImportConflictRecord conflict{
        .proposedNumber = proposedNumber, .proposedName = identity.name, .position = position};
    if (namedByNumber) identity.name = fmt::to_string(proposedNumber);
    // Every way of giving up is reported as a skip, a cancelled import too; only the returned
    // status tells them apart.
    const auto giveUp = [&](QorvSvStatus status) {
        handler->applyAndReport(ConflictDecision::Skip, source, conflict);
        return status;
    };

    switch (handler->decide(source, conflict)) {
    case ConflictDecision::Skip:
    case ConflictDecision::SkipAll: return giveUp(QorvSvStatus::PointSkipped);
    case ConflictDecision::Cancel: return giveUp(QorvSvStatus::ImportCancelled);
    case ConflictDecision::Rename:
    case ConflictDecision::RenameAll: break;
    // Any other decision lets the point through although its number or name is taken.
    default: return QorvSvStatus::Ok;
    }

    // Only what is taken gets replaced. If 12 is taken and the point has no name, its name becomes
    // "12", then "12.1" if that is free, and the number becomes a name key. If just the name is
    // taken, the number stays.
    const auto name = nameTaken ? freeVariantOf(identity.name, manager) : identity.name;
    if (!name) return giveUp(QorvSvStatus::PointSkipped);
    if (numberTaken) identity.number = manager.getNextAvailableNumber(PointNumberRange::NameKeys);
    conflict.newNumber = identity.number;
    conflict.newName = identity.name = *name;
    project.addPointName(identity.name, identity.number);
    handler->applyAndReport(ConflictDecision::Rename, source, conflict);
    return QorvSvStatus::Ok;
}

}  // namespace

ConflictDecision QorvSvImportConflictHandler::decide(const QorvSvImportRecordSource*,
                                                     const QorvSvImportConflictRecord&) {
    // Skips unless a derived handler decides otherwise. The decision is kept, because
    // checkAndReport also returns it for a number that is not taken.
    return decision_ = ConflictDecision::Skip;
}

void QorvSvImportConflictHandler::applyAndReport(ConflictDecision, const QorvSvImportRecordSource* source,
                                                 const QorvSvImportConflictRecord& conflict) {
    // Without a source there is no place to name, and nothing is reported.
    if (!source || !project_) return;
    const std::string point = formatIdentifier(conflict.proposedNumber, conflict.proposedName);
    const std::string location = locationOf(*source);
    reportMessage(MessageLevel::Warning, format(Text::ConflictCaption, source->text),
                  location.empty() ? format(Text::Conflict, point) : format(Text::ConflictAt, location, point));
}

ConflictDecision QorvSvImportConflictHandler::checkAndReport(PointNumber number, std::string_view name,
                                                             const QorvSvImportRecordSource& source) {
    if (!isNumberTaken(number, name)) return decision_;
    const QorvSvImportConflictRecord conflict{.proposedNumber = number, .proposedName = std::string(name)};
    decision_ = decide(&source, conflict);
    // A point that is kept needs no warning.
    if (decision_ != ConflictDecision::Keep) applyAndReport(decision_, &source, conflict);
    return decision_;
}

bool QorvSvImportConflictHandler::isNumberTaken(PointNumber number, std::string_view name) const {
    if (!project_) return false;
    QorvSvPointIdAndNameManager* manager = project_->getProcessManager().getIdAndNameManager();
    // Without a manager only the number is checked, against the project's points; the name plays
    // no part.
    if (!manager) return project_->pointNumberExists(number);
    manager->ensureLoaded();
    return manager->isNumberOrNameUsed(number, name);
}

std::string QorvSvImportConflictHandler::formatIdentifier(PointNumber number, std::string_view name) {
    std::string digits = fmt::to_string(number);
    if (name.empty() || name == digits) return digits;
    // 12 with the name "A" reads "12 | A". A number that is 0 or a name key would tell the user
    // nothing, so the name stands alone.
    return number == 0 || number >= kPointNameKeyBit ? std::string(name) : fmt::format("{} | {}", digits, name);
}

QorvSvStatus resolveImportedPoint(QorvSvProject& project, QorvSvPoint& point, CheckConflicts check,
                                  const QorvSvImportRecordSource* source) {
    const Identity original{point.getNumber(), point.getName()};
    if (original.number == 0 && original.name.empty()) return QorvSvStatus::Refused;

    QorvSvProjectProcessManager& process = project.getProcessManager();
    Identity resolved = original;
    // A point met again under the same identity gets the earlier result, without a second offset
    // or another question to the handler.
    if (!process.getResolvedIdentifier(resolved.name, resolved.number)) {
        if (!applyOffset(process, resolved)) return QorvSvStatus::Refused;
        if (check == CheckConflicts::No) {
            supplyNumber(project, resolved);
        } else if (QorvSvPointIdAndNameManager* manager = process.getIdAndNameManager()) {
            const QorvSvStatus status = settleConflicts(project, *manager, resolved, point.position(), source);
            // Returns before anything is recorded or written, so the point keeps the identity it
            // came with.
            if (failed(status)) return status;
        }
        process.addResolution({original.number, resolved.number, original.name, resolved.name});
    }

    point.setNumber(resolved.number);
    point.setName(resolved.name);
    // The identity from before the offsets and conflicts stays readable on the point.
    point.setOriginalNumber(original.number);
    point.setOriginalName(original.name);
    return QorvSvStatus::Ok;
}

QorvSvPointResolutionRecordHelper::~QorvSvPointResolutionRecordHelper() {
    // Runs however the scope is left, also by an exception, so that the table does not carry over
    // into what follows.
    project_.getProcessManager().getIdentifierTable().clear();
}

}  // namespace qorv
