#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "base/files.h"

namespace qorv {

/// A file for more than memory should hold, in this user's temporary folder. It has no name, so no other program can
/// open it, and it vanishes when it is closed or the program is stopped.
class ScratchFile {
public:
    /// Nothing when the temporary folder cannot take one; `error` then says why.
    static std::optional<ScratchFile> create(std::error_code& error);

    /// Writes all of `bytes` after those written before, or fails, as on a full disk.
    [[nodiscard]] std::error_code append(std::string_view bytes);
    /// Makes the next read begin at the first byte.
    [[nodiscard]] std::error_code rewind();
    /// Appends to `into` up to `count` bytes from where the last read ended: fewer only at the end, none after it.
    [[nodiscard]] std::error_code read(std::string& into, std::size_t count);

private:
    explicit ScratchFile(FileHandle file) : file_(std::move(file)) {}

    FileHandle file_;
};

}  // namespace qorv
