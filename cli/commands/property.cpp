/*
 * Manages extended properties, both their definitions and the values that records hold for them.
 * The KIND word picks a row of a fixed table of subjects, the row's kind picks the schema
 * collections to read, and its finder turns the command line into a record id. Changes then go
 * through a bucket writer opened on the collection that holds the definition, after the words, the
 * definition and the record have been resolved. Export and import choose between a package and
 * plain definition lines by the file's extension.
 */
#include <algorithm>
#include <functional>

#include <fmt/format.h>

#include "cli/commands/commands.h"
#include "cli/exchange.h"
#include "cli/figures.h"
#include "cli/hints.h"
#include "cli/namesakes.h"
#include "cli/own_files.h"
#include "cli/property_values.h"
#include "cli/records.h"
#include "cli/session.h"
#include "cli/table.h"
#include "figures/figure.h"
#include "network/network.h"
#include "points/group.h"
#include "points/point.h"
#include "points/point_cache.h"
#include "project/project.h"
#include "project/record_array.h"
#include "surveytree/bucket_writer.h"

namespace qorv::cli {
namespace {

using Kind = QorvSvSdxObjectKind;
using Definition = QorvDbSvAttributeDefinition;

/// Something that can have properties.
struct Subject {
    // The word typed as KIND, matched without regard to case, and also the name of the subject's
    // command under set and get.
    std::string_view word;
    // Picks the collections that definitionsOf reads and the user's collection that defineProperty
    // writes to, so a wrong kind in a row would show and change the properties of another subject.
    Kind kind;
    /// The argument that names one record, and an example of it. The project needs none.
    std::string_view recordArgument = {};
    // Goes into help examples such as "property get point 7 Owner"; no record is looked up by it.
    std::string_view recordExample = {};
    /// The Id of the record that the argument names; 0 when there is none.
    RecordId (*findRecord)(QorvSvProject&, const Arguments&, std::string_view) = nullptr;
};

// The point is read, not only looked up, so that a point that cannot be read has no property set or shown either. Of
// points that an import kept under one number, --id picks one.
RecordId findPointId(QorvSvProject& project, const Arguments& arguments, std::string_view) {
    // findOnePoint gets the number from the arguments itself, so the name that the shared
    // signature passes is not needed here.
    return findOnePoint(project, arguments)->getId();
}

// The arguments go along with the name so that --id can pick one of several networks that share
// it.
RecordId findNetworkId(QorvSvProject& project, const Arguments& arguments, std::string_view name) {
    return findNetwork(project, name, &arguments)->getId();
}

// The figure commands have no --id option, so the name alone has to find the figure.
RecordId findFigureId(QorvSvProject& project, const Arguments&, std::string_view name) {
    return findFigure(project, name)->getId();
}

// The group kind is a template parameter because Subject holds a plain function pointer, which has
// no room for a bound value. Each instance has the common signature.
template <GroupKind kind>
RecordId findGroupId(QorvSvProject& project, const Arguments& arguments, std::string_view name) {
    return findGroup(project, kind, name, &arguments)->getId();
}

// The order of the rows is the order of the words in the help, of the list without KIND and of the
// ids in a package. The project row has no finder, and that null tells the other functions that
// its values need no record argument.
constexpr Subject kSubjects[] = {
    {"project", Kind::Database},
    {"point", Kind::Point, "NUMBER", "7", findPointId},
    {"figure", Kind::Figure, "FIGURE", "LOT1", findFigureId},
    {"network", Kind::Network, "NETWORK", "Main", findNetworkId},
    {"point-group", Kind::PointGroup, "GROUP", "Boundary", findGroupId<GroupKind::Point>},
    {"figure-group", Kind::FigureGroup, "GROUP", "Boundary", findGroupId<GroupKind::Figure>},
    {"network-group", Kind::NetworkGroup, "GROUP", "Boundary", findGroupId<GroupKind::Network>},
};

// The first word gets no separator because the text is still empty then: "project, point, figure"
// and so on.
std::string subjectWords() {
    std::string words;
    for (const Subject& subject : kSubjects) words += fmt::format("{}{}", words.empty() ? "" : ", ", subject.word);
    return words;
}

// Returns a reference into the table and not a copy, because listProperties compares addresses to
// pick out the row.
const Subject& subjectOf(const Arguments& arguments) {
    for (const Subject& subject : kSubjects) {
        if (equalsNoCase(arguments.text("KIND"), subject.word)) return subject;
    }
    throw UsageError("KIND must be one of {}, not '{}'", subjectWords(), quoteForMessage(arguments.text("KIND")));
}

/// The subject's properties: the user's own first, then those that imports and definition files brought.
std::vector<Definition> definitionsOf(QorvSvProject& project, const Subject& subject) {
    // The status is checked before the pointer is used, since opening the schema can fail.
    const QorvDbSvSdxSchemaPointer schema(&project, OpenMode::Read);
    check(schema.status(), "read the property definitions");
    std::vector<Definition> all;
    for (const CollectionKey& key : schema->getCollectionKeys({.kind = subject.kind})) {
        const QorvSvAttributeDefinitions some = schema->getAttributeDefinitions(key);
        // User-defined collections go in at the front and the others at the end, whatever the
        // order of the keys: an imported A, the user's U and an imported B give U, A, B.
        // findDefinition takes the first match, so the user's own property wins over an imported
        // one with the same qualified name.
        all.insert(key.subKind() == SdxSubKind::UserDefined ? all.begin() : all.end(), some.begin(), some.end());
    }
    return all;
}

// Compares the whole qualified name exactly, so "owner" does not find "Owner". The result is a
// copy, as the vector it was found in ends with this function.
Definition findDefinition(QorvSvProject& project, const Subject& subject, const std::string& name) {
    const std::vector<Definition> definitions = definitionsOf(project, subject);
    const auto found = std::ranges::find(definitions, name, &Definition::qualifiedName);
    if (found == definitions.end()) {
        throw Failure("there is no {} property '{}'; {} shows those there are", subject.word, name,
                      commandToType("property list {}", subject.word));
    }
    return *found;
}

// Gives 0 just for a subject without a finder, where it stands for the project itself. A finder
// that returns 0 ends in NotFound, so a missing record cannot be mistaken for the project when a
// value is written.
RecordId findRecord(QorvSvProject& project, const Subject& subject, const Arguments& arguments) {
    if (!subject.findRecord) return 0;
    const std::string& name = arguments.text(subject.recordArgument);
    if (const RecordId id = subject.findRecord(project, arguments, name)) return id;
    throw NotFound("there is no {} {}", subject.word, name);
}

// The kind, the type and the choices are tested before the writable project is asked for, so a
// mistyped command stops before anything is changed.
void defineProperty(Session& session, const Arguments& arguments) {
    const Subject& subject = subjectOf(arguments);
    const PropertyType type = propertyTypeOf(arguments.text("--type"));
    // Trimmed so that " Owner " defines "Owner". Later commands compare names exactly, and stray
    // spaces would have to be typed again each time.
    const std::string_view name = trim(arguments.text("NAME"));
    if (arguments.has("--choice") && type != PropertyType::Text) throw UsageError("only a text property has choices");

    // A new property goes to the user's collection of this kind, not to one that an import
    // brought.
    QorvSvProjectBucketWriter writer(&session.writableProject(), userCollectionId(subject.kind));
    const std::string action = fmt::format("define the {} property '{}'", subject.word, name);
    AttributeId id = 0;
    // Fills in the id that the three calls below need, so it has to come first and succeed.
    check(writer.defineAttribute(name, arguments.text("--description"), type, id), action);
    check(writer.setRequired(id, arguments.has("--required")), action);
    // The option names the exception while the stored mark is the opposite, hence the negation:
    // without --hidden the property is displayed.
    check(writer.setDisplayed(id, !arguments.has("--hidden")), action);
    check(writer.setStringChoices(id, arguments.texts("--choice")), action);
    session.console().say("Defined the {} property {} ({})", subject.word, name, wordOf(type));
}

void listProperties(Session& session, const Arguments& arguments) {
    // Null stands for all subjects. A KIND that is not in the table throws here, before the
    // project is asked for.
    const Subject* only = arguments.has("KIND") ? &subjectOf(arguments) : nullptr;
    QorvSvProject& project = session.project();
    // definitionsOf opens a schema of its own; this one answers whether an attribute is in use,
    // row by row.
    const QorvDbSvSdxSchemaPointer schema(&project, OpenMode::Read);

    Table table(session.console(), arguments,
                {"Kind", "Name", "Type", "Required", "Displayed", "Used", "Description", "Choices"});
    for (const Subject& subject : kSubjects) {
        // Comparing addresses is enough, because both pointers lead into kSubjects.
        if (only && only != &subject) continue;
        for (const Definition& definition : definitionsOf(project, subject)) {
            table.add({std::string(subject.word), definition.qualifiedName(),
                       std::string(wordOf(definition.valueType())), yesOrNo(definition.isRequired()),
                       yesOrNo(definition.isDisplayed()), yesOrNo(schema->isAttributeInUse(definition.attributeId())),
                       definition.description(), fmt::format("{}", fmt::join(definition.choices(), "; "))});
        }
    }
    table.print();
}

void deleteProperty(Session& session, const Arguments& arguments) {
    const Subject& subject = subjectOf(arguments);
    const std::string& name = arguments.text("NAME");
    QorvSvProject& project = session.writableProject();
    const Definition definition = findDefinition(project, subject, name);
    // The collection comes from the definition's own key, so an imported property can be named
    // here as well as one of the user's.
    QorvSvProjectBucketWriter writer(&project, collectionKeyIdOf(definition.key()));
    // A refusal by the writer ends the command here, so the message below appears only after the
    // deletion succeeded.
    check(writer.deleteAttribute(definition.attributeId()),
          fmt::format("delete the {} property '{}'", subject.word, name));
    session.console().say("Deleted the {} property {}", subject.word, name);
}

// The subject is the first parameter so that addValueCommands can bind it and leave the session
// and the arguments to the command.
void setValue(const Subject& subject, Session& session, const Arguments& arguments) {
    const std::string& name = arguments.text("NAME");
    QorvSvProject& project = session.writableProject();
    // The definition, the record and the value are all resolved before the writer is made. An
    // unknown name, a missing record or an unreadable value therefore stops the command with
    // nothing written.
    const Definition definition = findDefinition(project, subject, name);
    const RecordId record = findRecord(project, subject, arguments);
    // The definition's type decides how VALUE is read, together with the project's units. The
    // closing message formats the result with the same two, so it shows what was understood and
    // not the text as typed.
    const AttributeValue value = readPropertyValue(arguments, "VALUE", definition.valueType(), session.units());

    QorvSvProjectBucketWriter writer(&project, collectionKeyIdOf(definition.key()));
    // For the project the record is 0; the attribute id travels with the value in one pair.
    check(writer.setValue(record, {definition.attributeId(), value}), "set " + name);
    const std::string owner =
        subject.findRecord ? fmt::format("{} {}", subject.word, arguments.text(subject.recordArgument)) : "the project";
    session.console().say("Set {} of {} to {}", name, owner,
                          formatPropertyValue(value, definition.valueType(), session.units()));
}

void getValue(const Subject& subject, Session& session, const Arguments& arguments) {
    const std::string& name = arguments.text("NAME");
    QorvSvProject& project = session.project();
    const Definition definition = findDefinition(project, subject, name);
    const RecordId record = findRecord(project, subject, arguments);

    std::optional<AttributeValue> value;
    // Values are read through the writer class too, but here it is opened on the project from
    // session.project(), not on the writable one.
    const QorvSvProjectBucketWriter writer(&project, collectionKeyIdOf(definition.key()));
    const QorvSvStatus status = writer.getValue(record, definition.attributeId(), value);
    // A property that is defined but has no value on this record is no error: the value stays
    // empty and an empty text is printed. Other failures are still reported.
    if (status != QorvSvStatus::SdxPropertyNotFound) check(status, "read " + name);
    session.console().print("{}", value ? formatPropertyValue(*value, definition.valueType(), session.units()) : "");
}

// Counts the user's and the imported definitions of all subjects alike. importDefinitions calls it
// before and after to find what was added.
std::size_t countDefinitions(QorvSvProject& project) {
    std::size_t count = 0;
    for (const Subject& subject : kSubjects) count += definitionsOf(project, subject).size();
    return count;
}

using Packages = QorvSvDxExtendedPropertiesDocument;

/// A query file is a package too.
bool isPackage(std::string_view file) {
    // Case does not matter: "office.XML" is handled as a package, "office.sdx_def" as plain lines.
    return endsWithNoCase(file, ".xml") || endsWithNoCase(file, ".qml");
}

void exportAsPackage(Session& session, const ExportFile& output) {
    QorULongList ids;
    for (const Subject& subject : kSubjects) {
        for (const Definition& definition : definitionsOf(session.project(), subject))
            ids.push_back(definition.attributeId());
    }
    // Tested before the handler is made, so that an empty project gets its own message and not one
    // about the file.
    if (ids.empty()) throw Failure("the project has no property definitions to export");
    ExportingTo<Packages::Handler> handler(output);
    if (failed(Packages::ExportSurveyDataPackage(&session.project(), output.target(), ids, handler))) {
        // The output may have a reason of its own to report, which says more than the general
        // message below, so it is asked first.
        output.requireNotRefused();
        throw Failure("cannot export to {}", output.target().named().string());
    }
    session.console().say("Exported {} to {}", counted(handler.added, "property definition"),
                          output.target().named().string());
}

void importFromPackage(Session& session, const std::string& file) {
    RefusalCountingHandler handler;
    // A definition that the project has in a different form is overwritten. The import of queries
    // does the same only when --update-properties is given.
    handler.answerChanged = SvDx::Action::actImport;
    // The handler is captured by reference and its refusals are passed by address, so it must live
    // until this call returns. The message below then reads what was collected.
    importPackage(
        session, file, handler,
        [&](QorvSvProject& project) { return Packages::ImportExtendedPropertyDefinitions(&project, file, handler); },
        &handler.refused);
    session.console().say("Imported {} from {}", describeImportedDefinitions(handler, handler.refused), file);
}

void exportDefinitions(Session& session, const Arguments& arguments) {
    const std::string& file = arguments.text("FILE");
    const ExportFile output(session, file);
    requireWritableFolder(file);
    // The package way checks for an empty export and prints its own message, so nothing below may
    // run after it.
    if (isPackage(file)) return exportAsPackage(session, output);
    std::vector<std::string> lines;
    check(session.project().writeExtendedPropertyDefinitions(lines), "export the property definitions");
    // Nothing is put between the lines, so any line breaks must already be part of them.
    output.write(fmt::format("{}", fmt::join(lines, "")));
    // The number comes from the schema and not from the size of lines, which counts lines and not
    // definitions.
    session.console().say("Exported {} to {}", counted(countDefinitions(session.project()), "property definition"),
                          file);
}

void importDefinitions(Session& session, const Arguments& arguments) {
    const std::string& file = arguments.text("FILE");
    if (isPackage(file)) return importFromPackage(session, file);
    // The text must stay alive as long as the lines below, which are views into it.
    const std::optional<std::string> text = readTextFile(existingFile(file));
    if (!text) throw readFailure(file);
    const std::vector<std::string_view> lines = splitLines(*text);

    QorvSvProject& project = session.writableProject();
    // Taken before the import, as the difference gives the number of new definitions: 12 before
    // and 15 after are reported as 3. One that was merely updated changes neither count.
    const std::size_t before = countDefinitions(project);
    std::vector<std::string> rejected;
    const QorvSvStatus status = project.syncExtendedPropertySchema({lines.begin(), lines.end()}, rejected);
    // The warnings come before the status check, so that the reasons for rejected lines are shown
    // even if the import as a whole failed.
    for (const std::string& message : rejected) session.console().warn("rejected lines", file + ": " + message);
    check(status, "import " + file);
    session.console().say("Imported {} from {}{}",
                          counted(countDefinitions(project) - before, "new property definition"), file,
                          rejected.empty() ? "" : "; " + counted(rejected.size(), "line") + " rejected");
}

/// `set` and `get` each have one command for every subject, as the subjects differ in their arguments.
void addValueCommands(Command& group) {
    Command& set = group.group("set", "Set a property", "property set point 7 Owner Town");
    Command& get = group.group("get", "Print a property", "property get point 7 Owner");
    for (const Subject& subject : kSubjects) {
        // A row without a finder gets these commands only if it is the project; a new row of
        // another kind needs a finder to appear here.
        if (!subject.findRecord && subject.kind != Kind::Database) continue;
        const std::string word(subject.word);
        // Builds the texts from the parent command: set and point give the summary "Set a property
        // of a point" and the example "property set point 7 Owner Town".
        const auto add = [&](Command& parent, std::string_view exampleEnd) -> Command& {
            const std::string record = subject.findRecord ? fmt::format("{} {}", word, subject.recordExample) : word;
            Command& command = parent.command(
                word, fmt::format("{} of {} {}", parent.summary(), subject.findRecord ? "a" : "the", word),
                fmt::format("property {} {} {}", parent.name(), record, exampleEnd));
            // Added before NAME, and VALUE comes after it, to give the order shown in the
            // examples: record, property, value.
            if (subject.findRecord) command.argument(std::string(subject.recordArgument), "The " + word);
            if (subject.kind == Kind::Point)
                command.option("--id", "ID", "Of points that an import kept under one number, the one with this id");
            else if (subject.findRecord && subject.kind != Kind::Figure)
                command.option("--id", "ID", std::string(kNamesakeIdHelp));
            return command.argument("NAME", "The property");
        };
        // bind_front stores a copy of the subject in the command, so the handler does not depend
        // on the loop variable.
        add(set, "Owner Town")
            .argument("VALUE", "Lengths, areas, volumes and angles are in the project's units")
            .run(std::bind_front(setValue, subject));
        add(get, "Owner").run(std::bind_front(getValue, subject));
    }
}

}  // namespace

void addPropertyCommands(Command& root) {
    // Built from the table, so a new row appears in the help without a change here.
    const std::string kindHelp = "What has the property: " + subjectWords();
    Command& group = root.group("property", "Define extended properties and give them values",
                                "property define point Owner --type text");
    group.command("define", "Define a property", "property define point Owner --type text")
        .argument("KIND", kindHelp)
        .argument("NAME", "Its name; upper and lower case differ")
        .requiredOption("--type", "TYPE", "One of " + propertyTypeWords())
        .option("--description", "TEXT", "What it is for")
        .repeatedOption("--choice", "TEXT", "A value to offer for a text")
        .flag("--required", "Mark it as one that should be filled in")
        .flag("--hidden", "Keep its values out of drawings")
        .run(defineProperty);
    group.command("list", "List the properties", "property list point")
        .optionalArgument("KIND", kindHelp)
        .csvFlag()
        .reads(RecordReading::Listing)
        .run(listProperties);
    group.command("delete", "Delete a property that holds no values", "property delete point Owner")
        .argument("KIND", kindHelp)
        .argument("NAME", "The property")
        .reads(RecordReading::Deleting)
        .run(deleteProperty);
    addValueCommands(group);
    group.command("export", "Write the definitions to a file", "property export office.sdx_def")
        .argument("FILE", "The definitions file; one ending in .xml is an XML package")
        .run(exportDefinitions);
    group.command("import", "Add and update definitions from a file", "property import office.sdx_def")
        .argument("FILE", "The definitions file; one ending in .xml is an XML package")
        .run(importDefinitions);
}

}  // namespace qorv::cli
