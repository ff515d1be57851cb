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

/// A file that keeps step with a survey database although the two cannot share a transaction, such as the side file
/// or the drawing. A save writes it beside its place under a name of its own, records that name in the survey database
/// within the work that is open, and moves it into place only once that work is committed. Wherever the program stops,
/// the survey database names the file that belongs to it: the staged one while it lies there, else the file itself.
///
/// A file that several projects share, such as a drawing, is staged under the name of the project that writes it, so
/// that no other project takes what that one committed for something to clear away.
class StagedFile {
public:
    /// `key` is the named value that records the staged name. `owner`, when given, is the text of the writing
    /// project's GUID, which its staged files carry; files staged without one count as its own.
    StagedFile(std::string_view key, Path file, std::string owner = {});

    const Path& file() const { return file_; }

    /// The files that saves have left beside the file.
    std::vector<Path> leftOver() const;
    /// Those of them that another project staged, which only that project may put in place or clear away.
    std::vector<Path> othersLeftOver() const;
    /// Where the file that belongs to the committed state of `connection` lies, as far as its open work sees.
    Path committed(SqlConnection& connection) const;
    /// With `finish`, for a writer that holds the file's lock and has saved nothing within the open work, which alone
    /// may finish what a stopped program left: the named file is put in place, the others of this project are removed,
    /// and so are the temporaries of writers that are gone; those of other projects are left alone. Anyone else reads
    /// the named file where it lies. The answer is where the file to read lies.
    Path settle(QorvSvDataSource& database, bool finish) const;
    /// Writes the file through `write`, which is given the path to write. Outside a transaction the file takes its
    /// place at once; within one, when the outermost transaction commits. False when it could not be written or
    /// recorded, and then nothing has changed.
    [[nodiscard]] bool save(QorvSvDataSource& database, const std::function<bool(const Path&)>& write) const;

private:
    bool isStagedName(std::string_view name) const;
    /// Whether a staged name is one of this project's, or of a writer that did not say.
    bool isOwnName(std::string_view name) const;
    std::optional<std::string> named(SqlConnection& connection) const;

    std::string key_;
    Path file_;
    std::string owner_;
};

}  // namespace qorv
