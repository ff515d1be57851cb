#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "cli/command.h"

namespace qorv::cli {

/// A parsed command line: a command to run, or else a help text to print.
struct Invocation {
    const Command* command = nullptr;
    Arguments arguments;
    std::string help;
};

/// Turns words into an `Invocation`. The root's parameters are accepted by every command.
class Parser {
public:
    explicit Parser(const Command& root);
    ~Parser();

    /// Throws `UsageError`.
    Invocation parse(std::vector<std::string> words);

private:
    class Grammar;

    /// Takes the names of the command out of `words` and adds them to `path`.
    const Command& takeCommand(std::vector<std::string>& words, std::string& path) const;

    const Command& root_;
    /// Made on first use and one to a command, so that a script's line costs the same however many commands exist.
    std::unordered_map<const Command*, std::unique_ptr<Grammar>> grammars_;
};

}  // namespace qorv::cli
