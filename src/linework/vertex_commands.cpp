#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <vector>

#include "base/numbers.h"
#include "geometry/line.h"
#include "linework/circles.h"
#include "linework/feature.h"
#include "linework/finishing.h"
#include "linework/point_sequence.h"
#include "linework/problem_reporter.h"
#include "linework/tolerances.h"

namespace qorv {
namespace {

Vector2d rightOf(const Segment2d& leg) {
    return -leg.direction().perpendicular();
}

/// Why a code that a figure of one shot took, and carried out, comes to nothing; `Ok` when it does not. A figure of one
/// shot that is not drawn uses none but those that begin or continue it; a circle of one shot, those and its radius and
/// offsets, as it has no legs to curve, stop or close.
LwStatus uselessOnOneShot(LwCommandType type, const QorvSvLwFeature& feature) {
    using enum LwCommandType;
    if (type == None || type == Begin || type == Continue || type == ImplicitContinue || type == ImplicitEnd)
        return LwStatus::Ok;
    if (feature.isCircle())
        return type == Circle || type == HOffset || type == VOffset ? LwStatus::Ok : LwStatus::UnusedOnCircle;
    return feature.isBesideCircle() ? LwStatus::BesideCircle : LwStatus::TooFewVertices;
}

/// Whether the shot is the centre of a circle of a given radius.
bool hasRadius(const QorvSvLwVertex& shot) {
    const QorvSvLwCommand* circle = shot.findCommand(LwCommandType::Circle);
    return circle && !circle->params.empty() && isSet(circle->firstValue());
}

/// The offsets in force, which pass from vertex to vertex until a vertex names new ones.
class OffsetList {
public:
    const std::vector<QorvSvLwPoint2d>& pairs() const { return pairs_; }

    void enterVertex() {
        pair_ = {};
        forgetLastCommand();
    }
    void forgetLastCommand() { last_ = LwCommandType::None; }

    /// A vertical offset completes the horizontal one just before it; every other offset starts a pair, taking its
    /// other half from the pair before it on this vertex.
    void apply(LwCommandType type, double value) {
        if (last_ == LwCommandType::None) pairs_.clear();
        if (last_ == LwCommandType::HOffset && type == LwCommandType::VOffset) pairs_.pop_back();
        (type == LwCommandType::HOffset ? pair_.x : pair_.y) = value;
        pairs_.push_back(pair_);
        last_ = type;
    }

    void stop() {
        pairs_.clear();
        pair_ = {0, 0};
        forgetLastCommand();
    }

private:
    std::vector<QorvSvLwPoint2d> pairs_;
    QorvSvLwPoint2d pair_;
    LwCommandType last_ = LwCommandType::None;
};

/// Walks a feature and applies the commands of each shot. A command that inserts a vertex after the current one moves
/// on to it, so the commands after it apply there.
class CommandWalk {
public:
    CommandWalk(QorvSvLwFeature& feature, QorvSvLwPointSequence* points)
        : feature_(feature), vertices_(feature.vertices()), points_(points) {}

    /// `TooFewVertices` for a figure left with one shot, which is not drawn: each code on it that was not refused is
    /// named as unused, or the figure itself when nothing on it was and no circle of its name is drawn there. On a
    /// circle of one shot each code that it has no use for is named.
    LwStatus run(const LwProblemReporter& report) {
        const bool oneShot = vertices_.size() == 1;
        bool reported = false;
        std::vector<const QorvSvLwCommand*> carriedOut;
        for (current_ = vertices_.begin(); current_ != vertices_.end(); ++current_) {
            QorvSvLwVertex& shot = *current_;
            shot.setOffsetPairs(offsets_.pairs());
            offsets_.enterVertex();
            for (const QorvSvLwCommand& command : shot.commands()) {
                const LwStatus status = apply(command);
                report(status, shot.pointNumber(), current_->position(), command);
                reported = reported || status != LwStatus::Ok;
                if (oneShot && status == LwStatus::Ok) carriedOut.push_back(&command);
            }
        }
        // A recalled point gives a figure a second shot, and a circle without a radius is told when it is built.
        if (!oneShot || vertices_.size() != 1) return LwStatus::Ok;
        const QorvSvLwVertex& shot = vertices_.front();
        if (feature_.isCircle() && !hasRadius(shot)) return LwStatus::Ok;
        bool unused = false;
        for (const QorvSvLwCommand* command : carriedOut) {
            const LwStatus why = uselessOnOneShot(command->commandType, feature_);
            if (why == LwStatus::Ok) continue;
            report(why, shot.pointNumber(), shot.position(), *command);
            unused = true;
        }
        if (feature_.isCircle()) return LwStatus::Ok;
        if (!unused && !reported && !feature_.isBesideCircle()) report(LwStatus::TooFewVertices, shot);
        return LwStatus::TooFewVertices;
    }

private:
    LwStatus apply(const QorvSvLwCommand& command) {
        if (hasUnusableValue(command)) return LwStatus::InvalidCommand;
        switch (command.commandType) {
        case LwCommandType::HOffset:
        case LwCommandType::VOffset: return offset(command);
        case LwCommandType::StopOffset: stopOffsets(); break;
        case LwCommandType::RecallPoint:
        case LwCommandType::ConnectPoint: return recallPoint(command);
        case LwCommandType::RecallLastPoint:
        case LwCommandType::ConnectLastPoint: return recallLastPoint(command);
        case LwCommandType::Rectangle:
            return command.params.empty() ? completeRectangle() : rectangleOfWidth(command.firstValue());
        case LwCommandType::RightTurn: return turnRight(command);
        case LwCommandType::Extend: return extend(command.firstValue());
        case LwCommandType::BeginCurve: current_->addCodeFlags(LwCodeFlag::BeginCurve); break;
        case LwCommandType::EndCurve: current_->addCodeFlags(LwCodeFlag::EndCurve); break;
        case LwCommandType::PointOnCurve: current_->addCodeFlags(LwCodeFlag::PointOnCurve); break;
        case LwCommandType::Circle:
            feature_.setCircle(true);
            feature_.setClosed(true);
            break;
        default: break;
        }
        return LwStatus::Ok;
    }

    /// After a stop on the same shot an offset is not used.
    LwStatus offset(const QorvSvLwCommand& command) {
        if (current_->hasFlags(LwVertexFlag::OffsetsStop)) return LwStatus::InvalidCommand;
        offsets_.apply(command.commandType, command.params.empty() ? 0 : command.firstValue());
        current_->setOffsetPairs(offsets_.pairs());
        return LwStatus::Ok;
    }

    void stopOffsets() {
        current_->addFlags(LwVertexFlag::OffsetsStop);
        offsets_.stop();
    }

    LwStatus recallPoint(const QorvSvLwCommand& command) {
        if (command.params.empty()) return LwStatus::InvalidCommand;
        QorvSvLwPointDataBuffer point;
        const LwStatus status = points_ ? points_->resolvePoint(command.params.front(), point) : LwStatus::Unavailable;
        if (status != LwStatus::Ok) return status;
        advanceTo(point.position(), LwVertexKind::Recalled).setPointNumber(point.number());
        return LwStatus::Ok;
    }

    LwStatus recallLastPoint(const QorvSvLwCommand& command) {
        const auto& params = command.params;
        if (params.size() < 4) return LwStatus::InvalidCommand;
        const auto number = params[0].asInteger();
        const auto x = params[1].asDouble();
        const auto y = params[2].asDouble();
        const auto z = params[3].asDouble();
        if (!number || !x || !y || !z) return LwStatus::InvalidCommand;
        if (current_ != vertices_.begin() && previous().pointNumber() == current_->pointNumber()) {
            return LwStatus::InvalidCommand;
        }
        const auto recalled = vertices_.insert(current_, current_->makeNeighbour({*x, *y, *z}, LwVertexKind::Recalled));
        recalled->setPointNumber(static_cast<std::uint32_t>(*number));
        return LwStatus::Ok;
    }

    LwStatus turnRight(const QorvSvLwCommand& command) {
        if (!hasLastLeg()) return LwStatus::InvalidCommand;
        for (const QorvSvLwCommandParam& distance : command.params) {
            if (!distance.hasValue()) break;
            if (!isKeptPlace(cornerRightBy(distance.doubleValue()))) return LwStatus::InvalidCommand;
            turnRightBy(distance.doubleValue());
        }
        return LwStatus::Ok;
    }

    Point2d cornerRightBy(double distance) const { return current_->position2d() + rightOf(lastLeg()) * distance; }
    void turnRightBy(double distance) {
        advanceTo(point2dTo3dNoElevation(cornerRightBy(distance)), LwVertexKind::RightTurn)
            .setRightTurnDistance(distance);
    }

    LwStatus extend(double distance) {
        if (!hasLastLeg() || isUnset(distance)) return LwStatus::InvalidCommand;
        const Point3d end = current_->position();
        const Vector2d move = lastLeg().direction() * distance;
        const double elevation = elevationAlongLine(previous().position(), end, end.plan() + move);
        const Vector3d shift{move.x, move.y, isSet(elevation) ? elevation - end.z : 0};
        if (!isKeptPlace(Point3d{end.x + shift.x, end.y + shift.y, isSet(end.z) ? end.z + shift.z : kSvUnsetValue}))
            return LwStatus::InvalidCommand;
        current_->setFirstOffset(shift);
        current_->addFlags(LwVertexFlag::Extended);
        return LwStatus::Ok;
    }

    /// The last corner is where the perpendiculars to the first and the last leg meet.
    LwStatus completeRectangle() {
        if (!hasLastLeg() || std::next(current_) != vertices_.end()) return LwStatus::InvalidCommand;
        const Segment2d first{vertices_.front().position2d(), std::next(vertices_.begin())->position2d()};
        const Segment2d last = lastLeg();
        if (coincide(first.start, first.end) || coincide(last.start, last.end) || coincide(first.start, last.end)) {
            return LwStatus::InvalidCommand;
        }
        constexpr double kCosineOf45Degrees = std::numbers::sqrt2 / 2;
        if (std::abs(first.direction().dot(last.direction())) > kCosineOf45Degrees + kLwDirectionTolerance) {
            return LwStatus::InvalidCommand;
        }
        const double width = (first.start - last.end).dot(first.direction()) / rightOf(last).dot(first.direction());
        const Point2d corner = last.end + rightOf(last) * width;
        if (!isKeptPlace(corner)) return LwStatus::InvalidCommand;
        closeAt(corner);
        return LwStatus::Ok;
    }

    LwStatus rectangleOfWidth(double width) {
        if (!hasLastLeg() || vertices_.size() != 2 || isUnset(width)) return LwStatus::InvalidCommand;
        const Segment2d side = lastLeg();
        if (!isKeptPlace(side.end + rightOf(side) * width) || !isKeptPlace(side.start + rightOf(side) * width))
            return LwStatus::InvalidCommand;
        turnRightBy(width);
        closeAt(side.start + rightOf(side) * width);
        return LwStatus::Ok;
    }

    void closeAt(Point2d corner) {
        advanceTo(point2dTo3dNoElevation(corner), LwVertexKind::RectangleCorner);
        feature_.setClosed(true);
    }

    /// The shots of a circle are not joined by legs.
    bool hasLastLeg() const { return current_ != vertices_.begin() && !feature_.isCircle(); }
    const QorvSvLwVertex& previous() const { return *std::prev(current_); }
    Segment2d lastLeg() const { return {previous().position2d(), current_->position2d()}; }

    QorvSvLwVertex& advanceTo(Point3d point, LwVertexKind kind) {
        current_ = vertices_.insert(std::next(current_), current_->makeNeighbour(point, kind));
        offsets_.forgetLastCommand();
        return *current_;
    }

    QorvSvLwFeature& feature_;
    LwVertexList& vertices_;
    QorvSvLwPointSequence* points_;
    LwVertexList::iterator current_;
    OffsetList offsets_;
};

void reportCircle(LwStatus status, const LwProblemReporter& report) {
    const QorvSvLwFeature& circle = report.feature;
    const QorvSvLwVertex* vertex = circle.heldVertex() ? circle.heldVertex() : circle.firstVertex();
    if (!vertex) return report(status, 0, kNullPoint3d);
    const QorvSvLwCommand* command = vertex->findCommand(LwCommandType::Circle);
    report(status, vertex->pointNumber(), vertex->offsetPoint(), command ? *command : QorvSvLwCommand());
}

}  // namespace

LwStatus applyVertexCommands(QorvSvLwFeature& feature, QorvSvLwPointSequence* points,
                             const QorvSvLwEventSource& events) {
    const LwProblemReporter report{events, feature, LwFinishingStep::VertexCommands};
    if (const LwStatus status = CommandWalk(feature, points).run(report); status != LwStatus::Ok) return status;
    if (!feature.isCircle()) return LwStatus::Ok;
    const LwStatus status = buildCircle(feature);
    if (status != LwStatus::Ok) reportCircle(status, report);
    return status;
}

}  // namespace qorv
