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

/// What the survey database records of the staged name of a file.
struct RecordedName {
    enum class Kind { None, Named, Unreadable };
    Kind kind = Kind::None;
    /// The name when `Named`; why the record could not be read when `Unreadable`.
    std::string text;
};

/// A file that keeps step with a survey database although the two cannot share a transaction: the side file, each
/// drawing. The survey database is the one that commits; every other file of the project joins it as follows.
///
/// A writer holds the file's lock (a drawing's own, or the project's for the files in its folder) and calls `save`:
/// the file is written beside its place under a name of its own, "FILE.[OWNER.]TOKEN.staged", that name is recorded
/// under the file's key in the work that the survey database has open, and the staged file is renamed into place once
/// that work is committed, or deleted once it is rolled back. Wherever the program stops, the committed state of the
/// survey database names the file that belongs to it: the staged one while it lies there, else the file itself.
///
/// A reader calls `read`, which hands it the committed state, also when a writer puts that in place while it looks.
/// The survey database is asked only while a staged file lies beside the file, so a reader of a file without one holds
/// no lock on it.
///
/// The next writer, with the lock and before it saves, calls `finish`: the named staged file takes its place, this
/// owner's others are removed (their work never committed), and so are the temporaries of writers that are gone.
///
/// A file that several projects share, such as a drawing, is staged under the name of the project that writes it
/// (`owner`), so that no project takes what another committed for something to clear away; those are `othersLeftOver`.
class StagedFile {
public:
    /// `key` is the named value that records the staged name; `formerKey`, when given, is one that an earlier version
    /// recorded it under, honoured while `key` records nothing, and so is a value of a key that begins with it and a
    /// space which names a staged file that lies beside the file (the key of a file held elsewhere than the project
    /// gives its full path, which changes when the folders that hold both are moved). `owner` is the writing project's
    /// text of a GUID; files staged without one count as its own, and so do those of `inherited` (a project that this
    /// one was copied from) that lie in `ownFolder`.
    StagedFile(Path file, std::string key, std::string owner = {}, std::string formerKey = {});

    const Path& file() const { return file_; }
    void inherit(std::string owner, Path ownFolder);

    /// The files that saves have left beside the file.
    std::vector<Path> leftOver() const;
    /// Those of them that another project staged, which only that project may put in place or clear away.
    std::vector<Path> othersLeftOver() const;
    RecordedName recorded(SqlConnection& connection) const;
    /// The GUID of the project that staged `staged`, as its name gives it; empty when it does not say.
    std::string ownerOf(const Path& staged) const;

    /// Where the committed state lies as far as `connection` sees: the file itself when no staged file lies beside it.
    /// Nothing when the record could not be read.
    std::optional<Path> committed(SqlConnection& connection) const;
    /// Hands `read` the path of the committed state, again when it fails because a writer put the staged file in place
    /// meanwhile. `read` is given the file itself also when it does not exist. False when `read` fails, or when the
    /// record could not be read (see `recorded`).
    bool read(SqlConnection& connection, const std::function<bool(const Path&)>& read) const;

    /// For the writer that holds the file's lock and has saved nothing within the open work. Where the file to read
    /// lies afterwards: the file itself unless its staged one could not be renamed. Nothing when the record could not
    /// be read, and then nothing was touched.
    std::optional<Path> finish(QorvSvDataSource& database) const;
    /// Writes the file through `write`, which is given the path to write. Outside a transaction the file takes its
    /// place at once; within one, when the outermost transaction commits. False when it could not be written or
    /// recorded, and then nothing has changed.
    [[nodiscard]] bool save(QorvSvDataSource& database, const std::function<bool(const Path&)>& write) const;

private:
    bool isStagedName(std::string_view name) const;
    /// Whether a staged name is one of this project's, or of a writer that did not say.
    bool isOwnName(std::string_view name) const;
    RecordedName recordedUnder(SqlConnection& connection, const std::string& key) const;

    Path file_;
    std::string key_;
    std::string owner_;
    std::string formerKey_;
    std::string inherited_;
    Path ownFolder_;
};

}  // namespace qorv
