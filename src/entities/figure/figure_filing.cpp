/*
 * Saves a figure to a drawing and loads it back, in a layout picked by the object version: a
 * counted one below 477, and from 477 on a flat one that also holds the vertices. Each read method
 * must take the fields in the order in which its write method puts them, and the base class's
 * fields come first both ways. After loading, the vertices go into the path and the reactor is
 * rebuilt where one is due.
 */
#include "entities/figure/figure_implementation.h"
#include "points/point_array.h"

namespace qorv {
namespace {

constexpr ObjectVersion kSignatureVersion = 472;
/// Earlier signatures were computed in another way.
constexpr ObjectVersion kTrustedSignatureVersion = 476;
constexpr ObjectVersion kVerticesVersion = 477;

/// The older layout begins with the number of these groups of fields that it holds.
enum Group : std::uint32_t { Identity = 1, Closed, SiteName, Revision };

/// That layout has two lists of survey points, which nothing uses.
constexpr int kUnusedPointArrays = 2;

}  // namespace

DrawingStatus QorvImpSvFigure::dwgOutFields(FilerWriter& filer, ObjectVersion version) const {
    const DrawingStatus status = QorvImpFeatureLine::dwgOutFields(filer, version);
    if (version < kVerticesVersion) {
        writeCountedLayout(filer, version);
        return status;
    }
    writeIdentity(filer);
    writeLotLine(filer);
    filer.writeBool(closed_);
    filer.writeString(siteName_);
    filer.writeUInt32(revision_);
    filer.writeGuid(signature_);
    filer.writeEach(vertices_, [&](const Point3d& vertex) { filer.writePoint3d(vertex); });
    return status;
}

DrawingStatus QorvImpSvFigure::dwgInFields(FilerReader& filer, ObjectVersion version) {
    if (const DrawingStatus status = QorvImpFeatureLine::dwgInFields(filer, version); status != DrawingStatus::Ok)
        return status;
    if (version < kVerticesVersion) {
        readCountedLayout(filer, version);
    } else {
        readIdentity(filer);
        readLotLine(filer);
        closed_ = filer.readBool();
        siteName_ = filer.readString();
        revision_ = filer.readUInt32();
        signature_ = filer.readGuid();
        vertices_.clear();
        filer.readEach([&] { vertices_.push_back(filer.readPoint3d()); });
    }
    if (!filer.ok()) return filer.status();

    // Waits until the whole record has been read well, so that a broken list of vertices never
    // reaches the path.
    applyVertices();
    // Called for the modified flag that it sets by comparing the path with the signature just
    // read; the result itself is not needed.
    computeGeometrySignature();
    // A copy shares the original's lot line and site, and must not take them along. An undone figure is the original.
    const bool isOriginal = filer.type() == FilerType::File || (owner() && owner()->isUndoing() && reactor_);
    // The test above reads reactor_, so it has to come before this reset.
    reactor_.reset();
    if (isOriginal && database()) renewReactor();
    return DrawingStatus::Ok;
}

void QorvImpSvFigure::writeIdentity(FilerWriter& filer) const {
    filer.writeGuid(projectGuid_);
    filer.writeUInt32(networkId_);
    filer.writeUInt32(figureId_);
}

void QorvImpSvFigure::readIdentity(FilerReader& filer) {
    projectGuid_ = filer.readGuid();
    networkId_ = filer.readUInt32();
    // Goes through the setter so that the selection records get the id too.
    setFigureId(filer.readUInt32());
}

void QorvImpSvFigure::writeLotLine(FilerWriter& filer) const {
    filer.writeBool(lotLine_);
    filer.writeBool(breakline_);
    filer.writeHardPointer(lotLineId_);
    filer.writeHardPointer(ownSiteId_);
}

void QorvImpSvFigure::readLotLine(FilerReader& filer) {
    lotLine_ = filer.readBool();
    breakline_ = filer.readBool();
    lotLineId_ = filer.readPointer();
    ownSiteId_ = filer.readPointer();
}

void QorvImpSvFigure::writeCountedLayout(FilerWriter& filer, ObjectVersion version) const {
    filer.writeUInt32(Revision);
    writeIdentity(filer);
    for (int i = 0; i < kUnusedPointArrays; ++i) static_cast<void>(QorvSvPointArray().dwgOutFields(filer));
    writeLotLine(filer);
    filer.writeBool(closed_);
    filer.writeString(siteName_);
    filer.writeUInt32(revision_);
    if (version >= kSignatureVersion) filer.writeGuid(signature_);
}

void QorvImpSvFigure::readCountedLayout(FilerReader& filer, ObjectVersion version) {
    // A count of 3, for example, stands for the identity with the lot line, closed and the site
    // name; revision_ then keeps the value it had.
    const std::uint32_t groups = filer.readUInt32();
    if (groups >= Identity) {
        readIdentity(filer);
        for (int i = 0; i < kUnusedPointArrays; ++i) filer.fail(QorvSvPointArray().dwgInFields(filer, version));
        readLotLine(filer);
    }
    if (groups >= Closed) closed_ = filer.readBool();
    if (groups >= SiteName) siteName_ = filer.readString();
    if (groups >= Revision) revision_ = filer.readUInt32();
    // Versions 472 to 475 hold a signature that must still be read, to keep the stream in step,
    // before the next line replaces it with one computed from the path.
    if (version >= kSignatureVersion) signature_ = filer.readGuid();
    if (version < kTrustedSignatureVersion) signature_ = computeGeometrySignature();
    // This layout holds no vertices, so they come from the base class's path.
    vertices_ = getFeaturePoints();
}

}  // namespace qorv
