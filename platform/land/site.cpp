/*
 * Keeps sites as keyed children of one collection in the drawing's object tree, and lot lines as
 * path entities that refer to their site by id.
 */
#include "land/site.h"

namespace qorv {
namespace {

const ClassRegistration<Site, LotLine> registration;

constexpr ObjectKey kSiteCollectionKey{2};

}  // namespace

ObjectId siteCollectionId(Database& database, IfMissing ifMissing) {
    return treeChildId(treeRootId(database, ifMissing), kSiteCollectionKey, ifMissing);
}

ObjectId findSite(ObjectId collection, std::string_view name, IfMissing ifMissing) {
    if (name.empty() || !collection.database()) return {};
    const ObjectKey key = ObjectKey::named(name);
    // An existing site is returned whatever `ifMissing` says. Only a missing one goes on to be
    // made, and with `IfMissing::Fail` the null id is returned instead.
    if (const ObjectId site = treeChildId(collection, key); site || ifMissing == IfMissing::Fail) return site;

    auto site = std::make_unique<Site>();
    site->setName(name);
    return collection.database()->append(std::move(site), collection, key).id();
}

void releaseSite(ObjectId site) {
    if (const auto opened = Site::open(site, OpenMode::Write)) static_cast<void>(opened->erase());
}

void LotLine::setPoints(const std::vector<Point3d>& points) {
    BulgePath moved = path();
    moved.setPoints(points);
    setPath(std::move(moved));
}

DrawingStatus LotLine::dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const {
    const DrawingStatus status = PathEntity::dwgOutFieldsVer(filer, version);
    filer.writeHardPointer(site_);
    return status;
}

DrawingStatus LotLine::dwgInFieldsVer(FilerReader& filer, ObjectVersion version) {
    // The base fields come first and the pointer after them, in the order that `dwgOutFieldsVer`
    // writes them.
    filer.fail(PathEntity::dwgInFieldsVer(filer, version));
    site_ = filer.readPointer();
    return filer.status();
}

}  // namespace qorv
