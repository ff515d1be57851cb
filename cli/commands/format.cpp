/*
 * Lists, adds and deletes the layouts by which point files are read. Each handler loads the
 * formats afresh, and the two that change them alter that copy in memory, write it back through
 * save and only then report success. To add one, columnsOf and delimiterOf turn the typed options
 * into parts of a PointFileFormat and throw a usage error while nothing has been loaded or written
 * yet. The KVN format stands apart from the loaded set, so listing and adding each treat it
 * separately.
 */
#include <fmt/ranges.h>

#include "base/encoding.h"
#include "cli/commands/commands.h"
#include "cli/hints.h"
#include "cli/point_formats.h"
#include "cli/session.h"
#include "cli/table.h"
#include "coordsys/coord_sys.h"

namespace qorv::cli {
namespace {

constexpr std::string_view kColumnsHelp =
    "P (number or name), N, E, LAT, LON, Z, D, NAME, - (unused) or an extra one such as Depth:length, with commas "
    "between";

// Turns a failed write into an exception, so a caller can report success on the line after it.
void save(const PointFileFormats& formats) {
    if (!formats.save()) throw Failure("cannot write {}", PointFileFormats::file().string());
}

// The reverse of delimiterOf for the table: tab and space become the words a user would type,
// since neither could be seen in a cell, and a format without a delimiter gets an empty one.
std::string delimiterText(std::optional<char> delimiter) {
    if (!delimiter) return {};
    return *delimiter == '\t' ? "tab" : *delimiter == ' ' ? "space" : std::string(1, *delimiter);
}

// No value means that the option was not typed, which differs from any character given. The checks
// go from the particular to the general, so that each bad text gets the message that fits it.
std::optional<char> delimiterOf(const Arguments& arguments) {
    if (!arguments.has("--delimiter")) return std::nullopt;
    const std::string& text = arguments.text("--delimiter");
    if (text == "tab" || text == "space") return text == "tab" ? '\t' : ' ';
    const std::string shown = quoteForMessage(text);
    // A line end would end the format's line in the file of formats, where a tab is written as "tab".
    if (text.size() == 1 && text != "\t" && holdsControlCharacter(text))
        throw UsageError("--delimiter cannot be the control character \"{}\"; give tab, space or one that can be seen",
                         shown);
    if (text == "\"") throw UsageError("--delimiter cannot be the double quote, which quotes a field");
    // A line is split at a byte, and a letter such as é takes two.
    if (text.size() > 1 && characterCount(text) == 1 && isUtf8(text))
        throw UsageError("--delimiter must be a character of ASCII, tab or space, not \"{}\"", shown);
    // Empty text ends here as well as "ab", so front() below has exactly one byte to return.
    if (text.size() != 1) throw UsageError("--delimiter must be one character, tab or space, not \"{}\"", shown);
    return text.front();
}

/// The columns of `--columns`, or a usage error that names the first column at fault and what is wrong with it.
std::vector<PointFileColumn> columnsOf(const Arguments& arguments) {
    // The result holds either the columns or the first fault, so a failed get_if means that the
    // fault is there to be read.
    auto read = readPointFileColumns(arguments.line("--columns"));
    if (auto* columns = std::get_if<std::vector<PointFileColumn>>(&read)) return std::move(*columns);
    const PointFileColumnFault& fault = std::get<PointFileColumnFault>(read);
    const std::string column = quoteForMessage(fault.column);
    switch (fault.kind) {
    case PointFileColumnFault::Kind::Empty:
        throw UsageError("--columns has an empty column; a column is {}", kColumnsHelp);
    case PointFileColumnFault::Kind::NoSuchField:
        throw UsageError("--columns: '{}' is no column; a column is {}", column, kColumnsHelp);
    case PointFileColumnFault::Kind::Unnamed:
        throw UsageError("--columns: the extra column '{}' needs a name before its colon, such as Depth:length",
                         column);
    case PointFileColumnFault::Kind::NoSuchType:
        throw UsageError("--columns: there is no type '{}' for the column {}; the types are {}",
                         quoteForMessage(fault.type), quoteForMessage(fault.name),
                         fmt::join(pointFileColumnTypeWords(), ", "));
    case PointFileColumnFault::Kind::Repeated:
        throw UsageError("--columns must name each column once: {} comes twice", column);
    }
    // Each case above throws, so this is reached only by a kind that the switch does not list.
    throw UsageError("--columns cannot be read");
}

void listFormats(Session& session, const Arguments& arguments) {
    // Zero is what addFormat stores for an option that was not typed, so it shows as an empty cell
    // and not as a limit of 0.
    const auto positive = [](std::int32_t number) { return number > 0 ? std::to_string(number) : ""; };
    const PointFileFormats formats = loadPointFileFormats();
    Table table(session.console(), arguments, {"Name", "Columns", "Delimiter", "Zone", "Every", "Max"});
    for (const PointFileFormat& format : formats.all()) {
        table.add({format.name, format.columnsText(), delimiterText(format.delimiter), format.zone,
                   positive(format.everyNth), positive(format.maxRecords)});
    }
    // KVN is no PointFileFormat with columns of its own to print, so its row is written by hand
    // after the loop.
    table.add({std::string(kKvnFormatName), "fixed columns"});
    table.print();
}

void addFormat(Session& session, const Arguments& arguments) {
    // The file of formats keeps one to a line, its parts apart by tabs: what holds either is told where it stands.
    const std::string name(trim(arguments.line("NAME")));
    // Tested after the trim, so a name made of blanks counts as empty too.
    if (name.empty()) throw UsageError("a format needs a name");
    // For everyNth and maxRecords, 0 stands for no restriction typed; listFormats relies on that.
    const PointFileFormat format{.name = name,
                                 .columns = columnsOf(arguments),
                                 .delimiter = delimiterOf(arguments),
                                 .zone = arguments.line("--zone"),
                                 .everyNth = arguments.has("--every") ? arguments.integer("--every") : 0,
                                 .maxRecords = arguments.has("--max") ? arguments.integer("--max") : 0};
    // Columns such as P,Z,D read well one by one but place no point, which only the finished
    // format can tell.
    if (format.coordinates() == PointFileFormat::Coordinates::None)
        throw UsageError("--columns needs N and E, or LAT and LON");
    // The zone is looked up only when one was given; a format without it takes the project's.
    if (format.hasZone() && !getCoordSysService().getCoordSys(format.zone)) {
        throw Failure("there is no zone {}; give its code, such as EPSG:32631", format.zone);
    }

    PointFileFormats formats = loadPointFileFormats();
    // KVN is tested first, whatever the case of its letters, and add is then not called at all.
    // For other names a false result from add means that the name was not accepted, and the throw
    // comes before save, so the file stays as it was.
    if (equalsNoCase(format.name, kKvnFormatName) || !formats.add(format)) {
        throw Failure("\"{}\" cannot name a new format; {} shows the names that are taken", format.name,
                      commandToType("format list"));
    }
    save(formats);
    session.console().say("Added the format {}", format.name);
}

void deleteFormat(Session& session, const Arguments& arguments) {
    PointFileFormats formats = loadPointFileFormats();
    // When nothing was removed this throws before save, and the file is not rewritten.
    if (!formats.remove(arguments.text("NAME")))
        throw Failure("{} is not a format that was added", arguments.text("NAME"));
    save(formats);
    session.console().say("Deleted the format {}", arguments.text("NAME"));
}

}  // namespace

// The declarations and the handlers must agree: addFormat reads --columns without asking whether
// it is there because it is required here, but asks first for --delimiter, --every and --max.
void addFormatCommands(Command& root) {
    Command& group = root.group("format", "List and define the layouts of point files", "format list");
    group.command("list", "List the point file formats", "format list").csvFlag().run(listFormats);
    group.command("add", "Define a point file format", "format add Manholes --columns P,N,E,Z,Depth:length,D")
        .argument("NAME", "What import --format calls it")
        .requiredOption("--columns", "LIST", std::string(kColumnsHelp))
        .option("--delimiter", "CHAR",
                "One character, tab or space; by default commas, or blanks on a line without one")
        .option("--zone", "CODE", "The coordinate system of the files, when it is not the project's")
        .option("--every", "N", "Read only every Nth line")
        .option("--max", "N", "Stop after N points")
        .run(addFormat);
    group.command("delete", "Delete a format that was added", "format delete Manholes")
        .argument("NAME", "Its name")
        .run(deleteFormat);
}

}  // namespace qorv::cli
