/*
 * Links the words typed for figures with the survey module's figures. A typed leg is split by
 * `Leg`, matched against `kLegForms` and checked by `enterLeg`, and then added to the module's
 * current polyline, which is shared state that must exist before `enterLegs` is called. In the
 * other direction, a word is resolved to figures by name or id, and a figure is measured and laid
 * out as a table row. Problems leave as exceptions, apart from the refused drawing update that
 * `checkSaved` turns into a warning.
 */
#include "cli/figures.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/numbers.h"
#include "cli/console.h"
#include "cli/failure.h"
#include "cli/hints.h"
#include "cli/namesakes.h"
#include "cli/units.h"
#include "figures/current_polyline.h"
#include "figures/curves.h"
#include "figures/figure.h"
#include "figures/multi_point_curve.h"
#include "figures/survey_points.h"
#include "geometry/bulge_path.h"
#include "project/project.h"
#include "project/storage_guard.h"

namespace qorv::cli {
namespace {

/// One typed leg: a point, or KEYWORD=VALUE,VALUE...
class Leg {
public:
    // "delta=100,45" becomes the keyword "delta" with the values "100" and "45"; "101" has no
    // sign, so its keyword stays empty and it is its own single value. The values are views of the
    // characters passed in, not of `text_`, so the caller's string must outlive the leg.
    Leg(QorvSvProject& project, const Units& units, std::string_view text)
        : project_(project), units_(units), text_(text) {
        const std::size_t sign = text.find('=');
        if (sign == std::string_view::npos) {
            values_ = {text};
        } else {
            keyword_ = toLower(text.substr(0, sign));
            values_ = split(text.substr(sign + 1), ',');
        }
    }

    const std::string& text() const { return text_; }
    const std::string& keyword() const { return keyword_; }
    std::size_t count() const { return values_.size(); }

    double length(std::size_t i) const { return units_.length(typed(i), text_); }
    double angle(std::size_t i) const { return units_.angle(typed(i), text_); }
    double azimuth(std::size_t i) const { return units_.azimuth(typed(i), text_); }

    BoundPosition point(std::size_t i) const {
        const PointNumber number = project_.parsePointNumber(values_[i]);
        const auto position = SurveyPoints(&project_).position(number);
        if (!position) throw Failure("there is no point {} with coordinates", values_[i]);
        return {*position, number};
    }

private:
    // The readers of `Units` look a value up by its name among arguments, so one value is wrapped
    // as an argument named by the whole leg.
    Arguments typed(std::size_t i) const {
        Arguments arguments;
        arguments.set(text_, {std::string(values_[i])});
        return arguments;
    }

    QorvSvProject& project_;
    const Units& units_;
    std::string text_;
    std::string keyword_;
    std::vector<std::string_view> values_;
};

// The mode is module state and outlives the leg. A plain point sets `None`, so the mode of an
// earlier arc does not carry over into it. Points go in one by one: if the second is not found,
// the first has been added already.
template <CurveMode Mode>
void addPoints(const Leg& leg) {
    setCurrentPolylineCurveMode(Mode);
    for (std::size_t i = 0; i < leg.count(); ++i) {
        const BoundPosition point = leg.point(i);
        addCurrentPolylinePoint(point.position.plan(), point.number);
    }
}

template <CurveElement Element>
void addCurve(const Leg& leg) {
    const double radius = leg.length(0);
    const double size = Element == CurveElement::Delta ? leg.angle(1) : leg.length(1);
    // The size is typed without a sign and takes that of the radius: a radius of -200 with a chord
    // of 50 is passed on as -200 and -50. Written as `!(size > 0)`, the test refuses NaN as well
    // as zero and negative sizes.
    if (!(size > 0) || !addCurrentPolylineCurve(Element, radius, std::copysign(size, radius)))
        throw Failure("{}: no curve has this radius and size", leg.text());
}

void addSmoothCurve(const Leg& leg) {
    svPLINE& polyline = *getCurrentPolyline();
    if (!polyline.buildAtEnd)
        throw UsageError("{}: a smooth curve can only be added at the end of a figure", leg.text());
    // The points are gathered apart from the polyline, which is handed over only at the commit, so
    // an unknown point ends the leg before that.
    QorvSvMpcData curve(polyline.name);
    for (std::size_t i = 0; i < leg.count(); ++i) {
        const BoundPosition point = leg.point(i);
        curve.addPoint(point.position.plan(), point.number);
    }
    if (!curve.commitToPolyline(polyline)) throw figureNotSaved(polyline.name);
}

struct LegForm {
    // Serves both as the text of the usage message and as the count of values: `enterLeg` counts
    // the names between the commas.
    std::string_view keyword;
    /// Their names; with "..." at the end there may be more.
    std::string_view values;
    // What the polyline must already hold: one vertex to start from, or two where the leg depends
    // on the direction of the one before.
    int verticesNeeded;
    void (*add)(const Leg&);
};

// The empty keyword is the form of a leg without "=". The handlers are plain function pointers, so
// a lambda here cannot capture anything.
constexpr LegForm kLegForms[] = {
    {"", "POINT", 0, addPoints<CurveMode::None>},
    {"ne", "N,E", 0, [](const Leg& leg) { addCurrentPolylineNE(leg.length(0), leg.length(1)); }},
    {"az", "AZIMUTH,DISTANCE", 1,
     [](const Leg& leg) { addCurrentPolylineAzimuthDistance(leg.azimuth(0), leg.length(1)); }},
    {"angle", "ANGLE,DISTANCE", 2,
     [](const Leg& leg) { addCurrentPolylineAngleDistance(leg.angle(0), leg.length(1)); }},
    {"right", "DISTANCE", 2, [](const Leg& leg) { addCurrentPolylineOffset(leg.length(0)); }},
    {"delta", "RADIUS,ANGLE", 2, addCurve<CurveElement::Delta>},
    {"length", "RADIUS,LENGTH", 2, addCurve<CurveElement::Length>},
    {"chord", "RADIUS,LENGTH", 2, addCurve<CurveElement::Chord>},
    {"tangent", "RADIUS,LENGTH", 2, addCurve<CurveElement::Tangent>},
    {"ordinate", "RADIUS,LENGTH", 2, addCurve<CurveElement::MiddleOrdinate>},
    {"external", "RADIUS,LENGTH", 2, addCurve<CurveElement::External>},
    {"arc", "START,MIDDLE,END", 0, addPoints<CurveMode::ThreePoint>},
    {"curve", "START,END", 1, addPoints<CurveMode::Tangent>},
    {"smooth", "POINT,POINT,POINT...", 0, addSmoothCurve},
};

void enterLeg(const Leg& leg) {
    const auto* form = std::ranges::find(kLegForms, leg.keyword(), &LegForm::keyword);
    if (form == std::end(kLegForms))
        throw UsageError("{} is no leg; {} lists their forms", leg.text(), commandToType("figure add --help"));
    // "RADIUS,ANGLE" gives 2, and exactly two values are accepted; "POINT,POINT,POINT..." gives 3,
    // and its dots allow more.
    const std::size_t least = split(form->values, ',').size();
    if (leg.count() < least || (leg.count() > least && !form->values.ends_with("...")))
        throw UsageError("{}: write {}={}", leg.text(), form->keyword, form->values);
    // Read anew for each leg, so vertices that earlier legs of the same command added count too.
    if (getCurrentPolyline()->vertexCount < form->verticesNeeded)
        throw UsageError("{} needs {} before it", leg.text(), form->verticesNeeded == 1 ? "a vertex" : "a leg");
    form->add(leg);
}

}  // namespace

std::vector<Ref<QorvSvFigure>> findFigures(QorvSvProject& project, std::string_view word) {
    constexpr std::string_view kIdPrefix = "id:";
    // A word such as "id:abc", whose rest is no number, falls through to the search by name, so a
    // figure of that name can still be found.
    const auto id =
        startsWithNoCase(word, kIdPrefix) ? parseInteger<RecordId>(word.substr(kIdPrefix.size())) : std::nullopt;
    const auto [status, ids] = id ? StatusOr(QorvSvIdList{*id}) : project.getFigureIdsNamed(word);
    check(status, "read the figures");

    std::vector<Ref<QorvSvFigure>> figures;
    // An id without a figure is passed over here, so an unknown "id:NUMBER" ends in the `NotFound`
    // below.
    for (const RecordId each : ids)
        if (QorvSvFigure* figure = project.findFigureById(each)) figures.emplace_back(figure);
    if (figures.empty())
        throw NotFound("there is no figure {}; {} shows those there are", word, commandToType("figure list"));
    return figures;
}

Ref<QorvSvFigure> findFigure(QorvSvProject& project, std::string_view word) {
    const std::vector<Ref<QorvSvFigure>> figures = findFigures(project, word);
    std::vector<RecordId> ids;
    for (const Ref<QorvSvFigure>& figure : figures) ids.push_back(figure->getId());
    // Called only for its failure when there are several ids; with one it returns, and the id is
    // not needed. `findFigures` never returns an empty list, so `front()` is valid.
    chooseNamesake(nullptr, "figure", figures.front()->name(), ids, "name one of them as id:ID");
    return figures.front();
}

void forEachFigure(QorvSvProject& project, const std::function<void(QorvSvFigure&)>& visit) {
    const auto [status, ids] = project.getFigureIdsByName();
    check(status, "read the figures");
    for (const RecordId id : ids) {
        QorvSvFigure figure(&project);
        if (!figure.loadById(id)) {
            // Without this leave, the first record that does not load ends the walk, after the
            // figures before it have been visited.
            if (leavesOutUnreadableRecords()) continue;
            throw NotFound("cannot read the figure id:{}", id);
        }
        visit(figure);
    }
}

void enterLegs(QorvSvProject& project, const Units& units, const std::vector<std::string>& legs) {
    for (const std::string& leg : legs) enterLeg(Leg(project, units, leg));
}

FigureSize sizeOf(const QorvSvFigure& figure) {
    const BulgePath path = figure.polyline().toPath();
    // A single segment has two ends that can meet without enclosing anything, so an open figure
    // needs at least two segments to count as a ring. The signed area depends on the direction of
    // drawing, hence the absolute value.
    const bool ring = figure.isClosed() || (path.segmentCount() > 1 && endsMeet(figure.polyline().vertices));
    return {path.length(), ring ? std::abs(path.signedArea()) : kSvUnsetValue};
}

Table figureTable(Console& console, const Arguments& arguments) {
    // The cells of `figureRow` follow the order of these headings; change both together.
    return {console, arguments, {"Name", "Id", "Vertices", "Closed", "Length", "Area", "Layer", "Description"}};
}

Table::Row figureRow(const QorvSvFigure& figure, const Units& units) {
    const FigureSize size = sizeOf(figure);
    return {figure.name(),
            std::to_string(figure.getId()),
            std::to_string(figure.vertexCount()),
            yesOrNo(figure.isClosed()),
            units.formatLength(size.length),
            units.formatArea(size.area),
            figure.layer(),
            figure.description()};
}

Failure figureNotSaved(std::string_view name) {
    // A storage failure is named ahead of a prefix file that failed; without either cause the
    // message names just the figure.
    if (const std::string cause = takeStorageFailure(); !cause.empty())
        return Failure("cannot save the figure {}: {}", name, cause);
    // A figure takes the defaults of its prefix.
    if (const std::string cause = catalogFailure(QorvSvStatus::PrefixFileFailed); !cause.empty())
        return Failure("cannot save the figure {}: {}", name, cause);
    return Failure("cannot save the figure {}", name);
}

void checkSaved(Console& console, QorvSvStatus status, const QorvSvFigure& figure, std::string_view action) {
    if (status != QorvSvStatus::Refused) return check(status, action);
    console.warn("undrawn figures", fmt::format("the figure {} has no length in its new shape, so the drawing still "
                                                "shows it as it was",
                                                quoteForMessage(figure.name())));
}

}  // namespace qorv::cli
