#include "cli/parser.h"

#include <algorithm>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

namespace qorv::cli {
namespace {

using Parameter = Command::Parameter;

bool isOption(std::string_view word) {
    return word.size() > 1 && word.front() == '-';
}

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

}  // namespace

class Parser::Grammar {
public:
    Grammar(const Command& root, const Command& command) {
        app_.set_help_flag();
        for (const Parameter& parameter : command.parameters()) declare(parameter);
        for (const Parameter& parameter : root.parameters()) {
            if (!app_.get_option_no_throw(parameter.name)) declare(parameter);
        }
    }

    Arguments parse(std::vector<std::string> words) {
        for (std::string& word : words) {
            // Only a dash before a digit passes for a negative number.
            if (word.starts_with("-.") && isDigit(word[2])) word.insert(1, "0");
        }
        std::ranges::reverse(words);
        app_.parse(words);

        Arguments arguments;
        for (const auto& [name, option] : options_) {
            if (option->count() > 0) arguments.set(name, option->results());
        }
        return arguments;
    }

private:
    void declare(const Parameter& parameter) {
        const bool isFlag = parameter.count == Parameter::Count::None;
        CLI::Option* option = isFlag ? app_.add_flag(parameter.name) : app_.add_option(parameter.name);
        if (parameter.count == Parameter::Count::Many) {
            option->take_all();
            if (!isOption(parameter.name)) option->expected(1, -1)->allow_extra_args();
        }
        options_.emplace_back(parameter.name, option->required(parameter.required));
    }

    CLI::App app_;
    std::vector<std::pair<std::string, const CLI::Option*>> options_;
};

Parser::Parser(const Command& root) : root_(root) {}

Parser::~Parser() = default;

const Command& Parser::takeCommand(std::vector<std::string>& words, std::string& path) const {
    const Command* command = &root_;
    for (auto word = words.begin(); word < words.end() && !command->commands().empty();) {
        if (isOption(*word)) {
            const bool hasValue = takesValue(root_, *word) || takesValue(*command, *word);
            word += hasValue && word + 1 < words.end() ? 2 : 1;
            continue;
        }
        const auto child = std::ranges::find(command->commands(), *word, &Command::name);
        if (child == command->commands().end()) {
            if (command->action()) break;
            throw UsageError("there is no command \"{}\"; see '{} --help'", *word, path);
        }
        command = &*child;
        path += ' ' + *word;
        word = words.erase(word);
    }
    return *command;
}

Invocation Parser::parse(std::vector<std::string> words) {
    std::string path = root_.name();
    const Command& command = takeCommand(words, path);
    if (std::ranges::any_of(words, [](const std::string& word) { return word == "--help" || word == "-h"; })) {
        return {.help = helpFor(command, path)};
    }
    if (!command.action()) throw UsageError("a command is missing\n\n{}", trimRight(helpFor(command, path)));

    auto& grammar = grammars_[&command];
    if (!grammar) grammar = std::make_unique<Grammar>(root_, command);
    try {
        return {&command, grammar->parse(std::move(words))};
    } catch (const CLI::ParseError& error) {
        throw UsageError("{}; see '{} --help'", error.what(), path);
    }
}

}  // namespace qorv::cli
