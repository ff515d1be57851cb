/*
 * Adds the `run` and `surface` commands to the group it is given; both look up a stored query by
 * NAME and differ in how they evaluate it. `run` executes the query object itself, takes the
 * resulting ids by feature type and loads the records for a table of points, of figures or of
 * both. `surface` asks the surface query provider by GUID for points, breaklines and signatures
 * and puts the positions into one table. The provider answers with a bare status, so a failure
 * there refers the user to `query run`.
 */
#include <fmt/format.h>

#include "cli/commands/commands.h"
#include "cli/figures.h"
#include "cli/hints.h"
#include "cli/namesakes.h"
#include "cli/queries.h"
#include "cli/records.h"
#include "cli/session.h"
#include "cli/table.h"
#include "figures/figure.h"
#include "land/surface_query_provider.h"
#include "points/point_listing.h"
#include "project/project.h"
#include "project/util/unset.h"

namespace qorv::cli {
namespace {

// In meters. The help of --tolerance repeats this number, so change both together.
constexpr double kDefaultChordTolerance = 0.03;

/// Such a condition lets every record pass, which nobody would guess from the result.
void warnOfUnknownProperties(Console& console, const QorvQssFeatureQuery& featureQuery) {
    // With any other option the sub-queries are not examined, and even an unknown property in them
    // gives no warning.
    if (featureQuery.getOption() != QueryOption::Matching) return;
    const QorvQssPropertyCategoryList categories = propertiesOf(featureQuery);
    for (const auto& subQuery : featureQuery.getSubQueries()) {
        for (const auto& [key, group] : subQuery->collate()) {
            // Only extended properties are looked up; other identifiers pass unchecked. The test
            // runs per collated group, so a property used in two sub-queries is reported to the
            // console twice.
            if (!group.identifier.isExtended() || categories.findDefinition(group.identifier)) continue;
            console.warn("unknown properties",
                         fmt::format("the property {} is hidden, deleted or of another type, so its condition is "
                                     "always met",
                                     quoteForMessage(group.identifier.columnName())));
        }
    }
}

void printPoints(Session& session, const Arguments& arguments, const QorvSvIdList& ids) {
    const Units units = session.units();
    Table table = pointTable(session.console(), arguments);
    const auto addRow = [&](const QorvSvPoint& point) { table.add(pointRow(point, units)); };
    // Checked before the table is printed, so a failed read does not leave a partial list that
    // looks complete.
    check(forEachListedPoint(session.project(), ids, addRow), "read the points");
    table.print();
}

void printFigures(Session& session, const Arguments& arguments, const QorvSvIdList& ids) {
    const Units units = session.units();
    Table table = figureTable(session.console(), arguments);
    for (const RecordId id : ids) {
        QorvSvFigure figure(&session.project());
        if (figure.loadById(id)) table.add(figureRow(figure, units));
    }
    table.print();
}

void runQuery(Session& session, const Arguments& arguments) {
    QorvQssHighLevelQuery query = findQuery(session.project(), arguments.text("NAME"), &arguments);
    // Needed even without KIND, because an empty result below also falls back on this one type.
    const QueryFeatureType asked = featureQueryOf(query, arguments).getFeatureType();
    for (const auto& featureQuery : query.getNativeQuery()->getFeatureQueries())
        warnOfUnknownProperties(session.console(), *featureQuery);

    // An unknown part stops the command before the query is executed, whereas an unknown property
    // above only warns.
    if (const std::string unknown = describeUnknownPart(query); !unknown.empty())
        throw Failure("cannot run the query {}: {}", quoteForMessage(query.getName()), unknown);
    QorvQssQueryResultsMap results;
    check(query.execute(results), "run the query " + query.getName());
    // Empty means no entry for either feature type. An entry whose id list is empty does not
    // count: it gives bare headings and no warning.
    if (results.empty()) {
        session.console().warn(
            "empty queries",
            fmt::format("the query {} has no conditions, so it selects nothing; {} adds one",
                        quoteForMessage(query.getName()),
                        commandToType("query where {} points|figures PROPERTY OPERATOR VALUE", query.getName())));
    }

    // What was asked for gets its headings even when the query has no criteria for it.
    const bool oneKind = arguments.has("KIND") || results.empty();
    // If the results hold only figures, a run without KIND prints the figure table alone, while
    // one that asks for points prints the point headings with no rows.
    const auto isShown = [&](QueryFeatureType type) { return oneKind ? type == asked : results.find(type) != nullptr; };
    const bool points = isShown(QueryFeatureType::Point);
    const bool figures = isShown(QueryFeatureType::Figure);
    // getOrCreate supplies an empty id list where the type that was asked for has no entry.
    if (points) printPoints(session, arguments, results.getOrCreate(QueryFeatureType::Point).getIds());
    if (points && figures) session.console().print("");
    if (figures) printFigures(session, arguments, results.getOrCreate(QueryFeatureType::Figure).getIds());
}

/// Plays the surface module, which knows projects and queries only by their GUIDs.
void printSurfaceData(Session& session, const Arguments& arguments) {
    const Guid query = findQuery(session.project(), arguments.text("NAME"), &arguments).getExternalId();
    // A typed tolerance goes through the session's units; the default does not, being in meters
    // already.
    const double tolerance = valueOr(session.units().length(arguments, "--tolerance"), kDefaultChordTolerance);
    if (tolerance < 0) throw UsageError("--tolerance cannot be negative");
    Database& drawing = session.drawing();

    const auto provider = makeSurfaceQueryProvider();
    const Guid project = provider->getCurrentProjectGuid();
    std::vector<Point3d> points;
    std::vector<std::vector<Point3d>> breaklines;
    std::uint64_t pointSignature = 0;
    std::uint64_t figureSignature = 0;
    // The braced list makes all four calls, in this order, before the loop tests the first status.
    // A failed call therefore does not keep the later ones from running.
    for (const SurfaceQueryStatus status : {provider->getQueryPoints(project, query, &drawing, points),
                                            provider->getQueryFigures(project, query, tolerance, &drawing, breaklines),
                                            provider->getPointQuerySignature(project, query, pointSignature),
                                            provider->getFigureQuerySignature(project, query, figureSignature)}) {
        if (status != SurfaceQueryStatus::Ok)
            throw Failure("cannot run the query {}; {} says why", arguments.text("NAME"),
                          commandToType("query run {}", arguments.text("NAME")));
    }

    Table table(session.console(), arguments, {"Breakline", "Northing", "Easting", "Elevation"});
    // An unset coordinate becomes an empty cell instead of a number. Others are printed as the
    // provider gives them, without conversion to the session's units: 12.5 gives 12.5000.
    const auto text = [](double value) { return isSet(value) ? fmt::format("{:.4f}", value) : ""; };
    const auto addAll = [&](const std::string& breakline, const std::vector<Point3d>& positions) {
        // Northing is y and easting is x, so y goes first to match the headings.
        for (const Point3d position : positions)
            table.add({breakline, text(position.y), text(position.x), text(position.z)});
    };
    // Points leave the Breakline cell empty. Breaklines count from 1, so each vertex of
    // breaklines[0] gets a row marked 1, in vertex order.
    addAll("", points);
    for (std::size_t i = 0; i < breaklines.size(); ++i) addAll(std::to_string(i + 1), breaklines[i]);
    table.print();
    // The summary is not a row of the table and would spoil the CSV for whatever reads it.
    if (arguments.has("--csv")) return;
    session.console().print("{} (signature {}), {} (signature {})", counted(points.size(), "point"), pointSignature,
                            counted(breaklines.size(), "breakline"), figureSignature);
}

}  // namespace

void addQueryResultCommands(Command& group) {
    // Leaving out KIND has a meaning of its own: runQuery then shows a table for each type that
    // has results.
    group.command("run", "List the points and figures that a query selects", "query run Trees --csv")
        .argument("NAME", "The query")
        .option("--id", "ID", std::string(kNamesakeIdHelp))
        .optionalArgument("KIND", "Only its points or only its figures")
        .csvFlag()
        .run(runQuery);
    group.command("surface", "Print what a surface gets from a query", "query surface Ground")
        .argument("NAME", "The query")
        .option("--id", "ID", std::string(kNamesakeIdHelp))
        .option("--tolerance", "DISTANCE",
                "How far a chord may lie from its arc; 0.03 m by default, 0 for vertices only")
        .csvFlag()
        .run(printSurfaceData);
}

}  // namespace qorv::cli
