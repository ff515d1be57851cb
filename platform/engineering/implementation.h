#pragma once

#include <functional>
#include <string>
#include <vector>

#include "drawing/audit.h"
#include "drawing/filer.h"
#include "drawing/runtime_class.h"
#include "drawing/selection.h"

namespace qorv {

struct AuditInfo;
class DrawContext;
class QorvDbEntity;

/// Asks which drawing objects, such as styles, a drawn piece stands for.
struct MarkerObjectQuery {
    ViewportId viewport = 0;
    GsMarker marker = 0;
    /// Only objects of this class; null for any.
    const RuntimeClass* classFilter = nullptr;
    /// Only objects below the tree node with this key; no key for any.
    ObjectKey below = {};

    /// `id` is a live node of the tree that passes both filters.
    bool accepts(ObjectId id) const;
};

/// An object that an entity refers to, as its audit checks it.
struct AuditedReference {
    /// What it is, for the report.
    std::string subject;
    ObjectId id;
    /// It must be a live object of one of these.
    std::vector<const RuntimeClass*> classes;
    /// A null id is an answer of its own: there is no such object.
    bool optional = false;
    /// When set, the one object that it may name, for a reference that must agree with another; naming any other live
    /// object of those classes is the error `elsewhere`.
    ObjectId sameAs = {};
    std::string elsewhere = "it names another object";
    /// For a reference to a place within the object, such as a segment of a feature: what is wrong with the place,
    /// empty when nothing is. It is asked only of a live object of those classes, whose own faults another reference
    /// reports.
    std::function<std::string()> placeFault = {};
    /// What a repair puts in its place, or deletes, for the report.
    std::string remedy;
    AuditRepair how = AuditRepair::Replace;
    /// Makes the repair, and says whether it was made; none when nothing can be put in its place.
    std::function<bool()> repair = {};
};

/// The state and the workings behind an entity, which owns it (`QorvDbBridgeImpl`). The entity checks how it is open;
/// the implementation does not.
class QorvImpEnt : public WithRuntimeClass<QorvImpEnt, RuntimeObject> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvImpEnt"};

    QorvImpEnt() = default;
    QorvImpEnt(const QorvImpEnt&) = delete;
    QorvImpEnt& operator=(const QorvImpEnt&) = delete;

    /// Null until it is bound to an entity; the drawing also while that is outside one.
    QorvDbEntity* owner() const { return owner_; }
    Database* database() const;

    virtual ObjectId styleId() const { return {}; }
    virtual DrawingStatus setStyleId(ObjectId /*style*/) { return DrawingStatus::NotApplicable; }

    virtual void drawWithDisplayRep(DrawContext& /*context*/) const {}
    /// Prints the entity's name and description.
    virtual void list() const;
    /// In the second pass, reports each of `auditedReferences` that is no live object of its classes, and when fixing
    /// repairs those that it can (`Repaired`).
    virtual DrawingStatus audit(AuditInfo& info);
    /// Every reference of the entity that must lead to a live object, those of its base class first: each class lists
    /// all of its own here, which is all that its audit needs.
    virtual std::vector<AuditedReference> auditedReferences();
    /// Adds the objects that must stay in the drawing for as long as the entity does.
    virtual void addObjectReferences(std::vector<ObjectId>& references) const;
    /// `NotApplicable` when the piece stands for no such object.
    virtual DrawingStatus getGsMarkerObjects(std::vector<ObjectId>& /*ids*/, const MarkerObjectQuery& /*query*/) const {
        return DrawingStatus::NotApplicable;
    }

    /// Filed after the entity's own fields.
    virtual DrawingStatus dwgOutFields(FilerWriter& /*filer*/, ObjectVersion /*version*/) const {
        return DrawingStatus::Ok;
    }
    virtual DrawingStatus dwgInFields(FilerReader& filer, ObjectVersion /*version*/) { return filer.status(); }

protected:
    /// The entity's style, which must be a live `styleClass`; a repair takes the one that `defaultStyleId` gives.
    AuditedReference styleReference(const RuntimeClass& styleClass,
                                    const std::function<ObjectId(Database&)>& defaultStyleId);

private:
    friend class QorvDbEntity;
    QorvDbEntity* owner_ = nullptr;
};

}  // namespace qorv
