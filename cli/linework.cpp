/*
 * Replaces generated figures by running linework over one import or the whole project.
 * `runLinework` counts the earlier figures and gives `process` a callback that deletes them inside
 * the run's transaction. Meanwhile the reporter shows progress, counts problems and throws to
 * cancel. Only when every figure was saved are the drawing's entities handed over to the new
 * figures and the result announced.
 */
#include "cli/linework.h"

#include <functional>
#include <optional>
#include <string>

#include "app/services.h"
#include "cli/cancelling.h"
#include "cli/failure.h"
#include "cli/session.h"
#include "cli/units.h"
#include "figures/drawing_figures.h"
#include "figures/figure.h"
#include "linework/code_definition.h"
#include "linework/description_parser.h"
#include "linework/sdb_output_handler.h"
#include "linework/sdb_point_sequence.h"
#include "points/import_event.h"
#include "points/import_scope.h"
#include "project/project.h"
#include "settings/user_settings.h"

namespace qorv::cli {
namespace {

/// Shows the progress and the problems of a run.
class LineworkReporter : public QorvSvLwEventMonitor {
public:
    // The code set and the text of `tooLate` are not copied, so both must outlive the run.
    LineworkReporter(Session& session, const QorvSvLwCodeDefinition& codes, std::string_view tooLate)
        : session_(session), codes_(codes), tooLate_(tooLate) {}

    std::uint64_t points = 0;
    std::uint64_t warnings = 0;
    std::uint64_t unsavedFigures = 0;

private:
    void onEngineEvent(const QorvSvLwEngineEvent& event, const QorvSvLwEventSource&) override {
        constexpr std::uint64_t kPointsPerCancelCheck = 1000;
        switch (event.stage()) {
        case LwRunStage::Started: meter_.emplace("Processing linework", event.pointCount); break;
        case LwRunStage::PointProcessed:
            // The meter exists only between the start and end events, so a start must come before
            // the first point.
            meter_->advance();
            // The key is looked at on points 1000, 2000 and so on, not on each one. The exception
            // leaves through the engine and so ends the run.
            if (++points % kPointsPerCancelCheck == 0 && isUserCancel()) throw LineworkCancelled();
            break;
        case LwRunStage::Ended:
            meter_.reset();
            // The last look at the key: what follows writes the figures that are left, and saves them.
            if (isUserCancel() || !refuseCancel(tooLate_)) throw LineworkCancelled();
            break;
        }
    }

    void onCommandInterpreterEvent(const QorvSvLwCommandInterpreterEvent& event, const QorvSvLwEventSource&) override {
        // A wrong code does not stop the run; the count goes into the closing message.
        ++warnings;
        // A code without a figure name, such as CP on the first shot, belongs to no figure.
        const std::string figure = event.featureName.empty() ? "" : ", figure " + event.featureName;
        session_.console().warn("wrong field codes", fmt::format("{}{}{}: {}", placeOf(event), figure, codeOf(event),
                                                                 asClause(event.message)));
    }

    void onOutputHandlerEvent(const QorvSvLwOutputHandlerEvent& event, const QorvSvLwEventSource&) override {
        const auto* written = dynamic_cast<const QorvSvLwSdbOutputHandlerEvent*>(&event);
        // Other output events and successful writes need no word. A failure is only counted here,
        // so that each figure that cannot be saved gets its own warning before `runLinework`
        // throws.
        if (!written || succeeded(written->status)) return;
        ++unsavedFigures;
        session_.console().warn("unsaved figures",
                                fmt::format("cannot save the figure {}: {}", quoteForMessage(event.feature.name()),
                                            statusReason(written->status)));
    }

    std::string placeOf(const QorvSvLwCommandInterpreterEvent& event) const {
        // Number 0 means the shot has no point number, so it is told by its coordinates, y before
        // x.
        if (event.pointNumber != 0) return "point " + session_.project().formatPointNumber(event.pointNumber);
        const Units units = session_.units();
        return fmt::format("at {},{}", units.formatCoordinate(event.position.y),
                           units.formatCoordinate(event.position.x));
    }

    std::string codeOf(const QorvSvLwCommandInterpreterEvent& event) const {
        // A command type without a keyword adds nothing to the message.
        const auto keyword = keywordOf(event.command.commandType);
        return keyword ? ", code " + codes_.keyword(*keyword) : "";
    }

    Session& session_;
    const QorvSvLwCodeDefinition& codes_;
    std::string_view tooLate_;
    std::optional<ProgressMeter> meter_;
};

bool process(QorvSvProject& project, QorvSvImportEvent* event, const QorvSvLwCodeDefinition& codes,
             QorvSvLwEventMonitor& monitor, QorvSvLwOutputHandler& output, const std::function<void()>& first) {
    // Without an import, all points of the project are taken, in the sequence that the user's
    // settings choose, and the import id is 0.
    if (!event) {
        const auto order = QorvSvUserSettings::getCurrent()->getProcessLineworkSequenceType();
        return QorvSvImportEvent::processLineworkForPoints(&project, order, LwPointSelector::All, 0, codes, &monitor,
                                                           output, first);
    }
    // It has to be a named object: its scope must last until the run returns, and a temporary
    // would end on this line.
    const QorvSvScopeImportEvent joinsFigureGroup(event);
    return event->processLinework(LwPointSelector::OneImport, codes, monitor, output, first);
}

}  // namespace

FiguresNotSaved::FiguresNotSaved(std::uint64_t count)
    : Failure("{} could not be saved, so nothing was changed", counted(count, "figure")), count_(count) {}

void runLinework(Session& session, QorvSvImportEvent* event, const QorvSvLwCodeDefinition& codes,
                 std::string_view tooLate) {
    QorvSvProject& project = session.project();
    // Counts the generated figures of the whole project, even for a run over one import. With none
    // there is nothing to take entities from, and the drawing is not asked for.
    const std::uint32_t before = QorvSvFigure::countGeneratedFigures(&project);
    // The entities of the figures that are replaced, and the labels on them, go to the new figures of their names.
    ReplacedFigureEntities entities(project, before > 0 ? session.existingDrawing() : nullptr,
                                    event ? event->getId() : 0);
    std::uint32_t replaced = 0;
    // In the run's own transaction, which the new figures are saved in.
    const auto deleteEarlierFigures = [&] {
        check(QorvSvFigure::deleteGeneratedFigures(&project, event ? event->getId() : 0),
              "delete the figures of the last run");
        // With 12 generated figures before and 7 left after deleting those of one import, 5 were
        // replaced.
        replaced = before - QorvSvFigure::countGeneratedFigures(&project);
    };

    LineworkReporter reporter(session, codes, tooLate);
    QorvSvLwSdbOutputHandler output(&project);
    if (!process(project, event, codes, reporter, output, deleteEarlierFigures)) {
        // The run reports only that it failed. A pending storage failure tells the cause; without
        // one, the code set is what could not be used.
        if (const std::string reason = takeStorageFailure(); !reason.empty())
            throw Failure("the survey database failed during linework: {}", reason);
        throw Failure("cannot run linework: the code set {} needs a delimiter and an escape, and no designator",
                      codes.name());
    }
    // Must stay ahead of `handOver`, or the drawing would be given figures of a run that is
    // abandoned.
    if (reporter.unsavedFigures > 0) throw FiguresNotSaved(reporter.unsavedFigures);
    check(entities.handOver(output.figureIds()).status, "show the new figures in the drawing");

    session.console().say("Made {} from {}{}{}", counted(output.figureIds().size(), "figure"),
                          counted(reporter.points, "point"),
                          replaced > 0 ? ", in place of " + counted(replaced, "earlier figure") : "",
                          reporter.warnings > 0 ? "; " + counted(reporter.warnings, "warning") : "");
}

}  // namespace qorv::cli
