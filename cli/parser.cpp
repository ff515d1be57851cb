/*
 * Turns the words of a command line into an `Invocation`: the command that they name with its
 * arguments, or a help text. `takeCommand` walks down the tree of commands, removing their names
 * from the words and adding them to the path that messages show. `Parser::parse` then answers a
 * request for help, and else hands the remaining words to the `Grammar` of that command, a CLI11
 * app kept in `grammars_`. Errors that CLI11 or the grammar's own checks raise are reworded by
 * `explain` and leave as a `UsageError`.
 */
#include "cli/parser.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "cli/hints.h"

namespace qorv::cli {
namespace {

using Parameter = Command::Parameter;

// A lone "-" is an ordinary word. A negative number such as "-5" does count here;
// `looksLikeOption` sorts those out, and relies on the size check before it reads `word[1]`.
bool isOption(std::string_view word) {
    return word.size() > 1 && word.front() == '-';
}

/// An option as it is typed, and not a negative number.
bool looksLikeOption(std::string_view word) {
    return isOption(word) && !isDigit(word[1]) && word[1] != '.';
}

bool namesAFileOrRecord(std::string_view valueName) {
    return valueName == "FOLDER" || valueName == "FILE" || valueName == "NAME" || valueName == "NEW";
}

/// How many letters must be added, dropped or changed to turn one word into the other, ignoring case.
std::size_t editDistance(std::string_view from, std::string_view to) {
    // One row of the usual table is enough: after pass i, `row[j]` is the distance between the
    // first i letters of `a` and the first j of `b`. Two swapped letters cost two changes, so
    // "opne" is 2 away from "open".
    const std::string a = toLower(from), b = toLower(to);
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j < row.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = std::exchange(row[0], i);
        // The new value is computed before `std::exchange` stores it, so `row[j]` is still that of
        // the previous pass while `row[j - 1]` is already of this one. The old `row[j]` becomes
        // the diagonal of the next column.
        for (std::size_t j = 1; j <= b.size(); ++j)
            diagonal = std::exchange(row[j], std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])}));
    }
    return row.back();
}

/// The only command whose name `word` may be a slip of the hand for, or else nothing.
std::string likelyCommand(std::string_view word, const Command& group) {
    // Words of up to five letters may be off by one, longer ones by two: "netwrok" has 7 letters,
    // 7 / 3 = 2, which just admits the swap that makes it "network".
    const std::size_t allowed = std::clamp<std::size_t>(word.size() / 3, 1, 2);
    std::vector<std::string> near;
    for (const Command& child : group.commands()) {
        if (editDistance(word, child.name()) <= allowed) near.push_back(child.name());
    }
    // With two or more names equally admissible, a guess could mislead, so none is made.
    return near.size() == 1 ? near.front() : std::string();
}

// False for a flag and for an unknown option. It is false for "--offset=3" as well, since the
// whole word is compared; that word carries its value itself, so no following word belongs to it.
bool takesValue(const Command& command, std::string_view word) {
    return std::ranges::any_of(command.parameters(), [&](const Parameter& parameter) {
        return parameter.name == word && parameter.count != Parameter::Count::None;
    });
}

/// The parameter as it is typed: "FILE...", "--offset N".
std::string spelling(const Parameter& parameter) {
    if (!parameter.valueName.empty()) return parameter.name + ' ' + parameter.valueName;
    return parameter.count == Parameter::Count::Many ? parameter.name + "..." : parameter.name;
}

void addSection(std::string& help, std::string_view title,
                const std::vector<std::pair<std::string, std::string>>& rows) {
    // A longer term does not widen the column for the others; its meaning just starts further
    // right. Terms of 5, 10 and 40 letters give a width of 10.
    constexpr std::size_t kWidestTerm = 28;
    if (rows.empty()) return;
    std::size_t width = 0;
    for (const auto& [term, meaning] : rows) {
        if (term.size() <= kWidestTerm) width = std::max(width, term.size());
    }
    help += fmt::format("\n{}:\n", title);
    for (const auto& [term, meaning] : rows) help += fmt::format("  {:{}}  {}\n", term, width, meaning);
}

std::string helpFor(const Command& command, const std::string& path) {
    std::string usage = path;
    std::vector<std::pair<std::string, std::string>> arguments, options, commands;
    for (const Parameter& parameter : command.parameters()) {
        (isOption(parameter.name) ? options : arguments).emplace_back(spelling(parameter), parameter.help);
        // A required parameter is spelled out in the usage line and an optional argument is put in
        // brackets; optional options are covered by the single [OPTIONS] added below.
        if (parameter.required) {
            usage += ' ' + spelling(parameter);
        } else if (!isOption(parameter.name)) {
            usage += " [" + spelling(parameter) + ']';
        }
    }
    for (const Command& child : command.commands()) commands.emplace_back(child.name(), child.summary());
    if (!options.empty()) usage += " [OPTIONS]";
    if (!commands.empty()) usage += " COMMAND ...";

    std::string help = fmt::format("{}\n\nUsage: {}\n", command.summary(), usage);
    addSection(help, "Commands", commands);
    addSection(help, "Arguments", arguments);
    addSection(help, "Options", options);
    return help + fmt::format("\nExample:\n  velmora {}\n", command.example());
}

/// `project` is the folder that -C gives before the word, which the command that a message suggests names too.
std::string unknownCommand(const std::string& word, const Command& group, const std::string& path, bool atTop,
                           const std::optional<std::string>& project) {
    const std::string unknown = fmt::format("there is no command \"{}\"", quoteForMessage(word));
    if (atTop && word == group.name())
        return fmt::format("{}; a line of a script leaves out '{}'", unknown, quoteForMessage(word));
    // The path starts with the program's name, which the suggested command line puts itself.
    const std::size_t space = path.find(' ');
    const std::string commands = space == std::string::npos ? "" : path.substr(space + 1);
    const auto suggest = [&](const std::string& tail) {
        return commandLineIn(project, commands.empty() ? tail : commands + ' ' + tail);
    };
    // The guesses go from the likeliest to the vaguest, and the first that fits ends the search: a
    // near spelling, a command one level further down, a folder typed without its option, and at
    // last the pointer to the help.
    if (const std::string likely = likelyCommand(word, group); !likely.empty())
        return fmt::format("{}; did you mean {}?", unknown, suggest(likely));
    // A command of a group, typed without the group.
    std::vector<std::string> owners;
    for (const Command& child : group.commands()) {
        if (std::ranges::find(child.commands(), word, &Command::name) != child.commands().end())
            owners.push_back(child.name());
    }
    if (owners.size() == 1)
        return fmt::format("{}; did you mean {}?", unknown, suggest(fmt::format("{} {}", owners.front(), word)));
    // With the error code, a path that cannot be examined counts as no folder instead of throwing
    // in the middle of composing a message.
    std::error_code error;
    if (atTop && std::filesystem::is_directory(word, error))
        return fmt::format("{}; to work in the project {}, name it with -C: {}", unknown, word,
                           commandLineIn(word, "COMMAND"));
    return fmt::format("{}; see '{} --help'", unknown, path);
}

}  // namespace

// The CLI11 app for one command, which accepts the root's parameters too, so that they may stand
// before or after the command's name. `options_` and `parameters_` run in parallel: entry i of
// both describes the same parameter.
class Parser::Grammar {
public:
    Grammar(const Command& root, const Command& command) {
        // CLI11's own help flag is removed because `Parser::parse` answers help before it gets
        // here. Extras are allowed so that CLI11 collects them and `refuseExtras` can word the
        // error.
        app_.set_help_flag();
        app_.allow_extras();
        for (const Parameter& parameter : command.parameters()) declare(parameter);
        // The command's own parameters come first and win over the root's of the same name; CLI11
        // throws when a name is added twice. For the root command itself this loop therefore adds
        // nothing.
        for (const Parameter& parameter : root.parameters()) {
            if (!app_.get_option_no_throw(parameter.name)) declare(parameter);
        }
    }

    /// Throws `CLI::ParseError`.
    Arguments parse(std::vector<std::string> words) {
        for (std::string& word : words) {
            // Only a dash before a digit passes for a negative number.
            if (word.starts_with("-.") && isDigit(word[2])) word.insert(1, "0");
        }
        // CLI11 takes a vector of words from its back, so the first word must be last.
        std::ranges::reverse(words);
        try {
            app_.parse(words);
        } catch (const CLI::RequiredError&) {
            // A misspelt option, or one taken for a name, is the likelier cause of a missing one.
            refuseOptionsAsNames();
            // If `--offset` is required and `--ofset 3` was typed, this reports the unknown option
            // instead of the missing one. When neither check throws, the bare `throw` passes on
            // CLI11's error.
            refuseExtras();
            throw;
        }
        refuseOptionsAsNames();
        refuseExtras();

        Arguments arguments;
        for (std::size_t i = 0; i < options_.size(); ++i) {
            const auto& [name, option] = options_[i];
            // A parameter that was not typed is left out of `arguments` rather than set to an
            // empty value.
            if (option->count() > 0) arguments.set(name, option->results(), parameters_[i].valueName);
        }
        return arguments;
    }

    /// The message of `error`, in the words of the other messages.
    std::string explain(const CLI::ParseError& error) const {
        // The cases below go by the wording of CLI11's messages, which put the parameter's name
        // before the first colon. A text that matches none of them, including those thrown by the
        // two refuse methods, is returned unchanged.
        const std::string what = error.what();
        if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
            const std::string name = what.substr(0, what.find(':'));
            const auto parameter = std::ranges::find(parameters_, name, &Parameter::name);
            if (parameter != parameters_.end() && what.find(" missing") != std::string::npos)
                return fmt::format("{} needs {}", name,
                                   parameter->valueName.empty() ? "a value" : parameter->valueName);
            if (parameter != parameters_.end() && what.find("At Most") != std::string::npos)
                return fmt::format("{} is given more than once", name);
        }
        return what;
    }

private:
    void declare(const Parameter& parameter) {
        const bool isFlag = parameter.count == Parameter::Count::None;
        CLI::Option* option = isFlag ? app_.add_flag(parameter.name) : app_.add_option(parameter.name);
        // `take_all` gathers the values of a repeated option, where CLI11 would otherwise refuse
        // the repetition. An argument of this kind takes one word or more, with no upper limit.
        if (parameter.count == Parameter::Count::Many) {
            option->take_all();
            if (!isOption(parameter.name)) option->expected(1, -1)->allow_extra_args();
        }
        options_.emplace_back(parameter.name, option->required(parameter.required));
        parameters_.push_back(parameter);
    }

    void refuseExtras() const {
        const std::vector<std::string> extras = app_.remaining();
        if (extras.empty()) return;
        // A misspelt option is named before surplus words are counted, since its value often ends
        // up among them. "-5" does not look like an option and is reported as a word too many.
        if (const auto option = std::ranges::find_if(extras, looksLikeOption); option != extras.end())
            throw CLI::ExtrasError(fmt::format("there is no option {}", *option), CLI::ExitCodes::ExtrasError);
        if (extras.size() == 1)
            throw CLI::ExtrasError(fmt::format("one word too many: {}", extras.front()), CLI::ExitCodes::ExtrasError);
        throw CLI::ExtrasError(fmt::format("{} words too many: {}", extras.size(), fmt::join(extras, " ")),
                               CLI::ExitCodes::ExtrasError);
    }

    /// A folder or name taken from the word after its option may be the next option, typed with the value forgotten,
    /// as in `-C --units meter`: the rest of the line would then mean something else.
    void refuseOptionsAsNames() const {
        for (std::size_t i = 0; i < options_.size(); ++i) {
            const Parameter& parameter = parameters_[i];
            if (!isOption(parameter.name) || !namesAFileOrRecord(parameter.valueName)) continue;
            for (const std::string& value : options_[i].second->results()) {
                if (looksLikeOption(value))
                    throw CLI::ValidationError(
                        fmt::format("{} needs {}, and {} is an option", parameter.name, parameter.valueName, value),
                        CLI::ExitCodes::ValidationError);
            }
        }
    }

    // Owns the options that `options_` points to, so those pointers hold for as long as the
    // grammar lives.
    CLI::App app_;
    std::vector<std::pair<std::string, const CLI::Option*>> options_;
    std::vector<Parameter> parameters_;
};

Parser::Parser(const Command& root) : root_(root) {}

// Defined here, where `Grammar` is a complete type, as destroying the owned grammars requires.
Parser::~Parser() = default;

// Options and their values stay in `words` for the grammar: `-C survey network edit --name NEW`
// becomes `-C survey --name NEW`, and `path` grows by " network edit". The walk ends at a command
// that has no commands of its own.
const Command& Parser::takeCommand(std::vector<std::string>& words, std::string& path) const {
    const Command* command = &root_;
    std::optional<std::string> project;
    for (auto word = words.begin(); word < words.end() && !command->commands().empty();) {
        if (isOption(*word)) {
            // The value is stepped over with its option, or a folder after `-C` would be looked up
            // as a command. An option that is the last word moves on by one, which keeps the
            // iterator within the vector.
            const bool hasValue = takesValue(root_, *word) || takesValue(*command, *word);
            if (*word == "-C" && hasValue && word + 1 < words.end()) project = word[1];
            word += hasValue && word + 1 < words.end() ? 2 : 1;
            continue;
        }
        const auto child = std::ranges::find(command->commands(), *word, &Command::name);
        if (child == command->commands().end()) {
            // A command that can run itself and also has commands takes the unknown word as its
            // argument.
            if (command->action()) break;
            throw UsageError("{}", unknownCommand(*word, *command, path, command == &root_, project));
        }
        command = &*child;
        path += ' ' + *word;
        // `erase` returns the position of the following word, so the loop must not advance again.
        word = words.erase(word);
    }
    return *command;
}

Invocation Parser::parse(std::vector<std::string> words) {
    std::string path = root_.name();
    const Command& command = takeCommand(words, path);
    // Checked before the action and the grammar, so help can be had with required arguments still
    // missing. It counts wherever it stands, even where an option expects its value.
    if (std::ranges::any_of(words, [](const std::string& word) { return word == "--help" || word == "-h"; })) {
        return {.help = helpFor(command, path)};
    }
    if (!command.action()) throw UsageError("a command is missing\n\n{}", OwnText{trimRight(helpFor(command, path))});

    auto& grammar = grammars_[&command];
    // Built the first time that a command is parsed and found again by the command's address;
    // CLI11 clears the results of an earlier parse when a new one starts.
    if (!grammar) grammar = std::make_unique<Grammar>(root_, command);
    try {
        return {&command, grammar->parse(std::move(words))};
    } catch (const CLI::ParseError& error) {
        throw UsageError("{}; see '{} --help'", grammar->explain(error), path);
    }
}

}  // namespace qorv::cli
