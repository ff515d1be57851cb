#include "project/drawing_staging.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "base/guid.h"
#include "base/messages.h"
#include "base/names_beside.h"
#include "base/text.h"
#include "project/project.h"
#include "project/project_files.h"
#include "project/storage_guard.h"
#include "storage/connection.h"
#include "storage/error.h"
#include "storage/schema.h"
#include "texts/project.h"

namespace qorv {
namespace {

namespace fs = std::filesystem;

/// The record of the project's own drawing, which every drawing shared before each had its own.
constexpr std::string_view kDefaultDrawingKey = "DrawingStagedFile";
constexpr std::string_view kDefaultDrawingName = "Survey.drawing";
/// "DEVICE NUMBER" of the database file of the original project, which its first writer recorded: what tells it from
/// its copies.
constexpr std::string_view kOwnerKey = "StagingDatabaseFile";

Path canonicalFolder(const Path& folder) {
    std::error_code error;
    Path canonical = fs::weakly_canonical(fs::absolute(folder, error), error);
    return error ? fs::absolute(folder) : canonical;
}

std::string drawingKey(const Path& projectFolder, const Path& file) {
    const Path project = canonicalFolder(projectFolder);
    const Path folder = canonicalFolder(folderOf(file));
    if (folder == project && equalsNoCase(file.filename().string(), kDefaultDrawingName))
        return std::string(kDefaultDrawingKey);
    const Path relative = folder.lexically_relative(project);
    const bool inside = !relative.empty() && *relative.begin() != "..";
    return fmt::format("{} {}", kDefaultDrawingKey, ((inside ? relative : folder) / file.filename()).generic_string());
}

struct Owner {
    std::string guid;
    /// Of the project that this one is a copy of, whose staged files in this one's folder are this one's now.
    std::string inherited;
};

bool parseNumber(std::string_view text, std::uint64_t& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

std::optional<FileIdentity> parseIdentity(std::string_view text) {
    const std::vector<std::string_view> words = split(text, ' ');
    FileIdentity identity;
    if (words.size() != 2 || !parseNumber(words[0], identity.device) || !parseNumber(words[1], identity.inode))
        return std::nullopt;
    return identity;
}

/// A GUID of its own for a copy: the same for every run on the same database file, so that what a stopped run of it
/// staged is known for its own by the next.
std::string copyGuid(const std::string& projectGuid, const FileIdentity& database) {
    const std::string seed = fmt::format("{} {} {}", projectGuid, database.device, database.inode);
    std::uint64_t halves[2] = {0xcbf29ce484222325ULL, 0x84222325cbf29ce4ULL};
    for (std::uint64_t& half : halves)
        for (const char c : seed) half = (half ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    return fmt::format("{:08X}-{:04X}-{:04X}-{:04X}-{:012X}", halves[0] >> 32, (halves[0] >> 16) & 0xFFFF,
                       halves[0] & 0xFFFF, halves[1] >> 48, halves[1] & 0xFFFFFFFFFFFFULL);
}

/// The owner of what `project` stages. The database file that a project's first writer meets is the original's,
/// which stages under the ProjectGUID; a copy keeps that GUID, and stages under one of its own.
Owner ownerOf(QorvSvProject& project) {
    const std::string projectGuid = project.getProjectGuid().toString();
    const std::optional<FileIdentity> identity = fileIdentity(project.getDatabaseFilePath());
    if (!identity) return {projectGuid, ""};
    std::optional<std::string> recorded;
    if (failed(guardStorage([&] { recorded = project.getNamedValue<std::string>(kOwnerKey); }))) {
        static_cast<void>(takeStorageFailure());
        return {projectGuid, ""};
    }
    const std::optional<FileIdentity> original = recorded ? parseIdentity(*recorded) : std::nullopt;
    if (original && original != identity) return {copyGuid(projectGuid, *identity), projectGuid};
    if (!original && project.acceptsChanges()) {
        static_cast<void>(guardStorage(
            [&] { project.setNamedValue(kOwnerKey, fmt::format("{} {}", identity->device, identity->inode)); }));
        static_cast<void>(takeStorageFailure());
    }
    return {projectGuid, ""};
}

StagedFile drawingOf(const Path& projectFolder, const Path& file, std::string owner) {
    std::string key = drawingKey(projectFolder, file);
    std::string former = key == kDefaultDrawingKey ? "" : std::string(kDefaultDrawingKey);
    return StagedFile(file, std::move(key), std::move(owner), std::move(former));
}

StagedFile forWriter(QorvSvProject& project, const Owner& owner, const Path& file) {
    StagedFile staged = drawingOf(project.getFolder(), file, owner.guid);
    if (!owner.inherited.empty()) staged.inherit(owner.inherited, project.getFolder());
    return staged;
}

}  // namespace

namespace {

struct DrawingRecord {
    std::string key;
    Path file;
};

/// Every record of a drawing, and where it says that the drawing lies.
std::vector<DrawingRecord> drawingRecordsIn(SqlConnection& connection, const Path& projectFolder) {
    std::vector<std::string> keys;
    const std::string family = std::string(kDefaultDrawingKey) + " ";
    if (!connection.tableExists(SvDb::NamedValue.name)) return {};
    keys = connection.prepare("SELECT [Name] FROM [NamedValue] WHERE [Name]=? OR substr([Name],1,?)=?")
               .queryColumn<std::string>(kDefaultDrawingKey, static_cast<int>(family.size()), family);
    const Path folder = canonicalFolder(projectFolder);
    std::vector<DrawingRecord> records;
    for (const std::string& key : keys) {
        if (key == kDefaultDrawingKey) {
            records.push_back({key, findIgnoringCase(projectFolder / kDefaultDrawingName)});
        } else if (const Path named = key.substr(family.size()); !named.empty()) {
            records.push_back({key, (named.is_absolute() ? named : folder / named).lexically_normal()});
        }
    }
    return records;
}

/// Whether `file` is one that the project in its folder keeps there, such as its side file, which no command saves a
/// drawing over: what lies beside it under staged names is that project's, and a record of a drawing there is not
/// the program's.
bool isFileOfAProject(const Path& file) {
    const Path folder = folderOf(file);
    const std::optional<ProjectFiles> project = detectProjectDatabase(folder);
    if (!project) return false;
    const std::string name = file.filename().string();
    return std::ranges::any_of(keptFilesOf(*project, plainFolderPath(folder).filename().string()),
                               [&](const Path& kept) { return equalsNoCase(kept.filename().string(), name); });
}

/// The drawings that the records name, passing over those that name a file of a project.
std::vector<Path> drawingsRecordedIn(SqlConnection& connection, const Path& projectFolder) {
    std::vector<Path> drawings;
    for (DrawingRecord& record : drawingRecordsIn(connection, projectFolder))
        if (!isFileOfAProject(record.file)) drawings.push_back(std::move(record.file));
    return drawings;
}

}  // namespace

std::vector<Path> recordedDrawings(QorvSvProject& project) {
    return drawingsRecordedIn(*project.getConnection(), project.getFolder());
}

WaitingDrawingChange findWaitingDrawingChange(const Path& projectFolder) {
    using Found = WaitingDrawingChange::Found;
    const std::optional<ProjectFiles> project = detectProjectDatabase(projectFolder);
    if (!project || isLegacy(project->state)) return {};
    try {
        SqlConnection database(findIgnoringCase(project->database), SqlConnection::Access::ReadOnly);
        for (const Path& file : drawingsRecordedIn(database, projectFolder)) {
            const StagedFile staged = stagedDrawing(projectFolder, file);
            const std::optional<Path> committed = staged.committed(database);
            if (!committed) return {Found::Unknown, file, {}, staged.recorded(database).text};
            if (*committed != file) return {Found::Waiting, file, *committed, {}};
        }
    } catch (const QorvMgdSQLiteException& failure) {
        if (failure.getCode() == SqlError::Busy) return {Found::Unknown, {}, {}, failure.what()};
        return {Found::Unreadable, {}, {}, failure.what()};
    } catch (const QorvMgdException& failure) {
        return {Found::Unreadable, {}, {}, failure.what()};
    }
    return {};
}

void moveDrawingRecords(QorvSvProject& project, const Path& from, const Path& to) {
    const std::string family = std::string(kDefaultDrawingKey) + " ";
    const std::string under = family + from.generic_string() + "/";
    const std::string moved = family + to.generic_string() + "/";
    // The engine counts the length of a text in characters, as it cuts one.
    // A record under the new name already is stale, since nothing lies there before the folder moves.
    project.executeStatement(
        "DELETE FROM [NamedValue] WHERE [Name] IN (SELECT ?1||substr([Name],length(?2)+1) FROM [NamedValue] WHERE "
        "substr([Name],1,length(?2))=?2)",
        moved, under);
    project.executeStatement(
        "UPDATE [NamedValue] SET [Name]=?1||substr([Name],length(?2)+1) WHERE substr([Name],1,length(?2))=?2", moved,
        under);
}

namespace {

/// The drawings in the project's folder of which `owner` left a staged file, "NAME.OWNER.TOKEN.staged", or the
/// temporary of one, ".NAME.OWNER.TOKEN.staged.PID.tmp": a first save that was stopped before it committed has no
/// record yet.
std::vector<Path> drawingsStagedBy(const Path& folder, const Owner& owner) {
    std::vector<Path> drawings;
    const FolderNames names = namesBeside(folder);
    for (const std::string& entry : *names) {
        std::optional<NameBeside> name = parseNameBeside(entry);
        if (name && name->kind == NameBeside::Kind::Temporary) name = parseNameBeside(name->file);
        if (!name || name->kind != NameBeside::Kind::Staged || name->owner.empty()) continue;
        const std::optional<Guid> by = Guid::parse(name->owner);
        if (by == Guid::parse(owner.guid) || (!owner.inherited.empty() && by == Guid::parse(owner.inherited)))
            drawings.push_back(folder / name->file);
    }
    return drawings;
}

}  // namespace

std::vector<StagedFile> drawingsForWriting(QorvSvProject& project, const Path& drawing) {
    if (!project.isOpen() || project.getProjectGuid().isNull()) {
        if (drawing.empty()) return {};
        return {drawingOf(project.getFolder(), drawing, {})};
    }
    const Owner owner = ownerOf(project);
    std::vector<Path> files;
    for (DrawingRecord& record : drawingRecordsIn(*project.getConnection(), project.getFolder())) {
        if (!isFileOfAProject(record.file)) {
            files.push_back(std::move(record.file));
        } else {
            reportMessage(MessageLevel::Warning, loadText(Text::ProjectCaption),
                          format(Text::DrawingRecordRefused, quoteForMessage(record.key, record.key.size()),
                                 quoteForMessage(record.file.string(), record.file.native().size())));
            static_cast<void>(
                guardStorage([&] { project.executeStatement("DELETE FROM [NamedValue] WHERE [Name]=?", record.key); }));
            static_cast<void>(takeStorageFailure());
        }
    }
    const std::vector<Path> begun = drawingsStagedBy(project.getFolder(), owner);
    files.insert(files.end(), begun.begin(), begun.end());
    if (!drawing.empty()) files.push_back(drawing);
    std::vector<StagedFile> drawings;
    std::vector<Path> seen;
    for (const Path& file : files) {
        // One drawing may be named in several ways: through the project's folder, or in a spelling of another case.
        const Path same = canonicalFolder(folderOf(file)) / file.filename();
        if (std::ranges::find(seen, same) != seen.end()) continue;
        seen.push_back(same);
        drawings.push_back(forWriter(project, owner, file));
    }
    return drawings;
}

namespace {

/// Whether the record of `drawing` names one of its staged files, and that file lies there all the same, where its
/// folder could not be listed.
bool namesWhatLiesBeside(const StagedFile& drawing, const RecordedName& name) {
    if (name.kind != RecordedName::Kind::Named || !parseStagedNameOf(name.text, drawing.file().filename().string()))
        return false;
    const Path staged = folderOf(drawing.file()) / name.text;
    return pathExists(staged) || isLink(staged);
}

}  // namespace

void clearDrawingRecord(QorvSvProject& project, const std::string& key) {
    // An earlier version's one record may name a change of another drawing, and the project's own is never forgotten.
    if (key == kDefaultDrawingKey || !project.getConnection()->tableExists(SvDb::NamedValue.name)) return;
    static_cast<void>(guardStorage(
        [&] { project.executeStatement("UPDATE [NamedValue] SET [Value]='' WHERE [Name]=? AND [Value]<>''", key); }));
    static_cast<void>(takeStorageFailure());
}

void clearSettledDrawing(QorvSvProject& project, const StagedFile& drawing) {
    if (!namesWhatLiesBeside(drawing, drawing.recordedUnderKey(*project.getConnection())))
        clearDrawingRecord(project, drawing.key());
}

void forgetDrawing(QorvSvProject& project, const StagedFile& drawing) {
    if (drawing.key() == kDefaultDrawingKey || !project.getConnection()->tableExists(SvDb::NamedValue.name)) return;
    // A drawing in the project's folder moves with it, and keeps its key; one elsewhere is recorded under its full
    // path.
    const bool outside = Path(drawing.key().substr(kDefaultDrawingKey.size() + 1)).is_absolute();
    const RecordedName name = drawing.recordedUnderKey(*project.getConnection());
    if (name.kind == RecordedName::Kind::Unreadable || namesWhatLiesBeside(drawing, name) ||
        (outside && name.kind == RecordedName::Kind::Named && !name.text.empty() &&
         !pathExists(folderOf(drawing.file()))))
        return;
    static_cast<void>(
        guardStorage([&] { project.executeStatement("DELETE FROM [NamedValue] WHERE [Name]=?", drawing.key()); }));
    static_cast<void>(takeStorageFailure());
}

StagedFile stagedDrawing(const Path& projectFolder, const Path& file) {
    return drawingOf(projectFolder, file, {});
}

StagedFile stagedDrawingForWriting(QorvSvProject& project, const Path& file) {
    if (!project.isOpen() || project.getProjectGuid().isNull()) return drawingOf(project.getFolder(), file, {});
    return forWriter(project, ownerOf(project), file);
}

DrawingRead readCommittedDrawing(const Path& projectFolder, const Path& file,
                                 const std::function<bool(const Path&)>& read, std::string& why) {
    const StagedFile staged = stagedDrawing(projectFolder, file);
    const std::optional<ProjectFiles> project = detectProjectDatabase(projectFolder);
    if (staged.leftOver().empty() || !project || isLegacy(project->state))
        return read(file) ? DrawingRead::Read : DrawingRead::ReadFailed;
    try {
        SqlConnection database(findIgnoringCase(project->database), SqlConnection::Access::ReadOnly);
        if (staged.read(database, read)) return DrawingRead::Read;
        const RecordedName name = staged.recorded(database);
        if (name.kind != RecordedName::Kind::Unreadable) return DrawingRead::ReadFailed;
        why = name.text;
    } catch (const QorvMgdException& failure) {
        why = failure.what();
    }
    return DrawingRead::RecordUnreadable;
}

bool hasCommittedDrawing(const Path& projectFolder, const Path& file) {
    if (pathExists(file)) return true;
    bool found = false;
    std::string why;
    return readCommittedDrawing(
               projectFolder, file,
               [&](const Path& source) {
                   found = pathExists(source);
                   return true;
               },
               why) == DrawingRead::Read &&
           found;
}

}  // namespace qorv
