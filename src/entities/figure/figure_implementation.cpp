/*
 * Keeps a figure's shape, its ties to a lot line and a site, and its selection markers, and
 * answers geometry queries. The shape is held twice, as the base class's path with bulges and as
 * plain points in vertices_, and the methods that change one copy it to the other. A signature
 * summed from the path tells whether the shape differs from the one last stored. Queries go to the
 * path, or to a substitute entity while a draw has left one in use.
 */
#include "entities/figure/figure_implementation.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "base/flags.h"
#include "base/messages.h"
#include "geometry/point_lists.h"
#include "land/site.h"
#include "texts/names.h"

namespace qorv {
namespace {

// markers_ has one slot for each entry, in this order, and markerOf() looks up the position here;
// a new piece needs a larger markers_ as well.
constexpr std::array kPieces{FigurePiece::Line,
                             FigurePiece::VertexMarkers,
                             FigurePiece::MidpointMarkers,
                             FigurePiece::StartEndMarkers,
                             FigurePiece::AdditionalMarkers,
                             FigurePiece::SectionMarker};

/// Markers from here up name pieces that are no part of the line.
constexpr GsMarker kFirstForeignMarker = 0x100'0000;

/// Adds up the 16-bit words of reals, in any order.
struct WordSum {
    // The sum wraps at 65536. 1.0 has the bits 0x3FF0000000000000 and adds 0x3FF0; 2.0 then adds
    // 0x4000, which makes 0x7FF0. Zero adds nothing.
    void add(double value) {
        for (auto bits = std::bit_cast<std::uint64_t>(value); bits != 0; bits >>= 16)
            total = static_cast<std::uint16_t>(total + (bits & 0xFFFF));
    }
    std::uint8_t lowByte() const { return static_cast<std::uint8_t>(total & 0xFF); }
    std::uint8_t highByte() const { return static_cast<std::uint8_t>(total >> 8); }

    std::uint16_t total = 0;
};

GeometrySignature signatureOf(const BulgePath& path) {
    WordSum x;
    WordSum y;
    WordSum z;
    WordSum bulges;
    const auto add = [&](Point3d point) {
        x.add(point.x);
        y.add(point.y);
        z.add(point.z);
    };
    const std::size_t count = path.segmentCount();
    for (std::size_t i = 0; i < count; ++i) {
        add(path.vertices()[i].position);
        bulges.add(path.vertices()[i].bulge);
    }
    // The loop takes only the start of each segment, so the last end is added by itself. A path
    // without segments leaves all the sums at 0.
    if (count > 0) add(path.segment(count - 1).end);

    // The first four bytes sum the segments' integer tags, and no segment has one.
    GeometrySignature signature{{0, 0, 0, 0, x.lowByte(), x.highByte(), y.lowByte(), y.highByte()}};
    // Four digits hold any 16-bit sum, so the text is always 8 characters long and fills the last
    // 8 of the 16 bytes as ASCII.
    const std::string digits = fmt::format("{:04X}{:04X}", z.total, bulges.total);
    std::ranges::copy(digits, signature.bytes.end() - std::ssize(digits));
    return signature;
}

std::string_view yesOrNo(bool yes) {
    return (yes ? Text::Yes : Text::No).wording;
}

}  // namespace

QorvImpSvFigure::QorvImpSvFigure() {
    std::ranges::transform(kPieces, markers_.begin(), [this](FigurePiece piece) {
        return markerMap_.addSubEntityAsMarker(std::make_unique<QorvSvSubEntityInfoFigure>(toUnderlying(piece)));
    });
}

GsMarker QorvImpSvFigure::markerOf(FigurePiece piece) const {
    // A piece that is missing from kPieces gives index 6, and at() throws.
    return markers_.at(static_cast<std::size_t>(std::ranges::find(kPieces, piece) - kPieces.begin()));
}

void QorvImpSvFigure::setFigureId(RecordId id) {
    figureId_ = id;
    for (const FigurePiece piece : kPieces) {
        if (piece != FigurePiece::SectionMarker) recordOf(piece).id = id;
    }
}

void QorvImpSvFigure::setLotLine(bool lotLine) {
    lotLine_ = lotLine;
    // Copied because setLotLineObjectId() clears the member before the erase.
    const ObjectId line = lotLineId_;
    if (lotLine || !line.isLive()) return;
    // The tie is cut first, or the lot line would take the figure along.
    setLotLineObjectId({});
    static_cast<void>(eraseObject(line));
}

// The reactor is built from the ids, so a new id needs a new reactor. The returned reference lasts
// only until the next renewal.
const QorvDbSvFigureReactor& QorvImpSvFigure::setLotLineObjectId(ObjectId id) {
    lotLineId_ = id;
    renewReactor();
    return *reactor_;
}

void QorvImpSvFigure::renewReactor() {
    reactor_ = std::make_unique<QorvDbSvFigureReactor>(owner(), lotLineId_, ownSiteId_);
}

void QorvImpSvFigure::leaveSite() {
    // Cleared directly, as setLotLine(false) would erase the lot line.
    ownSiteId_ = lotLineId_ = {};
    lotLine_ = false;
    QorvImpFeatureLine::leaveSite();
}

void QorvImpSvFigure::initFromPolyline(const BulgePath& polyline, ObjectId ownSite) {
    ownSiteId_ = ownSite;
    vertices_ = polyline.points();
    QorvImpFeatureLine::initFromPolyline(polyline, ownSite);
}

void QorvImpSvFigure::updateFromPolyline(const BulgePath& polyline) {
    if (!database() || !polyline.isValid()) return;
    takePolyline(polyline, faceCallback());
    vertices_ = polyline.points();
}

void QorvImpSvFigure::rebuildFromPolyline(const BulgePath& polyline) {
    substitute_.reset();
    updateFromPolyline(polyline);
}

void QorvImpSvFigure::setPoints(std::vector<Point3d> points) {
    vertices_ = std::move(points);
    applyVertices();
}

void QorvImpSvFigure::refreshVertices() {
    // The reverse of applyVertices(): here the path is the source. computeGeometrySignature() is
    // called for the flag that it sets.
    vertices_ = getFeaturePoints();
    computeGeometrySignature();
}

void QorvImpSvFigure::rebuildFeatureLine() {
    QorvImpFeatureLine::rebuildFeatureLine();
    // The stored vertices go back into the path after the base class's rebuild, and the lot line
    // then gets the same points.
    applyVertices();
    if (const auto line = LotLine::open(lotLine_ ? lotLineId_ : ObjectId(), OpenMode::Write))
        line->setPoints(vertices_);
    // Comes after applyVertices() so that it describes the final path; storing it clears the
    // modified flag.
    setGeometrySignature(computeGeometrySignature());
    renewReactor();
}

std::vector<Point3d> QorvImpSvFigure::getVertices() const {
    return useFeatureLineGeometry_ ? segmentEnds() : std::vector<Point3d>();
}

void QorvImpSvFigure::setGeometrySignature(const GeometrySignature& signature) {
    signature_ = signature;
    geometryModified_ = false;
}

GeometrySignature QorvImpSvFigure::computeGeometrySignature() const {
    const GeometrySignature current = signatureOf(path());
    // Only the flag changes and signature_ is left alone, so a shape that returns to its stored
    // form counts as unmodified again.
    geometryModified_ = current != signature_;
    return current;
}

DrawingStatus QorvImpSvFigure::anchorPoint(Point3d& point, double fraction) const {
    if (!closed_) return pointAtFraction(point, fraction);
    // The points carry no bulges, so the curve of an arc has no effect on the centroid.
    const auto centroid = QorvGeUtils::polygonCentroid(getFeaturePoints());
    if (!centroid) return DrawingStatus::NotApplicable;
    point = *centroid;
    return DrawingStatus::Ok;
}

DrawingStatus QorvImpSvFigure::checkTransform(const Matrix3d& matrix) const {
    if (isExemptFromTransformCheck()) return DrawingStatus::Ok;
    // The vertical axis must stay vertical and both plan axes level. The tests are exact: a turn
    // about z passes, while a quarter turn about x sends (0, 0, 1) to (0, -1, 0) and fails.
    const bool keepsPlan = (matrix * Vector3d{0, 0, 1}).plan() == Vector2d{} && (matrix * Vector3d{1, 0, 0}).z == 0 &&
                           (matrix * Vector3d{0, 1, 0}).z == 0;
    if (!keepsPlan) return DrawingStatus::NotApplicable;
    return matrix.isUniformScale() ? DrawingStatus::Ok : DrawingStatus::NonUniformScale;
}

std::vector<Point3d> QorvImpSvFigure::getGripPoints() const {
    return useFeatureLineGeometry_ ? QorvImpFeatureLine::getGripPoints() : std::vector<Point3d>();
}

std::vector<Point3d> QorvImpSvFigure::getOsnapPoints(const OsnapQuery& query) const {
    const PathEntity* substitute = substituteInUse();
    if (!substitute) return snapToPath(path(), query);
    return subEntityAtMarker(query.marker) ? std::vector<Point3d>() : substitute->subGetOsnapPoints(query);
}

Extents QorvImpSvFigure::getGeomExtents() const {
    return substituteInUse() ? substitute_->subGetGeomExtents() : path().extents();
}

DrawingStatus QorvImpSvFigure::intersectWith(const Entity* other, std::vector<Point3d>& points,
                                             const IntersectQuery& query) const {
    // The qualified call runs Entity's own version, past any override in the owner's class.
    if (!substituteInUse()) return owner()->Entity::subIntersectWith(other, points, query);
    const auto isOffTheLine = [&](GsMarker marker) {
        return marker >= kFirstForeignMarker || subEntityAtMarker(marker);
    };
    if (isOffTheLine(query.ownMarker) || isOffTheLine(query.otherMarker)) return DrawingStatus::Ok;
    return substitute_->subIntersectWith(other, points, query);
}

std::size_t QorvImpSvFigure::substituteVertexCount() const {
    return substituteInUse() ? substitute_->path().vertices().size() : 0;
}

SubentType QorvImpSvFigure::subEntityTypeAtMarker(GsMarker marker) const {
    const bool isPiece = marker >= kFirstPieceMarker;
    const GsMarker sort = marker & kMarkerSortMask;
    if (isPiece && sort == kProjectionMarkerSort) return SubentType::Projection;
    // With a substitute of 5 vertices this catches markers 0 to 4, unless the projection test has
    // taken them; without one the count is 0 and nothing passes.
    if (marker < substituteVertexCount()) return SubentType::Piece;
    if (!isPiece || sort != 0) return SubentType::Other;
    return subEntityAtMarker(marker) ? SubentType::Piece : QorvImpFeatureLine::subEntityTypeAtMarker(marker);
}

DrawingStatus QorvImpSvFigure::getGsMarkerObjects(std::vector<ObjectId>& ids, const MarkerObjectQuery& query) const {
    const QorvSvSubEntityInfo* piece = subEntityAtMarker(query.marker);
    // A piece answers with its style only when that style opens and the query accepts it;
    // otherwise the base class decides.
    if (!piece || !QorvDbStyle::open(piece->objectId) || !query.accepts(piece->objectId))
        return QorvImpFeatureLine::getGsMarkerObjects(ids, query);
    ids.push_back(piece->objectId);
    return DrawingStatus::Ok;
}

DrawingStatus QorvImpSvFigure::setStyleId(ObjectId style) {
    return style ? QorvImpFeatureLine::setStyleId(style) : DrawingStatus::Ok;
}

void QorvImpSvFigure::list() const {
    QorvImpEnt::list();
    writeCommandLine(format(Text::ListClosed, yesOrNo(closed_)));
    writeCommandLine(format(Text::ListProjected, yesOrNo(!projections().all().empty())));
    writeCommandLine('\n' + describeSegments() + '\n');
}

std::vector<AuditedReference> QorvImpSvFigure::auditedReferences() {
    std::vector<AuditedReference> references = QorvImpFeatureLine::auditedReferences();
    references.push_back(styleReference(QorvDbSvFigureStyle::desc(), [](Database& drawing) {
        return QorvDbSvFigureStyle::getDefaultStyleId(drawing, IfMissing::Create);
    }));
    return references;
}

void QorvImpSvFigure::addObjectReferences(std::vector<ObjectId>& references) const {
    QorvImpFeatureLine::addObjectReferences(references);
    if (ownSiteId_.isValid()) references.push_back(ownSiteId_);
    references.push_back(styleId());
    const auto style = QorvDbSvFigureStyle::open(styleId());
    // Without the style its marker styles cannot be found, but its id has been reported already.
    if (!style) return;
    // std::get throws on another type, so figureMarkerStyleAttributes() must list only attributes
    // that hold ids.
    for (const QorvAttribute& marker : style->getAttributes(figureMarkerStyleAttributes()))
        references.push_back(std::get<ObjectId>(marker.value));
}

}  // namespace qorv
