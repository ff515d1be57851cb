#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "base/files.h"

namespace qorv {

/// A regular file that grows at its end and may be cut back, such as a log. It is opened where it lies, never through
/// a symbolic link, and only when it is a regular file: a link put in its place leads neither a write nor a cut to the
/// file that the link names, and a device or a pipe is never written.
class GrowingFile {
public:
    enum class Missing { Fail, Create };

    /// Opens `path` for reading and appending; a missing one is made (mode 0666 less the umask) when `missing` says
    /// so. Nothing when it cannot be opened; `error` then says why: `too_many_symbolic_link_levels` for a link, and
    /// `no_such_device` for what is not a regular file.
    static std::optional<GrowingFile> open(const Path& path, Missing missing, std::error_code& error);

    /// Its length now, as the open file tells it, so also after another program has written to it; nothing when the
    /// system cannot tell.
    std::optional<std::uint64_t> size() const;
    /// Writes all of `bytes` at its end, or fails, as on a full disk; part of them may then be there.
    [[nodiscard]] std::error_code append(std::string_view bytes);
    /// Reads into `into` up to `count` bytes from `offset`: fewer only at the end.
    [[nodiscard]] std::error_code read(std::uint64_t offset, std::size_t count, std::string& into) const;
    /// Keeps its first `length` bytes. A file that is no longer leaves it as it is.
    [[nodiscard]] std::error_code cutTo(std::uint64_t length);

private:
    explicit GrowingFile(FileHandle file) : file_(std::move(file)) {}

    FileHandle file_;
};

}  // namespace qorv
