/*
 * Opens a log-like file once and then works on its descriptor alone, so that the file examined in
 * open is the one later measured, read, extended and cut. O_APPEND sends writes to the end as it
 * is at that moment, and pread leaves the file position alone, so reads and appends do not disturb
 * each other. Failures come back as error codes made from errno.
 */
#include "base/growing_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qorv {
namespace {

// Takes errno as it stands, so call it before anything else that may change errno.
std::error_code lastError() {
    return {errno, std::system_category()};
}

}  // namespace

std::optional<GrowingFile> GrowingFile::open(const Path& path, Missing missing, std::error_code& error) {
    // Without blocking, so that a pipe or a device opens at once, to be examined and refused.
    const int flags =
        O_RDWR | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK | (missing == Missing::Create ? O_CREAT : 0);
    FileHandle file(::open(path.c_str(), flags, 0666));
    if (!file) {
        error = errno == ELOOP ? std::make_error_code(std::errc::too_many_symbolic_link_levels) : lastError();
        return std::nullopt;
    }
    struct stat found {};
    if (::fstat(file.get(), &found) != 0) {
        error = lastError();
        return std::nullopt;
    }
    if (!S_ISREG(found.st_mode)) {
        error = std::make_error_code(std::errc::no_such_device);
        return std::nullopt;
    }
    error.clear();
    return GrowingFile(std::move(file));
}

std::optional<std::uint64_t> GrowingFile::size() const {
    struct stat found {};
    if (::fstat(file_.get(), &found) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(found.st_size);
}

std::error_code GrowingFile::append(std::string_view bytes) {
    return file_.write(bytes) ? std::error_code() : lastError();
}

// For 10 bytes from offset 95 of a 100-byte file, the first pread gives 5, the next gives 0, and
// `into` ends with 5. An offset at or past the end gives an empty string and no error.
std::error_code GrowingFile::read(std::uint64_t offset, std::size_t count, std::string& into) const {
    into.resize(count);
    std::size_t got = 0;
    while (got < count) {
        const ssize_t part = ::pread(file_.get(), into.data() + got, count - got, static_cast<off_t>(offset + got));
        if (part == 0) break;
        if (part < 0 && errno == EINTR) continue;
        if (part < 0) {
            const std::error_code error = lastError();
            into.clear();
            return error;
        }
        got += static_cast<std::size_t>(part);
    }
    into.resize(got);
    return {};
}

std::error_code GrowingFile::cutTo(std::uint64_t length) {
    struct stat found {};
    if (::fstat(file_.get(), &found) != 0) return lastError();
    // ftruncate would lengthen a shorter file with zero bytes, so such a file is left before the
    // call.
    if (static_cast<std::uint64_t>(found.st_size) <= length) return {};
    return ::ftruncate(file_.get(), static_cast<off_t>(length)) == 0 ? std::error_code() : lastError();
}

}  // namespace qorv
