/*
 * Imports point files one after another, each as its own import event, and can turn their field
 * codes into figures afterwards. importFiles checks all the files first; importFile then builds
 * the settings, runs the import with one fixed answer to conflicts and tells apart the ways it can
 * end. An ordinary Failure leaves nothing of the file at hand, whereas a PartlyKept makes
 * importFiles close the project, and so save it, before the failure travels on. The tests after
 * the import depend on their order, since the status alone does not tell why it ended.
 */
#include <fstream>

#include "app/survey_app.h"
#include "base/encoding.h"
#include "base/input.h"
#include "cli/cancelling.h"
#include "cli/catalogs.h"
#include "cli/commands/commands.h"
#include "cli/failure.h"
#include "cli/hints.h"
#include "cli/linework.h"
#include "cli/networks.h"
#include "cli/point_formats.h"
#include "cli/session.h"
#include "drawing/database.h"
#include "points/import/import_entry.h"
#include "points/import_event.h"
#include "points/point_resolution.h"
#include "project/project.h"
#include "project/project_scopes.h"
#include "settings/project_settings.h"
#include "settings/user_settings.h"

namespace qorv::cli {
namespace {

/// Settles every conflict the same way.
class FixedConflictHandler : public QorvSvImportConflictHandler {
public:
    // Sets the decision held by the base class, which decide returns each time and importFile
    // reads back through getDecision for the summary.
    FixedConflictHandler(QorvSvProject& project, Console& console, ConflictDecision decision)
        : QorvSvImportConflictHandler(&project), console_(console) {
        decision_ = decision;
    }

    std::uint64_t conflicts() const { return conflicts_; }
    // The decision alone is not enough: with --on-conflict cancel and no conflict, the import ran
    // to its end and counts as a success.
    bool cancelled() const { return conflicts_ > 0 && decision_ == ConflictDecision::Cancel; }

    // Neither the source nor the conflict is looked at; counting here is what cancelled and the
    // summary rest on.
    ConflictDecision decide(const QorvSvImportRecordSource*, const QorvSvImportConflictRecord&) override {
        ++conflicts_;
        return decision_;
    }

    void applyAndReport(ConflictDecision action, const QorvSvImportRecordSource* source,
                        const QorvSvImportConflictRecord& conflict) override {
        // A cancel is told as a skip, which it is for the point, though nothing after it is read either.
        const std::string outcome = action == ConflictDecision::Rename
                                        ? "it is now " + formatIdentifier(conflict.newNumber, conflict.newName)
                                    : decision_ == ConflictDecision::Cancel ? "the import stopped there"
                                                                            : "the new one was skipped";
        console_.warn("conflicts",
                      fmt::format("{}, line {}: there is already a point {}; {}", source->text, source->line,
                                  formatIdentifier(conflict.proposedNumber, conflict.proposedName), outcome));
    }

private:
    Console& console_;
    std::uint64_t conflicts_ = 0;
};

/// The one failure after which what the command did so far is kept. It alone tells what was kept: a command that fails
/// prints no line of success.
struct ImportStopped : PartlyKept {
    // The wording follows the count: with 12 points kept the user reads that 12 points before it
    // stay and that the event delete command removes them, with 0 that it removes the empty import
    // event.
    ImportStopped(const Path& file, RecordId event, std::uint32_t kept)
        : PartlyKept(fmt::format("the import of {} stopped at a conflict", file.string()),
                     fmt::format("{}, and {} removes {}",
                                 kept == 0   ? "no point came before it"
                                 : kept == 1 ? "1 point before it stays"
                                             : counted(kept, "point") + " before it stay",
                                 commandToType("event delete {}", event),
                                 kept == 0   ? "its empty import event"
                                 : kept == 1 ? "it"
                                             : "them")) {}
};

/// The points of a file stay though its linework, which figures the survey database would not keep, made none.
struct LineworkNotKept : PartlyKept {
    // Names the linework command for this very event, so the user can run that step again without
    // importing the points twice.
    LineworkNotKept(const Path& file, RecordId event, std::uint32_t kept, const FiguresNotSaved& notSaved)
        : PartlyKept(fmt::format("{} of {} could not be saved, so its linework made none",
                                 counted(notSaved.count(), "figure"), file.string()),
                     fmt::format("{} of its import {}, and {} runs it again",
                                 kept == 1 ? "the point" : "the " + counted(kept, "point"),
                                 kept == 1 ? "stays" : "stay", commandToType("linework --event {}", event))) {}
};

ConflictDecision decisionOf(const Arguments& arguments) {
    using enum ConflictDecision;
    return arguments.choice<ConflictDecision>("--on-conflict",
                                              {{"skip", Skip}, {"keep", Keep}, {"rename", Rename}, {"cancel", Cancel}});
}

/// The module's name of the format, which must suit the project. A zone of its own is told when the project has
/// none to transform into.
std::string formatOf(const Arguments& arguments, QorvSvProjectSettings& project, Console& console) {
    // Gives back the name under which the settings know the format, which for KVN is the
    // application's GUID text. settingsOf compares with that same text to see whether code tables
    // are allowed.
    const std::string name = arguments.textOr("--format", PointFileFormats::kDefault);
    if (equalsNoCase(name, kKvnFormatName)) return std::string(getSurveyApplicationGuidText());

    const PointFileFormats formats = loadPointFileFormats();
    const PointFileFormat* format = formats.find(name);
    if (!format) throw Failure("there is no point file format {}; {} shows them", name, commandToType("format list"));
    // Latitudes and longitudes cannot become northings and eastings without a project zone, so
    // this is a failure. It comes before the milder test below, where a format with a zone of its
    // own still gives usable coordinates and only a warning is due.
    if (format->coordinates() == PointFileFormat::Coordinates::Geographic && !project.getCoordinateSystem()) {
        throw Failure("latitudes and longitudes need a zone; set one with {}", commandToType("settings set Zone CODE"));
    }
    if (format->hasZone() && !project.getCoordinateSystem()) {
        console.warn("zones", fmt::format("the format {} gives coordinates in {}, and the project has no zone: they "
                                          "are taken in that zone's unit and not transformed; set one with {}",
                                          format->name, format->zone, commandToType("settings set Zone CODE")));
    }
    // The stored name is returned, not the typed one.
    return format->name;
}

/// The KVN code table that an option names, else the one of the user settings, else none.
Path codeTableOf(const Arguments& arguments, std::string_view option, const Path& fromSettings) {
    // A typed option wins over the user setting. An empty path means no table and is passed on
    // unchecked.
    const Path file = arguments.has(option) ? Path(arguments.text(option)) : fromSettings;
    // Called for its check alone, which is why the result is dropped; the hint names the option
    // that would replace a table from the settings.
    if (!file.empty()) static_cast<void>(existingFile(file, fmt::format("name a code table with {}", option)));
    return file;
}

// Starts from the user settings and lays the typed options over them, for this import only.
QorvSvTransientImportSettings settingsOf(const Arguments& arguments, QorvSvProjectSettings& project, Console& console) {
    QorvSvTransientImportSettings settings;
    settings.initFromUserSettings(QorvSvImportSource::PointFile);
    settings.setPointFileFormat(formatOf(arguments, project, console));
    if (settings.getPointFileFormat() == getSurveyApplicationGuidText()) {
        // The second value is what initFromUserSettings has just loaded, so these three lines must
        // stay after it.
        settings.setSYMFileName(codeTableOf(arguments, "--sym", settings.getSYMFileName()));
        settings.setDISFileName(codeTableOf(arguments, "--dis", settings.getDISFileName()));
        settings.setRPTFileName(codeTableOf(arguments, "--rpt", settings.getRPTFileName()));
    } else if (arguments.has("--sym") || arguments.has("--dis") || arguments.has("--rpt")) {
        // A code table typed for another format is refused instead of being silently ignored.
        throw UsageError("code tables need --format {}", kKvnFormatName);
    }
    settings.setImportEventDescription(arguments.text("--description"));
    settings.setUseFieldToFinish(arguments.has("--linework"));
    settings.setAssignOffsetToPointIds(arguments.has("--offset"));
    // With --offset 1000 point 5 becomes 1005. The flag and the number are set together, so that
    // values from the user settings do not linger in either.
    settings.setPointIdOffset(arguments.has("--offset") ? arguments.integer("--offset") : 0);
    if (settings.getPointIdOffset() < 0) throw UsageError("--offset cannot be negative");
    settings.setPointType(arguments.choice<QorvSvImportPointType>(
        "--point-type",
        {{"non-control", QorvSvImportPointType::NonControl}, {"control", QorvSvImportPointType::Control}}));
    return settings;
}

// For 120 points, 2 bad lines and 3 conflicts skipped this gives "Imported 120 points from
// site.csv; 2 lines rejected; 3 conflicts skipped". Parts with a count of zero are left out.
std::string summaryOf(const Path& file, std::uint32_t points, std::uint64_t rejected, std::uint64_t conflicts,
                      ConflictDecision decision) {
    std::string summary = fmt::format("Imported {} from {}", counted(points, "point"), file.string());
    if (rejected > 0) summary += fmt::format("; {} rejected", counted(rejected, "line"));
    if (conflicts > 0 && decision != ConflictDecision::Cancel) {
        summary += fmt::format("; {} {}", counted(conflicts, "conflict"),
                               decision == ConflictDecision::Skip   ? "skipped"
                               : decision == ConflictDecision::Keep ? "kept"
                                                                    : "renamed");
    }
    return summary;
}

void importFile(Session& session, const Arguments& arguments, const Path& file) {
    QorvSvProject& project = session.writableProject();
    Console& console = session.console();
    QorvSvTransientImportSettings settings = settingsOf(arguments, *project.getSettings(), console);
    // The path is made absolute, so it does not hang on the working directory; normalizing turns
    // a/../site.csv into site.csv by its text alone.
    settings.setFileList({std::filesystem::absolute(file).lexically_normal()});
    // Loaded before the import, so that a code set that cannot be read fails the command before
    // any point is stored. Whether it holds a value also tells the steps below if linework will
    // follow.
    const auto codes = arguments.has("--linework") ? std::optional(loadCodeSetForLinework()) : std::nullopt;
    // The event records the format of the user settings.
    QorvSvUserSettings::getCurrent()->setPointFileFormat(settings.getPointFileFormat());

    // Declared out here because the import is handed a pointer from it, and it must live until the
    // import returns. Without --network that pointer is null.
    std::optional<CurrentNetwork> network;
    if (arguments.has("--network")) network.emplace(project, arguments);

    // An import asks a drawing only for its unit, which is the project's: no need to load the real one.
    Database drawing;
    drawing.setLinearUnit(linearUnitToHostUnit(project.getSettings()->getDistanceUnit()));

    FixedConflictHandler handler(project, console, decisionOf(arguments));
    allowCancel();
    // The console goes on counting across files, so rejected lines are the difference: 3 errors
    // before and 5 after make 2 for this file.
    const std::uint64_t errorsBefore = console.errorsReported();
    QorvSvIdList events;
    // Throws away a read failure left from earlier work, so that one found after the import
    // belongs to this file.
    static_cast<void>(takeReadFailure());
    // The lambda bounds the life of the wrapper: it ends as soon as the import returns, before the
    // result is examined.
    const QorvSvStatus status = [&] {
        const QorvSvProjectImportWrapper wrapper(&project);
        return importPointFiles(settings, &handler, &project, network ? network->get() : nullptr, &drawing, events);
    }();

    // Asked before the status is looked at, because a storage failure explains the outcome better
    // than whatever status came with it.
    if (const std::string failure = takeStorageFailure(); !failure.empty()) {
        throw Failure("cannot import {}: {}; nothing of it was kept", file.string(), failure);
    }
    if (isEscapeKeyDown()) throw Failure("the import of {} was cancelled; nothing of it was kept", file.string());
    // The import reports itself as cancelled here though neither the key nor a conflict stopped
    // it. A read failure is the better reason if there is one; otherwise no line fitted the
    // format.
    if (status == QorvSvStatus::ImportCancelled && !handler.cancelled()) {
        if (std::optional<ReadFailure> failure = takeReadFailure()) throw readFailure(file, failure);
        throw Failure("{} holds no points in the format {}; name another with --format", file.string(),
                      arguments.textOr("--format", PointFileFormats::kDefault));
    }
    // After a stop at a conflict the status is no success, yet the event and the points before it
    // are still needed below, so it is not checked.
    if (!handler.cancelled()) check(status, "import " + file.string());

    // The settings list a single file, so its event is the first.
    const Ref<QorvSvImportEvent> event =
        checked(findImportEventById(&project, events.getAt(0)), "read the import event");
    console.summarizeWarnings();
    // Counted from the event's own point group, so skipped conflicts and rejected lines are not in
    // it.
    const std::uint32_t imported = event->getPrimaryPointGroup().value->getMemberCount();
    // Thrown before the summary, as the exception itself tells how many points stay.
    if (handler.cancelled()) throw ImportStopped(file, event->getId(), imported);
    const std::string kept = fmt::format("too late to cancel: the import of {} is being kept", file.string());
    // Without linework this is the last moment to cancel, and a false result means that the user
    // got there first. With linework the call is skipped, so cancelling stays open, and
    // runLinework gets the same text to use later.
    if (!codes && !refuseCancel(kept))
        throw Failure("the import of {} was cancelled; nothing of it was kept", file.string());
    console.say("{}", summaryOf(file, imported, console.errorsReported() - errorsBefore, handler.conflicts(),
                                handler.getDecision()));
    if (!codes) return;
    try {
        // A run that fails leaves the import as it would be without it.
        check(project.transact([&] {
            // Returning Ok is enough for the transaction, since linework reports its failures by
            // throwing.
            runLinework(session, event.get(), *codes, kept);
            return QorvSvStatus::Ok;
        }),
              "run linework");
    } catch (const LineworkCancelled&) {
        // The points go with the figures, as the command is undone as a whole.
        throw Failure("the import of {} was cancelled; nothing of it was kept", file.string());
    } catch (const FiguresNotSaved& notSaved) {
        // Becoming a PartlyKept is what saves the points: importFiles closes the project for it,
        // while the plain Failure for a cancel above lets the whole import be undone.
        throw LineworkNotKept(file, event->getId(), imported, notSaved);
    }
}

// Goes through the files twice, so that a missing or unreadable one at the end of the list is told
// before the first is imported and saved.
void importFiles(Session& session, const Arguments& arguments) {
    std::vector<Path> files;
    for (const std::string& typed : arguments.texts("FILE")) {
        // The reference holds only until the next emplace_back may move the elements, so it is not
        // kept beyond this turn of the loop.
        const Path& file = files.emplace_back(existingFile(typed));
        // Point files are read as UTF-8 or Windows-1252, where every second byte of UTF-16 would be a zero.
        constexpr std::streamsize kStart = 4096;
        std::string start(kStart, '\0');
        std::ifstream stream(file, std::ios::binary);
        stream.read(start.data(), kStart);
        // Cut to what was read: a file of 10 bytes would otherwise be judged with 4086 zeros
        // behind it, and zeros are just what marks UTF-16.
        start.resize(static_cast<std::size_t>(stream.gcount()));
        if (isUtf16Text(start)) throw Failure("{} is UTF-16 text; save it as UTF-8 and import it again", typed);
    }
    // The last file is told by its address and not its path, so a file typed twice does not
    // confuse the test. Its project is left open here, for the session to finish.
    for (const Path& file : files) {
        try {
            importFile(session, arguments, file);
        } catch (const PartlyKept& stopped) {
            // What is kept is saved before the failure undoes the command.
            try {
                session.closeProject();
            } catch (const Failure& notSaved) {
                // Closing failed too, so the points may not be kept after all; both messages are
                // told, and the type is no longer PartlyKept.
                throw Failure("{}; {}", OwnText{stopped.what()}, OwnText{notSaved.what()});
            }
            // A bare throw passes on the original object; throwing stopped by name would copy only
            // its PartlyKept part.
            throw;
        }
        // Each file stays, whatever becomes of the next.
        if (&file != &files.back()) session.closeProject();
    }
}

}  // namespace

// The three code table options are accepted with any format at this level; settingsOf is what
// refuses them when the format is not KVN.
void addImportCommand(Command& root) {
    root.command("import", "Import point files, each as one import event",
                 "import site.csv --format PENZD --offset 1000")
        .arguments("FILE", "Point files")
        .option("--format", "NAME", "Their layout, from 'format list'; by default PNEZD")
        .option("--offset", "N", "Add N to each point number")
        .option("--on-conflict", "CHOICE",
                "For a number or name that is taken: skip (the default), keep, rename or cancel")
        .option("--network", "NAME", "Make them known points of this network")
        .option("--point-type", "TYPE", "In a network: non-control (the default) or control")
        .option("--sym", "FILE", "For KVN: the first table of point codes; by default the user setting SYMFileName")
        .option("--dis", "FILE", "For KVN: the second table of point codes; by default DISFileName")
        .option("--rpt", "FILE", "For KVN: the table of attribute texts; by default RPTFileName")
        .option("--description", "TEXT", "A note on the import event")
        .flag("--linework", "Then turn the field codes of each file into figures")
        .run(importFiles);
}

}  // namespace qorv::cli
