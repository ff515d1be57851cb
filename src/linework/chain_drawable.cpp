/*
 * Draws a chain as a transient over the drawing, so nothing is written into the drawing itself.
 * `update` registers the object again, and `subViewportDraw` then reads the chain's vertices
 * afresh, converts each to drawing units and draws legs, arrowheads, start mark and selection
 * marks. All strokes go through `drawLeg`, which scales their width by the host's pixel size. The
 * object refers to its chain without owning it, so the chain must outlive it.
 */
#include "linework/chain_drawable.h"

#include <iterator>

#include "drawing/database.h"
#include "linework/chain.h"
#include "linework/tolerances.h"
#include "points/coord_sys_converter.h"
#include "project/project_collection.h"
#include "settings/user_settings.h"

namespace qorv {
namespace {

// In multiples of what the host's size callback answers.
constexpr double kLegWidth = 3;
constexpr double kWideLegWidth = 6;
// When the callback answers 0.5, marks have size 5, legs a width of 1.5 and wide legs one of 3.
constexpr double kMarkSize = 10;

Point3d shifted(Point3d point, Vector2d by) {
    return atElevation(point.plan() + by, point.z);
}

QorvSvPointCoordSysConverter converterToDrawing() {
    return {QorvSvProjectCol::getCurrentProject(), &workingDatabase()};
}

}  // namespace

// Made on first use, so the list exists before the first drawable enters itself.
QorvSvLwChainDrawableArray& QorvSvLwChainDrawable::live() {
    static QorvSvLwChainDrawableArray drawables;
    return drawables;
}

QorvSvLwChainDrawable::QorvSvLwChainDrawable(const QorvSvLwChain& chain, std::uint32_t viewportNumber)
    : database_(&workingDatabase()), chain_(chain), viewportNumber_(viewportNumber) {
    addTransient(*this, *database_, viewportNumber_);
    live().push_back(this);
}

QorvSvLwChainDrawable::~QorvSvLwChainDrawable() {
    std::erase(live(), this);
    eraseTransient(*this);
}

// Erasing first also takes it out of the former drawing when `setDatabase` has named another one
// since.
void QorvSvLwChainDrawable::update() {
    if (!database_) return;
    eraseTransient(*this);
    addTransient(*this, *database_, viewportNumber_);
    updateTransient(*this);
}

void QorvSvLwChainDrawable::show() {
    hidden_ = false;
    update();
}

void QorvSvLwChainDrawable::hide() {
    // It stays registered as a transient; `subViewportDraw` returns early while this is set.
    hidden_ = true;
    update();
}

void QorvSvLwChainDrawable::setDatabase(Database* database) {
    // Must happen here, because `update` does nothing once the database is null.
    if (!database) eraseTransient(*this);
    database_ = database;
}

Point3d QorvSvLwChainDrawable::toDrawingUnits(Point3d position) {
    // A position that cannot be converted is drawn at its unconverted coordinates.
    const Point3d converted = converterToDrawing().toDrawing(position).value_or(position);
    return atElevation(converted.plan(), valueOr(converted.z, 0));
}

void QorvSvLwChainDrawable::subViewportDraw(Overlay& overlay) const {
    const LwVertexList& vertices = chain_.vertices();
    const QorvSvUserSettings* user = QorvSvUserSettings::getCurrent();
    // The loop below steps past the first vertex at once, so the list must not be empty.
    if (hidden_ || vertices.empty() || !user) return;

    const QorvSvPointCoordSysConverter heldForAllVertices = converterToDrawing();
    const auto placeOf = [](const QorvSvLwVertex& vertex) { return toDrawingUnits(vertex.position()); };
    const double size = QorvSvLwChain::callSize(*this) * kMarkSize;

    const ScopedValue color(overlay.color, user->getCurrentFigureColor());
    for (auto next = std::next(vertices.begin()); next != vertices.end(); ++next) {
        const QorvSvLwVertex& current = *std::prev(next);
        // A bulge belongs to the vertex where its leg begins, hence `current` and not `next`.
        const PathSegment leg{placeOf(current), placeOf(*next), current.bulge()};
        drawLeg(overlay, leg);
        if (next->kind() != LwVertexKind::ExtraCurvePoint) drawArrowhead(overlay, leg, size);
    }
    drawStartMark(overlay, placeOf(vertices.front()), size);
    if (chain_.isClosed()) drawLeg(overlay, {placeOf(vertices.back()), placeOf(vertices.front())});

    overlay.color = user->getCurrentFigureVertexColor();
    for (const QorvSvLwVertex& vertex : vertices) {
        if (vertex.markA()) drawSelectionMark(overlay, placeOf(vertex), size);
    }
}

void QorvSvLwChainDrawable::drawLeg(Overlay& overlay, const PathSegment& leg, LegWidth width) const {
    overlay.draw(leg, QorvSvLwChain::callSize(*this) * (width == LegWidth::Wide ? kWideLegWidth : kLegWidth));
}

void QorvSvLwChainDrawable::drawArrowhead(Overlay& overlay, const PathSegment& leg, double size) const {
    constexpr double kLength = 1.5;
    if (coincide(leg.start.plan(), leg.end.plan())) return;
    // The tangent at the end of the leg makes the head follow an arc rather than its chord. For
    // size 10 and a leg running east, the two strokes start 15 behind the tip and 10 to either
    // side.
    const Vector2d ahead = leg.arc().tangentAt(1) * size;
    for (const Vector2d aside : {ahead.perpendicular(), -ahead.perpendicular()}) {
        drawLeg(overlay, {shifted(leg.end, aside - ahead * kLength), leg.end});
    }
}

void QorvSvLwChainDrawable::drawStartMark(Overlay& overlay, Point3d at, double size) const {
    // For size 10 the first turn draws the side from (10, -10) to (10, 10) and a tick from (10, 0)
    // to (20, 0). Four turns close a square of side 20.
    for (const Vector2d out : {Vector2d{size, 0}, Vector2d{0, size}, Vector2d{-size, 0}, Vector2d{0, -size}}) {
        drawLeg(overlay, {shifted(at, out - out.perpendicular()), shifted(at, out + out.perpendicular())});
        drawLeg(overlay, {shifted(at, out), shifted(at, out * 2)});
    }
}

void QorvSvLwChainDrawable::drawSelectionMark(Overlay& overlay, Point3d at, double size) const {
    constexpr double kHalfCircle = 1;
    // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle. Size 10 puts
    // the corners at (-5, -5) and (5, 5), and the two halves make a circle of radius about 7.07.
    const Vector2d corner{size / 2, size / 2};
    drawLeg(overlay, {shifted(at, -corner), shifted(at, corner), kHalfCircle});
    drawLeg(overlay, {shifted(at, corner), shifted(at, -corner), kHalfCircle});
}

}  // namespace qorv
