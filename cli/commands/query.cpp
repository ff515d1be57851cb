/*
 * Stores, changes, shows and exchanges queries on points and figures. A command that changes a
 * query finds it in the writable project, alters the object in memory and ends in a common save
 * step, so an error thrown on the way leaves the stored query as it was. Within a query, the KIND
 * argument picks a feature query, whose sub-queries carry the conditions and the word that joins
 * each to those before it. Export and import go through a package document and a handler, which
 * answers its questions and collects the counts for the closing message.
 */
#include <algorithm>

#include <fmt/format.h>

#include "base/environment.h"
#include "cli/commands/commands.h"
#include "cli/exchange.h"
#include "cli/namesakes.h"
#include "cli/own_files.h"
#include "cli/property_values.h"
#include "cli/queries.h"
#include "cli/session.h"
#include "cli/table.h"
#include "query/exchange/query_exchange.h"

namespace qorv::cli {
namespace {

using Query = QorvQssHighLevelQuery;
using Packages = QorvSvDxQssHighLevelQueryDocument;

// Asks for the writable project even before the query is found, so it suits commands that go on to
// change something. The arguments go along so that --id can pick one of several queries with the
// same name.
Query queryToChange(Session& session, const Arguments& arguments) {
    return findQuery(session.writableProject(), arguments.text("NAME"), &arguments);
}

// The time and the user are set first because saveToProject is what stores them with the rest.
// Callers make all their changes before this call; what is set afterwards stays in memory.
void save(Query& query) {
    const std::string action = "store the query " + query.getName();
    check(query.setTimeModify(currentTime()), action);
    check(query.setUserModify(userName()), action);
    check(query.saveToProject(), action);
}

void createQuery(Session& session, const Arguments& arguments) {
    Query query;
    // The project is attached before anything else, as saveToProject takes none and a new query
    // has not been read from one.
    query.setProject(&session.writableProject());
    nameQuery(query, arguments.text("NAME"));
    check(query.setDescription(arguments.text("--description")), "describe the query");
    save(query);
    session.console().say("Created the query {}", query.getName());
}

void copyQuery(Session& session, const Arguments& arguments) {
    // The source is only read, but the copy is stored in the same project, so that has to be
    // writable.
    const Query source = queryToChange(session, arguments);
    Query copy;
    check(copy.copyFromStored(source.getExternalId()), "copy the query " + source.getName());
    // Without NEW the copy keeps the name that copyFromStored left it with, which is why the
    // message asks the copy for its name.
    if (arguments.has("NEW")) nameQuery(copy, arguments.text("NEW"));
    save(copy);
    session.console().say("Copied the query {} to {}", source.getName(), copy.getName());
}

void editQuery(Session& session, const Arguments& arguments) {
    // Tested before the project is asked for, so a command that names no change does not stamp the
    // query with a new time and user.
    if (!arguments.has("--name") && !arguments.has("--description") && !arguments.has("--clear"))
        throw UsageError("say what to change: --name, --description or --clear");
    Query query = queryToChange(session, arguments);
    if (arguments.has("--name")) nameQuery(query, arguments.text("--name"));
    // The test is whether the option was given, not whether its text is empty, so an empty
    // description can replace an existing one.
    if (arguments.has("--description"))
        check(query.setDescription(arguments.text("--description")), "describe the query");
    // Works on the object in memory like the changes above, so a new name, a new description and
    // the clearing are stored together by one save.
    if (arguments.has("--clear")) query.clearCriteria();
    save(query);
    session.console().say("Changed the query {}", query.getName());
}

void deleteQuery(Session& session, const Arguments& arguments) {
    const Query query = queryToChange(session, arguments);
    // The query is deleted by its external id, so the object found above still has the name for
    // the message.
    check(QorvQssQueryHelpers::deleteStoredQuery(query.getExternalId()), "delete the query " + query.getName());
    session.console().say("Deleted the query {}", query.getName());
}

void listQueries(Session& session, const Arguments& arguments) {
    const bool ofFolder = arguments.has("--folder");
    const Path folder = arguments.text("--folder");
    // Tested first, so that a mistyped folder is reported as missing and not shown as a list
    // without queries.
    if (ofFolder && !folderExists(folder)) throw Failure("there is no folder {}", folder.string());
    QorvQssMetaQueryMap entries;
    // Both sources fill the same map, so the sorting and the table below serve files and stored
    // queries alike.
    check(ofFolder ? QorvQssQueryHelpers::scanQueryFolder(folder, entries)
                   : QorvQssQueryHelpers::listStoredQueries(&session.project(), entries),
          "list the queries");

    // Sorts by name without regard to case. It is a multimap so that queries with equal names, or
    // names such as "Trees" and "TREES", each keep a row. The values point into entries, which
    // must not change while this is in use.
    std::multimap<std::string, const QorvQssMetaQuery*, LessNoCase> byName;
    for (const auto& [id, entry] : entries) byName.emplace(entry.name, &entry);
    Table table(session.console(), arguments,
                ofFolder ? Table::Row{"Name", "Description", "File"} : Table::Row{"Name", "Description"});
    for (const auto& [name, entry] : byName) table.add({name, entry->description, entry->path.filename().string()});
    table.print();
}

/// Such as "(A or B) and C".
std::string describeSubQuery(const QorvQssSubQuery& subQuery, const Units& units) {
    // One text for each group that collate gives. Conditions inside a group are joined by "or",
    // the groups themselves by "and".
    std::vector<std::string> groups;
    for (const auto& [key, group] : subQuery.collate()) {
        std::vector<std::string> conditions;
        for (const QorvQssCondition* condition : group.conditions) conditions.push_back(describe(*condition, units));
        const std::string either = fmt::to_string(fmt::join(conditions, " or "));
        // A single condition needs no parentheses; two or more get them, as the "or" inside would
        // otherwise run into the "and" between the groups.
        groups.push_back(conditions.size() > 1 ? '(' + either + ')' : either);
    }
    // Several groups get outer parentheses too, because the caller puts a joining word in front of
    // the whole: the groups A, B and C alone give "((A or B) and C)", while a single A stays "A".
    // The pattern is chosen at run time, so it needs fmt::runtime.
    return fmt::format(fmt::runtime(groups.size() > 1 ? "({})" : "{}"), fmt::join(groups, " and "));
}

void showFeatureQuery(Console& console, const QorvQssFeatureQuery& featureQuery, const Units& units) {
    const std::string kind = featureQuery.getDisplayName();
    // A kind that selects nothing, or has no criteria, gets one short line and no order.
    if (featureQuery.getOption() == QueryOption::None || !featureQuery.hasCriteria())
        return console.print("{}: none", kind);

    const bool all = featureQuery.getOption() == QueryOption::All;
    // For a query on all records ordered by falling elevation, the text after the kind is "all, by
    // Elevation, descending".
    console.print("{}: {}by {}{}", kind, all ? "all, " : "", featureQuery.getOrderBy().columnName(),
                  featureQuery.getOrderAscending() ? "" : ", descending");
    bool isFirst = true;
    for (const auto& subQuery : featureQuery.getSubQueries()) {
        // Conditions are left out when all records are selected, since they do not narrow anything
        // then. A sub-query without a valid condition is left out as well.
        if (all || !subQuery->hasValidCondition()) continue;
        // The names are indexed by the value of the enumerator, so their order has to follow that
        // of QorvQssSubQueryOperation.
        const std::string& join = QorvQssSubQuery::getOperationNames()[toUnderlying(subQuery->getOperation())];
        // The exchange gives true once, for the first sub-query that is printed and not the first
        // in the list. If the first is skipped, the second still starts with "where" and its own
        // joining word is not shown. The width of 7 lines up the conditions behind words of
        // different length.
        console.print("{:>7} {}", std::exchange(isFirst, false) ? "where" : join, describeSubQuery(*subQuery, units));
    }
}

void showQuery(Session& session, const Arguments& arguments) {
    Query query = findQuery(session.project(), arguments.text("NAME"), &arguments);
    const std::string description = query.getDescription();
    // An unknown part gives a warning and not a failure, so that the rest of the query can still
    // be shown.
    if (const std::string unknown = describeUnknownPart(query); !unknown.empty())
        session.console().warn("unknown parts", fmt::format("the query {}: {}, and it does not run",
                                                            quoteForMessage(query.getName()), unknown));
    session.console().print("Query {}{}{}", query.getName(), description.empty() ? "" : ": ", description);
    for (const auto& featureQuery : query.getNativeQuery()->getFeatureQueries())
        showFeatureQuery(session.console(), *featureQuery, session.units());
}

void listProperties(Session& session, const Arguments& arguments) {
    // This query is never saved. It serves to reach the feature query of the wanted kind and,
    // through the project, what can be asked of it.
    Query query;
    query.setProject(&session.project());
    const QorvQssPropertyCategoryList categories = propertiesOf(featureQueryOf(query, arguments));
    Table table(session.console(), arguments, {"Name", "Shown as", "Type", "Category"});
    for (const QorvQssPropertyCategory& category : categories) {
        for (const auto& [key, definition] : category) {
            const QorvQssPropertyIdentifier& property = definition.getIdentifier();
            // The column name comes first because the other commands print it for a property, as
            // in the order that "query show" gives.
            table.add({property.columnName(), property.displayName(), std::string(wordOf(property.valueType())),
                       category.getName()});
        }
    }
    table.print();
}

// Adds one sub-query with one condition at each call and never extends an existing one. A query
// that has A and is given B with --or is then shown as "where A" and "or B"; without the flag the
// second line starts with "and".
void addCondition(Session& session, const Arguments& arguments) {
    Query query = queryToChange(session, arguments);
    QorvQssFeatureQuery& featureQuery = featureQueryOf(query, arguments);
    // Looked up before the sub-query is added, so an unknown property ends the command before the
    // query is touched.
    const QorvQssPropertyIdentifier property = findQueryProperty(featureQuery, arguments.text("PROPERTY"));
    const auto operation = arguments.has("--or") ? QorvQssSubQueryOperation::Or : QorvQssSubQueryOperation::And;

    QorvQssSubQuery& subQuery = featureQuery.addSubQuery();
    QorvQssCondition& condition = subQuery.addCondition();
    // Fills in the condition from the test and the value. If they do not fit and this throws, the
    // half-built condition is lost with the object in memory and never reaches save.
    readCondition(condition, property, arguments, session.units());
    check(subQuery.setOperation(operation), "add the condition");
    // A query that was set to all or none would otherwise keep that choice and pay no heed to the
    // new condition.
    check(featureQuery.setOption(QueryOption::Matching), "add the condition");
    save(query);
    // The condition is a reference into the query, so it can be described only while the query is
    // alive. The text comes from the stored form and not from what was typed.
    session.console().say("Added to the query {}: {}", query.getName(), describe(condition, session.units()));
}

void selectRecords(Session& session, const Arguments& arguments) {
    // Read before the query is looked up, so a wrong word fails without asking for the writable
    // project.
    const auto option = arguments.choice<QueryOption>(
        "WHICH", {{"all", QueryOption::All}, {"none", QueryOption::None}, {"matching", QueryOption::Matching}});
    Query query = queryToChange(session, arguments);
    QorvQssFeatureQuery& featureQuery = featureQueryOf(query, arguments);
    check(featureQuery.setOption(option), "change the query");
    save(query);
    // "none" is turned into "no" to make a sentence, such as "selects no points"; the other two
    // words fit as they are.
    session.console().say("The query {} selects {} {}", query.getName(),
                          option == QueryOption::None ? "no" : toLower(arguments.text("WHICH")),
                          toLower(featureQuery.getDisplayName()));
}

void orderRecords(Session& session, const Arguments& arguments) {
    Query query = queryToChange(session, arguments);
    QorvQssFeatureQuery& featureQuery = featureQueryOf(query, arguments);
    const QorvQssPropertyIdentifier property = findQueryProperty(featureQuery, arguments.text("PROPERTY"));
    // Extended properties can be used in conditions but not for the order, although
    // findQueryProperty finds both. The test comes before the first change.
    if (property.isExtended())
        throw Failure("only a standard property can give the order, and {} is none", property.columnName());
    check(featureQuery.setOrderBy(property), "change the query");
    // Written at each call, so ordering again without --descending goes back to ascending.
    check(featureQuery.setOrderAscending(!arguments.has("--descending")), "change the query");
    save(query);
    session.console().say("The query {} orders {} by {}", query.getName(), toLower(featureQuery.getDisplayName()),
                          property.columnName());
}

/// A name without an extension means a query file.
Path queryFileOf(const Arguments& arguments) {
    Path file = arguments.text("FILE");
    // "Trees" gets the extension of query files, while "Trees.qml" stays as it is. Any extension
    // counts, so "Trees.old" is left alone too.
    return file.has_extension() ? file : file += QorvQssQueryHelpers::queryFileExtension();
}

void exportQueries(Session& session, const Arguments& arguments) {
    const Path file = queryFileOf(arguments);
    const ExportFile output(session, file);
    QorvSvProject& project = session.project();
    // The first query can be picked by --id; those of --with are found by name alone, as the
    // option belongs to NAME.
    QorvQssHighLevelQueryList queries{findQuery(project, arguments.text("NAME"), &arguments)};
    for (const std::string& name : arguments.texts("--with")) queries.push_back(findQuery(project, name));

    // Comes after the queries have been found, so a wrong query name is reported before the folder
    // is looked at.
    requireWritableFolder(file);
    ExportingTo<Packages::Handler> handler(output);
    if (failed(Packages::writeQueryPackageFile(&project, output.target(), queries, handler))) {
        output.requireNotRefused();
        throw Failure("cannot export to {}", file.string());
    }
    // The handler counts queries and definitions together, so the queries are taken off again: 5
    // added with 2 queries leaves 3 property definitions.
    session.console().say("Exported {} and {} to {}", counted(queries.size(), "query", "queries"),
                          counted(handler.added - queries.size(), "property definition"), file.string());
}

void importQueries(Session& session, const Arguments& arguments) {
    using SvDx::Action;
    /// Says why, where the module would only cancel.
    struct Handler : RefusalCounting<Packages::Handler> {
        // Throws instead of giving an answer, so the message with the file's name replaces a mere
        // cancelling.
        SvDx::Answer onNoQuery(const Path& file, const Package&) override {
            throw Failure("there is no query in {}", file.string());
        }
        SvDx::Answer onQueryExists(const Package& package, const Query& query) override {
            // An empty answer means that there is no action to take, so the command fails with the
            // query's name. Otherwise the base handler applies the answer that was chosen.
            if (answerExists.empty())
                throw Failure("the query {} is stored already; nothing was changed", quoteForMessage(query.getName()));
            return Packages::Handler::onQueryExists(package, query);
        }
        // The same rule for a different query that has the name already. The query can be modified
        // here, as it may have to be renamed before it is stored.
        SvDx::Answer onQueryNameConflict(QorvSvProject& project, const Package& package, Query& query) override {
            if (answerNameConflict.empty())
                throw Failure("there is a query '{}' already; nothing was changed", quoteForMessage(query.getName()));
            return Packages::Handler::onQueryNameConflict(project, package, query);
        }
        void onQueryImported(QorvSvProject&, const Package&, const Query& query) override {
            // Collected one by one, for the list of names in the message and for the count of
            // skipped queries.
            names.push_back(query.getName());
        }
        std::vector<std::string> names;
    } handler;
    // One word settles both questions, a query that is stored already and a name that is taken.
    // That is why "import" carries two actions, importing and renaming. It has to be set before
    // importPackage, which calls the handler.
    handler.answerExists = handler.answerNameConflict = arguments.choice<SvDx::Answer>(
        "--on-conflict",
        {{"import", {Action::actImport, Action::actRename}}, {"skip", Action::actSkip}, {"cancel", Action::actCancel}});
    // Without the flag the handler keeps its default answer for definitions that differ.
    if (arguments.has("--update-properties")) handler.answerChanged = Action::actImport;

    const Path file = queryFileOf(arguments);
    QorvQssHighLevelQueryList queries;
    // The file, the list of queries and the handler are captured by reference and are read again
    // below, so they must outlive this call.
    importPackage(
        session, file, handler,
        [&](QorvSvProject& project) { return Packages::ImportSurveyQueries(&project, file, queries, handler); },
        &handler.refused);

    // The list holds the queries of the file and the names those that were imported: 4 against 3
    // means that 1 was skipped.
    const std::size_t skipped = queries.size() - handler.names.size();
    session.console().say("Imported {}{} and {} from {}{}", counted(handler.names.size(), "query", "queries"),
                          handler.names.empty() ? "" : fmt::format(" ({})", fmt::join(handler.names, ", ")),
                          describeImportedDefinitions(handler, handler.refused), file.string(),
                          skipped == 0 ? "" : "; " + counted(skipped, "query", "queries") + " skipped");
}

/// A command on a stored query.
Command& addQueryCommand(Command& group, std::string name, std::string summary, std::string example) {
    // NAME is added first, so the arguments that callers append follow it, as in "query where
    // Trees points". The --id option is what findQuery reads from the arguments it is given.
    return group.command(std::move(name), std::move(summary), std::move(example))
        .argument("NAME", "The query")
        .option("--id", "ID", std::string(kNamesakeIdHelp));
}

void addCriteriaCommands(Command& group) {
    const std::string kindHelp = "points or figures";
    addQueryCommand(group, "where", "Add a condition", "query where Trees points Description begins TREE")
        .argument("KIND", kindHelp)
        .argument("PROPERTY", "One of those that 'query properties' lists")
        .argument("TEST", "One of " + comparatorWords())
        .optionalArgument("VALUE", "In the project's units; set and unset take none")
        .flag("--or", "Select what matches as well, instead of narrowing the conditions so far")
        .run(addCondition);
    addQueryCommand(group, "select", "Select all, none or those that match", "query select Ground figures all")
        .argument("KIND", kindHelp)
        .argument("WHICH", "all, none or matching")
        .run(selectRecords);
    addQueryCommand(group, "order", "Choose the order of the results", "query order Trees points Elevation")
        .argument("KIND", kindHelp)
        .argument("PROPERTY", "A standard property")
        .flag("--descending", "The greatest first")
        .run(orderRecords);
    // Made without addQueryCommand, because it needs a kind but no stored query.
    group.command("properties", "List what can be queried", "query properties points")
        .argument("KIND", kindHelp)
        .csvFlag()
        .run(listProperties);
}

}  // namespace

void addQueryCommands(Command& root) {
    Command& group = root.group("query", "Store and run queries on points and figures", "query run Trees");
    group.command("create", "Store a new query", "query create Trees")
        .argument("NAME", "The query")
        .option("--description", "TEXT", "What it is for")
        .run(createQuery);
    group.command("list", "List the stored queries", "query list")
        .option("--folder", "FOLDER", "List the query files of that folder instead")
        .csvFlag()
        .reads(RecordReading::Listing)
        .run(listQueries);
    addQueryCommand(group, "show", "Show a query's conditions", "query show Trees").run(showQuery);
    addCriteriaCommands(group);
    addQueryResultCommands(group);
    addQueryCommand(group, "edit", "Rename or describe a query, or start it anew", "query edit Trees --name Oaks")
        .option("--name", "NEW", "Its new name")
        .option("--description", "TEXT", "What it is for")
        .flag("--clear", "Remove all its conditions")
        .run(editQuery);
    addQueryCommand(group, "copy", "Copy a query", "query copy Trees Oaks")
        .optionalArgument("NEW", "The name of the copy")
        .run(copyQuery);
    addQueryCommand(group, "delete", "Delete a query", "query delete Trees")
        .reads(RecordReading::Deleting)
        .run(deleteQuery);
    addQueryCommand(group, "export", "Write a query and its properties to a file", "query export Trees Trees.qml")
        .argument("FILE", "The query file")
        .repeatedOption("--with", "NAME", "Another query for the same file")
        .run(exportQueries);
    // Takes no NAME, as the names come from the file; --on-conflict decides what happens when one
    // is taken.
    group.command("import", "Store the queries of a file", "query import Trees.qml")
        .argument("FILE", "The query file")
        .option("--on-conflict", "WORD", "import (the default), skip or cancel, for a query or a name that exists")
        .flag("--update-properties", "Also overwrite property definitions that differ")
        .run(importQueries);
}

}  // namespace qorv::cli
