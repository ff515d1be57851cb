#pragma once

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/failure.h"
#include "storage/record_reading.h"

namespace qorv::cli {

class Session;

/// One command of the program, or a group of them. It is declared in one chain:
///
///     group.command("add", "Add a point", "point add 7 5000 1000 --description TREE")
///         .argument("NUMBER", "Its number or name")
///         .option("--description", "TEXT", "Its field code")
///         .run(addPoint);
class Command {
public:
    /// Reports trouble by throwing `Failure` or `UsageError`.
    using Action = std::function<void(Session&, const Arguments&)>;

    struct Parameter {
        enum class Count { None, One, Many };

        std::string name;  ///< Options and flags start with a dash.
        std::string valueName;
        std::string help;
        Count count;
        bool required;
    };

    Command(std::string name, std::string summary, std::string example);

    /// Adds a command, or a group when it is given commands in turn. `example` goes without the program's name.
    Command& command(std::string name, std::string summary, std::string example);
    /// The group `name`, which another file may have begun; made when it is missing.
    Command& group(std::string name, std::string summary, std::string example);

    Command& argument(std::string name, std::string help);
    Command& optionalArgument(std::string name, std::string help);
    /// One or more values.
    Command& arguments(std::string name, std::string help);
    Command& optionalArguments(std::string name, std::string help);

    Command& option(std::string name, std::string valueName, std::string help);
    Command& requiredOption(std::string name, std::string valueName, std::string help);
    /// An option that may be given several times.
    Command& repeatedOption(std::string name, std::string valueName, std::string help);
    /// A flag may also be typed before the command's last word, as in `settings --user list`.
    Command& flag(std::string name, std::string help);
    /// The flag that `Table` looks for.
    Command& csvFlag();

    Command& run(Action action);
    /// What the command reads records for, `RecordReading::Checked` unless it is given: a listing leaves out and names
    /// the records that cannot be read, and a delete reads what it deletes as it is stored.
    Command& reads(RecordReading reading);

    const std::string& name() const { return name_; }
    const std::string& summary() const { return summary_; }
    const std::string& example() const { return example_; }
    const std::vector<Parameter>& parameters() const { return parameters_; }
    const std::list<Command>& commands() const { return commands_; }
    const Action& action() const { return action_; }
    RecordReading reading() const { return reading_; }

private:
    Command& add(Parameter parameter);

    std::string name_;
    std::string summary_;
    std::string example_;
    std::vector<Parameter> parameters_;
    std::list<Command> commands_;
    Action action_;
    RecordReading reading_ = RecordReading::Checked;
};

}  // namespace qorv::cli
