#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The seam to the file system. Nothing here throws: a path that cannot be examined counts as missing.

namespace qorv {

using Path = std::filesystem::path;

bool pathExists(const Path& path);
bool fileExists(const Path& path);
bool folderExists(const Path& path);
/// True when the system says that nothing lies at the path, through links: not where it failed to look, as a disk that
/// fails does, though `pathExists` is false there too.
bool isMissing(const Path& path);

/// What a path names, through links. `Other` is a device, a pipe or a socket: it can be endless, so nothing here reads
/// or copies from one.
enum class FileKind { Missing, Regular, Folder, Other };
FileKind fileKind(const Path& path);

/// True when the path itself is a symbolic link, whatever it leads to, and also when it leads nowhere.
bool isLink(const Path& path);
/// True when nothing at all lies at the path, not even a link that leads nowhere: only there may a default be made.
bool isVacant(const Path& path);
/// True for a regular file that is not reached through a link.
bool isPlainFile(const Path& path);

/// What tells one file from another, also from a copy of it, whatever the name or the link by which it is reached.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
/// Of the file that `path` leads to; nothing when there is none.
std::optional<FileIdentity> fileIdentity(const Path& path);

/// True when the path exists and its owner's write bit is clear or this user may not write it. Holds for root too.
bool isReadOnly(const Path& path);

/// True when another open of the file holds a `FileLock` on it.
bool isLockedByOther(const Path& path);

/// The folder that holds `path`; "." for a bare name.
Path folderOf(const Path& path);

/// The existing entry whose last name equals that of `path` ignoring case, the exact spelling first; else `path`.
/// Found in the kept listing of `folderNames`: what decides a write or a removal looks through the folder that it
/// opened instead (`findIn`, "base/open_folder.h").
Path findIgnoringCase(const Path& path);

/// The entries of `folder`, sorted by name ignoring case.
std::vector<Path> listFolder(const Path& folder);
/// The names of `folder`'s entries, sorted as `listFolder` sorts them. The folder is read again only once it has
/// changed, as its time of change tells, so that the many who ask in one run share one reading of a large folder. Keep
/// the result while its names are used: no other holds them. A folder's time of change can be set back, and a network
/// file system may serve it from its cache, so this is for speed alone: what decides a write or a removal lists the
/// folder that it opened (`entriesOf`, "base/open_folder.h").
using FolderNames = std::shared_ptr<const std::vector<std::string>>;
FolderNames folderNames(const Path& folder);
/// Those of `folderNames` that are staged names or temporaries (see "base/names_beside.h"), for the many who look only
/// for those.
FolderNames namesBeside(const Path& folder);
/// The files of `folder` whose name ends in `suffix` ignoring case, sorted likewise.
std::vector<Path> listFiles(const Path& folder, std::string_view suffix);

/// True when `name` can only mean an entry of the folder it is joined to: not empty, "." or "..", and no separator.
bool isPlainName(std::string_view name);

/// What tells whether a file has changed.
struct FileStamp {
    /// The time of the last change, kept as the system gives it: whole seconds since 1970 and the nanoseconds of the
    /// second, since nanoseconds since 1970 do not fit 64 bits beyond 2262.
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::uint64_t size = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;

    /// The time of the last change in nanoseconds since 1970, held to what 64 bits hold.
    std::int64_t nanosecondsSince1970() const;
};
std::optional<FileStamp> fileStamp(const Path& path);

/// Nothing for what is not a regular file, and for a file too large to hold in memory.
std::optional<std::string> readFile(const Path& path);
/// The file as UTF-8, decoded as by `decodeText`.
std::optional<std::string> readTextFile(const Path& path);
/// The same. `misreadLine` becomes the line, from 1, of the first byte that is no part of a UTF-8 character in a file
/// whose byte-order mark says UTF-8, which is then read as Windows-1252 all through; 0 when it is read as it says.
std::optional<std::string> readTextFile(const Path& path, std::size_t& misreadLine);

/// Why a read gave nothing: the system's error, `std::errc::not_enough_memory` for a file too large to hold,
/// `is_a_directory` for a folder and `no_such_device` for a device, a pipe or a socket.
struct ReadFailure {
    Path file;
    std::error_code error;
};
/// The last failure of `readFile` or `readTextFile` in this thread, once; a read of another file that succeeds leaves
/// it, one of the same file forgets it.
std::optional<ReadFailure> takeReadFailure();
/// The same, left for `takeReadFailure`.
std::optional<ReadFailure> peekReadFailure();
/// The same where it was a read of `file`, which was then not read at all; left for `takeReadFailure`.
std::optional<ReadFailure> readFailureOf(const Path& file);
/// Whether the disk itself failed the read (an input/output error): the file may well be whole, and wants no mending.
bool isFailureOfTheDisk(const ReadFailure& failure);
/// A clause that names the file and says why it was not read: "the disk failed to read F: input/output error", or
/// "cannot read F: permission denied". Every reader tells the disk's failure in these words.
std::string describeReadFailure(const ReadFailure& failure);

/// Writes a temporary beside `path`, syncs it and renames it. On failure, and for a read-only file, the old file stays.
/// True once the rename is made, also when the folder then fails to sync: `takeUnsyncedReplacements` tells of that.
/// A link to a file is followed: the file that it leads to is replaced, beside itself, and the link stays. A link that
/// leads nowhere is replaced by a regular file where it lies, so that nothing is made where it points. The new file
/// keeps the mode of the old one, and its owner where this user may give it, and is never more open to others than
/// that meanwhile; a file that is new gets the umask's mode. A device or a pipe is written to. Where the name leads is
/// found once, as `FileTarget` finds it.
[[nodiscard]] bool replaceFile(const Path& path, std::string_view bytes);
/// As `replaceFile`, for a file that must lie where it is named, such as one that a project keeps in its folder:
/// whatever lies there, a link, a device or a pipe too, is replaced itself, and nothing that a link leads to is
/// written. A folder there fails.
[[nodiscard]] bool replaceEntry(const Path& path, std::string_view bytes);
/// Replaces `target` by a copy of `source`, with the same guarantees; a new `target` gets the mode of `source`, less
/// the umask. False when the two are one file, and when `source` is not a regular file or cannot be read, which
/// `takeReadFailure` then tells as for `readFile`.
[[nodiscard]] bool copyFile(const Path& source, const Path& target);
/// Renames `replacement`, a file of the same folder, to `path`, which it replaces in one step, and syncs the folder.
/// The new file keeps the mode of the old one, and its owner where this user may give it. False, with nothing
/// changed, when `replacement` is not a regular file of its own (a link or a pipe never takes a file's place) and when
/// `path` is a link, which would be replaced by a file while what it leads to stayed as it was. True once the rename is
/// made, also when the folder then fails to sync: `takeUnsyncedReplacements` tells of that.
[[nodiscard]] bool replaceWithFile(const Path& path, const Path& replacement);
/// A file that took its place although the disk would not sync its folder, so that the rename may yet be lost.
struct UnsyncedFile {
    Path file;  ///< As the writer named it.
    std::error_code error;
};
/// Those of the writes above and of `FileTarget` in this thread since the last call. For a file written alone, such as
/// an export, the rename was its change, and it is told of as a warning; a file that is only staged for a later
/// commit is taken out by `takeSynced` first.
std::vector<UnsyncedFile> takeUnsyncedReplacements();
/// Keeps `file`, whose change was made in its place and kept although its folder would not sync, for
/// `takeUnsyncedReplacements`.
void noteUnsyncedFile(const Path& file, std::error_code error);
/// For a file that only counts once its folder is synced, such as one staged before a commit: false, with the error
/// kept for `takeWriteFailure` and no longer for `takeUnsyncedReplacements`, when its folder failed to sync after it
/// took its place.
[[nodiscard]] bool takeSynced(const Path& file);
/// The system's error of the last of the four above, or of a `FileTarget`, that failed in this thread, once; success
/// leaves it.
std::optional<std::error_code> takeWriteFailure();
/// Makes `path` an empty file that only this user may read or write from the moment that it exists, for one that is
/// to be filled and only then given the mode of the file that it replaces. False when anything lies there already.
[[nodiscard]] bool createPrivateFile(const Path& path);
/// Makes `path` a file of `bytes` that only this user may read or write, as `createPrivateFile` makes it, for a scratch
/// file of this run's own. False when anything lies there already or the write fails, which `takeWriteFailure` then
/// tells; what was written stays for the caller to remove.
[[nodiscard]] bool writePrivateFile(const Path& path, std::string_view bytes);
/// Gives `file` the mode bits of `model`, and its owner where this user may. False when either cannot be examined.
bool takePermissionsOf(const Path& file, const Path& model);

/// A name beside `file` (see "base/names_beside.h") for a scratch copy that this program makes of it for `purpose`, one
/// of its own that no other run shares: whatever lies there, such as a link that a stopped run of the same number could
/// not have left, is removed. `removeAbandonedTemporaries` of `file` removes it once this program has ended.
Path temporaryBeside(const Path& file, std::string_view purpose);

/// Removes the temporaries that replacing `file`, or a file whose name begins with its name and a dot, left beside
/// it when its writer was stopped. Those of programs that still run are left alone. Every replacement of a file, as
/// `replaceFile` and `FileTarget` make it, does this first.
void removeAbandonedTemporaries(const Path& file);

/// Makes the folder and its missing parents. True when it exists afterwards.
[[nodiscard]] bool createFolders(const Path& folder);
/// True when no such file is left.
bool removeFile(const Path& path);
/// Clears all write bits, or sets the owner's.
bool setReadOnly(const Path& path, bool readOnly);

/// An open file descriptor, closed with the object.
class FileHandle {
public:
    explicit FileHandle(int descriptor = -1) : descriptor_(descriptor) {}
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle other) noexcept;
    ~FileHandle();

    int get() const { return descriptor_; }
    explicit operator bool() const { return descriptor_ >= 0; }

    /// Writes all of `bytes` or fails.
    [[nodiscard]] bool write(std::string_view bytes) const;

private:
    int descriptor_;
};

/// What writes a new file's bytes onto `file`, as many as it has, for a file too large to be held whole first. False
/// fails the write, with the reason in `errno`.
using FileFill = std::function<bool(const FileHandle& file)>;

/// As `replaceEntry`, with the bytes that `fill` writes.
[[nodiscard]] bool replaceEntry(const Path& path, const FileFill& fill);

/// A file to be replaced later, as `replaceFile` replaces one, found where its name leads once, when this is made: the
/// folder that it lies in is held open from then on, and what is replaced is the entry of its name in that folder,
/// whatever is renamed or linked in the way meanwhile. A link that the name was then is followed as `replaceFile`
/// follows one; a link that is put in the file's place later is replaced itself, and what it leads to stays as it was.
/// The replacement fails when the folder's name leads to another folder by then, and leaves nothing behind in either.
/// A device or a pipe that the name led to is written only while the name still leads to that one.
class FileTarget {
public:
    /// Answers, just before the file is replaced or a device written, whether the file that is there then must stay.
    using Refusal = std::function<bool(const FileIdentity&)>;

    /// Never fails: a folder that cannot be opened fails `replace`, with the system's error.
    static FileTarget find(const Path& path, Refusal refuse = {});
    /// What lies at `path` itself, as `replaceEntry` replaces it.
    static FileTarget findEntry(const Path& path);

    /// The name as it was given.
    const Path& named() const { return named_; }

    /// As `replaceFile`, with `refuse` asked about what lies in the file's place just before the rename. True once the
    /// rename is made: a folder that then cannot be synced, so that the new file may be lost with the power, is told
    /// by `takeUnsyncedReplacements` under `named()`.
    [[nodiscard]] bool replace(std::string_view bytes) const;
    /// The same, with the bytes that `fill` writes.
    [[nodiscard]] bool replace(const FileFill& fill) const;
    /// True when the last `replace` failed because `refuse` kept the file that was there.
    bool refused() const { return refused_; }

private:
    friend bool copyFile(const Path& source, const Path& target);
    FileTarget() = default;
    /// `newMode` is that of a file that replaces none, before the umask.
    bool write(const FileFill& fill, unsigned newMode) const;
    void holdFolderOf(const Path& file);

    Path named_;
    /// A device or a pipe, opened by its name when it is written, and written only when it is still the one found.
    std::optional<FileIdentity> stream_;
    Path folderPath_;
    FileHandle folder_;
    /// False for a folder that is only held, and cannot be synced.
    bool folderSyncs_ = false;
    int folderError_ = 0;
    std::string name_;
    Refusal refuse_;
    mutable bool refused_ = false;
};

/// An exclusive advisory lock on a file or folder, held until the object dies or the process ends.
class FileLock {
public:
    /// Nothing when the path cannot be opened or is already locked. Never waits for a lock, only out the moment in
    /// which `isLockedByOther` asks. `failure`, when given, tells why: the system's error of the open or of the lock,
    /// or nothing when another holds the lock.
    static std::optional<FileLock> tryLock(const Path& path, std::error_code* failure = nullptr);
    /// Likewise for the file that `file` names once it is locked: one that is replaced by renaming is locked anew.
    static std::optional<FileLock> tryLockFile(const Path& file, std::error_code* failure = nullptr);

    /// Of the file or folder that it locks, whatever its name leads to now.
    std::optional<FileIdentity> identity() const;

private:
    explicit FileLock(FileHandle file) : file_(std::move(file)) {}
    FileHandle file_;
};

}  // namespace qorv
