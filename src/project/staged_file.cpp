#include "project/staged_file.h"

#include <algorithm>
#include <utility>

#include "base/guid.h"
#include "base/names_beside.h"
#include "project/storage_guard.h"
#include "storage/data_source.h"
#include "storage/error.h"
#include "surveytree/schema.h"

namespace qorv {
namespace {

thread_local std::vector<UnplacedFile> unplacedFiles;

/// The text of a GUID without its braces.
std::string bare(const std::string& guid) {
    return guid.size() > 2 && guid.front() == '{' ? guid.substr(1, guid.size() - 2) : guid;
}

}  // namespace

std::vector<UnplacedFile> takeUnplacedFiles() {
    return std::exchange(unplacedFiles, {});
}

StagedFile::StagedFile(Path file, std::string key, std::string owner, std::string formerKey)
    : file_(std::move(file)), key_(std::move(key)), owner_(bare(owner)), formerKey_(std::move(formerKey)) {}

void StagedFile::inherit(std::string owner, Path ownFolder) {
    inherited_ = bare(owner);
    ownFolder_ = std::move(ownFolder);
}

/// The survey database holds the name, and what a file holds must lead to no other folder and no other file; nor is the
/// staged file of a drawing whose name begins with this one's taken for one of this one's.
bool StagedFile::isStagedName(std::string_view name) const {
    return parseStagedNameOf(name, file_.filename().string()).has_value();
}

bool StagedFile::isOwnName(std::string_view name) const {
    const std::optional<NameBeside> staged = parseStagedNameOf(name, file_.filename().string());
    if (!staged) return false;
    const std::string& owner = staged->owner;
    // A project that does not say who it is shares the file with nobody.
    if (owner_.empty() || owner.empty() || Guid::parse(owner) == Guid::parse(owner_)) return true;
    // A copy took along what the project it was copied from had staged in its folder.
    std::error_code error;
    return !inherited_.empty() && Guid::parse(owner) == Guid::parse(inherited_) &&
           std::filesystem::equivalent(folderOf(file_), ownFolder_, error);
}

bool StagedFile::isOwn(const Path& staged) const {
    return isOwnName(staged.filename().string());
}

bool StagedFile::isUnwritten(const Path& staged) {
    const std::optional<FileStamp> stamp = fileStamp(staged);
    return stamp && stamp->size == 0 && isPlainFile(staged);
}

std::string StagedFile::ownerOf(const Path& staged) const {
    const std::optional<NameBeside> name = parseStagedNameOf(staged.filename().string(), file_.filename().string());
    return name ? name->owner : std::string();
}

RecordedName StagedFile::recordedUnder(SqlConnection& connection, const std::string& key) const {
    try {
        const std::optional<std::string> name = readNamedValue<std::string>(connection, key);
        return name ? RecordedName{RecordedName::Kind::Named, *name, key} : RecordedName{};
    } catch (const QorvMgdException& failure) {
        return {RecordedName::Kind::Unreadable, failure.what()};
    }
}

RecordedName StagedFile::recorded(SqlConnection& connection) const {
    RecordedName name = recordedUnder(connection, key_);
    if (name.kind != RecordedName::Kind::None || formerKey_.empty()) return name;
    // The earlier version kept one record for every drawing: it is this file's only when it names one of its own.
    name = recordedUnder(connection, formerKey_);
    if (name.kind == RecordedName::Kind::Unreadable ||
        (name.kind == RecordedName::Kind::Named && isStagedName(name.text)))
        return name;
    // A file outside the project's folder is recorded under its full path, which changes when the folders that hold
    // both are moved; a staged file that lies here is still known by its name, which is its own alone.
    const std::string family = formerKey_ + " ";
    for (const Path& staged : leftOver()) {
        try {
            if (const std::optional<std::string> key =
                    connection.prepare("SELECT [Name] FROM [NamedValue] WHERE [Value]=? AND substr([Name],1,?)=?")
                        .queryValue<std::string>(staged.filename().string(), static_cast<int>(family.size()), family))
                return {RecordedName::Kind::Named, staged.filename().string(), *key};
        } catch (const QorvMgdException& failure) {
            return {RecordedName::Kind::Unreadable, failure.what()};
        }
    }
    return {};
}

std::vector<Path> StagedFile::leftOver() const {
    std::vector<Path> staged;
    const Path folder = folderOf(file_);
    // A link or a pipe under such a name was not left by a save, and never takes the file's place.
    const FolderNames names = namesBeside(folder);
    for (const std::string& name : *names)
        if (isStagedName(name) && isPlainFile(folder / name)) staged.push_back(folder / name);
    return staged;
}

bool StagedFile::hasNothingBeside() const {
    const std::string name = file_.filename().string();
    return std::ranges::none_of(*namesBeside(folderOf(file_)),
                                [&](const std::string& entry) { return isNameBeside(entry, name); });
}

std::optional<Path> StagedFile::committed(SqlConnection& connection) const {
    // Without a staged file there is nothing to ask, and a reader need not wait for the survey database.
    if (leftOver().empty()) return file_;
    const RecordedName name = recorded(connection);
    if (name.kind == RecordedName::Kind::Unreadable) return std::nullopt;
    if (name.kind == RecordedName::Kind::None || !isStagedName(name.text)) return file_;
    const Path staged = folderOf(file_) / name.text;
    return isPlainFile(staged) ? staged : file_;
}

bool StagedFile::read(SqlConnection& connection, const std::function<bool(const Path&)>& read) const {
    // A writer that finishes renames the staged file into place, so that it is the file itself by the next look.
    constexpr int kAttempts = 4;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::optional<Path> source = committed(connection);
        if (!source) return false;
        if (read(*source)) return true;
        if (*source == file_ || pathExists(*source)) return false;
    }
    return false;
}

std::optional<Path> StagedFile::stage(QorvSvDataSource& database, const std::function<bool(const Path&)>& write) const {
    const Path staged =
        folderOf(file_) / stagedName(file_.filename().string(), owner_, bare(Guid::generate().toString()));
    // Until it takes the file's place, it is no more open to others than the file is: private while it is written,
    // and given the file's mode once it is whole. A first file gets the umask's mode, as the file itself would.
    const bool replaces = pathExists(file_);
    // Until the survey database commits, the staged file's name is all that the project has of the change: a folder
    // that the disk will not sync once it is written fails the save, before anything is committed.
    const bool recorded = (!replaces || createPrivateFile(staged)) && write(staged) && takeSynced(staged) &&
                          (!replaces || takePermissionsOf(staged, file_)) &&
                          succeeded(guardStorage([&] { database.setNamedValue(key_, staged.filename().string()); }));
    if (recorded) return staged;
    removeFile(staged);
    return std::nullopt;
}

void StagedFile::settle(SqlConnection& connection, const Path& staged) const {
    if (!connection.inTransaction()) return putInPlace(connection, staged);
    connection.whenSettled([self = *this, staged](SqlConnection& settled, bool committed) {
        if (committed) {
            self.putInPlace(settled, staged);
        } else {
            removeFile(staged);
        }
    });
}

void StagedFile::putInPlace(SqlConnection& connection, const Path& staged) const {
    // A later save of the same work, or a rollback to before this one, names another file. What cannot be decided or
    // moved now is left to the next writer.
    const RecordedName name = recordedUnder(connection, key_);
    if (name.kind != RecordedName::Kind::Named) return;
    if (name.text == staged.filename().string()) {
        if (!replaceWithFile(file_, staged))
            unplacedFiles.push_back(
                {file_, staged, takeWriteFailure().value_or(std::make_error_code(std::errc::io_error))});
    } else {
        removeFile(staged);
    }
}

bool StagedFile::save(QorvSvDataSource& database, const std::function<bool(const Path&)>& write) const {
    const std::optional<Path> staged = stage(database, write);
    if (!staged) return false;
    SqlConnection& connection = *database.getConnection();
    if (connection.inTransaction()) {
        settle(connection, *staged);
        return true;
    }
    if (replaceWithFile(file_, *staged)) return true;
    removeFile(*staged);
    return false;
}

}  // namespace qorv
