#include "base/scratch_file.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "base/environment.h"

namespace qorv {
namespace {

std::error_code lastError() {
    return {errno, std::system_category()};
}

/// A file system without unnamed files gets a named one, unlinked at once.
FileHandle openUnnamed(const Path& folder) {
    if (FileHandle file(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600)); file) return file;
    std::string name = (folder / "scratch-XXXXXX").native();
    FileHandle file(::mkostemp(name.data(), O_CLOEXEC));
    if (file) ::unlink(name.c_str());
    return file;
}

}  // namespace

std::optional<ScratchFile> ScratchFile::create(std::error_code& error) {
    const Path folder = userTemporaryFolder();
    if (folder.empty()) {
        error = std::make_error_code(std::errc::permission_denied);
        return std::nullopt;
    }
    FileHandle file = openUnnamed(folder);
    if (!file) {
        error = lastError();
        return std::nullopt;
    }
    error.clear();
    return ScratchFile(std::move(file));
}

std::error_code ScratchFile::append(std::string_view bytes) {
    return file_.write(bytes) ? std::error_code() : lastError();
}

std::error_code ScratchFile::rewind() {
    return ::lseek(file_.get(), 0, SEEK_SET) == 0 ? std::error_code() : lastError();
}

std::error_code ScratchFile::read(std::string& into, std::size_t count) {
    const std::size_t had = into.size();
    into.resize(had + count);
    std::size_t got = 0;
    while (got < count) {
        const ssize_t part = ::read(file_.get(), into.data() + had + got, count - got);
        if (part == 0) break;
        if (part < 0 && errno == EINTR) continue;
        if (part < 0) {
            const std::error_code error = lastError();
            into.resize(had);
            return error;
        }
        got += static_cast<std::size_t>(part);
    }
    into.resize(had + got);
    return {};
}

}  // namespace qorv
