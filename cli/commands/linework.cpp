#include "cli/linework.h"

#include "cli/cancelling.h"
#include "cli/catalogs.h"
#include "cli/commands/commands.h"
#include "cli/records.h"
#include "cli/session.h"
#include "points/import_event.h"

namespace qorv::cli {
namespace {

void processLinework(Session& session, const Arguments& arguments) {
    QorvSvProject& project = session.writableProject();
    const auto event = arguments.has("--event") ? findEvent(project, arguments.text("--event")) : nullptr;
    const auto codes = loadCodeSetForLinework(arguments.text("--code-set"));
    allowCancel();
    runLinework(session, event.get(), codes, "too late to cancel: the new figures are being kept");
}

}  // namespace

void addLineworkCommand(Command& root) {
    root.command("linework", "Turn the field codes of the points into figures, in place of those of the last run",
                 "linework --event 12")
        .option("--event", "ID", "Only the points and figures of this import; see 'event list'")
        .option("--code-set", "NAME", "The code set; by default the current one")
        .run(processLinework)
        .cancellable();
}

}  // namespace qorv::cli
