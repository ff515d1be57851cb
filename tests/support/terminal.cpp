/*
 * Runs the program in a child process on a pseudo-terminal and collects what it shows there. The
 * child joins the terminal to its streams and becomes the program, while the parent reads the
 * other end until reading fails, then waits for the exit status. The parent closes its own copy of
 * the terminal before it reads, since the read would otherwise never fail once the program has
 * ended.
 */
#include "support/terminal.h"

#include <cerrno>
#include <stdexcept>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "base/files.h"

namespace qorv::test {

ProgramResult runOnTerminal(const TempFolder& folder, const std::vector<std::string>& arguments,
                            const std::function<void(std::string_view written, pid_t program)>& watch,
                            OnTerminal streams) {
    int screen = -1;
    int terminal = -1;
    termios raw{};
    ::cfmakeraw(&raw);
    if (::openpty(&screen, &terminal, nullptr, &raw, nullptr) != 0) throw std::runtime_error("no terminal to be had");
    // Standard error goes to a second temporary folder, so that the program does not find an extra
    // file in `folder`.
    const TempFolder apart;
    const Path error = apart / "err";
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        ::ioctl(terminal, TIOCSCTTY, 0);
        if (streams == OnTerminal::AllStreams) {
            for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(terminal, stream);
        } else {
            ::dup2(::open("/dev/null", O_RDONLY | O_CLOEXEC), STDIN_FILENO);
            ::dup2(terminal, STDOUT_FILENO);
            ::dup2(::open(error.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600), STDERR_FILENO);
        }
        ::close(screen);
        ::close(terminal);
        becomeProgram(folder, arguments);
    }
    ::close(terminal);
    std::string written;
    char chunk[4096];
    // Once the program has ended, reading its terminal fails instead of reaching an end.
    for (ssize_t size; (size = ::read(screen, chunk, sizeof chunk)) != 0;) {
        // An interrupted read is tried again; another error means that the terminal has no writer
        // left.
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
    // With `AllStreams` the error file is never made, so `err` is empty.
    ProgramResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, written, readFile(error).value_or("")};
    // A sanitizer's report ends the program with the same code as an ordinary failure.
    EXPECT_THAT(result.out + result.err, testing::Not(testing::HasSubstr("Sanitizer")));
    return result;
}

}  // namespace qorv::test
