/*
 * Moves figures in the drawing together with their project records, and adds, lists and deletes
 * labels on figures. A move changes the entity, hands its new shape to the project's figure, then
 * redraws the entity from that figure, so both end up agreeing. Labels are addressed by place: 0
 * is the figure as a whole, and a higher number is the first segment of a line or curve, counted
 * from 1. segmentOf and placesTyped must keep to that numbering, because addLabels subtracts the
 * places already labelled from those asked for.
 */
#include <algorithm>

#include "cli/commands/commands.h"
#include "cli/drawing_objects.h"
#include "cli/failure.h"
#include "cli/hints.h"
#include "cli/session.h"
#include "cli/table.h"
#include "cli/units.h"
#include "engineering/base_services.h"
#include "entities/figure/figure_labels.h"
#include "figures/figure.h"
#include "figures/segment_label_places.h"
#include "land/anchor.h"
#include "land/label_style.h"

namespace qorv::cli {
namespace {

// Turns the typed shift into drawing units, part by part. The height may be left out and then
// counts as 0, so "0,2.5" leaves the elevations alone.
Vector3d shiftTyped(Session& session, const Arguments& arguments, const Database& drawing) {
    const Point3d by = session.units().position3d(arguments, "--by");
    return {inDrawingUnit(by.x, drawing), inDrawingUnit(by.y, drawing), inDrawingUnit(valueOr(by.z, 0), drawing)};
}

// Tells the host that a move is under way while the entity is transformed. The result of the
// transform is dropped here; moveFigure finds out whether anything moved by comparing the
// vertices.
void moveWhole(QorvDbSvFigure& entity, Vector3d shift) {
    QorvBaseServices& host = *getBaseServices();
    host.setOperationCode(*entity.database(), OperationCode::Move);
    // Puts the operation code back to None however the function is left, also by an exception, so
    // that later work on this database is not taken for part of the move.
    const ScopeExit done([&] { host.setOperationCode(*entity.database(), OperationCode::None); });
    static_cast<void>(entity.subTransformBy(Matrix3d::translation(shift)));
}

void moveVertex(QorvDbSvFigure& entity, std::size_t number, Vector3d shift) {
    const std::size_t count = entity.path().vertices().size();
    // Vertices are typed from 1 but indexed from 0. Refusing 0 here matters, since number - 1 is
    // unsigned and would wrap round to a huge index.
    if (number < 1 || number > count) throw Failure("{} has the vertices 1 to {}", entity.name(), count);
    if (entity.moveGripPointsAt(std::array{number - 1}, shift) != DrawingStatus::Ok)
        throw Failure("that would leave nothing of {}", entity.name());
}

/// Says so when the project's figure has not taken the vertices where they were put.
void warnOfSnaps(Console& console, const std::vector<Point3d>& wanted, const std::vector<Point3d>& vertices) {
    // How far apart two places may lie and still count as the same, so that rounding in the update
    // does not set off a warning.
    constexpr double kRounding = 1e-4;
    // Looks for each wanted place among all the resulting vertices and not at the same index, so a
    // changed order or additional vertices do no harm.
    const auto allKept = [&](auto distance) {
        return std::ranges::all_of(wanted, [&](Point3d place) {
            return std::ranges::any_of(vertices, [&](Point3d vertex) { return distance(place, vertex) <= kRounding; });
        });
    };
    // Plan is tested first, as a shift in plan would fail the second test too. A vertex wanted at
    // (10, 20, 5) that ends at (10, 20, 7) passes this test with distance 0 and fails the next
    // with 2, so it gets the warning about elevations.
    if (!allKept([](Point3d a, Point3d b) { return a.plan().distanceTo(b.plan()); })) {
        console.warn("move", "vertices that lie near a survey point have moved onto it");
    } else if (!allKept([](Point3d a, Point3d b) { return a.distanceTo(b); })) {
        console.warn("move", "vertices on survey points have taken their elevations from those, or from the grade");
    }
}

// Moves an entity and carries the result into the project. The steps depend on their order: the
// positions are noted before the move, compared after it, and the record is updated before the
// entity is redrawn.
void moveFigure(Session& session, const Arguments& arguments) {
    session.writableProject();
    Database& drawing = requireDrawing(session);
    const auto entity = QorvDbSvFigure::open(findFigureEntity(drawing, arguments.text("FIGURE")), OpenMode::Write);
    const Ref<QorvSvFigure> figure = checked(entity->getSurveyFigure(), "find the entity's figure");
    // The entity must show the figure's present state. Were it older, writing its vertices back
    // would undo whatever changed in the project since it was drawn.
    if (entity->getRevision() != figure->getRevision())
        throw Failure("{} has changed since it was drawn; run {} first", figure->name(),
                      commandToType("drawing insert figures"));

    const Vector3d shift = shiftTyped(session, arguments, drawing);
    const std::vector<Point3d> before = entity->getFeaturePoints();
    if (arguments.has("--vertex")) {
        moveVertex(*entity, arguments.unsignedInteger("--vertex"), shift);
    } else {
        moveWhole(*entity, shift);
    }
    // The entity's own mark of a changed shape is a checksum, which a move can leave as it was.
    const std::vector<Point3d> moved = entity->getFeaturePoints();
    // Covers a shift of zero as well as a transform that had no effect. Leaving here keeps the
    // project's record untouched.
    if (moved == before) return session.console().say("{} stays where it is", figure->name());

    check(figure->updateFromEntity(entity.get()), "update the figure");
    // The project may have settled the vertices elsewhere, so the entity is redrawn from the
    // figure. warnOfSnaps then compares the places asked for, held in moved, with those the entity
    // now has.
    figure->updateDrawingEntity(*entity, drawing);
    warnOfSnaps(session.console(), moved, entity->getFeaturePoints());
    session.console().say("Moved {} in the drawing and in the project", figure->name());
}

// Creates the default style when the drawing lacks it, so labelling works in a drawing that has no
// label styles yet.
ObjectId labelStyle(Database& drawing, AttributeId attribute) {
    return defaultLabelStyleId(drawing, attribute, IfMissing::Create);
}

/// The curve or line that a label is on, numbered from 1 by its first segment; 0 for a label of the whole figure.
std::size_t segmentOf(const QorvDbLabel& label) {
    const QorvDbGeneralLabel* onSegment = QorvDbGeneralLabel::cast(&label);
    // A label that is not of the segment kind gives an empty handle, as does a feature that cannot
    // be opened. Both lead to 0, the place of the whole figure.
    const auto figure = onSegment ? QorvDbFeatureLine::open(label.featureId()) : Opened<QorvDbFeatureLine>();
    if (!figure) return 0;
    // Any segment inside a curve leads to the curve's first one. If segments 2 and 3 form a curve,
    // index 1 and index 2 both give 2.
    return figure->curveAround(static_cast<std::size_t>(onSegment->imp().segmentValue)).first + 1;
}

/// "2", or "2-3" for a curve of two segments.
std::string segmentsText(const QorvDbLabel& label) {
    const std::size_t first = segmentOf(label);
    const auto figure = QorvDbFeatureLine::open(label.featureId());
    if (first == 0 || !figure) return "";
    // The curve's last index plus one, to match the numbering from 1. A plain line has the same
    // first and last, so a single number is printed.
    const std::size_t last = figure->curveAround(first - 1).last + 1;
    return last > first ? fmt::format("{}-{}", first, last) : std::to_string(first);
}

/// What the options ask to have labelled, numbered as `segmentOf` does. The pieces of a curve get one label.
std::set<std::size_t> placesTyped(const QorvDbSvFigure& figure, const Arguments& arguments) {
    // With neither option the set holds just 0, which asks for one label on the whole figure.
    const auto option = arguments.oneOf({"--segments", "--segment"});
    if (!option) return {0};
    const std::size_t count = figure.path().segmentCount();
    if (option == "--segment") {
        const std::size_t number = arguments.unsignedInteger("--segment");
        if (number < 1 || number > count) throw Failure("{} has the segments 1 to {}", figure.name(), count);
        // A number inside a curve is taken back to the curve's start: asking for 3 where 2 and 3
        // are one curve gives place 2, the same as asking for 2.
        return {figure.curveAround(number - 1).first + 1};
    }
    std::set<std::size_t> places;
    // Jumps from the end of one run to the start of the next. With four segments, of which the
    // second and third are a curve, the index goes 0, 1, 3 and the places are 1, 2 and 4.
    for (std::size_t index = 0; index < count; index = figure.curveAround(index).last + 1) places.insert(index + 1);
    if (places.empty()) throw Failure("{} has the segments 1 to {}", figure.name(), count);
    return places;
}

// Place 0 gets the label for the figure; any other gets a segment label, which is handed both a
// line style and a curve style.
ObjectId createLabel(Database& drawing, const QorvDbSvFigure& figure, std::size_t place) {
    const LabelOptions options{.database = &drawing, .onLabelLayer = true};
    if (place == 0) {
        return QorvDbSvFigureLabel::createFigureLabelId(labelStyle(drawing, LabelStyleSvFigureArea), figure.objectId(),
                                                        options);
    }
    // The place goes back to an index from 0, and the label is put on the middle of the run, not
    // on its first segment. segmentOf still reads it as the same place, because it goes back to
    // the start of the curve.
    return QorvDbSvFigureSegmentLabel::createSegmentLabelId(labelStyle(drawing, LabelStyleSvFigureLine),
                                                            labelStyle(drawing, LabelStyleSvFigureCurve),
                                                            figure.objectId(), middleOfRun(figure, place - 1), options);
}

void addLabels(Session& session, const Arguments& arguments) {
    session.writableProject();
    Database& drawing = requireDrawing(session);
    std::size_t added = 0;
    for (const ObjectId id : findFigureEntities(drawing, arguments.texts("FIGURE"))) {
        const auto figure = QorvDbSvFigure::open(id);
        std::set<std::size_t> places = placesTyped(*figure, arguments);
        for (const ObjectId child : drawing.childrenOf(id)) {
            // Places that have a label drop out, so running the command twice adds nothing the
            // second time. A label on any piece of a curve counts for the whole curve.
            if (const auto label = QorvDbLabel::open(child)) places.erase(segmentOf(*label));
        }
        for (const std::size_t place : places) {
            const auto label = QorvDbLabel::open(createLabel(drawing, *figure, place));
            if (!label) throw Failure("cannot label {}", nameOf(id));
            // The label exists but has nothing to show, so the user is warned and it still counts
            // as added.
            if (!label->glyph()) session.console().warn("label", nameOf(id) + " has no centre to put its label on");
            ++added;
        }
    }
    session.console().say("Added {}", counted(added, "label"));
}

void listLabels(Session& session, const Arguments& arguments) {
    session.projectIfAny();
    Table table(session.console(), arguments, {"Handle", "Figure", "Segment", "Text"});
    for (const ObjectId id : requireDrawing(session).objectsOfClass(QorvDbLabel::desc())) {
        const auto label = QorvDbLabel::open(id);
        const auto glyph = label->glyph();
        // Line breaks in a label's text become blanks, which keeps each label on one row of the
        // table. A label without a glyph gets an empty text.
        table.add({std::to_string(id.handle()), nameOf(label->featureId()), segmentsText(*label),
                   glyph ? replaceAll(glyph->text, "\n", " ") : ""});
    }
    table.print();
}

void deleteLabels(Session& session, const Arguments& arguments) {
    session.writableProject();
    Database& drawing = requireDrawing(session);
    std::size_t deleted = 0;
    for (const ObjectId id : findFigureEntities(drawing, arguments.texts("FIGURE"))) {
        // Adds 1 for each child that was really erased, as the comparison yields true or false;
        // one that could not be erased is left out of the count.
        for (const ObjectId label : drawing.childrenOf(id)) deleted += eraseObject(label) == DrawingStatus::Ok;
    }
    session.console().say("Deleted {}", counted(deleted, "label"));
}

}  // namespace

void addDrawingFigureCommands(Command& drawing) {
    drawing.command("move", "Move a figure in the drawing, and update its record", "drawing move FENCE --by 0,2.5")
        .argument("FIGURE", "Its name, or the handle of its entity")
        .requiredOption("--by", "DN,DE[,DZ]", "How far north, east and up")
        .option("--vertex", "NUMBER", "Move only this vertex; the first is 1")
        .run(moveFigure);

    Command& group = drawing.group("label", "Labels on figures and their segments", "drawing label add LOT1");
    group.command("add", "Label figures with their names, or their segments", "drawing label add LOT1 --segments")
        .optionalArguments("FIGURE", "Names or handles; by default all figures")
        .flag("--segments", "Give each line its length and direction, and each curve its length, radius and delta")
        .option("--segment", "NUMBER", "The same for one segment; the first is 1")
        .run(addLabels);
    group.command("list", "List the labels with their texts", "drawing label list")
        .csvFlag()
        .reads(RecordReading::Listing)
        .run(listLabels);
    // The names are required here, whereas adding labels may leave them out to mean all figures,
    // so labels are not deleted from the whole drawing by a bare command.
    group.command("delete", "Delete the labels of figures", "drawing label delete LOT1")
        .arguments("FIGURE", "Names or handles")
        .reads(RecordReading::Deleting)
        .run(deleteLabels);
}

}  // namespace qorv::cli
