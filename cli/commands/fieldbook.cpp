#include <sstream>

#include "cli/commands/commands.h"
#include "cli/figures.h"
#include "cli/session.h"
#include "figures/figure.h"
#include "project/project.h"
#include "settings/project_settings.h"
#include "settings/user_settings.h"

namespace qorv::cli {
namespace {

/// Those of one network, or all for 0, and then the points that they use. Returns the number of figures.
std::uint64_t writeFigures(std::ostream& fieldBook, QorvSvProject& project, RecordId networkId) {
    std::uint64_t count = 0;
    QorvSvPointMarker numbers;
    forEachFigure(project, [&](const QorvSvFigure& figure) {
        if (networkId != 0 && figure.networkId() != networkId) return;
        figure.WriteFigureFieldBook(fieldBook);
        figure.collectNodePointNumbers(numbers);
        ++count;
    });
    if (!numbers.empty() && QorvSvUserSettings::getCurrent()->getExportPointData())
        check(QorvSvFigure(&project).WriteFigurePointsFieldBook(fieldBook, numbers), "read the figures' points");
    return count;
}

void writeFieldBook(Session& session, const Arguments& arguments) {
    // TODO(#10): --network NAME, whose text comes before that of its figures.
    if (!arguments.has("--figures")) throw UsageError("say what to write: --figures");
    QorvSvProject& project = session.project();
    std::ostringstream fieldBook;
    project.getSettings()->writeFieldBookHeader(fieldBook);
    const std::uint64_t figures = writeFigures(fieldBook, project, 0);

    const std::string& file = arguments.text("-o");
    if (!replaceFile(file, fieldBook.view())) throw Failure("cannot write {}", file);
    session.console().say("Wrote {} to {}", counted(figures, "figure"), file);
}

}  // namespace

void addFieldBookCommand(Command& root) {
    root.command("fieldbook", "Write the survey as field-book text", "fieldbook --figures -o site.fbk")
        .flag("--figures", "Write the figures and the points that they use")
        .requiredOption("-o", "FILE", "The file to write")
        .run(writeFieldBook);
}

}  // namespace qorv::cli
