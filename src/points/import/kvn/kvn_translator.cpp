/*
 * Turns the codes and values of a point into names, a description and linework text, with the help
 * of the code tables. `joinFigure` is the core of both passes: it tracks the open figure of each
 * line number and numbers new figures per table entry. `preparePoint` uses it to record which
 * plain name gets a "-F" or "-G", and `translatePoint` repeats the same steps to find that name
 * again. The passes therefore need the same points in the same order.
 */
#include "points/import/kvn/kvn_translator.h"

#include <fmt/format.h>

#include "base/messages.h"
#include "points/import/kvn/value_template.h"
#include "settings/project_settings.h"
#include "texts/import.h"
#include "texts/points.h"

namespace qorv {
namespace {

using Kind = QorvSvKvnPoint::Kind;
using LineFlag = QorvSvKvnPoint::LineFlag;
using CurveFlag = QorvSvKvnPoint::CurveFlag;

// What the values of a detail point mean to linework.

enum class LineRole : std::int32_t { FeatureLine = 0, EndsLine = 701, GroundLine = 705 };

std::int32_t lineOf(const QorvSvKvnPoint& point) {
    return point.values[0];
}

bool isOnCurve(const QorvSvKvnPoint& point) {
    constexpr std::int32_t kOnCurve = 2;
    return point.values[1] == kOnCurve;
}

LineRole roleOf(const QorvSvKvnPoint& point) {
    return static_cast<LineRole>(point.values[3]);
}

LineFlag lineFlagOf(const QorvSvKvnPoint& point) {
    // The kind is tested first because a control point does not fill its values. A detail point
    // with another role, such as 300, keeps the flag it came with, so after a 705 it stays ground.
    if (point.kind == Kind::Control || roleOf(point) == LineRole::FeatureLine) return LineFlag::Feature;
    if (roleOf(point) == LineRole::EndsLine || roleOf(point) == LineRole::GroundLine) return LineFlag::Ground;
    return point.lineFlag;
}

KvnValueUnit currentValueUnit() {
    const QorvSvProjectSettings* settings = QorvSvProjectSettings::getCurrent();
    const bool metric = settings && settings->getDistanceUnit() == QorvSvDistanceUnit::Meter;
    return metric ? KvnValueUnit::Millimeters : KvnValueUnit::HundredthsOfFoot;
}

}  // namespace

std::string QorvSvKvnTranslator::Figure::name(std::string_view infix) const {
    return fmt::format("{}{}{}", prefix, infix, counter);
}

QorvSvKvnTranslator::QorvSvKvnTranslator(Files files) : files_(std::move(files)) {
    reloadSymTable();
    reloadDisTable();
    reloadRptTable();
    reloadCodeSet();
}

const QorvSvSymDisData* QorvSvKvnTranslator::findCode(std::int32_t code) const {
    // The address of the entry is also its key in `prefixCounts_`, so neither table may be
    // reloaded in the middle of a pass.
    const QorvSvSymDisData* entry = symTable_.lookup(code);
    return entry ? entry : disTable_.lookup(code);
}

auto QorvSvKvnTranslator::joinFigure(const QorvSvKvnPoint& point, const QorvSvSymDisData* entry) -> const Figure* {
    if (point.kind != Kind::Detail) return nullptr;
    if (roleOf(point) == LineRole::EndsLine) {
        // The point that ends a line is on no figure itself. The next point to join that line
        // number begins a new figure with a new count.
        openFigures_.erase(lineOf(point));
        return nullptr;
    }
    // A first value that the table explains as an attribute is no line number. A point of an
    // unknown code can still join a figure.
    if (lineOf(point) == 0 || (entry && entry->attributeCodes[0] != kNoAttribute)) return nullptr;

    const auto [figure, begins] = openFigures_.try_emplace(lineOf(point));
    // The point that opens the figure fixes its name; later points of other codes do not change
    // it.
    if (begins) figure->second = {entry ? entry->name : "", ++prefixCounts_[entry]};
    return &figure->second;
}

void QorvSvKvnTranslator::preparePoint(const QorvSvKvnPoint& point) {
    const Figure* figure = joinFigure(point, findCode(point.code));
    if (!figure) return;
    // The last point with either role decides: for "EP1", a 0 gives "EP-F1", and a later 705
    // replaces that by "EP-G1".
    if (roleOf(point) == LineRole::FeatureLine) figureNames_[figure->name()] = figure->name("-F");
    if (roleOf(point) == LineRole::GroundLine) figureNames_[figure->name()] = figure->name("-G");
}

void QorvSvKvnTranslator::translatePoint(QorvSvKvnPoint& point, std::string_view fileName, std::uint32_t lineNumber) {
    const QorvSvSymDisData* entry = findCode(point.code);
    point.prefix = entry ? entry->name : "";
    point.codeText = entry ? entry->name : std::to_string(point.code);
    point.pointName = point.prefix + std::to_string(point.number);
    point.lineFlag = lineFlagOf(point);
    translateLinework(point, entry);

    point.attributeDescription = point.description;
    if (!entry) {
        reportMessage(MessageLevel::Warning, format(Text::ConflictCaption, fileName),
                      format(Text::KvnUnknownCode, lineNumber, point.number, point.code, fileName));
    } else if (point.kind == Kind::Detail) {
        for (std::size_t i = 0; i < kKvnValueCount; ++i) {
            point.attributeDescription += translateAttribute(entry->attributeCodes[i], point.values[i]);
        }
    }
}

void QorvSvKvnTranslator::translateLinework(QorvSvKvnPoint& point, const QorvSvSymDisData* entry) {
    point.lineworkText.clear();
    // This must be asked before `joinFigure`, which opens the line itself.
    const bool begins = !openFigures_.contains(lineOf(point));
    const Figure* figure = joinFigure(point, entry);
    if (!figure) return;

    const auto finalName = figureNames_.find(figure->name());
    // A figure without any point of role 0 or 705 has no entry and keeps its plain name.
    point.lineworkText = finalName == figureNames_.end() ? figure->name() : finalName->second;
    point.curveFlag = isOnCurve(point) ? CurveFlag::OnCurve : CurveFlag::Straight;
    if (begins) point.lineworkText += ' ' + codeSet_.beginKeyword();
    if (isOnCurve(point)) point.lineworkText += ' ' + codeSet_.pointOnCurveKeyword();
}

std::string QorvSvKvnTranslator::translateAttribute(char32_t code, std::int32_t value) const {
    const QorvSvRptData* entry = code == kNoAttribute || code == ' ' ? nullptr : rptTable_.lookup(code, value);
    if (!entry) return {};
    // The text of a letter code already belongs to this one value. That of a digit code serves all
    // values, so the value still has to be filled in.
    if (!isDigitCode(code)) return ',' + entry->description;
    return ',' + fillValueTemplate(entry->description, value, currentValueUnit());
}

}  // namespace qorv
