#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"

namespace qorv {

class QorvSvDataSource;
class SqlConnection;

/// A staged file that its commit could not put in place: it holds the committed state of `file`, which the next
/// writer of the project puts in place.
struct UnplacedFile {
    Path file;
    Path staged;
    std::error_code error;
};

/// Those that `StagedFile::settle` left in this thread since the last call, for a warning: the change is kept.
std::vector<UnplacedFile> takeUnplacedFiles();

/// What the survey database records of the staged name of a file.
struct RecordedName {
    enum class Kind { None, Named, Unreadable };
    Kind kind = Kind::None;
    /// The name when `Named`; why the record could not be read when `Unreadable`.
    std::string text;
    /// The record that holds the name: the file's own, or one that an earlier version or a former path of it left.
    std::string key;
};

/// A file that keeps step with a survey database (see "project/file_states.h"): it takes a file from STAGED through
/// COMMITTED to SETTLED, and tells a reader which file holds the committed state. A file that several projects share,
/// such as a drawing, is staged under the name of the project that writes it (`owner`), so that no project takes what
/// another committed for something to clear away (`isOwn`).
class StagedFile {
public:
    /// `key` is the named value that records the staged name; `formerKey`, when given, is one that an earlier version
    /// recorded it under, honoured while `key` records nothing, and so is a value of a key that begins with it and a
    /// space which names a staged file that lies beside the file (the key of a file held elsewhere than the project
    /// gives its full path, which changes when the folders that hold both are moved). `owner` is the writing project's
    /// text of a GUID; files staged without one count as its own.
    StagedFile(Path file, std::string key, std::string owner = {}, std::string formerKey = {});

    const Path& file() const { return file_; }
    const std::string& key() const { return key_; }
    /// Counts as its own, too, what `owner` (a project that this one was copied from) staged of a file in `ownFolder`.
    void inherit(std::string owner, Path ownFolder);

    /// The files that saves have left beside the file.
    std::vector<Path> leftOver() const;
    /// True when neither a staged file of any project nor a temporary of one lies beside the file.
    bool hasNothingBeside() const;
    RecordedName recorded(SqlConnection& connection) const;
    /// What the file's own record holds, without looking under `formerKey`.
    RecordedName recordedUnderKey(SqlConnection& connection) const { return recordedUnder(connection, key_); }
    /// Whether `staged`, one of `leftOver`, is this project's own, or of a writer that did not say who it was.
    bool isOwn(const Path& staged) const;
    /// Whether `staged`, one of `leftOver`, is still the empty file by which a save reserves its name before it writes
    /// it: a save stopped there had not recorded it, so it is nobody's change. A save holds the file's lock meanwhile.
    static bool isUnwritten(const Path& staged);
    /// The GUID of the project that staged `staged`, as its name gives it; empty when it does not say.
    std::string ownerOf(const Path& staged) const;

    /// Where the committed state lies as far as `connection` sees: the file itself when no staged file lies beside it.
    /// Nothing when the record could not be read.
    std::optional<Path> committed(SqlConnection& connection) const;
    /// Hands `read` the path of the committed state, again when it fails because a writer put the staged file in place
    /// meanwhile. `read` is given the file itself also when it does not exist. False when `read` fails, or when the
    /// record could not be read (see `recorded`).
    bool read(SqlConnection& connection, const std::function<bool(const Path&)>& read) const;

    /// Writes the file staged through `write`, which is given the path to write, and records the staged name in the
    /// work that the survey database has open. The staged file, or nothing when it could not be written or recorded,
    /// or its folder would not sync, and then nothing has changed. `settle` it once the work has been committed; a
    /// folder that will not sync then is told by `takeUnsyncedReplacements`, since the change is kept.
    std::optional<Path> stage(QorvSvDataSource& database, const std::function<bool(const Path&)>& write) const;
    /// Puts `staged` in place, or deletes it, as the committed record of the survey database of `connection` says: at
    /// once while that has no work open, else when the work ends (deleted when it is rolled back). What cannot be told
    /// or renamed is left for the next writer.
    void settle(SqlConnection& connection, const Path& staged) const;
    /// `stage`, and then `settle` within a transaction. Outside one the record is committed at once and the file is
    /// then renamed into place; should that rename fail, the staged file is deleted, and the record names a file that
    /// is not there, which stands for the file itself. False when it could not be written, recorded or put in place,
    /// and then the file is as it was.
    [[nodiscard]] bool save(QorvSvDataSource& database, const std::function<bool(const Path&)>& write) const;

private:
    bool isStagedName(std::string_view name) const;
    /// Whether a staged name is one of this project's, or of a writer that did not say.
    bool isOwnName(std::string_view name) const;
    RecordedName recordedUnder(SqlConnection& connection, const std::string& key) const;
    void putInPlace(SqlConnection& connection, const Path& staged) const;

    Path file_;
    std::string key_;
    std::string owner_;
    std::string formerKey_;
    std::string inherited_;
    Path ownFolder_;
};

}  // namespace qorv
