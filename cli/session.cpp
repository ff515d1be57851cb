#include "cli/session.h"

#include "cli/parser.h"

namespace qorv::cli {

Session::Session(Parser& parser, Console& console, const Arguments& options)
    : parser_(parser), console_(console), projectFolder_(options.textOr("-C", ".")) {}

void Session::run(const Invocation& invocation) {
    execute(invocation);
}

void Session::runLine(std::vector<std::string> words) {
    const Invocation invocation = parser_.parse(std::move(words));
    if (!invocation.command) return console_.print("{}", trimRight(invocation.help));
    if (invocation.arguments.has("-C")) throw UsageError("a script works in one project: give -C before 'run'");
    execute(invocation);
}

void Session::execute(const Invocation& invocation) {
    const ScopeExit summarize([&] { console_.summarizeWarnings(); });
    invocation.command->action()(*this, invocation.arguments);
}

}  // namespace qorv::cli
