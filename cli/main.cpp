/*
 * Runs one command line and turns its outcome into an exit code. `runProgram` parses the words and
 * hands the invocation to a `Session`; whatever goes wrong arrives in `main` as an exception,
 * where `complain` prints it and returns the code to exit with.
 */
#include <csignal>
#include <cstdio>

#include "cli/cancelling.h"
#include "cli/commands/commands.h"
#include "cli/console.h"
#include "cli/failure.h"
#include "cli/hints.h"
#include "cli/parser.h"
#include "cli/session.h"

namespace qorv::cli {
namespace {

enum ExitCode { kSucceeded = 0, kFailed = 1, kBadUsage = 2 };

void handleSignals() {
    listenForCtrlC();
    // A write past the file-size limit then fails like any other, and is reported.
    std::signal(SIGXFSZ, SIG_IGN);
}

void runProgram(std::vector<std::string> words) {
    // Answered only when it is the sole word, before any command is set up.
    if (words == std::vector<std::string>{"--version"}) return fmt::print("velmora {}\n", VELMORA_VERSION);

    const Command root = allCommands();
    Parser parser(root);
    const Invocation invocation = parser.parse(std::move(words));
    if (!invocation.command) return fmt::print("{}", invocation.help);

    // Set before the session runs, since the commands that its messages advise repeat this folder.
    if (invocation.arguments.has("-C")) setProjectAsGiven(invocation.arguments.text("-C"));
    Console console(invocation.arguments.has("-q"));
    Session(parser, console, invocation.arguments).run(invocation);
}

ExitCode complain(const std::exception& error, ExitCode code) {
    // Output that is still buffered goes out first, so that the message follows it.
    std::fflush(stdout);
    const std::string message = fmt::format("velmora: {}\n", forTerminal(error.what()));
    std::fwrite(message.data(), 1, message.size(), stderr);
    return code;
}

}  // namespace
}  // namespace qorv::cli

int main(int argc, char** argv) {
    using namespace qorv::cli;
    handleSignals();
    try {
        runProgram({argv + 1, argv + argc});
        // The work is done and saved by now; only what it says of it is lost.
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            throw Failure("cannot write to standard output; the command was carried out, and what it changed is kept");
        return kSucceeded;
    } catch (const UsageError& error) {
        // The first handler that fits is taken, so the particular types must stand before
        // `std::exception`.
        return complain(error, kBadUsage);
    } catch (const std::filesystem::filesystem_error& error) {
        return complain(fileSystemFailure(error), kFailed);
    } catch (const std::exception& error) {
        return complain(error, kFailed);
    }
}
