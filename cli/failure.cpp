#include "cli/failure.h"

#include <cerrno>

#include <sys/stat.h>

#include "app/services.h"
#include "base/text.h"
#include "catalog/equipment.h"
#include "catalog/figure_prefix.h"
#include "project/storage_guard.h"

namespace qorv::cli {

std::string asClause(std::string_view sentence) {
    const std::string_view text = trimRight(trim(sentence), ".");
    return toLower(characters(text, 0, 1)) + std::string(characters(text, 1));
}

namespace {

template <class Collection>
std::string loadFailureOf(const Collection* collection) {
    if (!collection || collection->getLoadFailure().reason.empty()) return {};
    const CatalogLoadFailure& failure = collection->getLoadFailure();
    if (std::string unread = unreadFileProblem(failure.file); !unread.empty()) return unread;
    return fmt::format("{}: {}", failure.file.string(), failure.reason);
}

}  // namespace

std::string catalogFailure(QorvSvStatus status) {
    if (status == QorvSvStatus::PrefixFileFailed) return loadFailureOf(QorvSvFigurePrefixMemDbCol::getInstance());
    if (status == QorvSvStatus::EquipmentFileFailed) return loadFailureOf(QorvSvEquipmentMemDbCol::getInstance());
    return {};
}

std::string statusReason(QorvSvStatus status) {
    const bool ofTheDisk = isStorageFailureOfTheDisk();
    const bool ofAStoredValue = isStorageFailureOfAStoredValue();
    const bool ofARefusedWrite = isStorageFailureOfARefusedWrite();
    std::string cause = takeStorageFailure();
    if (cause.empty()) cause = catalogFailure(status);
    const std::string clause = asClause(QorvSv::getStatusMessage(status));
    if (cause.empty()) return clause;
    // The status says what the operation met, such as a record that it did not find, where the row was found.
    if (ofAStoredValue || ofARefusedWrite) return cause;
    return ofTheDisk ? fmt::format("{} ({})", cause, clause) : fmt::format("{} ({})", clause, cause);
}

void check(QorvSvStatus status, std::string_view action) {
    if (succeeded(status)) return;
    throw Failure("cannot {}: {}", action, statusReason(status));
}

namespace {

/// Why no file can ever be read or made at `file`, which is missing: a link on the way leads round in a circle, or
/// what stands where a folder of its path belongs is a file. Empty when a file could be made there. With `named`, the
/// clause names `file` too.
std::string noFileCanBeProblem(const Path& file, bool named = true) {
    struct stat found {};
    if (::stat(file.c_str(), &found) == 0) return {};
    if (errno == ELOOP) return fmt::format("{} is a link that leads round in a circle, not a file", file.string());
    if (errno != ENOTDIR) return {};
    for (Path folder = file.parent_path(); !folder.empty() && folder != folder.parent_path();
         folder = folder.parent_path())
        if (const FileKind kind = fileKind(folder); kind == FileKind::Regular || kind == FileKind::Other)
            return fmt::format("{}{} is a file, not a folder", named ? file.string() + " cannot be a file: " : "",
                               folder.string());
    return fmt::format("{}a part of its path is a file, not a folder",
                       named ? file.string() + " cannot be a file: " : "");
}

/// The folder that `file` would be written in, or nothing when it may be written there. A device or a pipe is written
/// where it lies, and its folder plays no part; a link that leads to a file is followed, as the write follows it.
std::string folderProblem(const Path& file) {
    const FileKind kind = fileKind(file);
    if (kind == FileKind::Other) return {};
    if (std::string problem = kind == FileKind::Missing ? noFileCanBeProblem(file, false) : std::string();
        !problem.empty())
        return problem;
    std::error_code error;
    Path written = kind == FileKind::Regular && isLink(file) ? std::filesystem::canonical(file, error) : Path();
    if (written.empty() || error) written = std::filesystem::absolute(file);
    const Path folder = written.parent_path();
    if (!folderExists(folder)) return fmt::format("there is no folder {}", folder.string());
    if (isReadOnly(folder)) return fmt::format("the folder {} is read-only", folder.string());
    return {};
}

}  // namespace

Failure fileSystemFailure(const std::filesystem::filesystem_error& error) {
    const Path& path = error.path1();
    // A name without a folder, or "." itself, is found from the working folder, which a shell may stand in after it
    // was removed.
    std::error_code gone;
    static_cast<void>(std::filesystem::current_path(gone));
    if (gone && !path.is_absolute()) {
        const std::string what =
            path.empty() || path == "." ? std::string() : fmt::format("cannot reach {}: ", path.string());
        return Failure("{}the working folder no longer exists; change to a folder that does", what);
    }
    return Failure("cannot reach {}: {}", path.string(), toLower(error.code().message()));
}

std::string describeWriteError(const std::error_code& error) {
    switch (static_cast<std::errc>(error.value())) {
    case std::errc::no_space_on_device: return "the disk is full";
    case std::errc::io_error: return "the disk reported an input/output error";
    case std::errc::read_only_file_system: return "the disk is read-only";
    case std::errc::not_a_directory: return "a part of its path is a file, not a folder";
    case std::errc::too_many_symbolic_link_levels: return "a link on its path leads round in a circle";
    case std::errc::permission_denied:
    case std::errc::operation_not_permitted: return "this user may not write there";
    default: return toLower(error.message());
    }
}

Failure writeFailure(const Path& file) {
    if (const std::string problem = folderProblem(file); !problem.empty())
        return Failure("cannot write {}: {}", file.string(), problem);
    // Its mode keeps it read-only, for root as well.
    if (pathExists(file) && isReadOnly(file)) {
        static_cast<void>(takeWriteFailure());
        return Failure("cannot write {}: it is read-only", file.string());
    }
    if (const std::optional<std::error_code> error = takeWriteFailure())
        return Failure("cannot write {}: {}", file.string(), describeWriteError(*error));
    return Failure("cannot write {}", file.string());
}

void requireWritableFolder(const Path& file) {
    if (!folderProblem(file).empty()) throw writeFailure(file);
}

std::string notAFileProblem(const Path& file) {
    switch (fileKind(file)) {
    case FileKind::Folder: return fmt::format("{} is a folder, not a file", file.string());
    case FileKind::Other: return fmt::format("{} is a device or a pipe, not a file", file.string());
    case FileKind::Missing: return noFileCanBeProblem(file);
    case FileKind::Regular: break;
    }
    return {};
}

std::string readFailureReason(const ReadFailure& failure) {
    switch (static_cast<std::errc>(failure.error.value())) {
    case std::errc::not_enough_memory: return "it is too large to hold in memory";
    case std::errc::is_a_directory: return "it is a folder";
    case std::errc::no_such_device: return "it is a device or a pipe";
    case std::errc::no_such_file_or_directory: return "there is no such file";
    case std::errc::permission_denied: return "this user may not read it";
    default: return toLower(failure.error.message());
    }
}

std::string readFailureClause(const ReadFailure& failure) {
    // The file may well be whole: only the disk wants seeing to.
    if (isFailureOfTheDisk(failure)) return describeReadFailure(failure) + "; see to the disk, and try again";
    return fmt::format("cannot read {}: {}", failure.file.string(), readFailureReason(failure));
}

std::string unreadFileProblem(const Path& file) {
    const std::optional<ReadFailure> failure = readFailureOf(file);
    return failure ? readFailureClause({file, failure->error}) : std::string();
}

Failure readFailure(const Path& file, const std::optional<ReadFailure>& failure) {
    if (!failure) return Failure("cannot read {}", file.string());
    // A file that another read failed on, such as a code table of the file read, is named as it is.
    std::error_code error;
    const bool same = failure->file == file || std::filesystem::equivalent(failure->file, file, error);
    return Failure("{}", OwnText{readFailureClause({same ? file : failure->file, failure->error})});
}

Path existingFile(const Path& file, std::string_view advice) {
    const Path found = findIgnoringCase(file);
    // A device or a pipe may never end, and is not read at all.
    if (const std::string problem = notAFileProblem(found); !problem.empty())
        throw Failure("{}; {}", problem,
                      fileKind(found) == FileKind::Folder    ? "name a file in it"
                      : fileKind(found) == FileKind::Missing ? "name another"
                                                             : "save what it gives in a file and name that");
    if (!fileExists(found)) throw Failure("there is no file {}{}{}", file.string(), advice.empty() ? "" : "; ", advice);
    return found;
}

}  // namespace qorv::cli
