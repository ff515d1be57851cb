#pragma once

#include <string>
#include <vector>

#include "base/files.h"
#include "cli/console.h"
#include "cli/host.h"

namespace qorv::cli {

class Arguments;
class Parser;
struct Invocation;

/// One run of the program: a command, or a script of them, and what they share.
class Session : Pinned {
public:
    /// `options` holds the options that every command takes.
    Session(Parser& parser, Console& console, const Arguments& options);

    Console& console() { return console_; }
    const Path& projectFolder() const { return projectFolder_; }

    /// Runs the command that the program was started with, and keeps what it did.
    void run(const Invocation& invocation);
    /// Runs one line of a script.
    void runLine(std::vector<std::string> words);

private:
    void execute(const Invocation& invocation);

    Parser& parser_;
    Console& console_;
    Host host_;
    Path projectFolder_;
};

}  // namespace qorv::cli
