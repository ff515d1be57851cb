/*
 * Offers the commands that list, show, enter, extend, edit, recompute, offset and delete figures.
 * Adding and continuing share enter, which makes a polyline the current one, feeds it the typed
 * legs and commits it as a figure; an offset is instead built from a path computed from its base
 * figure. New names pass through newFigureName, which sets their case and refuses those in use.
 * The project's settings supply the units in which sizes are shown and distances typed.
 */
#include <cmath>

#include <fmt/format.h>

#include "base/text.h"
#include "cli/commands/commands.h"
#include "cli/figures.h"
#include "cli/hints.h"
#include "cli/session.h"
#include "cli/table.h"
#include "cli/units.h"
#include "figures/current_polyline.h"
#include "figures/curves.h"
#include "geometry/bulge_path.h"
#include "project/project.h"
#include "project/record_cache.h"
#include "project/storage_guard.h"
#include "project/util/cogo.h"

namespace qorv::cli {
namespace {

// Shared by the add and continue commands through withLegs. It describes what enterLegs is to
// accept, so the two have to change together.
constexpr std::string_view kLegHelp =
    "A point's number or name; ne=N,E; az=AZIMUTH,DISTANCE; angle=ANGLE,DISTANCE (right from the backsight); "
    "right=DISTANCE; a tangent curve by delta=, length=, chord=, tangent=, ordinate= or external=RADIUS,SIZE (a "
    "negative "
    "radius turns left); or through points by arc=START,MIDDLE,END, curve=START,END (tangent) or "
    "smooth=POINT,POINT,POINT...";

void listFigures(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.project();
    const Units units(*project.getSettings());
    Table table = figureTable(session.console(), arguments);
    forEachFigure(project, [&](const QorvSvFigure& figure) { table.add(figureRow(figure, units)); });
    table.print();
}

void printSummary(Console& console, const Units& units, const QorvSvFigure& figure) {
    const auto line = [&](std::string_view label, const std::string& value) {
        // An empty value drops the whole line, label included. Labels are padded to 13 columns, so
        // the longest, "Description" with 11 letters, still leaves two spaces before its value.
        if (!value.empty()) console.print("{:<13}{}", label, value);
    };
    const FigureSize size = sizeOf(figure);
    line("Figure", fmt::format("{} (id:{})", figure.name(), figure.getId()));
    line("Description", figure.description());
    line("Layer", figure.layer());
    line("Style", figure.style());
    line("Site", figure.site());
    line("Breakline", yesOrNo(figure.isBreakline()));
    line("Lot line", yesOrNo(figure.isLotLine()));
    line("Linework", yesOrNo(figure.isGenerated()));
    // A parent id of 0 means that there is no parent, and then the line is left out.
    if (const RecordId parent = figure.parentFigureId().value) line("Offset of", fmt::format("id:{}", parent));
    line("Closed", yesOrNo(figure.isClosed()));
    line("Length", fmt::format("{} {}", units.formatLength(size.length), units.lengthUnit()));
    if (isSet(size.area)) line("Area", fmt::format("{} sq {}", units.formatArea(size.area), units.lengthUnit()));
    console.print("");
}

/// A row for each vertex, with the segment that leaves it.
void addVertexRows(Table& table, QorvSvProject& project, const Units& units, const QorvSvFigure& figure) {
    const VertexList& vertices = figure.polyline().vertices;
    const BulgePath path = figure.polyline().toPath();
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Point3d position = vertices[i].position;
        // Vertices are numbered from 1. Northing is y and easting is x, so y comes first. The last
        // four cells belong to the leaving segment and stay blank when there is none; the nine
        // cells have to match the headings in showFigures.
        Table::Row row{std::to_string(i + 1),
                       project.formatPointNumber(vertices[i].point0),
                       units.formatCoordinate(position.y),
                       units.formatCoordinate(position.x),
                       units.formatElevation(position.z),
                       "",
                       "",
                       "",
                       ""};
        // The last vertex of an open figure has no segment: with 4 vertices there are 3 segments,
        // so i = 3 takes the default arc and keeps its blanks. Two vertices at one place also keep
        // them, since a chord of 0 has no direction.
        if (const Arc2d leg = i < path.segmentCount() ? path.segment(i).arc() : Arc2d(); leg.chord() > 0) {
            const bool curved = !leg.isStraight();
            // Cuts off the four blanks before the four real cells are appended, so the row still
            // has nine.
            row.resize(5);
            // Direction is that of the chord, while Length is that of the segment itself. A
            // quarter circle of radius 10 has a chord of 14.14 and a length of 15.71. The radius
            // is positive for a right turn and negative for a left one, the same signs as in the
            // typed legs; the delta is shown without sign. Straight legs leave both blank.
            row.insert(row.end(), {units.formatDirection(azimuthBetweenPoints(leg.start, leg.end)),
                                   units.formatLength(leg.length()),
                                   curved ? units.formatLength(leg.isClockwise() ? leg.radius() : -leg.radius()) : "",
                                   curved ? units.formatAngle(std::abs(leg.sweep())) : ""});
        }
        table.add(std::move(row));
    }
}

void showFigures(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.project();
    const Units units(*project.getSettings());
    const bool csv = arguments.has("--csv");
    // CSV output holds a single table, so it takes one figure from findFigure. Otherwise every
    // figure that findFigures gives for the name is shown, each with its own summary and a blank
    // line between them.
    const auto figures =
        csv ? std::vector{findFigure(project, arguments.text("NAME"))} : findFigures(project, arguments.text("NAME"));
    for (const Ref<QorvSvFigure>& figure : figures) {
        if (figure != figures.front()) session.console().print("");
        if (!csv) printSummary(session.console(), units, *figure);
        Table table(session.console(), arguments,
                    {"Vertex", "Point", "Northing", "Easting", "Elevation", "Direction", "Length", "Radius", "Delta"});
        addVertexRows(table, project, units, *figure);
        table.print();
    }
    // A node whose FigureId no figure can have is one of none, and would go unseen.
    for (const QorvSvProject::RowOfNoKey& row :
         checked(project.getRowsBeyondKeyDomain(SvDb::FigureNode, "FigureId"), "read the figures"))
        session.console().warn("Figure", fmt::format("the FigureNode row with Id {} names the figure {}, which no "
                                                     "figure can have, so no figure shows it",
                                                     row.id, quoteForMessage(row.key)));
}

/// Enters the typed legs into `polyline` and commits it. Returns its figure.
QorvSvFigure& enter(QorvSvProject& project, const Arguments& arguments, std::unique_ptr<svPLINE> polyline) {
    // Ownership passes to setCurrentPolyline on the next line, so this reference is the way to
    // reach the polyline afterwards. It is valid only while that polyline stays current.
    svPLINE& entered = *polyline;
    setCurrentPolyline(std::move(polyline));
    // Runs on return and also when a leg or the commit throws, so no half-entered polyline stays
    // current for later code. The pending mark is cleared first, because `entered` must not be
    // used once the polyline has been put away.
    const ScopeExit putAway([&] {
        entered.pending = false;
        setCurrentPolyline(nullptr);
    });
    // The polyline is not passed along: enterLegs works on the current one, which is why it had to
    // be set before.
    enterLegs(project, Units(*project.getSettings()), arguments.texts("LEG"));
    if (arguments.has("--closed")) entered.closed = true;
    if (!commitPolyline(entered, FillElevations::Yes)) throw figureNotSaved(entered.name);
    // The id is read before the scope exit puts the polyline away. Callers get a reference to a
    // figure that they do not own.
    return *project.findFigureById(entered.figureId);
}

void report(Session& session, std::string_view verb, const QorvSvFigure& figure) {
    const Units units(*figure.getOwner()->getSettings());
    session.console().say("{} figure {}: {}, {} {}", verb, figure.name(),
                          counted(figure.vertexCount(), "vertex", "vertices"),
                          units.formatLength(sizeOf(figure).length), units.lengthUnit());
}

std::string newFigureName(QorvSvProject& project, std::string_view typed) {
    // Names are trimmed and put in upper case before they are tested, so " lot7 " is looked up and
    // returned as LOT7, and a name of blanks counts as empty.
    const std::string name = toUpper(trim(typed));
    if (name.empty()) throw UsageError("a figure needs a name");
    if (project.findFigureByName(name))
        throw Failure("there is a figure {} already; choose another name, or add to it with {}", name,
                      commandToType("figure continue {}", name));
    return name;
}

void addFigure(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.writableProject();
    // The name is settled before the polyline is made, so a name in use stops the command before
    // any leg is read.
    QorvSvFigure& figure = enter(project, arguments, svPLINE::create(newFigureName(project, arguments.text("NAME"))));
    figure.setDescription(arguments.text("--description"));
    // The figure was already saved inside enter; this second commit is needed only when setting
    // the description left a change to save.
    if (figure.isDirty()) check(figure.commit(), "save the figure " + figure.name());
    report(session, "Added", figure);
}

void continueFigure(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.writableProjectWithDrawing();
    const RecordId id = findFigure(project, arguments.text("NAME"))->getId();
    // The flag decides which end of the existing figure the new legs extend; the rest of the entry
    // is the same as for a new figure.
    QorvSvFigure& figure =
        enter(project, arguments,
              arguments.has("--at-start") ? continueFigurePolylineAtStart(id) : continueFigurePolylineAtEnd(id));
    check(project.saveModifiedFigures(), "save the figure " + figure.name());
    // The drawing is brought up to date only after the figure has been saved, and only if there is
    // one.
    if (Database* drawing = session.existingDrawing())
        checkSaved(session.console(), figure.updateDrawingEntities(*drawing), figure,
                   "draw the figure " + figure.name());
    report(session, "Continued", figure);
}

void editFigure(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.writableProjectWithDrawing();
    const Ref<QorvSvFigure> figure = findFigure(project, arguments.text("NAME"));
    // A name that differs from the present one at most in case skips newFigureName, which would
    // find this very figure and refuse the name. So LOT7 can be given "lot7" and remains LOT7,
    // while any other name must be free and not empty.
    if (const std::string& typed = arguments.textOr("--name", ""); arguments.has("--name")) {
        // Another figure of the name would take its place in every command that names it.
        figure->setName(equalsNoCase(trim(typed), figure->name()) ? toUpper(trim(typed))
                                                                  : newFigureName(project, typed));
    }
    // The test is whether the option was typed, not whether its text is empty, so an empty text is
    // still handed to the setter and an option left out changes nothing.
    if (arguments.has("--description")) figure->setDescription(arguments.text("--description"));
    if (arguments.has("--layer")) figure->setLayer(arguments.text("--layer"));
    if (arguments.has("--style")) figure->setStyle(arguments.text("--style"));
    if (arguments.has("--site")) figure->setSite(arguments.text("--site"));
    // The result is the flag of the pair that was typed. With neither, the property keeps its
    // value, which a plain true or false could not express. The two pairs below work alike.
    if (const auto flag = arguments.oneOf({"--closed", "--open"})) figure->setClosed(flag == "--closed");
    if (const auto flag = arguments.oneOf({"--breakline", "--no-breakline"}))
        figure->setBreakline(flag == "--breakline");
    if (const auto flag = arguments.oneOf({"--lot-line", "--no-lot-line"})) figure->setLotLine(flag == "--lot-line");
    // The typed name is used in the message because figure->name() may already be the new one.
    checkSaved(session.console(), figure->commit(), *figure, "change the figure " + arguments.text("NAME"));
    // Follows the commit, so the index takes up the changed figure only once checkSaved has let it
    // through.
    project.updateFigureInIndex(*figure);
    session.console().say("Changed figure {}", figure->name());
}

void recomputeFigures(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.writableProjectWithDrawing();
    std::uint64_t recomputed = 0;
    std::uint64_t fromLinework = 0;
    const auto recompute = [&](QorvSvFigure& figure) {
        const QorvSvStatus status = figure.computePolylineFromNodes();
        // This status is not treated as a failure: the figure is counted for the warning below and
        // the run goes on. The cast lets the lambda count and return nothing in one statement.
        if (status == QorvSvStatus::FigureNotComputed) return static_cast<void>(++fromLinework);
        checkSaved(session.console(), status, figure, "recompute the figure " + figure.name());
        ++recomputed;
    };
    for (const std::string& name : arguments.texts("NAME"))
        for (const Ref<QorvSvFigure>& figure : findFigures(project, name)) recompute(*figure);
    // Without names the loop above has nothing to do and the whole project is recomputed instead.
    // Only this full pass reloads the figure cache, and it does so after the last figure.
    if (arguments.texts("NAME").empty()) {
        forEachFigure(project, recompute);
        project.getFigureCache().reloadAll();
    }

    if (fromLinework > 0)
        session.console().warn(
            "linework figures",
            fmt::format("left {} as linework made {}; {} makes figures anew from their points",
                        counted(fromLinework, "figure"), fromLinework == 1 ? "it" : "them", commandToType("linework")));
    session.console().say("Recomputed {}", counted(recomputed, "figure"));
}

void offsetFigure(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.writableProject();
    const Ref<QorvSvFigure> base = findFigure(project, arguments.text("NAME"));
    // The sign carries the side: positive is to the right of the base figure, negative to the
    // left.
    const double distance = Units(*project.getSettings()).length(arguments, "DISTANCE");
    QorvSvFigure parallel(&project);
    parallel.setName(newFigureName(project, arguments.text("NEW")));
    // The defaults depend on the prefix of the name, so the name must be set first.
    check(parallel.applyPrefixDefaults(), "take the defaults of the prefix of " + parallel.name());
    // offsetToFeatureLine hands the computed path to this function, whose result says whether the
    // new figure could take it. Open paths, empty ones and those whose closing leg is an arc are
    // taken as they are, since a figure's own closing leg is straight and would lose the bulge.
    const auto take = [&](const BulgePath& path) {
        // A figure closes by a straight leg of its own, so a parallel that closes so need not repeat its first vertex.
        if (!path.isClosed() || path.vertices().empty() || isArcBulge(path.vertices().back().bulge))
            return parallel.setFromFeatureLine(nullptr, path);
        // A parallel of a four-sided lot arrives as a closed path of 4 vertices with a straight
        // last leg. It is stored as an open path of those 4 vertices, and the closed mark then
        // supplies the fourth leg.
        BulgePath open = path;
        open.setClosed(false);
        if (!parallel.setFromFeatureLine(nullptr, open)) return false;
        // Set only after the vertices have been taken, so a refused path returns false before the
        // figure is marked closed.
        parallel.setClosed(true);
        return true;
    };
    if (failed(base->offsetToFeatureLine(take, distance))) {
        // The parallel is kept as it is made, so the database may have refused it.
        if (const std::string cause = takeStorageFailure(); !cause.empty())
            throw Failure("cannot save the figure {}: {}", parallel.name(), cause);
        // Reached only when no storage failure was recorded, so the cause is put down to the
        // geometry and the distance is repeated as it was typed.
        throw Failure("the figure {} has no parallel at {}", base->name(), arguments.text("DISTANCE"));
    }
    check(parallel.commit(), "save the figure " + parallel.name());
    report(session, "Added", parallel);
}

void deleteFigures(Session& session, const Arguments& arguments) {
    // The two sides are equal only when exactly one of names and --linework is given. Names
    // together with the flag give false against true, and neither gives true against false, so
    // both cases are refused.
    if (arguments.texts("NAME").empty() != arguments.has("--linework"))
        throw UsageError("give either names or --linework");
    QorvSvProject& project = session.writableProjectWithDrawing();
    // Taken before either kind of deletion, so the report covers both: 40 figures before and 37
    // after give 3.
    const std::uint32_t before = project.countFigures().value;
    if (arguments.has("--linework")) check(QorvSvFigure::deleteGeneratedFigures(&project, 0), "delete the figures");

    // Lives until the function returns and so spans every erase in the loop below, but not the
    // deletion of linework above.
    const FigureBulkDelete bulk;
    // One name can stand for several figures, and all of them are erased.
    for (const std::string& name : arguments.texts("NAME"))
        for (const Ref<QorvSvFigure>& figure : findFigures(project, name))
            check(figure->erase(), "delete the figure " + figure->name());
    session.console().say("Deleted {}", counted(before - project.countFigures().value, "figure"));
}

Command& withName(Command& command) {
    return command.argument("NAME", "The figure's name, or id:NUMBER");
}

// To be applied to a command that already has its NAME, because LEG takes a list of arguments: in
// "figure add LOT7 101 105" the first is the name and the rest are legs.
Command& withLegs(Command& command) {
    return command.arguments("LEG", std::string(kLegHelp)).flag("--closed", "Join the last vertex to the first");
}

}  // namespace

void addFigureCommands(Command& root) {
    Command& group =
        root.group("figure", "Figures: the kerbs, buildings, lots and other lines of the survey", "figure list");
    group.command("list", "List the figures", "figure list --csv")
        .csvFlag()
        .reads(RecordReading::Listing)
        .run(listFigures);
    withName(group.command("show", "Show a figure with its vertices and legs", "figure show LOT7"))
        .csvFlag()
        .run(showFigures);
    withLegs(
        group
            .command("add", "Enter a figure leg by leg", "figure add LOT7 101 az=N45.3000E,30 delta=12,90 105 --closed")
            .argument("NAME", "Its name"))
        .option("--description", "TEXT", "What it is")
        .run(addFigure);
    withLegs(withName(group.command("continue", "Add legs to a figure", "figure continue FENCE 118 right=4.5")))
        .flag("--at-start", "Go on backwards from its first vertex")
        .run(continueFigure);
    // Opposite flags are registered one by one; editFigure pairs them through oneOf, so a new pair
    // needs an entry in both places.
    withName(group.command("edit", "Change a figure's name or properties", "figure edit LOT7 --layer LOTS --lot-line"))
        .option("--name", "NAME", "Its new name")
        .option("--description", "TEXT", "What it is")
        .option("--layer", "NAME", "Its layer")
        .option("--style", "NAME", "Its figure style")
        .option("--site", "NAME", "Its site")
        .flag("--closed", "Join the last vertex to the first")
        .flag("--open", "Do not")
        .flag("--breakline", "It is a breakline")
        .flag("--no-breakline", "It is not")
        .flag("--lot-line", "It is a lot line")
        .flag("--no-lot-line", "It is not")
        .run(editFigure);
    // The names are optional here because recomputeFigures takes an empty list to mean every
    // figure.
    group.command("recompute", "Have figures follow points that have moved", "figure recompute")
        .optionalArguments("NAME", "The figures; by default all")
        .run(recomputeFigures);
    withName(group.command("offset", "Make a figure parallel to another", "figure offset KERB -1.5 PATH"))
        .argument("DISTANCE", "To the right; negative to the left")
        .argument("NEW", "The new figure's name")
        .run(offsetFigure);
    // Names are optional for the parser only; deleteFigures itself insists on either names or
    // --linework, so a bare "figure delete" does not delete everything.
    group.command("delete", "Delete figures", "figure delete LOT7")
        .optionalArguments("NAME", "Every figure of this name, or id:NUMBER")
        .flag("--linework", "All that linework made")
        .reads(RecordReading::Deleting)
        .run(deleteFigures);
}

}  // namespace qorv::cli
