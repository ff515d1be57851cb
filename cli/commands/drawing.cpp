/*
 * Brings the survey's networks, traverses, points and figures into the drawing, plots the drawing,
 * and lists, describes and audits what is in it. Insertion runs from the table kInsertions, whose
 * functions each bring one kind up to date and return a phrase for the closing message. Plotting
 * chooses a paint function, for the plan or for one graph view, and hands it to the text or the
 * SVG writer. The commands that change the drawing first ask the session for a writable project,
 * whereas listing and plotting do not.
 */
#include <algorithm>
#include <array>

#include "cli/commands/commands.h"
#include "cli/drawing_objects.h"
#include "cli/failure.h"
#include "cli/hints.h"
#include "cli/networks.h"
#include "cli/own_files.h"
#include "cli/session.h"
#include "cli/table.h"
#include "drawing/audit.h"
#include "drawing/database.h"
#include "engineering/display_rep.h"
#include "engineering/engineering_entity.h"
#include "entities/figure/figure_entity.h"
#include "entities/network/network_entity.h"
#include "figures/drawing_figures.h"
#include "land/graph_view.h"
#include "land/points_node.h"
#include "network/network.h"
#include "network/traverse.h"
#include "plot/plot.h"
#include "project/project.h"
#include "project/record_cache.h"

namespace qorv::cli {
namespace {

// The count is taken from the drawing afterwards, so it includes points that were there before
// this run.
std::string insertPoints(Session&, QorvSvProject& project, Database& drawing) {
    check(project.insertPointsIntoDrawing(&drawing, true), "insert the points");
    return counted(drawing.objectsOfClass(DrawingPoint::desc()).size(), "point");
}

// Figures without a length cannot be drawn. They come back by name, are warned of one by one and
// are counted in the result: with 12 entities shown and 2 names returned, the text ends in "(but
// not 2 without a length)".
std::string insertFigures(Session& session, QorvSvProject& project, Database& drawing) {
    const std::vector<std::string> undrawable = checked(showFiguresInDrawing(project, drawing), "insert the figures");
    for (const std::string& name : undrawable)
        session.console().warn("figures", fmt::format("the figure {} has no length, so the drawing does not show it",
                                                      quoteForMessage(name)));
    // Must follow the loop, since it sums up the warnings given so far.
    session.console().summarizeWarnings();
    const std::string shown = counted(drawing.objectsOfClass(QorvDbSvFigure::desc()).size(), "figure");
    return undrawable.empty() ? shown : fmt::format("{} (but not {} without a length)", shown, undrawable.size());
}

/// Each is made current for its turn, because its update may create points.
void forEachNetwork(QorvSvProject& project, const std::function<void(QorvSvNetwork&)>& visit) {
    // A failed read of the ids is reported through check before the loop, so it is not mistaken
    // for a project without networks.
    const auto [status, ids] = project.getNetworkIds();
    check(status, "read the networks");
    for (const RecordId id : ids) {
        QorvSvNetwork::setCurrentNetwork(id);
        // A network that the cache cannot supply is passed over without a visit, so the callers'
        // counts leave it out.
        if (const auto network = project.getNetworkCache().getObject(id)) visit(*network);
    }
    // 0 selects no network, so that the last one visited does not stay current for the steps that
    // follow.
    QorvSvNetwork::setCurrentNetwork(0);
}

/// Returns how many of the network's traverses the drawing then shows.
std::size_t drawTraverses(const QorvSvNetwork& network, Database& drawing, IfMissing ifMissing) {
    std::size_t count = 0;
    for (const RecordId id : network.getTraverseIds()) {
        const auto traverse = network.getTraverse(id);
        // With IfMissing::Fail a traverse that the drawing does not show yet is skipped, so
        // existing ones are refreshed and none is added. IfMissing::Create passes each one on to
        // be inserted. A traverse that cannot be read is not skipped in either mode, but goes to
        // check as RecordNotFound.
        if (traverse && ifMissing == IfMissing::Fail && traverse->findDrawingEntities(&drawing).empty()) continue;
        check(traverse ? traverse->insertIntoDrawing(drawing).status : QorvSvStatus::RecordNotFound,
              "insert a traverse of " + network.getName());
        ++count;
    }
    return count;
}

// Stray shots are warned of before the network is inserted, so that the warning stands even when
// the insertion then fails.
std::string insertNetworks(Session& session, QorvSvProject& project, Database& drawing) {
    std::size_t count = 0;
    forEachNetwork(project, [&](QorvSvNetwork& network) {
        warnOfStrayShots(session, network);
        check(network.insertIntoDrawing(drawing).status, "insert the network " + network.getName());
        // A traverse that is shown would otherwise stay where its stations were.
        drawTraverses(network, drawing, IfMissing::Fail);
        ++count;
    });
    return counted(count, "network");
}

// Differs from the refresh in insertNetworks by asking for IfMissing::Create, which also draws
// traverses that the drawing lacked.
std::string insertTraverses(Session&, QorvSvProject& project, Database& drawing) {
    std::size_t count = 0;
    forEachNetwork(project,
                   [&](QorvSvNetwork& network) { count += drawTraverses(network, drawing, IfMissing::Create); });
    return counted(count, "traverse");
}

// One kind of thing that can be inserted: the word typed for it, whether it is included when no
// word is typed, and the function that does the work.
struct Insertion {
    std::string_view word;
    bool byDefault;
    /// Says how many the drawing then shows.
    std::string (*insert)(Session&, QorvSvProject&, Database&);
};

/// The networks come first, because updating one moves points.
constexpr std::array kInsertions{
    Insertion{"networks", true, insertNetworks},
    Insertion{"traverses", false, insertTraverses},
    Insertion{"points", true, insertPoints},
    Insertion{"figures", true, insertFigures},
};

// The order of the work is that of the table, not of the words. "figures points" inserts points
// and then figures, and a word typed twice still runs once. With no words the traverses are left
// out, as their byDefault is false.
void insertIntoDrawing(Session& session, const Arguments& arguments) {
    const std::vector<std::string>& words = arguments.texts("WHAT");
    // The words are checked in a pass of their own, so a misspelt one is refused before the
    // drawing has been changed.
    for (const std::string& word : words) {
        if (std::ranges::count(kInsertions, word, &Insertion::word) == 0)
            throw UsageError("cannot insert '{}'; choose from points, figures, networks and traverses",
                             quoteForMessage(word));
    }
    QorvSvProject& project = session.writableProject();
    Database& drawing = session.drawing();
    std::string shown;
    for (const Insertion& each : kInsertions) {
        if (words.empty() ? !each.byDefault : std::ranges::count(words, each.word) == 0) continue;
        // Joins the phrases with a comma, which is left out before the first of them.
        shown += (shown.empty() ? "" : ", ") + each.insert(session, project, drawing);
    }
    session.console().say("The drawing shows {}", shown);
}

// Works out title and size for the sheet. The range check also covers the size that PlotOptions
// starts with, and both ends are allowed: 200 and 20000 pass, 199 does not.
PlotOptions plotOptions(Session& session, const Arguments& arguments) {
    constexpr int kSmallest = 200;
    constexpr int kLargest = 20'000;
    // The empty last part gives the path a closing separator, so that its parent is the folder
    // itself. For "." inside /jobs/mill the path becomes /jobs/mill/, the parent /jobs/mill and
    // the title "mill"; without that step the dot could end up as the name.
    const Path folder = (std::filesystem::absolute(session.projectFolder()) / "").lexically_normal();
    PlotOptions options{.title = arguments.textOr("--title", folder.parent_path().filename().string())};
    if (arguments.has("--size")) options.size = arguments.integer("--size");
    if (options.size < kSmallest || options.size > kLargest)
        throw UsageError("--size must be from {} to {} pixels", kSmallest, kLargest);
    return options;
}

// Draws into memory and writes the file once the plot is complete. The ending of the file's name,
// in capitals or not, decides between a text list and a picture, and is checked before the drawing
// is asked for.
void plotDrawing(Session& session, const Arguments& arguments) {
    const std::string& file = arguments.text("-o");
    const bool asText = endsWithNoCase(file, ".txt");
    if (!asText && !endsWithNoCase(file, ".svg")) throw UsageError("the plot's name must end in .svg or .txt");
    const ExportFile output(session, file);
    PlotOptions options = plotOptions(session, arguments);
    Database& drawing = requireDrawing(session);
    // Labels give directions as the project shows them.
    session.projectIfAny();

    const DisplayDispatcher display;
    // Captures the dispatcher and the drawing by reference, so it must not outlive this function;
    // both are used up by the plot call below.
    Painter paint = [&](DrawContext& context) {
        display.draw(context, drawing);
        drawSectionMarkers(context, drawing);
    };
    // A view replaces three things together: the paint function, the title, which falls back to
    // the view's description, and the plan flag. Leaving one out would mix the settings of a plan
    // with the contents of a view.
    if (arguments.has("--view")) {
        options.view.graphView = findView(drawing, arguments.text("--view"));
        options.title = arguments.textOr("--title", describeObject(options.view.graphView));
        options.isPlan = false;
        paint = drawGraphView;
    }
    const Plot plot = asText ? plotAsText(drawing, paint, options) : plotAsSvg(drawing, paint, options);
    output.write(plot.contents);

    // An empty drawing still gives a file, with a warning beside it and not a failure.
    if (plot.primitives == 0) session.console().warn("plot", "the drawing shows nothing");
    if (plot.crowdedLabels > 0) {
        session.console().warn("plot", fmt::format("no room for {}; a larger --size shows more",
                                                   counted(plot.crowdedLabels, "point number")));
    }
    session.console().say("Plotted the drawing to {}", file);
}

// Lists one row per entity. The style cell stays empty for entities that are not of the
// QorvDbEntity kind, since the style is read through that class.
void listEntities(Session& session, const Arguments& arguments) {
    const Database& drawing = requireDrawing(session);
    Table table(session.console(), arguments, {"Handle", "Type", "Name", "Layer", "Style"});
    for (const ObjectId id : drawing.objectsOfClass(Entity::desc())) {
        const auto entity = Entity::open(id);
        if (arguments.has("--no-points") && DrawingPoint::cast(entity.get())) continue;
        const QorvDbEntity* styled = QorvDbEntity::cast(entity.get());
        table.add({std::to_string(id.handle()), std::string(entity->isA().displayName()), nameOf(id), entity->layer(),
                   styled ? nameOf(styled->getStyleId()) : ""});
    }
    table.print();
}

void showEntity(Session& session, const Arguments& arguments) {
    const auto entity = Entity::open(findEntity(requireDrawing(session), arguments.text("ENTITY")));
    // The host lists a network's points as x, y and z, not northing first.
    if (QorvDbSvNetwork::cast(entity.get()))
        session.console().print("Points are listed by number, easting, northing and elevation");
    entity->subList();
}

// Reports the findings and, with --fix, repairs them in the same pass. The lines are printed in
// both modes and differ in the wording: a deletion reads "deleted" when done and "--fix deletes"
// when proposed.
void auditDrawing(Session& session, const Arguments& arguments) {
    const bool fix = arguments.has("--fix");
    // The result is not needed; the call makes sure that the project may be written before a
    // repair starts. A mere report does without it.
    if (fix) session.writableProject();
    const AuditInfo info = auditDatabase(requireDrawing(session), fix ? AuditMode::Fix : AuditMode::Report);
    for (const AuditLine& line : info.lines) {
        const bool deletes = line.repair == AuditRepair::Delete;
        const std::string_view repair =
            fix ? (deletes ? "deleted" : "replaced by") : (deletes ? "--fix deletes" : "--fix sets");
        session.console().print("{}: {}: {}; {} {}", describeObject(line.object), line.subject, line.problem, repair,
                                line.remedy);
    }
    const std::string found = counted(info.lines.size(), "error");
    // Errors that are left unrepaired make the command fail, so a script can tell from the
    // outcome. This comes after the loop so that the findings have been printed by then.
    if (!fix && info.errorsFound > 0)
        throw Failure("the drawing has {}; {} repairs it", found, commandToType("drawing audit --fix"));
    session.console().say("Found {}{}", found, info.errorsFound > 0 ? fmt::format(", fixed {}", info.errorsFixed) : "");
}

}  // namespace

void addDrawingCommands(Command& root) {
    Command& group =
        root.group("drawing", "The drawing: show the survey in it, and plot it", "drawing plot -o plan.svg");
    group
        .command("insert", "Put the survey into the drawing, or bring it up to date there",
                 "drawing insert points figures")
        .optionalArguments("WHAT", "points, figures, networks or traverses; by default the first three")
        .run(insertIntoDrawing);
    group
        .command("plot", "Plot the drawing as a plan, or one of its views",
                 "drawing plot -o plan.svg --title \"Mill Lane\"")
        .requiredOption("-o", "FILE", "An .svg picture, or a .txt list of what is drawn")
        .option("--view", "NAME", "A profile or section view, in place of the plan")
        .option("--title", "TEXT", "The sheet's title; by default the project's name")
        .option("--size", "PIXELS",
                "Of the longer side of what is drawn, by default 1400; the sheet adds 100 round it, and 64 below for "
                "the title")
        .run(plotDrawing);
    group.command("list", "List the entities of the drawing", "drawing list --no-points")
        .flag("--no-points", "Leave out the points")
        .csvFlag()
        .reads(RecordReading::Listing)
        .run(listEntities);
    group.command("show", "Describe one entity", "drawing show MAIN")
        .argument("ENTITY", "The name of a figure or a network, or a handle")
        .run(showEntity);
    group.command("audit", "Check the drawing's styles and entities", "drawing audit --fix")
        .flag("--fix", "Repair what is wrong")
        .run(auditDrawing);
    // These add their commands to the same group, so they appear under "drawing" after the ones
    // above.
    addDrawingFigureCommands(group);
    addDrawingViewCommands(group);
    addDrawingStyleCommands(group);
}

}  // namespace qorv::cli
