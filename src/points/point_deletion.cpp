/*
 * Deletes survey points from the project's tables and then brings everything that refers to them
 * into line. The ids are first matched against the stored points, which also yields the numbers,
 * and the rows are deleted in the same transaction. Only after that succeeds are the cache, the
 * side data and the name and number records updated, and the drawing points handed over, erased or
 * released. Single and bulk deletion share this path and then announce the change themselves.
 */
#include <vector>

#include "app/services.h"
#include "land/points_node.h"
#include "points/group.h"
#include "points/point_cache.h"
#include "project/project.h"
#include "settings/logger.h"
#include "surveytree/data_object.h"
#include "texts/points.h"

namespace qorv {
namespace {

/// Consecutive record ids. An import's points are mostly one long run, which a few statements delete many times faster
/// than row by row.
struct IdRun {
    // Both ends belong to the run, as BETWEEN counts them.
    RecordId first;
    RecordId last;
};

// Joins neighbouring ids: 5, 6, 7, 9 give the runs 5 to 7 and 9 to 9. Ids out of order would still
// be covered, only by more runs.
std::vector<IdRun> runsOf(const QorvSvPointMarker& ids) {
    constexpr RecordId kLongestRun = 10'000;  // So that the progress meter moves.
    std::vector<IdRun> runs;
    for (const RecordId id : ids) {
        // A run holds at most 10,000 ids: one that starts at 1 still takes 10,000, and 10,001
        // starts the next.
        if (!runs.empty() && runs.back().last + 1 == id && id - runs.back().first < kLongestRun)
            runs.back().last = id;
        else
            runs.push_back({id, id});
    }
    return runs;
}

// What has to be known about the points after their rows are gone.
struct StoredPoints {
    QorvSvPointMarker ids;
    QorvSvPointMarker numbers;
};

/// Leaves out the ids that are no points, whose list rows must stay.
StoredPoints findStored(const QorvSvProject& project, const QorvSvIdList& ids) {
    const SqlCommand select = project.prepare("SELECT [Id],[Number] FROM [Point] WHERE [Id] BETWEEN ? AND ?");
    StoredPoints stored;
    for (const IdRun run : runsOf(QorvSvPointMarker(ids.toVector()))) {
        for (SqlReader row = select.query(run.first, run.last); row.next();) {
            stored.ids.add(row.get<RecordId>(0));
            stored.numbers.add(row.get<PointNumber>(1));
        }
    }
    return stored;
}

void deleteRows(QorvSvProject& project, const QorvSvPointMarker& ids, ProgressMeter* progress) {
    const SqlCommand deleteListRows = project.prepare("DELETE FROM [List] WHERE [Id] BETWEEN ? AND ?");
    const SqlCommand deletePointRows = project.prepare("DELETE FROM [Point] WHERE [Id] BETWEEN ? AND ?");
    // The runs are built from the stored ids, not from the requested ones. If 5 to 9 were
    // requested and 7 is no point, the runs are 5 to 6 and 8 to 9, so the list rows of 7 survive.
    for (const IdRun run : runsOf(ids)) {
        deleteListRows.execute(run.first, run.last);
        // One statement deletes many rows, so the meter is moved on by the count that it returns.
        for (int deleted = deletePointRows.execute(run.first, run.last); progress && deleted > 0; --deleted)
            progress->advance();
    }
}

/// An import may have kept two points under one number. Their one drawing point then shows whichever is left.
bool handToRemainingPoint(QorvSvProject& project, Database& drawing, PointNumber number) {
    // The deleted rows are gone by now, so a point found under the number is another one.
    QorvSvPoint remaining(&project);
    if (!remaining.loadByNumber(number)) return false;
    remaining.updateDrawingPoint(&drawing);
    return true;
}

void releaseDrawingPoints(QorvSvProject& project, Database& drawing, const QorvSvPointMarker& numbers,
                          DrawingPointFate fate) {
    const auto node = PointsNode::open(pointsNodeId(drawing), OpenMode::Write);
    if (!node) return;
    for (const PointNumber number : numbers) {
        const auto point = DrawingPoint::open(node->pointId(number), OpenMode::Write);
        // The hand-over comes last in the test because it changes the drawing, which must happen
        // only for a drawing point that belongs to the survey. If it succeeds, the drawing point
        // stays.
        if (!point || !point->isSurveyPoint() || handToRemainingPoint(project, drawing, number)) continue;
        if (fate == DrawingPointFate::Erase)
            node->erasePoint(number);
        else
            point->removeAttribute(PointAttribute::kIsSurveyPoint);
    }
}

void forget(QorvSvProject& project, const StoredPoints& points) {
    for (const RecordId id : points.ids) {
        // The result is dropped, since the rows are already deleted and the remaining steps must
        // run in any case.
        static_cast<void>(eraseSdxDataOfRecord(QorvSvSdxObjectKind::Point, id, &project));
        // Taking the object out of the cache yields the reference through which its observers can
        // still be told.
        if (const auto cached = project.getPointCache().takeObject(id)) cached->notifyErased();
    }
    for (const PointNumber number : points.numbers) {
        project.noteAddedOrDeletedPoint(number);
        project.getPointNumberMarker().remove(number);
        project.removePointNameOfNumber(number);
    }
}

/// The drawing and the side database follow only once the rows are gone.
QorvSvStatus deleteSurveyPoints(QorvSvProject& project, const QorvSvIdList& ids, DrawingPointFate drawingPoints,
                                Database* drawing, ProgressMeter* progress) {
    // Declared outside the transaction because the ids and numbers are needed after it.
    StoredPoints points;
    const QorvSvStatus status = project.transact([&] {
        points = findStored(project, ids);
        deleteRows(project, points.ids, progress);
    });
    // A failed transaction leaves the cache, the name records and the drawing untouched.
    if (failed(status)) return status;
    forget(project, points);
    if (drawing) releaseDrawingPoints(project, *drawing, points.numbers, drawingPoints);
    return QorvSvStatus::Ok;
}

void announceDeletion(QorvSvProject& project) {
    project.getPointGroupCache().fireOnAll(QorvSvRefreshEvent::MembersChanged);
    project.notifyChanged(ProjectTopic::Points);
}

}  // namespace

// Neither logs nor announces the deletion; that is up to the caller.
QorvSvStatus deleteSurveyPoint(QorvSvProject& project, RecordId pointId, DrawingPointFate drawingPoint,
                               Database* drawing) {
    return deleteSurveyPoints(project, {pointId}, drawingPoint, drawing, nullptr);
}

QorvSvStatus QorvSvPoint::eraseRecord(DrawingPointFate drawingPoint) {
    // A point that has no project, id or number has no record to erase, which counts as success.
    if (!getProject() || getId() == 0 || getNumber() == 0) return QorvSvStatus::Ok;
    // The cache gives up its reference during the deletion. If that was the last one, this object
    // would be gone before its id and number are logged below.
    const Ref<QorvSvPoint> keepAlive(this);
    QorvSvProject& project = *getProject();
    const QorvSvStatus status = deleteSurveyPoint(project, getId(), drawingPoint, &workingDatabase());
    if (failed(status)) return status;
    project.logFormat(LogSource::Point, Text::LogPointErased, getId(), getNumber());
    announceDeletion(project);
    return QorvSvStatus::Ok;
}

QorvSvStatus QorvSvProject::deletePoints(const QorvSvIdList& pointIds, DrawingPointFate drawingPoints,
                                         Database* drawing) {
    if (pointIds.empty()) return QorvSvStatus::Ok;
    const QorvSvLogger scope(LogDetail::WhenVerbose, LogSource::Project, Text::DeletingPoints);
    // Stays Refused when there is no drawing, in which case nothing is deleted.
    QorvSvStatus status = QorvSvStatus::Refused;
    if (drawing) {
        ProgressMeter progress(loadText(Text::DeletingPoints), std::ssize(pointIds));
        status = deleteSurveyPoints(*this, pointIds, drawingPoints, drawing, &progress);
    }
    // This and the announcement run whatever the status is, unlike in eraseRecord, which returns
    // early on a failure.
    clearPointNames();
    announceDeletion(*this);
    return status;
}

QorvSvStatus QorvSvProject::deleteUngroupedImportedPoints() {
    const auto ids = getUngroupedImportedPointIds();
    // The drawing points are kept. If the ids could not be fetched, their status is returned and
    // nothing is deleted.
    return ids ? deletePoints(ids.value, DrawingPointFate::Keep, &workingDatabase()) : ids.status;
}

}  // namespace qorv
