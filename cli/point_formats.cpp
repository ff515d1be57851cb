/*
 * Loads the user's point file formats, or throws a `Failure` that tells what to do with the file.
 */
#include "cli/point_formats.h"

#include <utility>

#include "cli/failure.h"
#include "cli/user_files.h"

namespace qorv::cli {

PointFileFormats loadPointFileFormats() {
    if (auto formats = PointFileFormats::load()) return *std::move(formats);
    const Path file = PointFileFormats::file();
    // A problem with the file itself is reported first, ahead of one with its contents.
    if (const std::string problem = userFileProblem(file); !problem.empty())
        throw Failure("cannot read the point file formats: {}; move it away, and only the built-in ones are left",
                      problem);
    throw Failure("cannot read the point file formats in {}; mend or remove that file", file.string());
}

}  // namespace qorv::cli
