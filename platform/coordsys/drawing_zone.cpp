/*
 * Keeps the code of a drawing's coordinate system as an attribute of the drawing's root tree node,
 * and looks it up in the catalogue on reading.
 */
#include "coordsys/drawing_zone.h"

#include "engineering/tree_node.h"

namespace qorv {
namespace {

constexpr AttributeId kZoneAttribute = 0x04034480;

}  // namespace

std::shared_ptr<const QorvCoordSys> readDrawingCoordSys(Database& drawing) {
    const auto root = QorvDbTreeNode::open(treeRootId(drawing));
    const std::string code = root ? root->attribute<std::string>(kZoneAttribute).value_or("") : "";
    return code.empty() ? nullptr : getCoordSysService().getCoordSys(code);
}

// Asks for a missing root to be created, which reading does not.
void setDrawingZone(Database& drawing, std::string_view code) {
    if (const auto root = QorvDbTreeNode::open(treeRootId(drawing, IfMissing::Create), OpenMode::Write))
        root->setAttribute({kZoneAttribute, std::string(code)});
}

}  // namespace qorv
