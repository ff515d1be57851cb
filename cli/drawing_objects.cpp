/*
 * Finds the drawing objects that a command names and words them for messages. The lookups return
 * an id or throw a `Failure`, which for a missing object names the command that lists what there
 * is. `findEntity` does the matching, by name and then by handle, and the figure lookups add their
 * check of the class on top of it.
 */
#include "cli/drawing_objects.h"

#include "base/numbers.h"
#include "base/text.h"
#include "cli/failure.h"
#include "cli/hints.h"
#include "cli/session.h"
#include "drawing/database.h"
#include "entities/figure/figure_entity.h"
#include "entities/survey_record_link.h"
#include "land/graph_view.h"
#include "land/points_node.h"

namespace qorv::cli {

Database& requireDrawing(Session& session) {
    Database* drawing = session.existingDrawing();
    if (!drawing) {
        // Which needs a project: where there is none, what to do is said of that.
        session.project();
        throw Failure("there is no drawing yet; make one with {}", commandToType("drawing insert"));
    }
    return *drawing;
}

// A point gives its label; other objects are asked for their name attribute, and one without that
// interface or attribute gives an empty text.
std::string nameOf(ObjectId id) {
    const Opened<DbObject> object(id, OpenMode::Read);
    if (const DrawingPoint* point = DrawingPoint::cast(object.get())) return point->label();
    const auto* bin = dynamic_cast<const IQorvAttributeBin*>(object.get());
    return bin ? bin->attribute<std::string>(kNameAttribute).value_or("") : "";
}

std::string describeObject(ObjectId id) {
    // Without a name the format leaves a trailing space, which the trim removes.
    return std::string(trim(fmt::format("{} {}", id.objectClass()->displayName(), nameOf(id))));
}

ObjectId findEntity(Database& drawing, std::string_view nameOrHandle) {
    ObjectId found;
    for (const ObjectId id : drawing.childrenOf(drawing.modelSpaceId())) {
        const auto entity = QorvDbEntity::open(id);
        // Only entities linked to a survey record are matched by name. The cast comes first, so
        // `name` is not called on an entity that could not be opened.
        if (!dynamic_cast<const SurveyRecordLink*>(entity.get()) || !equalsNoCase(entity->name(), nameOrHandle))
            continue;
        // The loop runs on after a match in order to notice a second one, rather than pick
        // whichever comes first.
        if (found)
            throw Failure("several entities are named {}; give the handle that {} shows", nameOrHandle,
                          commandToType("drawing list"));
        found = id;
    }
    // Tried only when no name matched, so an entity whose name reads as a number wins over the one
    // with that handle. Text that does not parse becomes handle 0. Unlike the loop, this does not
    // ask for a link to a survey record.
    if (!found) found = Entity::open(drawing.idOf(parseInteger<Handle>(nameOrHandle).value_or(0))).id();
    if (!found)
        throw Failure("the drawing has no entity {}; {} shows what it holds", nameOrHandle,
                      commandToType("drawing list"));
    return found;
}

ObjectId findFigureEntity(Database& drawing, std::string_view nameOrHandle) {
    const ObjectId id = findEntity(drawing, nameOrHandle);
    if (!QorvDbSvFigure::open(id)) throw Failure("{} is no figure", describeObject(id));
    return id;
}

std::vector<ObjectId> findFigureEntities(Database& drawing, const std::vector<std::string>& namesOrHandles) {
    if (namesOrHandles.empty()) return drawing.objectsOfClass(QorvDbSvFigure::desc());
    std::vector<ObjectId> ids;
    // The first name that fails throws, so no partial list is returned. The order given is kept,
    // and a name given twice yields its id twice.
    for (const std::string& each : namesOrHandles) ids.push_back(findFigureEntity(drawing, each));
    return ids;
}

ObjectId findView(Database& drawing, std::string_view name) {
    // The id comes from the object opened as a `GraphView`, not straight from the search by name.
    const ObjectId id = GraphView::open(drawing.findChild(drawing.modelSpaceId(), ObjectKey::named(name))).id();
    if (!id) throw Failure("the drawing has no view {}; {} shows its views", name, commandToType("drawing view list"));
    return id;
}

double inDrawingUnit(double meters, const Database& drawing) {
    return convertUnit(meters, HostUnit::Meter, drawing.linearUnit());
}

}  // namespace qorv::cli
