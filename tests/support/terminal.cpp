#include "support/terminal.h"

#include <cerrno>
#include <stdexcept>

#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qorv::test {

ProgramResult runOnTerminal(const TempFolder& folder, const std::vector<std::string>& arguments,
                            const std::function<void(std::string_view written, pid_t program)>& watch) {
    int screen = -1;
    int terminal = -1;
    if (::openpty(&screen, &terminal, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("no terminal to be had");
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        ::ioctl(terminal, TIOCSCTTY, 0);
        for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(terminal, stream);
        ::close(screen);
        ::close(terminal);
        becomeProgram(folder, arguments);
    }
    ::close(terminal);
    std::string written;
    char chunk[4096];
    // Once the program has ended, reading its terminal fails instead of reaching an end.
    for (ssize_t size; (size = ::read(screen, chunk, sizeof chunk)) != 0;) {
        if (size < 0) {
            if (errno == EINTR) continue;
            break;
        }
        written.append(chunk, static_cast<std::size_t>(size));
        if (watch) watch(written, child);
    }
    ::close(screen);
    int status = 0;
    ::waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, written, {}};
}

}  // namespace qorv::test
