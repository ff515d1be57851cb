#include <algorithm>
#include <iostream>
#include <iterator>

#include <fmt/format.h>

#include "base/control_characters.h"
#include "base/encoding.h"
#include "base/input.h"
#include "cli/cancelling.h"
#include "cli/commands/commands.h"
#include "cli/session.h"

namespace qorv::cli {
namespace {

/// Splits a line as a shell would: at blanks, with single and double quotes, backslashes and # comments.
std::vector<std::string> splitCommandLine(std::string_view line) {
    std::vector<std::string> words;
    bool inWord = false;
    char quote = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (!quote && isSpace(c)) {
            inWord = false;
            continue;
        }
        if (!inWord && c == '#') break;
        if (!std::exchange(inWord, true)) words.emplace_back();

        const char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if (c == '\\' && next && (!quote || (quote == '"' && (next == '"' || next == '\\')))) {
            words.back() += line[++i];
        } else if (quote ? c == quote : c == '"' || c == '\'') {
            quote = quote ? '\0' : c;
        } else {
            words.back() += c;
        }
    }
    if (quote) throw UsageError("the closing {} is missing", quote);
    return words;
}

std::string readScript(const std::string& file) {
    if (file == "-") return decodeText(std::string(std::istreambuf_iterator<char>(std::cin), {}));
    if (auto text = readTextFile(existingFile(file))) return *std::move(text);
    throw readFailure(file);
}

/// The lines of the commands that ran before the one that failed.
struct DoneLines {
    std::size_t first = 0;
    std::size_t last = 0;

    void add(std::size_t line) {
        if (first == 0) first = line;
        last = line;
    }
    /// For a cancel, after which the user would otherwise not know how far the script got. Told once it is saved.
    std::string kept() const {
        if (first == 0) return "no command came before it";
        if (first == last) return fmt::format("what line {} did is kept", first);
        return fmt::format("what lines {} to {} did is kept", first, last);
    }
};

void runScript(Session& session, const Arguments& arguments) {
    const std::string& file = arguments.text("FILE");
    const std::string script = readScript(file);
    const std::string name = file == "-" ? "standard input" : file;

    const std::vector<std::string_view> lines = splitLines(script);
    // After it, a press of the key has no line left to stop.
    const auto last = std::ranges::find_if(lines.rbegin(), lines.rend(), [](std::string_view line) {
        const std::string_view text = trim(line);
        return !text.empty() && !text.starts_with('#');
    });
    const std::size_t lastCommand = static_cast<std::size_t>(lines.rend() - last);

    // What a press of the key during a line is told: only the line's number changes from one line to the next.
    const std::string refusal = fmt::format(" of {}: it goes on to its end, and the script stops after it", name);
    const std::string lastRefusal = fmt::format(" of {}, its last: it goes on to its end", name);
    std::string answer;

    std::size_t number = 0;
    DoneLines done;
    for (std::string_view line : lines) {
        ++number;
        try {
            // A C reader of what the line stores would see the text end there.
            if (const auto nul = line.find('\0'); nul != std::string_view::npos)
                throw UsageError("it holds a NUL byte at column {}, which is not text", columnAt(line, nul));
            std::vector<std::string> words = splitCommandLine(line);
            if (words.empty()) continue;
            if (isEscapeKeyDown()) throw Failure("cancelled");
            // A line that looks at the key itself says so.
            answer.assign("cannot cancel line ")
                .append(fmt::format_int(number).c_str())
                .append(number == lastCommand ? lastRefusal : refusal);
            if (!refuseCancel(answer)) throw Failure("cancelled");
            if (words.front() == "run") throw UsageError("a script cannot run another");
            session.runLine(std::move(words));
            done.add(number);
        } catch (const UsageError& error) {
            throw UsageError("{}, line {}: {}", name, number, OwnText{error.what()});
        } catch (const std::exception& error) {
            const std::string message = fmt::format("{}, line {}: {}", name, number, error.what());
            if (const auto* partly = dynamic_cast<const PartlyKept*>(&error)) throw PartlyKept(message, partly->kept());
            if (isEscapeKeyDown()) throw PartlyKept(message, done.kept());
            throw Failure("{}", OwnText{message});
        }
    }
    if (!refuseCancel("too late to cancel: what the script did is being kept"))
        throw PartlyKept(fmt::format("{}: cancelled", name), done.kept());
}

}  // namespace

void addScriptCommand(Command& root) {
    root.command("run", "Run a script of commands, one a line; it stops at the first that fails",
                 "-C site run day1.txt")
        .argument("FILE", "The script, or - for standard input")
        // Until its first line runs, which is told of a press before it does anything, the script is cancelled whole.
        .cancellable()
        .run(runScript);
}

}  // namespace qorv::cli
