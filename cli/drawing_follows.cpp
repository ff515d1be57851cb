/*
 * Turns the points that a run changed into console sentences about what still shows them at their
 * old positions. The moved points are compared with the drawing's markers; the moved, added and
 * deleted points together are compared with the project's figures. Both checks collect their
 * findings in a `Named`, a capped list of names with the full count, which `listed` words as a
 * phrase. A check that cannot get its answer says nothing, so that the command's own result
 * stands.
 */
#include "cli/drawing_follows.h"

#include <unordered_set>

#include <fmt/ranges.h>

#include "cli/failure.h"
#include "cli/hints.h"
#include "cli/session.h"
#include "figures/figures_off_points.h"
#include "project/project.h"

namespace qorv::cli {
namespace {

/// So many are named; the rest are counted.
constexpr std::size_t kMostNamed = 10;

/// What is named, at most `kMostNamed`, and how many there are.
struct Named {
    std::vector<std::string> names;
    // May exceed the size of `names`; the difference is what `listed` reports as "more" and what
    // tells `recomputing` that names are missing.
    std::size_t total = 0;
};

/// "point 1", "the points 1 and 50", "the points 1, 2, …, 10 and 5 more": `one` and `many` go before the names.
std::string listed(std::string_view one, std::string_view many, const Named& named) {
    // Needs at least one name, since both `front` and `end() - 1` are invalid on an empty list;
    // the callers return before this when they found nothing.
    const std::vector<std::string>& names = named.names;
    if (named.total == 1) return fmt::format("{} {}", one, names.front());
    const std::string allButLast = fmt::format("{}", fmt::join(names.begin(), names.end() - 1, ", "));
    // With 12 points, 10 are named: nine are joined by commas, the tenth follows as
    // `names.back()`, and "and 2 more" closes the phrase.
    if (named.total > names.size())
        return fmt::format("{} {}, {} and {} more", many, allButLast, names.back(), named.total - names.size());
    return fmt::format("{} {} and {}", many, allButLast, names.back());
}

Named pointNames(QorvSvProject& project, const QorvSvPointMarker& numbers) {
    Named named{.total = numbers.size()};
    for (const PointNumber number : numbers) {
        // Stopping early loses no count, because `total` was taken from the size of the marker.
        if (named.names.size() == kMostNamed) break;
        named.names.push_back(project.formatPointNumber(number));
    }
    return named;
}

void tellOfMarkers(Session& session, QorvSvProject& project, const QorvSvPointMarker& moved) {
    Database* drawing = nullptr;
    try {
        drawing = session.existingDrawing();
    } catch (const Failure&) {
        // What the command did stands; a command that works on the drawing says why it cannot be had.
        return;
    }
    if (!drawing) return;
    const StatusOr<QorvSvPointMarker> behind = project.findPointsDrawnElsewhere(*drawing, moved);
    if (failed(behind.status) || behind.value.empty()) return;
    // Number agreement for the whole sentence hangs on this: one point gives "its former place"
    // and "moves it", two give "their former places" and "moves them".
    const bool one = behind.value.size() == 1;
    session.console().say("The drawing still shows {} at {} former place{}; {} moves {} in the drawing",
                          listed("point", "the points", pointNames(project, behind.value)), one ? "its" : "their",
                          one ? "" : "s", commandToType("drawing insert"), one ? "it" : "them");
}

/// Each name once, in the order of the figures: a name that linework gave many figures stands for them all.
Named figureNames(const std::vector<const FigureOffItsPoints*>& figures) {
    Named named;
    // The views refer to the names inside the figures, so the figures must outlive this set; the
    // caller's result vector holds them.
    std::unordered_set<std::string_view> seen;
    for (const FigureOffItsPoints* figure : figures) {
        // A repeated name is skipped before it is counted, so figures named A, A and B give a
        // total of 2, and three figures that share one name are spoken of in the singular.
        if (!seen.insert(figure->name).second) continue;
        if (named.names.size() < kMostNamed) named.names.push_back(figure->name);
        // Counted beyond the cap as well, so that a total above the number of names shows that the
        // list was cut.
        ++named.total;
    }
    return named;
}

/// A command that recomputes the figures named, or all of them when they are too many to name.
std::string recomputing(const Named& figures) {
    // A command built from a cut list would leave out the figures that are only counted, so the
    // form without names is given instead.
    if (figures.total > figures.names.size()) return commandToType("figure recompute");
    std::string command = "figure recompute";
    for (const std::string& name : figures.names) command += " " + shellWord(name);
    return commandLineIn(projectAsGiven(), command);
}

void tellOfFigures(Session& session, QorvSvProject& project, const QorvSvPointMarker& moved) {
    if (project.countFigures().value == 0) return;
    const StatusOr<std::vector<FigureOffItsPoints>> off = guardStorage(
        [&]() -> StatusOr<std::vector<FigureOffItsPoints>> { return findFiguresOffTheirPoints(project, moved); });
    if (failed(off.status)) return;

    // These lists point into `off.value`, which must not be changed or moved while they are in
    // use.
    std::vector<const FigureOffItsPoints*> recomputable;
    std::vector<const FigureOffItsPoints*> fromLinework;
    std::vector<const FigureOffItsPoints*> onDeleted;
    QorvSvPointMarker deleted;
    for (const FigureOffItsPoints& figure : off.value) {
        // A figure with both moved and deleted points enters two lists and is told of in two
        // sentences. Linework figures are kept apart because a different command brings them up to
        // date.
        if (!figure.movedPoints.empty()) (figure.shapedByLinework ? fromLinework : recomputable).push_back(&figure);
        if (figure.deletedPoints.empty()) continue;
        onDeleted.push_back(&figure);
        deleted.addAll(figure.deletedPoints);
    }
    // Each `sentence` takes its five arguments in this order: the figures, the verb, "its" or
    // "their", the command, "it" or "them". The text is a runtime format, so a placeholder too
    // many fails only when the sentence is said, not when it is compiled.
    const auto say = [&](const std::vector<const FigureOffItsPoints*>& figures, std::string_view sentence,
                         const auto& command) {
        if (figures.empty()) return;
        const Named names = figureNames(figures);
        const bool one = names.total == 1;
        session.console().say(fmt::runtime(sentence), listed("The figure", "The figures", names),
                              one ? "no longer lies" : "no longer lie", one ? "its" : "their", command(names),
                              one ? "it" : "them");
    };
    say(recomputable, "{} {} on {} points; {} puts {} back on them", recomputing);
    say(fromLinework, "{}, which linework shaped, {} on {} points; {} makes {} anew from them",
        [](const Named&) { return commandToType("linework"); });
    if (onDeleted.empty()) return;
    const Named names = figureNames(onDeleted);
    // Figures and points take their number separately, as in "The figures A and B keep vertices
    // where the deleted point 7 lay". No command is offered here.
    session.console().say("{} keep{} vertices where {} lay", listed("The figure", "The figures", names),
                          names.total == 1 ? "s" : "",
                          listed("the deleted point", "the deleted points", pointNames(project, deleted)));
}

}  // namespace

void tellOfWhatLagsBehind(Session& session) {
    const ChangedPoints changed = session.takeChangedPoints();
    if (changed.empty()) return;
    QorvSvProject* project = session.projectIfAny();
    if (!project) return;
    if (!changed.moved.empty()) tellOfMarkers(session, *project, changed.moved);
    // A copy, since `changed` is const and the markers are checked against the moved points alone.
    QorvSvPointMarker all = changed.moved;
    all.addAll(changed.addedOrDeleted);
    tellOfFigures(session, *project, all);
}

}  // namespace qorv::cli
