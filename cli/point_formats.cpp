#include "cli/point_formats.h"

#include <utility>

#include "cli/failure.h"

namespace qorv::cli {

PointFileFormats loadPointFileFormats() {
    if (auto formats = PointFileFormats::load()) return *std::move(formats);
    throw Failure("cannot read the point file formats in {}; mend or remove that file",
                  PointFileFormats::file().string());
}

}  // namespace qorv::cli
