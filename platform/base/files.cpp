#include "base/files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "base/encoding.h"
#include "base/interrupt_held.h"
#include "base/names_beside.h"
#include "base/open_folder.h"
#include "base/scope.h"
#include "base/text.h"

namespace qorv {
namespace {

namespace fs = std::filesystem;

std::optional<struct stat> examine(const Path& path) {
    struct stat result {};
    if (::stat(path.c_str(), &result) != 0) return std::nullopt;
    return result;
}

/// The entry itself: a link is not followed.
std::optional<struct stat> examineEntry(const Path& path) {
    struct stat result {};
    if (::lstat(path.c_str(), &result) != 0) return std::nullopt;
    return result;
}

/// The owner first, since a change of owner may clear mode bits. Root may give a file to anyone, another user only to
/// a group of its own: where the owner cannot be kept, the file stays this user's.
void takePermissions(int file, const struct stat& model) {
    static_cast<void>(::fchown(file, model.st_uid, model.st_gid));
    ::fchmod(file, model.st_mode & 0777);
}

/// A pipe opens at once too, without waiting for a writer, so that it can be examined and refused.
FileHandle openForReading(const Path& path) {
    return FileHandle(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
}

thread_local std::optional<ReadFailure> lastReadFailure;
thread_local std::optional<std::error_code> lastWriteFailure;
thread_local std::vector<UnsyncedFile> unsyncedReplacements;

/// Syncs `folder`, in which `file` has just taken its place. The write is done either way: a folder that will not sync
/// is kept for `takeUnsyncedReplacements`, since the disk may yet lose the new name.
void syncFolderOf(const Path& file, const FileHandle& folder) {
    if (!syncFolder(folder)) noteUnsyncedFile(file, std::error_code(errno, std::generic_category()));
}

/// Keeps the system's error of a failed write for `takeWriteFailure`.
bool keepWriteFailure(bool written) {
    if (!written) lastWriteFailure = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
    return written;
}

/// False, with the error that a write to what its mode bits keep read-only is kept as: they hold for root too, whom
/// the system would let write.
bool refuseReadOnly() {
    errno = EACCES;
    return false;
}

/// Nothing, and the failure is kept for `takeReadFailure`.
std::nullopt_t failedToRead(const Path& path, std::errc error) {
    lastReadFailure = ReadFailure{path, std::make_error_code(error)};
    return std::nullopt;
}

/// Hands the file to `consume` block by block. False when a read fails or `consume` refuses.
bool readBlocks(const FileHandle& file, const std::function<bool(std::string_view)>& consume) {
    std::string block(std::size_t{1} << 16, '\0');
    while (true) {
        const ssize_t count = ::read(file.get(), block.data(), block.size());
        if (count == 0) return true;
        if (count < 0 && errno != EINTR) return false;
        if (count > 0 && !consume({block.data(), static_cast<std::size_t>(count)})) return false;
    }
}

FileIdentity identityOf(const struct stat& found) {
    return FileIdentity{static_cast<std::uint64_t>(found.st_dev), static_cast<std::uint64_t>(found.st_ino)};
}

}  // namespace

Path folderOf(const Path& path) {
    return path.has_parent_path() ? path.parent_path() : ".";
}

bool pathExists(const Path& path) {
    return examine(path).has_value();
}

bool fileExists(const Path& path) {
    const auto found = examine(path);
    return found && !S_ISDIR(found->st_mode);
}

bool folderExists(const Path& path) {
    const auto found = examine(path);
    return found && S_ISDIR(found->st_mode);
}

FileKind fileKind(const Path& path) {
    const auto found = examine(path);
    if (!found) return FileKind::Missing;
    if (S_ISREG(found->st_mode)) return FileKind::Regular;
    return S_ISDIR(found->st_mode) ? FileKind::Folder : FileKind::Other;
}

bool isLink(const Path& path) {
    const auto found = examineEntry(path);
    return found && S_ISLNK(found->st_mode);
}

bool isVacant(const Path& path) {
    return !examineEntry(path).has_value();
}

bool isPlainFile(const Path& path) {
    const auto found = examineEntry(path);
    return found && S_ISREG(found->st_mode);
}

std::optional<FileIdentity> fileIdentity(const Path& path) {
    const auto found = examine(path);
    if (!found) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(found->st_dev), static_cast<std::uint64_t>(found->st_ino)};
}

bool isReadOnly(const Path& path) {
    const auto found = examine(path);
    return found && (!(found->st_mode & S_IWUSR) || ::access(path.c_str(), W_OK) != 0);
}

bool isLockedByOther(const Path& path) {
    const FileHandle file = openForReading(path);
    return file && ::flock(file.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

namespace {

/// The names of a folder sorted as `compareNoCase` orders them, those that it holds equal by their bytes. Each name is
/// folded once, not at each comparison: a large folder has many names.
FolderNames sortedNoCase(std::vector<std::string> names) {
    std::vector<std::string> folded;
    folded.reserve(names.size());
    std::ranges::transform(names, std::back_inserter(folded), [](const std::string& name) { return foldCase(name); });
    std::vector<std::uint32_t> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::sort(order, [&](std::uint32_t a, std::uint32_t b) {
        const int byCase = folded[a].compare(folded[b]);
        return byCase != 0 ? byCase < 0 : names[a] < names[b];
    });
    auto sorted = std::make_shared<std::vector<std::string>>();
    sorted->reserve(names.size());
    for (const std::uint32_t index : order) sorted->push_back(std::move(names[index]));
    return sorted;
}

/// The names in a folder as they were read, and the folder's state then.
class Listing {
public:
    /// `state` is the folder's while it was read, if it held throughout; `cost` how long the reading took.
    Listing(std::vector<std::string> names, const std::optional<struct stat>& state, bool settled,
            std::chrono::nanoseconds cost)
        : read_(std::move(names)), settled_(settled), cost_(cost) {
        if (state) {
            device_ = state->st_dev;
            inode_ = state->st_ino;
            modified_ = state->st_mtim;
        }
        auto beside = std::make_shared<std::vector<std::string>>();
        std::ranges::copy_if(read_, std::back_inserter(*beside),
                             [](const std::string& name) { return parseNameBeside(name).has_value(); });
        beside_ = sortedNoCase(std::move(*beside));
    }

    bool isOf(const struct stat& folder) const { return folder.st_dev == device_ && folder.st_ino == inode_; }
    bool isOfState(const struct stat& folder) const {
        return isOf(folder) && folder.st_mtim.tv_sec == modified_.tv_sec && folder.st_mtim.tv_nsec == modified_.tv_nsec;
    }
    /// Read so long after the folder's last change that any later one shows.
    bool isSettled() const { return settled_; }
    std::chrono::nanoseconds cost() const { return cost_; }

    /// Sorted when first asked for: most who ask want one name, or only the names beside.
    const FolderNames& names() {
        if (!sorted_) sorted_ = sortedNoCase(std::move(read_));
        return sorted_;
    }
    /// The first in the order of `names` of those that equal `sought` ignoring case.
    const std::string* find(const std::string& sought) const {
        if (sorted_) {
            // Those that equal it ignoring case stand together.
            const auto first = std::ranges::lower_bound(
                *sorted_, sought, [](const std::string& a, const std::string& b) { return compareNoCase(a, b) < 0; });
            return first != sorted_->end() && equalsNoCase(*first, sought) ? &*first : nullptr;
        }
        // Folded once: held against each name as it is, most names differ from it in their first letter.
        const std::string folded = foldCase(sought);
        const std::string* found = nullptr;
        for (const std::string& name : read_)
            if ((!found || name < *found) && equalsFolded(name, folded)) found = &name;
        return found;
    }
    /// Those of the names that this program gives beside a file: staged files and temporaries.
    const FolderNames& beside() const { return beside_; }

private:
    dev_t device_ = 0;
    ino_t inode_ = 0;
    struct timespec modified_ {};
    std::vector<std::string> read_;
    FolderNames sorted_;
    FolderNames beside_;
    bool settled_ = false;
    std::chrono::nanoseconds cost_;
};

/// The listings of this thread that still hold: a writer asks for its project's folder many times over.
thread_local std::vector<std::shared_ptr<Listing>> listings;

bool isSameState(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

/// How long after now a change of the folder may still be given the time `modified` that it has: the system may stamp a
/// folder with a clock that moves in ticks, and some file systems keep whole seconds only. Zero once any change shows.
std::chrono::nanoseconds untilChangesShow(const struct timespec& modified) {
    using namespace std::chrono;
    struct timespec now {};
    struct timespec tick {};
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0 || ::clock_getres(CLOCK_REALTIME_COARSE, &tick) != 0)
        return nanoseconds::max();
    const nanoseconds margin =
        modified.tv_nsec == 0 ? nanoseconds(seconds(2)) : 2 * (seconds(tick.tv_sec) + nanoseconds(tick.tv_nsec));
    const nanoseconds age =
        (seconds(now.tv_sec) + nanoseconds(now.tv_nsec)) - (seconds(modified.tv_sec) + nanoseconds(modified.tv_nsec));
    return std::max(margin - age, nanoseconds(0));
}

std::vector<std::string> readFolder(const Path& folder) {
    std::vector<std::string> names;
    if (DIR* const entries = ::opendir(folder.c_str())) {
        const ScopeExit close([&] { ::closedir(entries); });
        while (const dirent* const entry = ::readdir(entries))
            if (std::string_view name = entry->d_name; name != "." && name != "..") names.emplace_back(name);
    }
    return names;
}

/// The listing of `folder`, read anew only when the folder has changed since it was read. Every entry that is made,
/// removed or renamed in a folder gives it a new time of change, which is what tells.
std::shared_ptr<Listing> listingOf(const Path& folder) {
    const std::optional<struct stat> before = examine(folder);
    const auto kept = before
                          ? std::ranges::find_if(listings, [&](const auto& listing) { return listing->isOf(*before); })
                          : listings.end();
    const bool unchanged = kept != listings.end() && (*kept)->isOfState(*before);
    if (unchanged && (*kept)->isSettled()) return *kept;
    // Asked so soon after a change that a later one might not show. What is read once the clock has moved on holds
    // until the folder changes, so the reading waits for that when it is asked again, or when waiting costs less than
    // reading the folder. A file system of whole seconds is read each time instead.
    constexpr std::chrono::milliseconds kLongestWait(20);
    if (const std::chrono::nanoseconds wait = before ? untilChangesShow(before->st_mtim) : std::chrono::nanoseconds(0);
        wait <= kLongestWait && (unchanged || (kept != listings.end() && wait < (*kept)->cost())))
        std::this_thread::sleep_for(wait);
    // Judged before the reading begins, and before the old listing is let go: a change made while it reads, in the tick
    // of the last one, would not show.
    const bool settled = before && untilChangesShow(before->st_mtim).count() == 0;
    if (kept != listings.end()) listings.erase(kept);
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::string> names = readFolder(folder);
    const std::chrono::nanoseconds cost = std::chrono::steady_clock::now() - start;
    // A folder that changed meanwhile is read again next time.
    const std::optional<struct stat> after = examine(folder);
    const bool holds = before && after && S_ISDIR(after->st_mode) && isSameState(*before, *after);
    auto read = std::make_shared<Listing>(std::move(names), holds ? before : std::nullopt, settled, cost);
    if (holds) {
        constexpr std::size_t kMostListings = 8;
        if (listings.size() == kMostListings) listings.erase(listings.begin());
        listings.push_back(read);
    }
    return read;
}

}  // namespace

FolderNames folderNames(const Path& folder) {
    return listingOf(folder)->names();
}

FolderNames namesBeside(const Path& folder) {
    return listingOf(folder)->beside();
}

Path findIgnoringCase(const Path& path) {
    if (pathExists(path)) return path;
    const std::shared_ptr<const Listing> listing = listingOf(folderOf(path));
    if (const std::string* const found = listing->find(path.filename().string())) return path.parent_path() / *found;
    return path;
}

std::vector<Path> listFolder(const Path& folder) {
    const FolderNames names = folderNames(folder);
    std::vector<Path> entries;
    entries.reserve(names->size());
    for (const std::string& name : *names) entries.push_back(folder / name);
    return entries;
}

std::vector<Path> listFiles(const Path& folder, std::string_view suffix) {
    std::vector<Path> files = listFolder(folder);
    std::erase_if(files, [&](const Path& path) { return !endsWithNoCase(path.native(), suffix) || !fileExists(path); });
    return files;
}

bool isPlainName(std::string_view name) {
    constexpr std::string_view kForbidden("/\\\0", 3);
    return !name.empty() && name != "." && name != ".." && name.find_first_of(kForbidden) == name.npos;
}

std::optional<FileStamp> fileStamp(const Path& path) {
    const auto found = examine(path);
    if (!found) return std::nullopt;
    return FileStamp{found->st_mtim.tv_sec, found->st_mtim.tv_nsec, static_cast<std::uint64_t>(found->st_size)};
}

std::int64_t FileStamp::nanosecondsSince1970() const {
    using Limits = std::numeric_limits<std::int64_t>;
    constexpr std::int64_t kPerSecond = 1'000'000'000;
    if (modifiedSeconds > (Limits::max() - modifiedNanoseconds) / kPerSecond) return Limits::max();
    if (modifiedSeconds < Limits::min() / kPerSecond) return Limits::min();
    return modifiedSeconds * kPerSecond + modifiedNanoseconds;
}

std::optional<std::string> readFile(const Path& path) {
    const FileHandle file = openForReading(path);
    if (!file) return failedToRead(path, std::errc(errno));
    // The open file is asked, so that what is read is what was examined. One that the system cannot examine is no
    // device: the disk failed it.
    struct stat found {};
    if (::fstat(file.get(), &found) != 0) return failedToRead(path, std::errc(errno));
    if (!S_ISREG(found.st_mode))
        return failedToRead(path, S_ISDIR(found.st_mode) ? std::errc::is_a_directory : std::errc::no_such_device);
    const auto size = static_cast<std::uint64_t>(found.st_size);

    try {
        std::string bytes;
        bytes.reserve(size);
        const bool complete = readBlocks(file, [&](std::string_view block) {
            bytes += block;
            return true;
        });
        if (!complete) return failedToRead(path, std::errc(errno));
        if (lastReadFailure && lastReadFailure->file == path) lastReadFailure.reset();
        return bytes;
    } catch (const std::bad_alloc&) {
        return failedToRead(path, std::errc::not_enough_memory);
    } catch (const std::length_error&) {
        return failedToRead(path, std::errc::not_enough_memory);
    }
}

std::optional<std::string> readTextFile(const Path& path) {
    std::size_t misreadLine = 0;
    return readTextFile(path, misreadLine);
}

std::optional<std::string> readTextFile(const Path& path, std::size_t& misreadLine) {
    const auto bytes = readFile(path);
    if (!bytes) return std::nullopt;
    misreadLine = 0;
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    if (std::string_view(*bytes).starts_with(kUtf8Mark)) {
        const std::string_view text = std::string_view(*bytes).substr(kUtf8Mark.size());
        if (const std::size_t misread = firstNonUtf8Byte(text); misread != text.npos)
            misreadLine = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + misread, '\n'));
    }
    try {
        return decodeText(*bytes);
    } catch (const std::bad_alloc&) {
        return failedToRead(path, std::errc::not_enough_memory);
    }
}

std::optional<ReadFailure> takeReadFailure() {
    return std::exchange(lastReadFailure, std::nullopt);
}

std::optional<ReadFailure> peekReadFailure() {
    return lastReadFailure;
}

std::optional<ReadFailure> readFailureOf(const Path& file) {
    std::error_code error;
    if (!lastReadFailure || !(lastReadFailure->file == file || fs::equivalent(lastReadFailure->file, file, error)))
        return std::nullopt;
    return lastReadFailure;
}

bool isMissing(const Path& path) {
    struct stat found {};
    return ::stat(path.c_str(), &found) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

bool isFailureOfTheDisk(const ReadFailure& failure) {
    return failure.error == std::errc::io_error;
}

std::string describeReadFailure(const ReadFailure& failure) {
    const std::string cause = toLower(failure.error.message());
    return isFailureOfTheDisk(failure) ? fmt::format("the disk failed to read {}: {}", failure.file.string(), cause)
                                       : fmt::format("cannot read {}: {}", failure.file.string(), cause);
}

std::optional<std::error_code> takeWriteFailure() {
    return std::exchange(lastWriteFailure, std::nullopt);
}

bool replaceFile(const Path& path, std::string_view bytes) {
    return FileTarget::find(path).replace(bytes);
}

bool replaceEntry(const Path& path, std::string_view bytes) {
    return FileTarget::findEntry(path).replace(bytes);
}

bool replaceEntry(const Path& path, const FileFill& fill) {
    return FileTarget::findEntry(path).replace(fill);
}

bool copyFile(const Path& source, const Path& target) {
    const auto unread = [&](int error) {
        static_cast<void>(failedToRead(source, std::errc(error)));
        return false;
    };
    const FileHandle input = openForReading(source);
    if (!input) return unread(errno);
    struct stat found {};
    if (::fstat(input.get(), &found) != 0) return unread(errno);
    if (!S_ISREG(found.st_mode))
        return unread(static_cast<int>(S_ISDIR(found.st_mode) ? std::errc::is_a_directory : std::errc::no_such_device));
    if (std::error_code error; fs::equivalent(source, target, error)) return false;
    // A read that fails is the source's, and is kept for `takeReadFailure`; a write that fails is the target's.
    std::optional<int> readError;
    const bool copied = FileTarget::find(target).write(
        [&](const FileHandle& output) {
            bool written = true;
            const bool complete =
                readBlocks(input, [&](std::string_view block) { return written = output.write(block); });
            if (!complete && written) readError = errno;
            return complete;
        },
        found.st_mode & 0777);
    if (readError) return unread(*readError);
    return copied;
}

namespace {

/// Whether `entry` is a temporary of `name` whose writer has ended.
bool isAbandonedTemporary(const std::string& entry, const std::string& name) {
    const std::optional<NameBeside> temporary = parseNameBeside(entry);
    return temporary && temporary->kind == NameBeside::Kind::Temporary && isNameBeside(entry, name) &&
           static_cast<pid_t>(temporary->writer) != ::getpid() &&
           ::kill(static_cast<pid_t>(temporary->writer), 0) != 0 && errno == ESRCH;
}

}  // namespace

FileTarget FileTarget::find(const Path& path, Refusal refuse) {
    FileTarget target;
    target.named_ = path;
    target.refuse_ = std::move(refuse);
    const auto found = examine(path);
    if (found && !S_ISREG(found->st_mode)) {
        target.stream_ = identityOf(*found);
        return target;
    }
    std::error_code error;
    // Only a link that leads to a file is followed.
    const Path real = found && isLink(path) ? fs::canonical(path, error) : path;
    if (error) {
        target.folderError_ = error.value();
        return target;
    }
    target.holdFolderOf(real);
    return target;
}

FileTarget FileTarget::findEntry(const Path& path) {
    FileTarget target;
    target.named_ = path;
    target.holdFolderOf(path);
    return target;
}

void FileTarget::holdFolderOf(const Path& file) {
    name_ = file.filename().string();
    folderPath_ = folderOf(file);
    // Read access lets the folder be synced through the same descriptor; a folder that this user may write in but not
    // read is only held, and cannot be synced.
    folder_ = openForReading(folderPath_);
    folderSyncs_ = static_cast<bool>(folder_);
    if (!folder_) folder_ = FileHandle(::open(folderPath_.c_str(), O_PATH | O_CLOEXEC));
    folderError_ = folder_ ? 0 : errno;
}

bool FileTarget::replace(std::string_view bytes) const {
    return write([&](const FileHandle& file) { return file.write(bytes); }, 0666);
}

bool FileTarget::replace(const FileFill& fill) const {
    return write(fill, 0666);
}

bool FileTarget::write(const FileFill& fill, unsigned newMode) const {
    errno = 0;
    refused_ = false;
    const auto refuses = [&](const struct stat& found) {
        refused_ = refuse_ && refuse_(identityOf(found));
        if (refused_) errno = EPERM;
        return refused_;
    };
    if (stream_) {
        // A device or a pipe is written to where it lies, never renamed over, so its folder need not be writable;
        // whatever has taken its place since, under its name or at the end of a link, is not written.
        if (isReadOnly(named_)) return keepWriteFailure(refuseReadOnly());
        const FileHandle stream(::open(named_.c_str(), O_WRONLY | O_CLOEXEC));
        struct stat opened {};
        if (!stream || ::fstat(stream.get(), &opened) != 0) return keepWriteFailure(false);
        const bool same = identityOf(opened) == *stream_;
        if (!same) errno = EINVAL;
        return keepWriteFailure(same && !refuses(opened) && fill(stream));
    }
    errno = folderError_;
    struct stat folder {};
    if (!folder_ || name_.empty() || ::fstat(folder_.get(), &folder) != 0) return keepWriteFailure(false);
    if (!S_ISDIR(folder.st_mode)) {
        errno = ENOTDIR;
        return keepWriteFailure(false);
    }
    if (isReadOnlyIn(folder_, ".", folder)) return keepWriteFailure(refuseReadOnly());
    const auto old = entryIn(folder_, name_);
    const bool replacesFile = old && S_ISREG(old->st_mode);
    if (replacesFile && isReadOnlyIn(folder_, name_, *old)) return keepWriteFailure(refuseReadOnly());

    // What a stopped write of this file left is cleared by the next, from the folder that is written.
    const int savedErrno = errno;
    for (const std::string& entry : entriesOf(folder_).value_or(std::vector<std::string>()))
        if (isAbandonedTemporary(entry, name_)) ::unlinkat(folder_.get(), entry.c_str(), 0);
    errno = savedErrno;
    const std::string name = temporaryName(name_, ::getpid());
    ::unlinkat(folder_.get(), name.c_str(), 0);
    // A replacement is made private and only then given the old file's mode, so that nobody may open it meanwhile
    // whom the old file keeps out.
    const FileHandle file(::openat(folder_.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                   replacesFile ? 0600 : static_cast<mode_t>(newMode)));
    if (!file) return keepWriteFailure(false);
    // Removed from the folder that holds it, whatever its name leads to by then.
    ScopeExit discard([&] { ::unlinkat(folder_.get(), name.c_str(), 0); });
    if (replacesFile) takePermissions(file.get(), *old);
    if (!fill(file)) return keepWriteFailure(false);
    if (const InterruptHeld held; ::fsync(file.get()) != 0) return keepWriteFailure(false);

    // The rename is made in the folder that holds the temporary, and only while the folder's name still leads to it;
    // what lies there under the file's name now is what the rename replaces, a link in its own place.
    if (const auto named = examine(folderPath_);
        !named || !S_ISDIR(named->st_mode) || identityOf(*named) != identityOf(folder)) {
        errno = ENOENT;
        return keepWriteFailure(false);
    }
    if (const auto now = entryIn(folder_, name_); now && refuses(*now)) return keepWriteFailure(false);
    if (::renameat(folder_.get(), name.c_str(), folder_.get(), name_.c_str()) != 0) return keepWriteFailure(false);
    discard.dismiss();
    // The new file is in place, and the write is done: a folder that then fails to sync is told of, since the disk may
    // still lose the new name and keep the old file.
    if (folderSyncs_) syncFolderOf(named_, folder_);
    return true;
}

bool replaceWithFile(const Path& path, const Path& replacement) {
    errno = 0;
    if (!isPlainFile(replacement) || isLink(path) ||
        folderOf(path).lexically_normal() != folderOf(replacement).lexically_normal()) {
        errno = EINVAL;
        return keepWriteFailure(false);
    }
    // The folder is held from the look at it to the sync, so that the rename is made and synced where it was looked at.
    FileHandle folder = openForReading(folderOf(path));
    // A folder that this user may write in but not read is only held, and cannot be synced.
    const bool syncs = static_cast<bool>(folder);
    if (!syncs) folder = FileHandle(::open(folderOf(path).c_str(), O_PATH | O_CLOEXEC));
    struct stat found {};
    if (!folder || ::fstat(folder.get(), &found) != 0 || !S_ISDIR(found.st_mode)) return keepWriteFailure(false);
    if (isReadOnlyIn(folder, ".", found)) return keepWriteFailure(false);
    if (pathExists(path)) takePermissionsOf(replacement, path);
    if (::renameat(folder.get(), replacement.filename().c_str(), folder.get(), path.filename().c_str()) != 0)
        return keepWriteFailure(false);
    if (syncs) syncFolderOf(path, folder);
    return true;
}

std::vector<UnsyncedFile> takeUnsyncedReplacements() {
    return std::exchange(unsyncedReplacements, {});
}

void noteUnsyncedFile(const Path& file, std::error_code error) {
    unsyncedReplacements.push_back({file, error});
}

bool takeSynced(const Path& file) {
    const auto unsynced = std::ranges::find(unsyncedReplacements, file, &UnsyncedFile::file);
    if (unsynced == unsyncedReplacements.end()) return true;
    lastWriteFailure = unsynced->error;
    unsyncedReplacements.erase(unsynced);
    return false;
}

Path temporaryBeside(const Path& file, std::string_view purpose) {
    Path temporary = folderOf(file) / temporaryName(file.filename().string(), ::getpid(), purpose);
    ::unlink(temporary.c_str());
    return temporary;
}

bool createPrivateFile(const Path& path) {
    errno = 0;
    return keepWriteFailure(static_cast<bool>(
        FileHandle(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600))));
}

bool writePrivateFile(const Path& path, std::string_view bytes) {
    errno = 0;
    const FileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    return keepWriteFailure(file && file.write(bytes));
}

bool takePermissionsOf(const Path& file, const Path& model) {
    const auto found = examine(model);
    const FileHandle opened(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!found || !opened) return false;
    takePermissions(opened.get(), *found);
    return true;
}

void removeAbandonedTemporaries(const Path& file) {
    // The kept listing only names the candidates: what goes is what its name marks as a temporary of a writer that
    // has ended, which no other ever writes.
    const std::string name = file.filename().string();
    const FolderNames names = namesBeside(folderOf(file));
    for (const std::string& entry : *names)
        if (isAbandonedTemporary(entry, name)) ::unlink((folderOf(file) / entry).c_str());
}

bool createFolders(const Path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    return folderExists(folder);
}

bool removeFile(const Path& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool setReadOnly(const Path& path, bool readOnly) {
    const auto found = examine(path);
    if (!found) return false;
    const mode_t mode = readOnly ? found->st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) : found->st_mode | S_IWUSR;
    return ::chmod(path.c_str(), mode & 07777) == 0;
}

FileHandle::FileHandle(FileHandle&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

FileHandle& FileHandle::operator=(FileHandle other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    return *this;
}

FileHandle::~FileHandle() {
    if (*this) ::close(descriptor_);
}

bool FileHandle::write(std::string_view bytes) const {
    while (!bytes.empty()) {
        const ssize_t count = ::write(descriptor_, bytes.data(), bytes.size());
        if (count < 0 && errno != EINTR) return false;
        if (count > 0) bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

namespace {

/// Locks `descriptor` for itself, unless another holds such a lock. A shared lock is held only for the moment in which
/// `isLockedByOther` asks, and says nothing of a writer: it is waited out. Whether one holds the file to itself, a
/// shared lock of this one's own tells, which is dropped at once so as to stand in nobody's way either.
bool lockAlone(int descriptor) {
    constexpr int kMostTries = 1000;
    for (int attempt = 0;; ++attempt) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK || attempt == kMostTries) return false;
        if (::flock(descriptor, LOCK_SH | LOCK_NB) != 0) return false;
        ::flock(descriptor, LOCK_UN);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

}  // namespace

std::optional<FileLock> FileLock::tryLock(const Path& path, std::error_code* failure) {
    FileHandle file = openForReading(path);
    const bool locked = file && lockAlone(file.get());
    if (failure)
        *failure = locked || (file && errno == EWOULDBLOCK) ? std::error_code()
                                                            : std::error_code(errno, std::generic_category());
    if (!locked) return std::nullopt;
    return FileLock(std::move(file));
}

std::optional<FileIdentity> FileLock::identity() const {
    struct stat locked {};
    if (::fstat(file_.get(), &locked) != 0) return std::nullopt;
    return identityOf(locked);
}

std::optional<FileLock> FileLock::tryLockFile(const Path& file, std::error_code* failure) {
    if (failure) failure->clear();
    // A writer that replaced the file while this waited for its lock has left a file that nobody reaches any more.
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::optional<FileLock> lock = tryLock(file, failure);
        if (!lock) return std::nullopt;
        struct stat locked {};
        const auto named = examine(file);
        if (::fstat(lock->file_.get(), &locked) == 0 && named && named->st_dev == locked.st_dev &&
            named->st_ino == locked.st_ino)
            return lock;
    }
    return std::nullopt;
}

}  // namespace qorv
