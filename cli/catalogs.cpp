/*
 * Opens, lists, creates and selects the user's equipment and prefix databases, and finds and loads
 * the code sets that linework runs with. The database commands are templates, and `Equipment` and
 * `Prefixes` supply what differs between the two kinds. An empty name is resolved through the
 * current settings before a path is built. Statuses from the catalogue and linework code become a
 * `Failure` here, with the more specific causes tried before the general one;
 * `createDefaultCatalogs` drops them instead.
 */
#include "cli/catalogs.h"

#include "catalog/catalog_folder.h"
#include "catalog/table_xml_file.h"
#include "cli/command.h"
#include "cli/hints.h"
#include "cli/session.h"
#include "cli/table.h"
#include "cli/user_files.h"
#include "project/util/file_utils.h"
#include "settings/user_settings.h"
#include "texts/names.h"

namespace qorv::cli {
namespace {

QorvSvUserSettings& settings() {
    return *QorvSvUserSettings::getCurrent();
}

struct Equipment {
    using MemDb = QorvSvEquipmentMemDb;
    using Collection = QorvSvEquipmentMemDbCol;
    static constexpr std::string_view kNoun = "equipment database";
    // A pointer to a member function, which `useDatabase` applies to the current settings; another
    // kind of database has to supply one that takes a name in the same way.
    static constexpr auto kSetCurrent = &QorvSvUserSettings::setEquipmentDbName;
};

struct Prefixes {
    using MemDb = QorvSvFigurePrefixMemDb;
    using Collection = QorvSvFigurePrefixMemDbCol;
    static constexpr std::string_view kNoun = "prefix database";
    static constexpr auto kSetCurrent = &QorvSvUserSettings::setFigurePrefixDbName;
};

/// A catalogue that is no file is named with what it is, not taken for a damaged one.
void requireAFile(const Path& file, std::string_view action) {
    // Returns quietly when no problem is found, so the caller must go on to report its own status.
    if (const std::string problem = userFileProblem(findIgnoringCase(file)); !problem.empty())
        throw Failure("cannot {}: {}", action, problem);
}

// Opens the named database, or the current one for an empty name. A failure is explained in steps:
// the path is no file, the file could not be read, its content is damaged, and last whatever
// `check` says of the status. Each step throws, so a later one runs only when the earlier ones
// found nothing to tell.
template <class Catalog>
CatalogRef<typename Catalog::MemDb> open(std::string name) {
    const CatalogKind& kind = Catalog::MemDb::kind();
    if (name.empty()) name = kind.currentName();
    CatalogRef<typename Catalog::MemDb> database;
    const QorvSvStatus status = Catalog::Collection::getInstance()->openDatabase(name, database);
    const std::string action = fmt::format("open {}{} in {}", name, kind.extension, kind.folder().native());
    // A link that leads nowhere is not found either.
    if (status == kind.status.fileError || status == kind.status.noSuchRecord || status == kind.status.noSuchFile)
        requireAFile(catalogFilePath(kind.folder(), name, kind.extension), action);
    if (status == kind.status.fileError) {
        // The details of a failed load are kept by the shared collection, not by `database`, so
        // they are fetched here before anything else is opened.
        const CatalogLoadFailure& loaded = Catalog::Collection::getInstance()->getLoadFailure();
        if (const std::string unread = unreadFileProblem(loaded.file); !unread.empty())
            throw Failure("cannot {}: {}", action, OwnText{unread});
        const std::string& failure = loaded.reason;
        throw Failure("cannot {}: the file is damaged or is no {}{}", action, Catalog::kNoun,
                      failure.empty() ? "" : ": " + failure);
    }
    check(status, action);
    return database;
}

template <class Catalog>
void listDatabases(Session& session, const Arguments& arguments) {
    auto& collection = *Catalog::Collection::getInstance();
    // The scan comes before the names are asked for, so that the list follows the folder as it is
    // now.
    collection.rescan();
    printCatalog(session, arguments, collection.getCatalogNames(), Catalog::MemDb::kind().currentName());
}

template <class Catalog>
void createDatabase(Session& session, const Arguments& arguments) {
    const std::string name(trim(arguments.text("NAME")));
    // Starts as a refusal: a constructor that left the status untouched would end in an error, not
    // in a database made under a bad name.
    QorvSvStatus status = Catalog::MemDb::kind().status.badFileName;
    // `Leave` keeps the constructor from making the file. With `Create`, the test below would find
    // the file just made and call it one that exists already.
    CatalogFile<typename Catalog::MemDb> database(name, IfFileMissing::Leave, &status);
    // Tested before the status, so a file that is there but cannot be loaded is also reported as
    // existing, and `create` is not reached.
    if (pathExists(database.getFilePath()))
        throw Failure("the {} {} exists already", Catalog::kNoun, database.getName());
    check(status == QorvSvStatus::Ok ? database.create() : status, fmt::format("create '{}'", name));
    session.console().say("Created {} {}", Catalog::kNoun, name);
}

template <class Catalog>
void useDatabase(Session& session, const Arguments& arguments) {
    // Opened before the settings are touched: a name that cannot be opened throws here and never
    // becomes the current one. The settings get the name that the opened database reports, not the
    // text that was typed.
    const std::string name = open<Catalog>(arguments.text("NAME"))->getName();
    (settings().*Catalog::kSetCurrent)(name);
    check(settings().save(), "save the user settings");
    session.console().say("The current {} is {}", Catalog::kNoun, name);
}

template <class Catalog>
void addDatabaseCommands(Command& group) {
    // In a group called "equipment", "list" becomes "equipment database list", so both kinds share
    // the declarations below.
    const auto example = [&](std::string_view words) { return fmt::format("{} database {}", group.name(), words); };
    Command& database = group.command("database", fmt::format("Keep several {}s", Catalog::kNoun), example("list"));
    database.command("list", "List the databases", example("list")).csvFlag().run(listDatabases<Catalog>);
    database.command("create", "Start a new database", example("create County"))
        .argument("NAME", "Its name")
        .run(createDatabase<Catalog>);
    database.command("use", "Make a database the current one", example("use County"))
        .argument("NAME", "Its name")
        .run(useDatabase<Catalog>);
}

bool isDefaultName(std::string_view name) {
    return equalsNoCase(name, Text::DefaultName.wording);
}

template <class MemDb>
void createDefaultDatabase() {
    const std::string name = MemDb::kind().currentName();
    // A missing database under a name of the user's own is not replaced by an empty one. The
    // object is dropped at once, since its constructor does the work of making the file.
    if (isDefaultName(name)) CatalogFile<MemDb>(name, IfFileMissing::Create);
}

std::string reasonOf(LwStatus status) {
    switch (status) {
    case LwStatus::NotFound:
        return fmt::format("there is no such code set; {} shows them", commandToType("codeset list"));
    case LwStatus::FileError: return "the file is damaged or read-only, or a text holds a control character";
    case LwStatus::ForeignFile: return "the file is not a code set";
    case LwStatus::FileLocked: return "the file is in use by another program";
    // Takes in every status not listed above, so a new `LwStatus` would be told as a bad file name
    // until it has a case here.
    default: return "the file name is not valid";
    }
}

}  // namespace

// Failures pass in silence: most commands need no catalogue, and those that do will say what is missing.
void createDefaultCatalogs() {
    createDefaultDatabase<QorvSvEquipmentMemDb>();
    createDefaultDatabase<QorvSvFigurePrefixMemDb>();
    if (!isDefaultName(settings().getCurrentF2FDefinition())) return;
    // The empty name stands for the current code set, which the test above has just found to be
    // the default one.
    const Path file = codeSetPath({});
    if (isVacant(file) && ensureFolderExists(folderOf(file)))
        static_cast<void>(QorvSvLwCodeDefinitionF2F_XDef().saveAs(file));
}

// Searches the whole table for each id, not only the rows that gave the ids, so a row of another
// name with the same id is caught too. If three rows hold id 7, the first two in table order are
// named.
void requireIdsApart(const CatalogTable& table, std::string_view file, const std::vector<RecordId>& ids) {
    for (const RecordId id : ids) {
        std::vector<std::string> holders;
        for (std::size_t at = 0; at < table.records().size(); ++at)
            if (table.records()[at]->get<std::int32_t>(kIdColumn) == static_cast<std::int32_t>(id))
                holders.push_back(recordLabel(table, at));
        if (holders.size() > 1)
            throw Failure(
                "{}: records {} and {} hold the same id {}, which --id cannot tell apart; give one of them "
                "another {} in the file",
                file, holders[0], holders[1], id, kIdColumn);
    }
}

QorvSvEquipmentMemDbRef openEquipmentDatabase(const std::string& name) {
    return open<Equipment>(name);
}

QorvSvFigurePrefixMemDbRef openPrefixDatabase(const std::string& name) {
    return open<Prefixes>(name);
}

Path codeSetPath(const std::string& name) {
    const std::string title = name.empty() ? settings().getCurrentF2FDefinition() : name;
    // Checked after the current name is filled in, so a name from the settings must be plain too.
    // Otherwise the path could lead out of the folder of code sets.
    if (!isPlainName(title))
        throw Failure("'{}' cannot name a code set: a name holds no folder", quoteForMessage(title));
    return catalogFilePath(settings().getF2FDefinitionPath(), title, QorvSvLwCodeDefinitionF2F_XDef::kExtension);
}

// Loads the code set and tells the closest cause first, as `open` does for databases. A missing
// one that `requireAFile` lets pass reaches `checkCodeSet`, whose reason points to the command
// that lists the code sets.
QorvSvLwCodeDefinitionF2F_XDef loadCodeSet(const std::string& name) {
    const Path file = codeSetPath(name);
    QorvSvLwCodeDefinitionF2F_XDef codeSet;
    const LwStatus status = codeSet.loadFile(file);
    if (status == LwStatus::FileError || status == LwStatus::NotFound) requireAFile(file, "read the code set");
    if (const std::string unread = unreadFileProblem(file); status == LwStatus::FileError && !unread.empty())
        throw Failure("cannot read the code set: {}", OwnText{unread});
    if (status == LwStatus::FileError && !codeSet.getLoadFailure().empty())
        throw Failure("cannot read {}: the file is damaged: {}", file.native(), codeSet.getLoadFailure());
    checkCodeSet(status, "read " + file.native());
    return codeSet;
}

QorvSvLwCodeDefinitionF2F_XDef loadCodeSetForLinework(const std::string& name) {
    QorvSvLwCodeDefinitionF2F_XDef codeSet = loadCodeSet(name);
    if (const std::string fault = codeSet.findFault(); !fault.empty())
        throw Failure("{}; {} changes it", fault, commandToType("codeset edit {}", codeSet.name()));
    // Without a database of prefixes linework makes figures without them; one that is there but cannot be read would
    // lose the layers and breaklines of the figures that it replaces.
    const CatalogKind& prefixes = QorvSvFigurePrefixMemDb::kind();
    // Opened just for the failure it may throw, before linework changes anything; the database
    // itself is dropped.
    if (pathExists(catalogFilePath(prefixes.folder(), prefixes.currentName(), prefixes.extension)))
        static_cast<void>(openPrefixDatabase());
    return codeSet;
}

void checkCodeSet(LwStatus status, std::string_view action) {
    // `action` completes the sentence "cannot ...", so callers pass a phrase such as "read " and
    // the path.
    if (status != LwStatus::Ok) throw Failure("cannot {}: {}", action, reasonOf(status));
}

void printCatalog(Session& session, const Arguments& arguments, const std::vector<std::string>& names,
                  std::string_view current) {
    Table table(session.console(), arguments, {"Name", "Current"});
    // Names are compared without case, as the settings may spell the current one differently from
    // its file. If the current one is not among `names`, no row is marked.
    for (const std::string& name : names) table.add({name, equalsNoCase(name, current) ? "yes" : ""});
    table.print();
}

void addEquipmentDatabaseCommands(Command& group) {
    addDatabaseCommands<Equipment>(group);
}

void addPrefixDatabaseCommands(Command& group) {
    addDatabaseCommands<Prefixes>(group);
}

}  // namespace qorv::cli
