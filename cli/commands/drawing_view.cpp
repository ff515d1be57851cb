/*
 * Makes, lists and deletes the profile and section views of a drawing. Both kinds of view share
 * one route: the options give a line, the view is appended to model space under its name, and the
 * figures are projected into it. A profile receives its line when it is constructed, whereas a
 * section is appended first and cut afterwards. The layout comes last, because it is drawn round
 * the points gathered from the projected figures.
 */
#include <algorithm>

#include "cli/commands/commands.h"
#include "cli/drawing_objects.h"
#include "cli/hints.h"
#include "cli/session.h"
#include "cli/table.h"
#include "cli/units.h"
#include "entities/figure/figure_entity.h"
#include "land/graph_view.h"
#include "land/label_text.h"
#include "points/coord_sys_converter.h"

namespace qorv::cli {
namespace {

/// The line that the options name, in the drawing's coordinates.
BulgePath lineTyped(Session& session, const Arguments& arguments, Database& drawing) {
    const bool hasEnds = arguments.has("--from") && arguments.has("--to");
    // With --along, either end is one option too many; without it, both ends are needed. Past this
    // test exactly one of the two forms is present, so hasEnds alone decides below.
    if (arguments.has("--along") ? arguments.has("--from") || arguments.has("--to") : !hasEnds)
        throw UsageError("give either --along FIGURE, or both --from and --to");
    // The path is returned by value, so it stays usable after the figure opened here is closed
    // again.
    if (!hasEnds) return QorvDbSvFigure::open(findFigureEntity(drawing, arguments.text("--along")))->path();

    // Positions are typed in the project's coordinates, while views work in those of the drawing.
    const QorvSvPointCoordSysConverter converter(&session.project(), &drawing);
    BulgePath line;
    for (const char* option : {"--from", "--to"}) {
        // Elevation 0 is given because the line matters in plan. An end that cannot be converted
        // is not appended, and the validity test after the loop then has to catch the incomplete
        // line.
        if (const auto end = converter.toDrawing(atElevation(session.units().position(arguments, option), 0)))
            line.append(*end);
    }
    if (!line.isValid()) throw Failure("--from and --to must be two different places");
    return line;
}

/// Where the options say that a section is cut: square to the figure of --along, or from --from to --to.
void cutTyped(Session& session, const Arguments& arguments, Database& drawing, SectionView& view) {
    constexpr double kDefaultWidth = 30;
    const BulgePath line = lineTyped(session, arguments, drawing);
    // A station has a meaning only along a figure. So --along without --station is refused, and so
    // is --from with --to when --station or --width is added; --width by itself remains optional.
    if (arguments.has("--along") ? !arguments.has("--station") : arguments.has("--station") || arguments.has("--width"))
        throw UsageError("--along needs --station, and only --along takes --station and --width");
    // A line typed by its ends has a single segment, so segment 0 is the whole cut.
    if (!arguments.has("--along")) return view.cutAlong({line.segment(0).start.plan(), line.segment(0).end.plan()});

    const Units units = session.units();
    const double station = inDrawingUnit(units.length(arguments, "--station"), drawing);
    // The default passes through the same conversion as a typed width. It stands for 30 m, so a
    // drawing in feet gets a section about 98.43 wide.
    const double width = inDrawingUnit(valueOr(units.length(arguments, "--width"), kDefaultWidth), drawing);
    // Written as a negation so that a value that is not a number is refused as well.
    if (!(width > 0)) throw UsageError("--width must be above 0");
    // The view follows the figure from now on.
    const auto figure = QorvDbSvFigure::open(findFigureEntity(drawing, arguments.text("--along")));
    // The line is used here just for its length: on a figure 120 long, a station of 150 gives a
    // message with the stations 0 to 120.
    if (!view.cutAcross(*figure, station, width))
        throw Failure("{} has the stations 0 to {}", arguments.text("--along"), formatMeasure(line.length()));
}

/// A view that already has the name makes way.
template <class Graph>
Opened<Graph> addView(Database& drawing, std::unique_ptr<Graph> view, const Arguments& arguments) {
    const std::string_view name = trim(arguments.text("NAME"));
    // Tested after trimming, so a name made of blanks is refused before an existing view is looked
    // for.
    if (name.empty()) throw UsageError("the view needs a name");
    const ObjectKey key = ObjectKey::named(name);
    // The old view has to go first, since the new one is appended to the same parent under the
    // same key. An object there that is not a view of this family does not open as GraphView and
    // is left alone.
    if (const auto former = GraphView::open(drawing.findChild(drawing.modelSpaceId(), key), OpenMode::Write))
        static_cast<void>(former->erase());
    view->setName(name);
    // Ownership passes to the drawing here, so from this line on the view is reached through
    // added.
    auto added = drawing.append(std::move(view), drawing.modelSpaceId(), key);
    if (!added) throw Failure("cannot make the view {}: {}", name, describe(added.status()));
    return added;
}

/// Projects those of the figures that have something to show, and lays the view out round them.
void fill(Session& session, GraphView& view, const std::vector<ObjectId>& figures, const Arguments& arguments) {
    const double scale = arguments.has("--exaggerate") ? arguments.number("--exaggerate") : 5;
    // Zero, negative and not-a-number factors all fail this one test.
    if (!(scale > 0)) throw UsageError("--exaggerate must be above 0");

    std::vector<Point3d> shown;
    std::size_t projected = 0;
    for (const ObjectId id : figures) {
        // Opened for writing because projecting into a view changes the figure too.
        const auto figure = QorvDbSvFigure::open(id, OpenMode::Write);
        const std::vector<Point3d> points = view.pointsOf(*figure);
        // A figure with nothing to show in this view is neither projected nor counted. This is
        // what narrows "all figures" to those that cross a section.
        if (points.empty()) continue;
        figure->projectInto(view);
        shown.insert(shown.end(), points.begin(), points.end());
        ++projected;
    }
    view.layOutAround(shown, scale);
    session.console().say("{} shows {}; {} plots it", describeObject(view.objectId()), counted(projected, "figure"),
                          commandToType("drawing plot --view {} -o FILE.svg", arguments.text("NAME")));
}

void makeProfile(Session& session, const Arguments& arguments) {
    session.writableProject();
    Database& drawing = requireDrawing(session);
    auto profile = std::make_unique<ProfileView>(lineTyped(session, arguments, drawing));
    const bool named = !arguments.texts("FIGURE").empty();
    // The figures come from FIGURE when some are named. With --along and none named, the view
    // shows the figure it runs along: "profile Road --along CL" shows CL. With --from and --to and
    // none named, the empty FIGURE list is passed on, which stands for all figures.
    const auto& figures = arguments.texts(named || !arguments.has("--along") ? "FIGURE" : "--along");
    // The temporary that holds the view open lives until the end of this statement, so the view
    // stays open throughout fill.
    fill(session, *addView(drawing, std::move(profile), arguments), findFigureEntities(drawing, figures), arguments);
}

void makeSection(Session& session, const Arguments& arguments) {
    session.writableProject();
    Database& drawing = requireDrawing(session);
    // The section starts without a cut; cutTyped must set it before fill asks which points of the
    // figures lie in it.
    const auto view = addView(drawing, std::make_unique<SectionView>(), arguments);
    cutTyped(session, arguments, drawing, *view);
    fill(session, *view, findFigureEntities(drawing, arguments.texts("FIGURE")), arguments);
}

void listViews(Session& session, const Arguments& arguments) {
    Table table(session.console(), arguments, {"Name", "Type", "From", "To", "Lowest", "Highest"});
    // Asking for the common base class gives profiles and sections in one list; the Type column
    // tells them apart.
    for (const ObjectId id : requireDrawing(session).objectsOfClass(GraphView::desc())) {
        const auto view = GraphView::open(id);
        const GraphLayout& layout = view->layout();
        table.add({view->name(), std::string(view->isA().displayName()), formatMeasure(layout.distances.low),
                   formatMeasure(layout.distances.high), formatMeasure(layout.elevations.low),
                   formatMeasure(layout.elevations.high)});
    }
    table.print();
}

void deleteView(Session& session, const Arguments& arguments) {
    session.writableProject();
    const ObjectId view = findView(requireDrawing(session), arguments.text("NAME"));
    // Described before it is erased, because both messages need the text and the object can no
    // longer supply it afterwards.
    const std::string described = describeObject(view);
    if (const DrawingStatus status = eraseObject(view); status != DrawingStatus::Ok)
        throw Failure("cannot delete {}: {}", described, describe(status));
    session.console().say("Deleted {}", described);
}

// The options of both kinds of view. The default scale named in the help repeats the 5 in fill,
// and the two must be changed together.
Command& withLine(Command& command, std::string figuresHelp) {
    return command.argument("NAME", "The view; one of that name is replaced")
        .optionalArguments("FIGURE", std::move(figuresHelp))
        .option("--along", "FIGURE", "The figure along which stations count")
        .option("--from", "N,E", "Or the start of a straight line")
        .option("--to", "N,E", "And its end")
        .option("--exaggerate", "FACTOR", "The vertical scale; by default 5");
}

}  // namespace

// Adds the group to the given drawing command. Section adds --station and --width to the shared
// options, and its 30 m repeats kDefaultWidth in cutTyped.
void addDrawingViewCommands(Command& drawing) {
    Command& group = drawing.group("view", "Profiles and sections of the figures", "drawing view list");
    withLine(group.command("profile", "Make a profile view", "drawing view profile Road CL EP1 --along CL"),
             "The figures to show; by default the one it runs along, or all")
        .run(makeProfile);
    withLine(group.command("section", "Make a section view", "drawing view section A --along CL --station 40"),
             "The figures to show; by default all that cross it")
        .option("--station", "DISTANCE", "Where it is cut, square to the figure of --along")
        .option("--width", "DISTANCE", "From its left end to its right; by default 30 m")
        .run(makeSection);
    group.command("list", "List the views", "drawing view list").csvFlag().run(listViews);
    group.command("delete", "Delete a view", "drawing view delete A").argument("NAME", "The view").run(deleteView);
}

}  // namespace qorv::cli
