#include "linework/command_interpreter.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "linework/code_definition.h"
#include "linework/engine.h"
#include "linework/feature_buffer.h"
#include "linework/feature_prefix_list.h"
#include "linework/point_sequence.h"
#include "linework/unit_interpreter.h"

namespace qorv {
namespace {

using enum LwCommandType;

bool refersToPoint(LwCommandType type) {
    return type == RecallPoint || type == RecallLastPoint || isConnection(type);
}

bool begins(LwCommandType type) {
    return type == Begin || type == Circle;
}

/// A rectangle ends its figure only where it can be drawn: one of a usable width on the second shot, one through the
/// shots on the third or later. Anywhere else it is not used, and the figure goes on without it.
bool ends(const QorvSvLwCommand& command, const QorvSvLwFeature& feature) {
    const LwCommandType type = command.commandType;
    if (type == Rectangle) {
        if (hasUnusableValue(command)) return false;
        const std::size_t shotsBefore = feature.vertices().size();
        return !feature.isCircle() && (command.params.empty() ? shotsBefore >= 2 : shotsBefore == 1);
    }
    return type == End || type == ImplicitEnd || type == Close || (type == Circle && !command.params.empty());
}

/// A figure name alone, or with the code that says as much, asks nothing of a figure that is not open.
bool asksForAFigure(LwCommandType type) {
    return type != ImplicitContinue && type != Continue && type != None;
}

/// A connection and a circle of a given radius need no other point, and leave an open figure of their name alone.
bool isWholeFigure(const QorvSvLwCommand& command) {
    return isConnection(command.commandType) || (command.commandType == Circle && isSet(command.firstValue()));
}

}  // namespace

void QorvSvLwCommandInterpreter::beginRun(QorvSvLwEngine& engine, const QorvSvLwCodeDefinition& codes,
                                          const QorvSvLwFeaturePrefixList* prefixes) {
    engine_ = &engine;
    prefixes_ = prefixes;
    autoBeginAllowed_ = codes.allowAutoBegin();
    lastPoint_ = {};
}

void QorvSvLwCommandInterpreter::endRun() {
    prefixes_ = nullptr;
    autoBeginAllowed_ = false;
}

LwStatus QorvSvLwCommandInterpreter::interpret(QorvSvLwNameCommandList& list, const QorvSvLwPointData& point) const {
    if (!engine_ || !engine_->unitInterpreter() || !engine_->pointSequence()) return LwStatus::InvalidInput;

    for (auto pair = list.begin(); pair != list.end(); ++pair) {
        QorvSvLwCommand& command = pair->command;
        if (takesLengths(command.commandType)) {
            for (QorvSvLwCommandParam& length : command.params) {
                engine_->unitInterpreter()->convertParameter(point.parseUnit(), engine_->workingUnit(), length);
            }
        }
        if (refersToPoint(command.commandType)) completeReference(command, point);
        if (isConnection(command.commandType) && !command.params.empty()) {
            // The connection becomes a figure of its own, but the figure that it was written on still passes here.
            std::string figure = std::exchange(pair->name, connectionName(*pair, point));
            if (!figure.empty()) pair = std::next(list.insert(pair, {std::move(figure), {ImplicitContinue}}));
        }
    }
    return LwStatus::Ok;
}

void QorvSvLwCommandInterpreter::completeReference(QorvSvLwCommand& command, const QorvSvLwPointData& point) const {
    if (command.params.empty()) {
        if (lastPoint_.number() == 0) return;
        const Point3d position = lastPoint_.position();
        command.commandType = isConnection(command.commandType) ? ConnectLastPoint : RecallLastPoint;
        command.params.emplace_back(static_cast<std::int32_t>(lastPoint_.number()));
        for (const double coordinate : {position.x, position.y, position.z}) command.params.emplace_back(coordinate);
    } else if (command.commandType == RecallPoint || command.commandType == ConnectPoint) {
        // A reference that cannot be adjusted cannot be resolved either, and is reported then.
        static_cast<void>(engine_->pointSequence()->adjustReference(command.params.front(), point));
    }
}

std::string QorvSvLwCommandInterpreter::connectionName(const LwNamedCommand& connection,
                                                       const QorvSvLwPointData& point) const {
    const std::string suffix =
        engine_->codeDefinition()->connectPointKeyword() + connection.command.params.front().toText();
    return connection.name.empty() ? fmt::format("{}.{}", suffix, point.number())
                                   : fmt::format("{}.{}", connection.name, suffix);
}

void QorvSvLwCommandInterpreter::execute(const QorvSvLwPointData& point, QorvSvLwNameCommandList& list,
                                         QorvSvLwFeatureBuffer& buffer, QorvSvLwFeatureList& finished) {
    visits_.clear();
    circlesHere_.clear();
    notTaken_.clear();
    for (LwNamedCommand& pair : list) {
        if (isWholeFigure(pair.command)) {
            const bool isCircle = pair.command.commandType == Circle;
            finished.push_back(std::make_unique<QorvSvLwFeature>(pair.name, point.importEventId()));
            finished.back()
                ->vertices()
                .emplace_back(point.position(), point.number())
                .addCommand(std::move(pair.command));
            if (isCircle) circlesHere_.push_back(finished.back().get());
        } else if (!executePair(pair, point, buffer, finished)) {
            notTaken_.push_back(&pair);
        }
    }
    for (LwNamedCommand* pair : notTaken_) takeOrReport(*pair, point);
    for (Visit& visit : visits_) {
        // Should the figure stay at this one shot, its codes are told apart from those of the circle.
        if (visit.begun &&
            std::ranges::find(circlesHere_, visit.feature->name(), &QorvSvLwFeature::name) != circlesHere_.end())
            visit.feature->setBesideCircle(true);
        visit.feature->vertices().push_back(std::move(visit.vertex));
        if (visit.finish) finished.push_back(buffer.remove(visit.feature->name()));
    }
    lastPoint_.assign(point);
}

void QorvSvLwCommandInterpreter::takeOrReport(LwNamedCommand& pair, const QorvSvLwPointData& point) {
    // The codes written beside a circle of a given radius, such as its offset, are the circle's.
    const auto circle = std::ranges::find(circlesHere_, pair.name, &QorvSvLwFeature::name);
    if (circle != circlesHere_.end()) {
        (*circle)->vertices().front().addCommand(std::move(pair.command));
        return;
    }
    if (!asksForAFigure(pair.command.commandType)) return;
    raiseEvent(QorvSvLwCommandInterpreterEvent(pair.name, LwFinishingStep::VertexCommands, LwStatus::FigureNotOpen,
                                               point.number(), point.position(), pair.command));
}

bool QorvSvLwCommandInterpreter::executePair(LwNamedCommand& pair, const QorvSvLwPointData& point,
                                             QorvSvLwFeatureBuffer& buffer, QorvSvLwFeatureList& finished) {
    const LwCommandType type = pair.command.commandType;
    QorvSvLwFeature* feature = buffer.find(pair.name);
    auto visit = findVisit(feature);

    // Beginning a figure that is open ends the open one at the point before.
    if (feature && begins(type) && (visit == visits_.end() || !visit->begun)) {
        if (visit != visits_.end()) visits_.erase(visit);
        if (!feature->vertices().empty()) feature->vertices().back().addCommand({ImplicitEnd});
        finished.push_back(buffer.remove(pair.name));
        feature = nullptr;
        visit = visits_.end();
    }

    if (visit == visits_.end()) {
        const bool begun = !feature;
        if (begun && mayBegin(pair)) {
            feature = buffer.add(std::make_unique<QorvSvLwFeature>(pair.name, point.importEventId()));
        }
        if (!feature) return false;
        visit = visits_.insert(visits_.end(), {feature, {point.position(), point.number()}, begun});
    }

    if (type == Close) feature->setClosed(true);
    if (type == Circle) feature->setCircle(true);
    const bool isThirdOnCircle = feature->isCircle() && feature->vertices().size() == 2;
    if (ends(pair.command, *feature) || isThirdOnCircle) visit->finish = true;
    // Most points carry a bare name, which asks for nothing but the vertex.
    if (type != ImplicitContinue) visit->vertex.addCommand(std::move(pair.command));
    return true;
}

bool QorvSvLwCommandInterpreter::mayBegin(const LwNamedCommand& pair) const {
    return begins(pair.command.commandType) || (autoBeginAllowed_ && prefixes_ && prefixes_->match(pair.name));
}

auto QorvSvLwCommandInterpreter::findVisit(const QorvSvLwFeature* feature) -> std::vector<Visit>::iterator {
    return std::ranges::find(visits_, feature, &Visit::feature);
}

}  // namespace qorv
