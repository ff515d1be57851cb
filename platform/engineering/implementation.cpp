/*
 * Supplies what implementation objects share: listing, the references that must stay in the
 * drawing, and an audit driven by a table. A derived class describes its references in
 * `auditedReferences`; the audit finds the fault of each, reports it and runs its repair when
 * fixing.
 */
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
    // Starts at the owner, so a node whose own key is `below` does not count as lying below
    // itself.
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

namespace {

/// What is wrong with the reference; empty when nothing is.
std::string faultOf(const AuditedReference& reference) {
    if (reference.optional && !reference.id) return {};
    DrawingStatus problem = DrawingStatus::WrongClass;
    // Only `WrongClass` moves on to the next class. With two classes, an object of the second
    // fails the first check and passes the second; any other problem ends the search at once. An
    // empty list leaves `WrongClass`.
    for (const RuntimeClass* expected : reference.classes) {
        problem = checkReference(reference.id, *expected);
        if (problem != DrawingStatus::WrongClass) break;
    }
    // A reference with `placeFault` stays silent about the object itself, since another reference
    // reports that.
    if (problem != DrawingStatus::Ok) return reference.placeFault ? std::string() : std::string(describe(problem));
    if (reference.sameAs && reference.id != reference.sameAs) return reference.elsewhere;
    return reference.placeFault ? reference.placeFault() : std::string();
}

}  // namespace

DrawingStatus QorvImpEnt::audit(AuditInfo& info) {
    if (!owner_ || info.pass != AuditPass::Second) return DrawingStatus::Ok;
    DrawingStatus result = DrawingStatus::Ok;
    // The list is built once, before any repair, so later entries keep the ids read at the start.
    for (const AuditedReference& reference : auditedReferences()) {
        const std::string fault = faultOf(reference);
        if (fault.empty()) continue;

        info.report(*owner_, reference.subject, fault, reference.remedy, reference.how);
        // An error counts as fixed only when fixing is on, a repair exists and it reports success;
        // otherwise it is just reported.
        if (!info.fixErrors() || !reference.repair || !reference.repair()) continue;
        ++info.errorsFixed;
        result = DrawingStatus::Repaired;
        // A repair that takes the entity out of the drawing leaves nothing more to check.
        if (owner_->isErased()) break;
    }
    return result;
}

std::vector<AuditedReference> QorvImpEnt::auditedReferences() {
    return {};
}

AuditedReference QorvImpEnt::styleReference(const RuntimeClass& styleClass,
                                            const std::function<ObjectId(Database&)>& defaultStyleId) {
    return {.subject = std::string(styleClass.displayName()),
            .id = styleId(),
            .classes = {&styleClass},
            .remedy = "the default style",
            .repair = [this, defaultStyleId] {
                // The default style is asked for only when the repair runs, and set through the
                // entity, which checks that it is open for write.
                return owner_->setStyleId(defaultStyleId(owner_->homeDatabase())) == DrawingStatus::Ok;
            }};
}

}  // namespace qorv
