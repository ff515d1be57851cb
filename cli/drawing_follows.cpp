#include "cli/drawing_follows.h"

#include <fmt/ranges.h>

#include "cli/hints.h"
#include "cli/session.h"
#include "project/project.h"

namespace qorv::cli {
namespace {

/// So many are named; the rest are counted.
constexpr std::size_t kMostNamed = 10;

std::string listed(QorvSvProject& project, const QorvSvPointMarker& numbers) {
    std::vector<std::string> named;
    for (const PointNumber number : numbers) {
        if (named.size() == kMostNamed) break;
        named.push_back(project.formatPointNumber(number));
    }
    const std::size_t total = numbers.size();
    if (total == 1) return "point " + named.front();
    if (total > named.size())
        return fmt::format("the points {} and {} more", fmt::join(named, ", "), total - named.size());
    const std::string last = std::move(named.back());
    named.pop_back();
    return fmt::format("the points {} and {}", fmt::join(named, ", "), last);
}

}  // namespace

void NetworkUpdateWatch::watch(QorvSvProject& project) {
    project.getOriginator(ProjectTopic::DrawingUpdates).attach(*this);
}

void NetworkUpdateWatch::onRefresh(QorvRefreshCallbackOriginator&, RefreshEvent event) {
    if (event == QorvSvRefreshEvent::DrawingUpdated) updated_ = true;
}

void tellOfPointsLeftBehind(Session& session) {
    QorvSvProject& project = session.project();
    // Cleared whenever the drawing points are brought up to date.
    if (!project.getPointsNeedSynch()) return;
    Database* drawing = session.existingDrawing();
    if (!drawing) return;
    const StatusOr<QorvSvPointMarker> behind = project.findPointsDrawnElsewhere(*drawing);
    if (failed(behind.status) || behind.value.empty()) return;
    const bool one = behind.value.size() == 1;
    session.console().say("The drawing still shows {} at {} former place{}; {} moves {} in the drawing",
                          listed(project, behind.value), one ? "its" : "their", one ? "" : "s",
                          commandToType("drawing insert"), one ? "it" : "them");
}

}  // namespace qorv::cli
