/*
 * Runs coded shots through the linework engine and gathers what comes out for tests to compare.
 * runLinework numbers the shots into a point sequence and runs the engine on it, while a recorder
 * listening to the engine's events fills a Linework with figures and warnings. That result can be
 * compared as it is or as the short strings of outline.
 */
#include "site.h"

#include <fstream>

#include <gtest/gtest.h>

#include "base/numbers.h"
#include "base/text.h"
#include "linework/code_definition.h"
#include "linework/engine.h"
#include "linework/output_handler.h"
#include "support/paths.h"

namespace qorv::test {

void LineworkRecorder::onCommandInterpreterEvent(const QorvSvLwCommandInterpreterEvent& event,
                                                 const QorvSvLwEventSource&) {
    result.warnings.push_back({event.status, event.featureName, event.pointNumber});
}

void LineworkRecorder::onOutputHandlerEvent(const QorvSvLwOutputHandlerEvent& event, const QorvSvLwEventSource&) {
    // The figure goes in ahead of its direct children, which is what gives Linework::figures its
    // order.
    result.figures.push_back(event.feature);
    for (const auto& child : event.feature.childFeatures()) result.figures.push_back(*child);
}

std::vector<std::string> Linework::outline() const {
    std::vector<std::string> lines;
    for (const QorvSvLwFeature& figure : figures) {
        std::string& line = lines.emplace_back(figure.name() + ':');
        for (const QorvSvLwVertex& vertex : figure.vertices()) line += ' ' + std::to_string(vertex.pointNumber());
        if (figure.isClosed()) line += " closed";
    }
    return lines;
}

// Numbers continue from the records already in the sequence: with 3 present, the first shot
// becomes 4, so a second call repeats no number.
void addShots(QorvSvLwMemoryPointSequence& points, const Site& site, HostUnit parseUnit, std::uint32_t importEventId) {
    QorvSvLwPointDataBuffer point;
    point.setParseUnit(parseUnit);
    point.setImportEventId(importEventId);
    for (const Shot& shot : site) {
        point.setNumber(static_cast<std::uint32_t>(points.records().size() + 1));
        point.setPosition({shot.x, shot.y, shot.z});
        point.setDescription(shot.description);
        points.addPoint(point);
    }
}

Linework runLinework(const Site& site, LwCurveFitMethod method) {
    QorvSvLwMemoryPointSequence points;
    addShots(points, site);
    LineworkRecorder recorder;
    QorvSvLwOutputHandler output;
    QorvSvLwEngine engine;
    EXPECT_EQ(engine.initialize(), LwStatus::Ok);
    engine.setEventMonitor(&recorder);
    engine.setLineworkCurveFitMethod(method);
    // EXPECT lets a failed run still return what was recorded; ASSERT does not compile in a
    // function that returns a value.
    EXPECT_EQ(engine.run(points, QorvSvLwCodeDefinition(), output, nullptr), LwStatus::Ok);
    return std::move(recorder.result);
}

// Field 2 is x and field 1 is y. A line of fewer than five fields throws from at, and a file that
// cannot be opened gives an empty site.
Site exampleStreet() {
    Site site;
    std::ifstream file(sourcePath("examples/street/street.csv"));
    for (std::string line; std::getline(file, line);) {
        const auto fields = split(line, ',');
        site.push_back({leadingDouble(fields.at(2)), leadingDouble(fields.at(1)), std::string(fields.at(4)),
                        leadingDouble(fields.at(3))});
    }
    return site;
}

}  // namespace qorv::test
