#include "cli/session.h"

#include "cli/open_project.h"
#include "cli/parser.h"
#include "cli/units.h"

namespace qorv::cli {

Session::Session(Parser& parser, Console& console, const Arguments& options)
    : parser_(parser), console_(console), projectFolder_(options.textOr("-C", ".")) {}

Session::~Session() = default;

QorvSvProject& Session::project() {
    if (!openProject_) openProject_ = std::make_unique<OpenProject>(projectFolder_, OpenProject::Access::Read);
    return openProject_->project();
}

QorvSvProject& Session::writableProject() {
    if (openProject_ && openProject_->access() == OpenProject::Access::Read) closeProject();
    if (!openProject_) openProject_ = std::make_unique<OpenProject>(projectFolder_, OpenProject::Access::Write);
    openProject_->beginCommand();
    return openProject_->project();
}

QorvSvProject& Session::projectForExchange() {
    closeProject();
    QorvSvProject& project = writableProject();
    openProject_->releaseSideDatabase();
    return project;
}

Units Session::units() {
    return Units(*project().getSettings());
}

void Session::closeProject() {
    if (const auto open = std::move(openProject_)) open->saveAndClose();
}

void Session::run(const Invocation& invocation) {
    try {
        execute(invocation);
    } catch (const std::exception& failure) {
        if (openProject_) openProject_->undoCommand();
        try {
            closeProject();
        } catch (const Failure& notSaved) {
            throw Failure("{}; {}", failure.what(), notSaved.what());
        }
        throw;
    }
    closeProject();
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
    // Some operations of the module carry on after the database has failed them. Half a command is never kept.
    if (const std::string failure = takeStorageFailure(); !failure.empty())
        throw Failure("the survey database failed, and the command was undone: {}", failure);
    if (openProject_) openProject_->keepCommand();
}

}  // namespace qorv::cli
