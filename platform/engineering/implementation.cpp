#include "engineering/implementation.h"

#include "base/messages.h"
#include "drawing/audit.h"
#include "engineering/engineering_entity.h"
#include "engineering/tree_node.h"
#include "texts/entities.h"

namespace qorv {
namespace {
const ClassRegistration<QorvImpEnt> registration;
}

bool MarkerObjectQuery::accepts(ObjectId id) const {
    const auto node = QorvDbTreeNode::open(id);
    if (!node || (classFilter && !node->isKindOf(*classFilter))) return false;
    if (!below) return true;
    for (auto above = QorvDbTreeNode::open(node->ownerId()); above; above = QorvDbTreeNode::open(above->ownerId())) {
        if (above->key() == below) return true;
    }
    return false;
}

Database* QorvImpEnt::database() const {
    return owner_ ? owner_->database() : nullptr;
}

void QorvImpEnt::list() const {
    writeCommandLine(format(Text::ListName, owner_ ? owner_->name() : ""));
    writeCommandLine(format(Text::ListDescription, owner_ ? owner_->description() : ""));
}

void QorvImpEnt::addObjectReferences(std::vector<ObjectId>& references) const {
    if (owner_ && owner_->layerId()) references.push_back(owner_->layerId());
}

DrawingStatus QorvImpEnt::auditStyle(AuditInfo& info, const RuntimeClass& styleClass,
                                     const std::function<ObjectId(Database&)>& defaultStyleId) {
    if (!owner_ || info.pass != AuditPass::Second) return DrawingStatus::Ok;
    const DrawingStatus problem = checkReference(styleId(), styleClass);
    if (problem == DrawingStatus::Ok) return DrawingStatus::Ok;

    info.report(*owner_, styleClass.displayName(), describe(problem), "the default style");
    if (!info.fixErrors() || owner_->setStyleId(defaultStyleId(owner_->homeDatabase())) != DrawingStatus::Ok) {
        return DrawingStatus::Ok;
    }
    ++info.errorsFixed;
    return DrawingStatus::Repaired;
}

}  // namespace qorv
