#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/core.h>

#include "app/status.h"
#include "base/files.h"
#include "cli/shown_values.h"
#include "project/status_or.h"

namespace qorv::cli {

/// The operation failed. The message says why and, where it can, what to do; it starts in lower case. Exit code 1.
/// A text that `args` give shows its line feeds and other control characters as `quoteForMessage` does, since it may
/// be a stored name, so that the message keeps to its lines; pass a text of the program's own that holds lines, such
/// as help or another failure's message, as an `OwnText`.
class Failure : public std::runtime_error {
public:
    template <typename... Args>
    explicit Failure(fmt::format_string<Args...> message, Args&&... args)
        : std::runtime_error(formatShown(true, message, std::forward<Args>(args)...)) {}
};

/// A record that the command names, or one that it lists, is not there. The record may be there but not readable: then
/// what the survey database said is the message instead.
class NotFound : public Failure {
public:
    using Failure::Failure;
};

/// A failure after which a part of the work stays: `kept` says which ("what lines 1 to 2 did is kept"). The run adds
/// it to the message only once that part is saved; when the save fails, the message says why in its place.
class PartlyKept : public Failure {
public:
    PartlyKept(std::string_view message, std::string kept) : Failure("{}", OwnText{message}), kept_(std::move(kept)) {}
    const std::string& kept() const { return kept_; }

private:
    std::string kept_;
};

/// The command line itself is wrong. Exit code 2.
class UsageError : public Failure {
public:
    using Failure::Failure;
};

/// A sentence of the module as a part of a message: in lower case at first, without its full stop.
std::string asClause(std::string_view sentence);

/// What made the last read of the user's prefix or equipment database fail, which `status` names by failing as one of
/// them does: the file, then the record and field or what the file lacks. Empty when that read went well.
std::string catalogFailure(QorvSvStatus status);

/// The message of `status` as a clause, followed in brackets by the failure of the survey database that caused it, when
/// there was one since the last was taken, or else by that of a catalogue's file. A full or failing disk comes first,
/// and the message in brackets after it; a stored value that its reader refused, and a value that a write would have
/// stored outside its column's domain, are the whole reason.
std::string statusReason(QorvSvStatus status);

/// Throws a `Failure` that reads "cannot <action>: <the status's message>" unless `status` is `Ok`.
void check(QorvSvStatus status, std::string_view action);

/// The value, after `check`.
template <class T>
T checked(StatusOr<T> result, std::string_view action) {
    check(result.status, action);
    return std::move(result.value);
}

/// What the user hears of a file that the standard library could not reach, in place of its own words, which name
/// its function: "cannot reach FILE: file name too long", and where FILE is named from a working folder that is gone,
/// that it is.
Failure fileSystemFailure(const std::filesystem::filesystem_error& error);

/// Why the system failed a write, in plain words: "the disk is full".
std::string describeWriteError(const std::error_code& error);

/// A `Failure` that `file` could not be written, with the reason where it lies in its folder, else the system's error
/// that `takeWriteFailure` gives.
Failure writeFailure(const Path& file);

/// Throws `writeFailure` when `file` cannot be written for a reason that its folder shows.
void requireWritableFolder(const Path& file);

/// The file to read, its name found ignoring case. A `Failure` that reads "there is no file <file>", followed by
/// `advice` when given, when there is none, and one that says so when it is a folder, a device or a pipe.
Path existingFile(const Path& file, std::string_view advice = {});

/// Why a read failed, as a clause: "it is too large to hold in memory".
std::string readFailureReason(const ReadFailure& failure);

/// The clause that tells of a file that was not read, with what to do where the disk failed it: "the disk failed to
/// read F: input/output error; see to the disk, and try again", or "cannot read F: this user may not read it". Every
/// reader of a file tells it so.
std::string readFailureClause(const ReadFailure& failure);

/// `readFailureClause` where the last failed read of this thread was of `file`, which was then not read at all: not
/// damaged, whatever its reader made of it. Empty otherwise.
std::string unreadFileProblem(const Path& file);

/// A `Failure` that reads "cannot read <file>" and why, from `takeReadFailure` ("it is too large to hold in memory"),
/// after a read of `file` or of another file gave nothing.
Failure readFailure(const Path& file, const std::optional<ReadFailure>& failure = takeReadFailure());

/// Why `file` cannot be read as a file ("<file> is a folder, not a file"), also when it is missing because none can
/// ever lie there (a link that leads round in a circle, a file where a folder of its path belongs); empty for a regular
/// file and for a missing one that could be made.
std::string notAFileProblem(const Path& file);

}  // namespace qorv::cli
