#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "drawing/shapes.h"
#include "engineering/tree_node.h"
#include "texts/land.h"

namespace qorv {

/// The site was made for one feature line, and goes with it.
inline constexpr AttributeId kPrivateSiteAttribute = 0x0300102A;

/// A named group of lines that make up parcels together.
class Site : public DrawingClass<Site, QorvDbTreeNode> {
public:
    static constexpr ClassInfo kClassInfo{.name = "Site"};
};

/// The owner of a drawing's sites.
ObjectId siteCollectionId(Database& database, IfMissing ifMissing = IfMissing::Fail);
/// Names ignore letter case. Null for an empty one.
ObjectId findSite(ObjectId collection, std::string_view name, IfMissing ifMissing = IfMissing::Fail);
/// Erases the site, if it is a live one.
void releaseSite(ObjectId site);

/// A boundary between the parcels of a site.
class LotLine : public DrawingClass<LotLine, PathEntity> {
public:
    static constexpr ClassInfo kClassInfo{.name = "LotLine", .displayName = &Text::LotLineClass};

    LotLine() = default;
    LotLine(BulgePath path, ObjectId site) : DrawingClass(std::move(path)), site_(site) {}

    /// Null for a line outside any site.
    ObjectId siteId() const { return site_; }
    /// Moves the vertices and keeps their bulges.
    void setPoints(const std::vector<Point3d>& points);

    DrawingStatus dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const override;
    DrawingStatus dwgInFieldsVer(FilerReader& filer, ObjectVersion version) override;

private:
    ObjectId site_;
};

}  // namespace qorv
