/*
 * Supplies linework runs with a project's points, either streamed by SQL or held in memory. In the
 * streaming sequence, `open` loads the import offsets and queues one or two readers, `first` and
 * `next` share `step`, which drains the readers in turn, and `close` discards them; an empty
 * reader list marks the sequence as closed. Import order comes from the primary point groups and
 * their lists. Both kinds of sequence resolve references through the same project lookup, the one
 * in memory after trying its own points.
 */
#include "linework/sdb_point_sequence.h"

#include <string>
#include <unordered_set>

#include "figures/figure.h"
#include "points/import_event.h"
#include "points/point_cache.h"
#include "project/flag_sql.h"
#include "project/project.h"

namespace qorv {
namespace {

/// The members of the imports' primary groups; a condition on the group's import event follows.
const std::string kPrimaryMembers =
    "SELECT [List].[Id] FROM [PointGroup] CROSS JOIN [List] ON [List].[ListOwnerId]=[PointGroup].[Id]"
    " WHERE [PointGroup].[ImportEventPrimary]=1 AND [PointGroup].[ImportEventId]";
const std::string kOfAllImports = kPrimaryMembers + "<>0";
// The `?` takes the import event id, so a query built on this needs one argument, and those built
// on the other two need none.
const std::string kOfOneImport = kPrimaryMembers + "=?";
const std::string kNotImported = " FROM [Point] WHERE [ImportEventId]=0";

/// The points of a query for ids, in its order, which the limit keeps the planner from dropping. Sorting the ids alone
/// costs a fraction of sorting whole points.
std::string pointsOf(const std::string& ids) {
    // In SQLite a limit of -1 cuts nothing off, and CROSS JOIN keeps the member ids as the outer
    // loop, so the points come in the order of the ids. An id without a point drops out, and an id
    // listed twice yields its point twice.
    return " FROM (" + ids + " LIMIT -1) AS [Member] CROSS JOIN [Point] ON [Point].[Id]=[Member].[Id]";
}

// Enters just the events that use an offset. When the project gives no event list the result is
// empty, and `adjust` then leaves references unchanged.
LwPointIdOffsets offsetsOfImports(QorvSvProject& project) {
    LwPointIdOffsets offsets;
    if (const QorvSvImportEventArray* events = project.getImportEvents().value) {
        for (const auto& event : *events) {
            if (event->getUsePointIdOffset()) offsets.add(event->getId(), event->getPointIdOffset());
        }
    }
    return offsets;
}

/// A point that has no position yet is of no use to a figure, and is not found.
LwStatus findInProject(QorvSvProject* project, const QorvSvLwCommandParam& reference, QorvSvLwPointDataBuffer& found) {
    if (!project) return LwStatus::Unavailable;
    const auto name = reference.asText();
    // The project parses a text, so a name that `adjust` has extended, such as "A7.1000", reaches
    // it whole. A reference that is neither text nor integer is searched for as number 0.
    const PointNumber number =
        name ? project->parsePointNumber(*name) : static_cast<PointNumber>(reference.asInteger().value_or(0));
    const Ref<QorvSvPoint> point = project->getPointCache().findByNumber(number);
    if (!point || !hasPlanPosition(point->position())) return LwStatus::Unavailable;
    // The wrapper is a temporary, which is enough because `assign` copies the texts into the
    // buffer.
    found.assign(QorvSvLwPointDataSdbPoint(*point));
    return LwStatus::Ok;
}

}  // namespace

QorvSvLwSdbPointSequence::QorvSvLwSdbPointSequence(QorvSvProject* project, QorvSvLineworkSequence order,
                                                   LwPointSelector selector, RecordId importEventId)
    : project_(project),
      byImportOrder_(order != QorvSvLineworkSequence::ByPointNumber),
      selector_(selector),
      importEventId_(importEventId),
      current_(QorvSvPoint(project)) {}

LwStatus QorvSvLwSdbPointSequence::open() {
    if (!readers_.empty()) return LwStatus::InvalidInput;
    if (!project_) return LwStatus::Unavailable;
    // Read again at each opening, so the offsets are as fresh as the last `open`.
    pointIdOffsets_ = offsetsOfImports(*project_);
    if (failed(guardStorage([&] { openReaders(); }))) {
        // The failure may come after a first reader was queued. Clearing the list leaves the
        // sequence closed, so `open` can be tried again.
        readers_.clear();
        return LwStatus::Unavailable;
    }
    return LwStatus::Ok;
}

void QorvSvLwSdbPointSequence::openReaders() {
    // The members of a group whose flag says neither are read without the group.
    refuseStrayFlags(*project_, "PointGroup", "ImportEventPrimary");
    // Each reader raises its own `Opened` event, so a run with two readers raises two, and `close`
    // raises as many `Closed` events.
    const auto read = [&](const std::string& rows, const auto&... arguments) {
        readers_.push_back(project_->executeQuery("SELECT [Point].*" + rows, arguments...));
        raiseEvent(QorvSvLwPointSequenceEvent(LwSequenceStep::Opened));
    };
    const std::string byNumber = " ORDER BY [Point].[Number]";
    const bool all = selector_ == LwPointSelector::All;
    // Any selector other than `All` and `Imported` is read as one import, which matches the
    // default case of `countRows`.
    if (!all && selector_ != LwPointSelector::Imported) {
        // Import order is sorted inside the id query, where the list's columns are at hand; number
        // order must be sorted outside it, after the points have been joined.
        read(byImportOrder_ ? pointsOf(kOfOneImport + " ORDER BY [List].[ProcessOrder]")
                            : pointsOf(kOfOneImport) + byNumber,
             importEventId_);
    } else if (byImportOrder_) {
        read(pointsOf(kOfAllImports + " ORDER BY [PointGroup].[ProcessOrder],[List].[ProcessOrder]"));
        // Queued second, so `step` reaches these points after the imported ones are used up.
        if (all) read(kNotImported + " ORDER BY [Id]");
    } else {
        // Number order mixes imported and other points, so a single reader must serve both:
        // imported points 5 and 9 and a point 7 of no import come as 5, 7, 9.
        read((all ? " FROM [Point]" : " FROM [Point] WHERE [ImportEventId]<>0") + byNumber);
    }
}

LwStatus QorvSvLwSdbPointSequence::count(std::uint32_t& pointCount) {
    // Stays in place for the caller when the status is not `Ok`.
    pointCount = QorvSvLwPointSequenceEvent::kNoValue;
    if (!cachedCount_) {
        if (readers_.empty()) return LwStatus::InvalidInput;
        // A failed query leaves `cachedCount_` empty, so a later call counts again.
        if (failed(guardStorage([&] { cachedCount_ = countRows(); }))) return LwStatus::Unavailable;
        raiseEvent(QorvSvLwPointSequenceEvent(LwSequenceStep::Counted, nullptr, *cachedCount_));
    }
    pointCount = *cachedCount_;
    return LwStatus::Ok;
}

// Leaves out the sorting, which cannot change a count. For `All` it adds two queries: 120 imported
// points and 5 others give 125.
std::uint32_t QorvSvLwSdbPointSequence::countRows() const {
    const auto countOf = [&](const std::string& rows, const auto&... arguments) {
        return project_->queryValue<std::uint32_t>("SELECT COUNT(*)" + rows, arguments...).value_or(0);
    };
    switch (selector_) {
    case LwPointSelector::All: return countOf(pointsOf(kOfAllImports)) + countOf(kNotImported);
    case LwPointSelector::Imported: return countOf(pointsOf(kOfAllImports));
    default: return countOf(pointsOf(kOfOneImport), importEventId_);
    }
}

LwStatus QorvSvLwSdbPointSequence::step(LwSequenceStep which, const QorvSvLwPointData*& point) {
    point = nullptr;
    if (readers_.empty()) return LwStatus::InvalidInput;
    const QorvSvStatus status = guardStorage([&] {
        // Starts from the front at each call, so a later reader is asked when those before it have
        // no row. Used-up readers remain in the list, since an empty list would mean a closed
        // sequence.
        for (SqlReader& row : readers_) {
            if (!row.next()) continue;
            row.read(current_.point_);
            // Set after the row has been read, so a failed read leaves the point null, and the
            // status then tells a database failure from the end of the points.
            point = &current_;
            return;
        }
    });
    if (!point) return failed(status) ? LwStatus::Unavailable : LwStatus::NoMorePoints;
    raiseEvent(QorvSvLwPointSequenceEvent(which, point));
    return LwStatus::Ok;
}

LwStatus QorvSvLwSdbPointSequence::close() {
    if (readers_.empty()) return LwStatus::InvalidInput;
    while (!readers_.empty()) {
        // Removed before its event is raised, so a monitor that hears the last `Closed` event
        // finds the sequence closed already.
        readers_.pop_front();
        raiseEvent(QorvSvLwPointSequenceEvent(LwSequenceStep::Closed));
    }
    return LwStatus::Ok;
}

LwStatus QorvSvLwSdbPointSequence::adjustReference(QorvSvLwCommandParam& reference, const QorvSvLwPointData& point) {
    return pointIdOffsets_.adjust(reference, point.importEventId());
}

LwStatus QorvSvLwSdbPointSequence::resolvePoint(const QorvSvLwCommandParam& reference, QorvSvLwPointDataBuffer& found) {
    return findInProject(project_, reference, found);
}

QorvSvLwSdbMemoryPointSequence::QorvSvLwSdbMemoryPointSequence(QorvSvFigure& figure)
    : project_(figure.getDataSource()) {
    if (!project_) return;
    std::unordered_set<PointNumber> taken;
    for (const QorvSvFigureNode& node : figure.nodes()) {
        for (const PointNumber number : {node.point0(), node.point1()}) {
            // Nodes can share points: nodes 1-2 and 2-3 give the points 1, 2, 3. A number whose
            // point is not found is remembered too, and not searched for twice.
            if (!taken.insert(number).second) continue;
            if (const auto point = project_->getPointCache().findByNumber(number)) {
                addPoint(QorvSvLwPointDataSdbPoint(*point));
            }
        }
    }
}

LwStatus QorvSvLwSdbMemoryPointSequence::adjustReference(QorvSvLwCommandParam& reference,
                                                         const QorvSvLwPointData& point) {
    // Loaded at the first reference and then kept, so a figure whose references need no adjusting
    // costs no reading of the imports.
    if (!pointIdOffsets_ && project_) pointIdOffsets_ = offsetsOfImports(*project_);
    return QorvSvLwMemoryPointSequence::adjustReference(reference, point);
}

LwStatus QorvSvLwSdbMemoryPointSequence::resolvePoint(const QorvSvLwCommandParam& reference,
                                                      QorvSvLwPointDataBuffer& found) {
    // The sequence's own points win over the project's, which is searched when the base finds
    // nothing.
    if (QorvSvLwMemoryPointSequence::resolvePoint(reference, found) == LwStatus::Ok) return LwStatus::Ok;
    return findInProject(project_, reference, found);
}

}  // namespace qorv
