/*
 * Builds the tree of commands from chained declarations. `command` and `group` return the child,
 * so the rest of the chain applies to it, while the other builders return the command they were
 * called on. Arguments, options and flags all become a `Parameter`, told apart by its name, count
 * and whether it is required, and are kept in the order of declaration.
 */
#include "cli/command.h"

#include <algorithm>

namespace qorv::cli {

using Count = Command::Parameter::Count;

Command::Command(std::string name, std::string summary, std::string example)
    : name_(std::move(name)), summary_(std::move(summary)), example_(std::move(example)) {}

Command& Command::command(std::string name, std::string summary, std::string example) {
    // The reference stays valid while more commands are added because `commands_` is a list; a
    // vector could move its elements and leave earlier references dangling.
    return commands_.emplace_back(std::move(name), std::move(summary), std::move(example));
}

Command& Command::group(std::string name, std::string summary, std::string example) {
    const auto found = std::ranges::find(commands_, name, &Command::name);
    // A group that is found keeps its first summary and example, and those passed now are dropped.
    // `command` makes no such search and adds a second entry for a repeated name.
    return found != commands_.end() ? *found : command(std::move(name), std::move(summary), std::move(example));
}

Command& Command::argument(std::string name, std::string help) {
    return add({std::move(name), {}, std::move(help), Count::One, true});
}

Command& Command::optionalArgument(std::string name, std::string help) {
    return add({std::move(name), {}, std::move(help), Count::One, false});
}

Command& Command::arguments(std::string name, std::string help) {
    return add({std::move(name), {}, std::move(help), Count::Many, true});
}

Command& Command::optionalArguments(std::string name, std::string help) {
    return add({std::move(name), {}, std::move(help), Count::Many, false});
}

Command& Command::option(std::string name, std::string valueName, std::string help) {
    return add({std::move(name), std::move(valueName), std::move(help), Count::One, false});
}

Command& Command::requiredOption(std::string name, std::string valueName, std::string help) {
    return add({std::move(name), std::move(valueName), std::move(help), Count::One, true});
}

Command& Command::repeatedOption(std::string name, std::string valueName, std::string help) {
    return add({std::move(name), std::move(valueName), std::move(help), Count::Many, false});
}

Command& Command::flag(std::string name, std::string help) {
    return add({std::move(name), {}, std::move(help), Count::None, false});
}

Command& Command::csvFlag() {
    return flag("--csv", "Print a header line and comma-separated rows");
}

Command& Command::run(Action action) {
    // A second `run` replaces the action of the first.
    action_ = std::move(action);
    return *this;
}

Command& Command::reads(RecordReading reading) {
    reading_ = reading;
    return *this;
}

Command& Command::add(Parameter parameter) {
    parameters_.push_back(std::move(parameter));
    return *this;
}

}  // namespace qorv::cli
