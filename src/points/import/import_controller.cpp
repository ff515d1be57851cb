/*
 * Reads a point file record by record and stores what is usable as project points, with a
 * coordinate record beside each when there is a network. The run method prepares the units and
 * loads the text, then parses, resolves, range-checks and numbers a record before importRecord
 * turns it into a point and storePoint writes it. Ids of stored points gather in pointIds_, from
 * which finishFile writes list rows and a group named after the file. A failed write is remembered
 * in writeFailed_ while the import carries on, and shows in the final result.
 */
#include "points/import/import_controller.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/services.h"
#include "base/messages.h"
#include "base/text.h"
#include "network/network.h"
#include "points/group.h"
#include "project/list_rows.h"
#include "project/project.h"
#include "project/util/unset.h"
#include "storage/domain.h"
#include "texts/import.h"
#include "texts/points.h"

namespace qorv {
namespace {

std::int64_t expectedRecords(const PointFileReader& reader, const PointFileFormat& format) {
    const std::int64_t step = std::max(format.everyNth, 1);
    const std::int64_t count = (static_cast<std::int64_t>(reader.countLines()) + step - 1) / step;
    return format.maxRecords > 0 ? std::min<std::int64_t>(count, format.maxRecords) : count;
}

/// What of the record's coordinates, in metres, no reader of a point would take.
std::string outsideMeasures(const PointFileRecord& record) {
    // A missing elevation is checked as 0, so that its absence is not taken for a bad value. The
    // first coordinate that fails is the one named.
    const std::pair<const char*, double> coordinates[] = {
        {"northing", record.position.y}, {"easting", record.position.x}, {"elevation", record.elevation.value_or(0)}};
    for (const auto& [what, value] : coordinates)
        if (!Domain::Measure.holds(value) || isUnset(value))
            return fmt::format("the {} is {}", what, Domain::Measure.outsideText());
    return {};
}

// Moves on by `lines` lines: 3 means two skipped and the third made current, while 0 and 1 both
// mean the next line. False once the file ends, even amid the skipped lines.
bool advance(PointFileReader& reader, std::int32_t lines) {
    for (std::int32_t line = 1; line < lines; ++line) {
        if (!reader.next()) return false;
    }
    return reader.next();
}

CoordinateKind coordinateKindOf(std::optional<QorvSvImportPointType> type) {
    if (!type) return CoordinateKind::Plain;
    return type == QorvSvImportPointType::Control ? CoordinateKind::Control : CoordinateKind::Sideshot;
}

// Case is ignored, so a file "Site" takes over a group "SITE". The first match wins, and an id
// whose group cannot be fetched is passed over.
Ref<QorvSvGroup> findPointGroup(QorvSvProject& project, std::string_view name) {
    for (const RecordId id : project.getPointGroupIdsOfImport(0).value) {
        Ref<QorvSvGroup> group = fetchGroup(project, GroupKind::Point, id);
        if (group && equalsNoCase(group->getName(), name)) return group;
    }
    return nullptr;
}

}  // namespace

QorvSvPointImportController::QorvSvPointImportController(Database* drawing, QorvSvProject& project,
                                                         QorvSvNetwork* network, QorvSvProjectSettings& projectSettings,
                                                         const QorvSvTransientImportSettings& importSettings)
    : drawing_(drawing),
      project_(project),
      network_(network),
      projectSettings_(projectSettings),
      importSettings_(importSettings),
      transaction_(&project),
      idNameManager_(&project),
      pointInsert_(project),
      observationInsert_(project),
      source_{importSettings.getFileName().string()} {
    // Loaded before any record is handled, as numberForUnnumbered asks it which numbers are taken.
    idNameManager_.ensureLoaded();
}

QorvSvPointImportController::~QorvSvPointImportController() = default;

bool QorvSvPointImportController::run(const PointFileFormat& format) {
    // Must come first: it sets the units, the transformation and geographic_, on which resolving
    // and filling the records depend.
    if (prepareUnitConverters(format) != ConverterStatus::Ok) return false;
    std::size_t misreadLine = 0;
    std::optional<std::string> text = PointFileReader::load(importSettings_.getFileName(), misreadLine);
    if (!text) return false;
    // A line other than 0 leads to a warning and no more; the import goes on with the text that
    // was loaded.
    if (misreadLine != 0) {
        reportMessage(MessageLevel::Warning, loadText(Text::PointImportCaption),
                      qorv::format(Text::ReadAsWindows1252, qorv::format(Text::FileLine, source_.text, misreadLine)));
    }
    PointFileReader reader(format, *std::move(text));
    createAttributeDefinitions(format);
    const bool combine = prepareCombineFieldsFilter(format.name);

    const std::int64_t total = expectedRecords(reader, format);
    ProgressMeter progress(qorv::format(Text::ImportingPoints, total), total);
    std::int32_t handled = 0;
    bool cancelled = false;
    PointFileRecord record;
    for (bool more = reader.next(); more; more = advance(reader, format.everyNth)) {
        std::string problem = reader.parse(record);
        if (problem.empty() && !resolveRecordCoordinates(record)) problem = loadText(Text::OutsideZone);
        // Checked after resolving, since the limits are in metres and the file's own numbers may
        // be in another unit.
        if (problem.empty()) problem = outsideMeasures(record);
        if (!problem.empty()) {
            // A line left out here does not count towards maxRecords, and the loop still steps on
            // by everyNth.
            reportLeftOut(reader.lineNumber(), problem);
            continue;
        }
        if (!recordHasNumberOrName(record)) {
            record.number = numberForUnnumbered(reader);
            if (record.number == 0) {
                const bool offset = project_.getProcessManager().usesPointIdOffset();
                reportLeftOut(reader.lineNumber(), loadText(offset ? Text::PointNotNumbered : Text::NoFreePointNumber));
                continue;
            }
        }
        if (combine) applyCombineFieldsFilter(record);

        // Of the outcomes of importRecord, ImportCancelled alone ends the loop; a skipped or
        // refused point lets the next line have its turn.
        cancelled = isUserCancel() || importRecord(record, reader.lineNumber()) == QorvSvStatus::ImportCancelled;
        // A cancelled record is not counted. As handled is at least 1 when compared, a maxRecords
        // of 0 never matches and the file is read to its end.
        if (cancelled || ++handled == format.maxRecords) break;
        progress.advance();
    }
    // finishFile stands first so that it runs after a cancel too: points already stored still get
    // their list rows and group.
    return finishFile(handled > 0) && handled > 0 && !cancelled;
}

// Gives the number as it is before the offset. With an offset that adds 100, lines that give 1, 2
// and 4, and a project that holds 103, the search passes 1 and 2, rejects 3 because 103 is used,
// passes 4 and returns 5; the next call starts at 6.
PointNumber QorvSvPointImportController::numberForUnnumbered(const PointFileReader& reader) {
    if (!givenNumbers_) givenNumbers_ = reader.givenNumbers();
    const QorvSvProjectProcessManager& process = project_.getProcessManager();
    // Ascending, as the gaps of the project fill before it goes on past its largest number; what this import stores
    // is used by then.
    for (; nextUnnumbered_ <= PointFileReader::kLargestNumber; ++nextUnnumbered_) {
        PointNumber stored = nextUnnumbered_;
        process.offsetPointNumber(stored);
        // The offset must neither take the number below where it started nor into the range from
        // kPointNameKeyBit on. Either ends the search, as no number is left to give.
        if (stored < nextUnnumbered_ || stored >= kPointNameKeyBit) return 0;
        // The binary search relies on givenNumbers_ being in ascending order.
        if (!std::ranges::binary_search(*givenNumbers_, nextUnnumbered_) && !idNameManager_.isNumberUsed(stored))
            return nextUnnumbered_++;
    }
    return 0;
}

QorvSvStatus QorvSvPointImportController::importRecord(const PointFileRecord& record, std::uint32_t lineNumber) {
    QorvSvPoint point(&project_);
    fillPointFromRecord(record, point);
    if (!hasPlanPosition(point.position())) {
        reportLeftOut(lineNumber, loadText(Text::OutsideZone));
        return QorvSvStatus::PointSkipped;
    }

    const QorvSvImportPointType type = importSettings_.getPointType();
    if (network_) {
        point.setIsControlPoint(type == QorvSvImportPointType::Control);
        point.setIsNessPoint(type == QorvSvImportPointType::NonControl);
    }
    const QorvSvStatus status = storePoint(point, lineNumber, type);
    // The id decides, not the status: storePoint returns Ok with the id 0 for a point that could
    // not be written, and there is then nothing to attach properties to.
    if (point.getId() != 0) writeRecordExtendedProperties(record, point.getId(), lineNumber);
    return status;
}

QorvSvStatus QorvSvPointImportController::storePoint(QorvSvPoint& point, std::uint32_t lineNumber,
                                                     std::optional<QorvSvImportPointType> type) {
    // Set before resolving, because the resolution gets source_ by address and must find the line
    // of this point in it.
    source_.line = lineNumber;
    QorvSvPointResolutionRecordHelper resolution(project_);
    const QorvSvStatus status = resolution.resolvePoint(point, CheckConflicts::Yes, &source_);
    if (status == QorvSvStatus::Refused) reportLeftOut(lineNumber, loadText(Text::PointNotNumbered));
    if (failed(status)) return status;

    if (!pointInsert_.insertPoint(point)) {
        // Ok is returned so that the remaining lines are still imported; the flag makes finishFile
        // report the failure. Clearing the id keeps importRecord from writing properties to a
        // point that is not there.
        writeFailed_ = true;
        point.setId(0);
        reportLeftOut(lineNumber, loadText(Text::PointNotWritten));
        return QorvSvStatus::Ok;
    }
    pointIds_.add(point.getId());
    // A failure here leaves the point itself in place: its id is already in pointIds_, so it still
    // joins the file's group.
    if (network_ && !observationInsert_.insertKnownPoint(*network_, point, coordinateKindOf(type))) writeFailed_ = true;
    return QorvSvStatus::Ok;
}

bool QorvSvPointImportController::finishFile(bool handledAny, FileGroupCommit commit) {
    const RecordId networkId = network_ ? network_->getId() : 0;
    // Done whenever a record was handled, even if no point came of it.
    if (handledAny && network_) project_.getProcessManager().trackImportedId(networkId);
    // A file read whole whose every point was skipped still takes over its group, which then holds none of the
    // points of an earlier file; but it makes no empty group of its own.
    if (pointIds_.empty()) return (!handledAny || succeeded(writeFileGroup(commit))) && !writeFailed_;

    // The event's list, its group and the file's group each take a row for every point: on a large import that is
    // a long step after the last point was read.
    const auto points = std::ssize(pointIds_);
    const std::int64_t rows = points + std::ssize(project_.getProcessManager().getQueuedPointIds()) + points;
    ProgressMeter progress(qorv::format(Text::SavingImportedPoints, points), rows);
    const ListWriteProgress feedsProgress(progress);
    progress.advanceBy(0);
    // The event's own groups are older than the file's, and the index of lists grows fastest at its end.
    const bool written = project_.writeListRows(pointIds_, networkId, kPointList) &&
                         succeeded(project_.getProcessManager().flushImportGroups()) &&
                         succeeded(writeFileGroup(commit));
    // Emptied so that the same ids are not written again by a later call.
    pointIds_.clear();
    return written && !writeFailed_;
}

QorvSvStatus QorvSvPointImportController::writeFileGroup(FileGroupCommit commit) {
    const Path& file = importSettings_.getFileName();
    const std::string name = file.stem().string();
    if (name.empty()) return QorvSvStatus::Ok;

    // The group holds the points of this file alone, not an older point that one of them was kept beside.
    Ref<QorvSvGroup> group = findPointGroup(project_, name);
    if (!group && pointIds_.empty()) return QorvSvStatus::Ok;
    if (group) {
        // Old members go before the group is reused, otherwise points of an earlier import would
        // stay beside the new ones.
        if (const QorvSvStatus status = group->removeAllMembers(); failed(status)) return status;
        group->setProcessOrder(kNoProcessOrder);
    } else {
        group = makeGroup(project_, GroupKind::Point);
        group->setName(name);
    }
    group->setDescription(file.string());
    group->setImportEventId(project_.getProcessManager().getCurrentImportEventId());
    QorvSvStatus status = group->commit();
    if (succeeded(status)) status = group->addMembers(pointIds_);
    return succeeded(status) && commit == FileGroupCommit::AfterMembersToo ? group->commit() : status;
}

// Reports and nothing else: a line left out does not set writeFailed_, so it does not by itself
// make the import fail.
void QorvSvPointImportController::reportLeftOut(std::uint32_t lineNumber, std::string_view reason) const {
    reportMessage(MessageLevel::Error, loadText(Text::PointImportCaption),
                  format(Text::LeftOut, format(Text::FileLine, source_.text, lineNumber), reason));
}

}  // namespace qorv
