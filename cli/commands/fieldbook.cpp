/*
 * Writes a survey network, figures or both as field-book text. The text is gathered in memory,
 * first the header, then the network, then the figures with their points, and reaches the output
 * file in one write at the end. A failure on the way therefore comes before that write. The id of
 * the chosen network also limits which figures are written.
 */
#include <sstream>

#include <fmt/format.h>

#include "cli/commands/commands.h"
#include "cli/figures.h"
#include "cli/networks.h"
#include "cli/own_files.h"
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
    // Gathers the node points of all figures written, so that the points follow in one block after
    // the last figure.
    QorvSvPointMarker numbers;
    forEachFigure(project, [&](const QorvSvFigure& figure) {
        // Figures of other networks are left out of the text, the point numbers and the count
        // alike.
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
    // Neither option is required by itself at registration, so the rule that one must be given is
    // kept here.
    if (!arguments.has("--network") && !arguments.has("--figures"))
        throw UsageError("say what to write: --network NAME, --figures or both");
    const ExportFile output(session, arguments.text("-o"));
    // A network may have to be updated first.
    QorvSvProject& project = arguments.has("--network") ? session.writableProjectWithDrawing() : session.project();
    std::ostringstream fieldBook;
    project.getSettings()->writeFieldBookHeader(fieldBook);

    std::vector<std::string> written;
    // Stays 0 without --network, which writeFigures takes as every figure.
    RecordId networkId = 0;
    if (arguments.has("--network")) {
        const CurrentNetwork network(project, arguments);
        warnOfStrayShots(session, *network);
        check(network->writeFieldBook(fieldBook), "write the network " + network->getName());
        // The id is copied out because `network` ends with this block, before the figures are
        // written.
        networkId = network->getId();
        written.push_back("the network " + network->getName());
    }
    if (arguments.has("--figures")) written.push_back(counted(writeFigures(fieldBook, project, networkId), "figure"));

    output.write(fieldBook.view());
    session.console().say("Wrote {} to {}", fmt::join(written, " and "), arguments.text("-o"));
}

}  // namespace

void addFieldBookCommand(Command& root) {
    root.command("fieldbook", "Write the survey as field-book text", "fieldbook --figures -o site.fbk")
        .option("--network", "NAME", "Write the control, setups and shots of this network")
        .flag("--figures", "Write the figures and the points that they use; with --network, only its own")
        .requiredOption("-o", "FILE", "The file to write")
        .run(writeFieldBook);
}

}  // namespace qorv::cli
