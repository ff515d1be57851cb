/*
 * Creates, changes, shows and selects linework code sets, which are kept as files and addressed by
 * name. One table, kKeywords, ties each keyword to its option and its printed label, so
 * registration, the option reader and the listing walk the same entries in the same order. Create
 * and edit share a path: get a code set, lay the typed options over it with applyOptions, then
 * save it. Nothing reaches the disk before the options have been accepted.
 */
#include "cli/catalogs.h"
#include "cli/commands/commands.h"
#include "cli/hints.h"
#include "cli/session.h"
#include "cli/table.h"
#include "linework/code_definition_catalog.h"
#include "project/util/file_utils.h"
#include "settings/user_settings.h"

namespace qorv::cli {
namespace {

using CodeSetFile = QorvSvLwCodeDefinitionF2F_XDef;

// One row per linework keyword: the key for the code set's getter and setter, the text that
// showCodeSet prints and that the option's help reuses, and the option that sets the code.
struct KeywordOption {
    LwKeyword keyword;
    std::string_view label;
    const char* option;
};

// A keyword added here gets its option on create and edit and its row in showCodeSet without
// further code; its position decides where it appears in both.
constexpr KeywordOption kKeywords[] = {
    {LwKeyword::Begin, "Begin", "--begin"},
    {LwKeyword::Continue, "Continue", "--continue"},
    {LwKeyword::End, "End", "--end"},
    {LwKeyword::Close, "Close", "--close"},
    {LwKeyword::HOffset, "Horizontal offset", "--horizontal-offset"},
    {LwKeyword::VOffset, "Vertical offset", "--vertical-offset"},
    {LwKeyword::StopOffset, "Stop offsets", "--stop-offsets"},
    {LwKeyword::RecallPoint, "Recall point", "--recall-point"},
    {LwKeyword::ConnectPoint, "Connect point", "--connect-point"},
    {LwKeyword::Rectangle, "Rectangle", "--rectangle"},
    {LwKeyword::RightTurn, "Right turn", "--right-turn"},
    {LwKeyword::Extend, "Extend", "--extend"},
    {LwKeyword::BeginCurve, "Begin curve", "--begin-curve"},
    {LwKeyword::EndCurve, "End curve", "--end-curve"},
    {LwKeyword::Circle, "Circle", "--circle"},
    {LwKeyword::PointOnCurve, "Point on curve", "--point-on-curve"},
};

// Touches just the properties whose options were typed, so editing keeps the rest, and creating
// keeps the defaults or the values of the set named by --from. The caller must save afterwards;
// this changes the object in memory.
void applyOptions(QorvSvLwCodeDefinition& codeSet, const Arguments& arguments) {
    if (arguments.has("--description")) codeSet.setDescription(arguments.line("--description"));
    // Taken untrimmed, unlike the keyword codes below, because a single blank is a delimiter that
    // showCodeSet expects and trimming would turn it into an empty text.
    if (arguments.has("--delimiter")) codeSet.setDelimiter(arguments.text("--delimiter"));
    if (arguments.has("--escape")) codeSet.setFieldCodeEscape(arguments.text("--escape"));
    if (arguments.has("--start-in-comment")) codeSet.setStartInCommentMode(arguments.boolean("--start-in-comment"));
    if (arguments.has("--auto-begin")) codeSet.setAllowAutoBegin(arguments.boolean("--auto-begin"));
    // Codes lose the blanks around them, so " ST " is stored as "ST".
    for (const KeywordOption& entry : kKeywords)
        if (arguments.has(entry.option))
            codeSet.setKeyword(entry.keyword, std::string(trim(arguments.text(entry.option))));
    // Tested after it has been set, by reading it back from the code set. That is harmless because
    // the exception leaves before either caller saves. Without --delimiter the stored one is not
    // judged, so an edit of some other property is not refused on its account.
    if (arguments.has("--delimiter") && !QorvSvLwCodeDefinition::isDelimiter(codeSet.delimiter()))
        throw UsageError("--delimiter must be one character");
}

void listCodeSets(Session& session, const Arguments& arguments) {
    auto& catalog = *QorvSvLwCodeDefinitionF2F_XDefCol::getCollection();
    // The scan comes before getNames, so that the names listed are those found by this run.
    catalog.scan();
    printCatalog(session, arguments, catalog.getNames(), QorvSvUserSettings::getCurrent()->getCurrentF2FDefinition());
}

void showCodeSet(Session& session, const Arguments& arguments) {
    const CodeSetFile codeSet = loadCodeSet(arguments.text("NAME"));
    // An empty text means that no fault was found. A fault is a warning here and not a failure, so
    // the table is still printed.
    if (const std::string fault = codeSet.findFault(); !fault.empty()) session.console().warn("code sets", fault);
    Table table(session.console(), arguments, {"Property", "Value"});
    table.add({"Name", codeSet.name()});
    table.add({"Description", codeSet.description()});
    // A lone space would look like an empty cell, so it is spelt out; any other delimiter, such as
    // a comma, is shown as it is.
    table.add({"Delimiter", codeSet.delimiter() == " " ? "blank" : codeSet.delimiter()});
    table.add({"Escape", codeSet.fieldCodeEscape()});
    table.add({"Start in comment", yesOrNo(codeSet.startInCommentMode())});
    table.add({"Auto begin", yesOrNo(codeSet.allowAutoBegin())});
    for (const KeywordOption& entry : kKeywords) table.add({std::string(entry.label), codeSet.keyword(entry.keyword)});
    table.print();
}

// Refuses a name that is taken, so that creating never replaces an existing set; the failure
// points to the edit command instead.
void createCodeSet(Session& session, const Arguments& arguments) {
    const std::string name(trim(arguments.text("NAME")));
    // The name is trimmed first, so one made of blanks alone counts as empty and is refused here.
    if (name.empty()) throw UsageError("a code set needs a name");
    const Path file = codeSetPath(name);
    if (pathExists(file))
        throw Failure("the code set {} exists already; {} changes it", name, commandToType("codeset edit {}", name));

    // With --from the new set starts as a loaded copy of the other one, and saveAs below then
    // writes it to the new path. The source is not saved, so its file keeps its contents.
    CodeSetFile codeSet = arguments.has("--from") ? loadCodeSet(arguments.text("--from")) : CodeSetFile();
    applyOptions(codeSet, arguments);
    // Comes after the source was loaded and the options applied, so a mistyped option does not
    // leave a new folder behind.
    ensureFolderExists(folderOf(file));
    checkCodeSet(codeSet.saveAs(file), "write " + file.native());
    session.console().say("Created code set {}", codeSet.name());
}

void editCodeSet(Session& session, const Arguments& arguments) {
    CodeSetFile codeSet = loadCodeSet(arguments.text("NAME"));
    applyOptions(codeSet, arguments);
    // A switch that was not read is written as off, which the user is told before it is.
    if (const std::string fault = codeSet.findFault(); !fault.empty()) session.console().warn("code sets", fault);
    // Written back to the path that the set was loaded from, in contrast to creation, which picks
    // the path from the typed name.
    checkCodeSet(codeSet.save(), "write " + codeSet.filePath().native());
    session.console().say("Changed code set {}", codeSet.name());
}

void useCodeSet(Session& session, const Arguments& arguments) {
    // Loading the set first means that the settings take the name the loaded set reports, not the
    // text that was typed.
    const std::string name = loadCodeSet(arguments.text("NAME")).name();
    QorvSvUserSettings& settings = *QorvSvUserSettings::getCurrent();
    settings.setCurrentF2FDefinition(name);
    check(settings.save(), "save the user settings");
    session.console().say("The current code set is {}", name);
}

// Adds the options that applyOptions reads and returns the same command, so the callers can chain
// run onto it. An option added here has no effect until applyOptions handles it too.
Command& withValues(Command& command) {
    command.option("--description", "TEXT", "What it is for")
        .option("--delimiter", "CHARACTER", "Separates the words of a description")
        .option("--escape", "CHARACTER", "Switches between codes and comment")
        .option("--start-in-comment", "yes|no", "Whether a description is comment up to its first escape")
        .option("--auto-begin", "yes|no", "Whether a figure prefix begins a figure without the Begin code");
    for (const KeywordOption& entry : kKeywords)
        command.option(entry.option, "CODE", fmt::format("The code for {}", entry.label));
    return command;
}

}  // namespace

void addCodeSetCommands(Command& root) {
    Command& group = root.command("codeset", "Linework code sets: the field codes that draw figures", "codeset show");
    group.command("list", "List the code sets", "codeset list").csvFlag().run(listCodeSets);
    group.command("show", "Show the codes of a code set", "codeset show Crew2")
        .optionalArgument("NAME", "The code set; by default the current one")
        .csvFlag()
        .run(showCodeSet);
    // --from is declared for creation alone; createCodeSet reads it itself, outside applyOptions.
    withValues(group.command("create", "Make a code set", "codeset create Crew2 --begin ST --end END")
                   .argument("NAME", "Its name")
                   .option("--from", "NAME", "Start from this code set in place of the default codes"))
        .run(createCodeSet);
    withValues(group.command("edit", "Change a code set", "codeset edit Crew2 --close CLS")
                   .optionalArgument("NAME", "The code set; by default the current one"))
        .run(editCodeSet);
    group.command("use", "Make a code set the current one", "codeset use Crew2")
        .argument("NAME", "The code set")
        .run(useCodeSet);
}

}  // namespace qorv::cli
