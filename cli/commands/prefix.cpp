/*
 * Implements the subcommands that list, match, add, edit and delete figure prefixes, and registers
 * them under the root command. Each handler opens the database that --database selects, works on
 * its records as Prefix objects and reports to the session's console. Listing and matching share
 * one table layout, and adding and editing share one set of value options, so both pairs stay
 * alike. Editing and deleting find their record by name through one helper, which throws before
 * anything is changed.
 */
#include "cli/catalogs.h"
#include "cli/commands/commands.h"
#include "cli/session.h"
#include "cli/table.h"

namespace qorv::cli {
namespace {

using Prefix = QorvSvFigurePrefixRecord;

Table prefixTable(Session& session, const Arguments& arguments) {
    return {session.console(), arguments, {"Name", "Layer", "Style", "Site", "Breakline", "Lot line"}};
}

// The cells follow the order of the headings in prefixTable, so a column added there needs its
// cell here at the same position.
Table::Row rowOf(const Prefix& prefix) {
    return {prefix.getName(),
            prefix.getLayer(),
            prefix.getStyle(),
            prefix.getSite(),
            yesOrNo(prefix.getBreakline()),
            yesOrNo(prefix.getLotLine())};
}

/// Of prefixes of one name, the one that `--id` gives.
Prefix findPrefix(QorvSvFigurePrefixMemDb& database, const std::string& name, const Arguments& arguments) {
    // The arguments go along so that --id can settle a name that several records share; both
    // commands that get here register that option.
    Prefix prefix = findCatalogRecord(database, "prefix", name, &arguments, "name one of them with --id ID");
    // An unbound record means that nothing was found, and callers go on to change or remove what
    // they get.
    if (!prefix.isBound()) throw Failure("the prefix database {} has no prefix {}", database.getName(), name);
    return prefix;
}

// Sets just the fields whose options were given, so an edit leaves the rest alone: with "prefix
// edit EP --style Kerb" only setStyle runs.
void applyOptions(Prefix& prefix, const Arguments& arguments) {
    if (arguments.has("--layer")) prefix.setLayer(arguments.line("--layer"));
    if (arguments.has("--style")) prefix.setStyle(arguments.line("--style"));
    if (arguments.has("--site")) prefix.setSite(arguments.line("--site"));
    // The pair has three outcomes: --breakline sets true, --no-breakline sets false, and with
    // neither the stored value stays.
    if (const auto flag = arguments.oneOf({"--breakline", "--no-breakline"}))
        prefix.setBreakline(flag == "--breakline");
    if (const auto flag = arguments.oneOf({"--lot-line", "--no-lot-line"})) prefix.setLotLine(flag == "--lot-line");
}

void listPrefixes(Session& session, const Arguments& arguments) {
    const auto database = openPrefixDatabase(arguments.text("--database"));
    Table table = prefixTable(session, arguments);
    for (const QorvSvMemoryDbRecordPtr& row : database->records()) table.add(rowOf(database->makeRecord(*row)));
    table.print();
}

void matchPrefix(Session& session, const Arguments& arguments) {
    const auto database = openPrefixDatabase(arguments.text("--database"));
    const std::string& figure = arguments.text("FIGURE");
    // Filled in by the database's matchPrefix and read only once that has returned Ok.
    Prefix prefix;
    if (database->matchPrefix(figure, prefix) != QorvSvStatus::Ok)
        throw Failure("no prefix of the database {} matches {}", database->getName(), figure);
    Table table = prefixTable(session, arguments);
    table.add(rowOf(prefix));
    table.print();
}

void addPrefix(Session& session, const Arguments& arguments) {
    const auto database = openPrefixDatabase(arguments.text("--database"));
    // The row is created first and the record bound to it, so that the setters below have
    // something to fill.
    Prefix prefix(*database, *database->addFigurePrefix());
    prefix.setName(arguments.line("NAME"));
    applyOptions(prefix, arguments);
    const std::string action = fmt::format("add the prefix '{}'", prefix.getName());
    // The record is saved before the database that holds it, and a failure of either is reported
    // as the same action.
    check(prefix.save(), action);
    check(database->save(), action);
    session.console().say("Added prefix {} to {}", prefix.getName(), database->getName());
}

void editPrefix(Session& session, const Arguments& arguments) {
    const auto database = openPrefixDatabase(arguments.text("--database"));
    Prefix prefix = findPrefix(*database, arguments.text("NAME"), arguments);
    if (arguments.has("--name")) prefix.setName(arguments.line("--name"));
    applyOptions(prefix, arguments);
    // The argument still holds the old name here: with "prefix edit EP --name KB" a failure speaks
    // of EP, while the success message reads KB from the record.
    check(prefix.save(), "change the prefix " + arguments.text("NAME"));
    session.console().say("Changed prefix {}", prefix.getName());
}

void deletePrefix(Session& session, const Arguments& arguments) {
    const auto database = openPrefixDatabase(arguments.text("--database"));
    // Taken from the arguments, so the message after the removal need not ask the removed record
    // for its name.
    const std::string& name = arguments.text("NAME");
    check(findPrefix(*database, name, arguments).remove(), "delete the prefix " + name);
    session.console().say("Deleted prefix {} from {}", name, database->getName());
}

Command& withDatabase(Command& command) {
    return command.option("--database", "NAME", "Another prefix database than the current one");
}

// Registers NAME and the options that applyOptions reads; an option added to one needs its
// counterpart in the other.
Command& withValues(Command& command) {
    return withDatabase(command)
        .argument("NAME", "How the figure names begin, or a pattern with * and ?")
        .option("--layer", "NAME", "The figures' layer")
        .option("--style", "NAME", "Their figure style")
        .option("--site", "NAME", "Their site")
        .flag("--breakline", "They are breaklines")
        .flag("--no-breakline", "They are not")
        .flag("--lot-line", "They are lot lines")
        .flag("--no-lot-line", "They are not");
}

}  // namespace

void addPrefixCommands(Command& root) {
    Command& group = root.command("prefix", "Figure prefixes: which codes draw lines, and on what layer",
                                  "prefix add EP --layer ROAD --breakline");
    withDatabase(group.command("list", "List the prefixes", "prefix list")).csvFlag().run(listPrefixes);
    withValues(group.command("add", "Add a prefix", "prefix add EP --layer ROAD --breakline")).run(addPrefix);
    withValues(group.command("edit", "Change a prefix", "prefix edit EP --style Kerb"))
        .option("--name", "NAME", "Its new name")
        .option("--id", "ID", std::string(kNamesakeIdHelp))
        .run(editPrefix);
    withDatabase(group.command("delete", "Delete a prefix", "prefix delete EP"))
        .argument("NAME", "The prefix")
        .option("--id", "ID", std::string(kNamesakeIdHelp))
        .run(deletePrefix);
    withDatabase(group.command("match", "Show the prefix that a figure would take", "prefix match EP12"))
        .argument("FIGURE", "The figure's name")
        .csvFlag()
        .run(matchPrefix);
    addPrefixDatabaseCommands(group);
}

}  // namespace qorv::cli
