/*
 * Passes an entity's style, drawing, listing, audit and filing on to its implementation object,
 * and gives a neutral answer when there is none. In a drawing file the attributes come first and
 * the implementation's fields after them, and reading must keep that order.
 */
#include "engineering/engineering_entity.h"

#include "drawing/database.h"
#include "drawing/draw_context.h"
#include "drawing/dxf_filer.h"
#include "engineering/attribute_metadata.h"

namespace qorv {
namespace {
const ClassRegistration<QorvDbEntity> registration;
}

QorvDbEntity::QorvDbEntity(std::unique_ptr<QorvImpEnt> implementation) : implementation_(std::move(implementation)) {
    // The implementation reaches the entity's name, layer and drawing through this pointer, and
    // its audit does nothing without it.
    if (implementation_) implementation_->owner_ = this;
}

Database& QorvDbEntity::homeDatabase() const {
    return database() ? *database() : workingDatabase();
}

DrawingStatus QorvDbEntity::setStyleId(ObjectId style) {
    if (!implementation_) return DrawingStatus::NotApplicable;
    // Checked here because the implementation does not look at how the entity is open.
    assertWriteEnabled();
    return implementation_->setStyleId(style);
}

std::optional<AttributeMetadata> QorvDbEntity::getAttributeMetadata(AttributeId id) const {
    // A registered attribute wins; only the three built-in ones get metadata without being
    // registered.
    if (const QorvAttributeTypeInfo* info = findAttributeTypeInfo(id)) return info->metadata();
    if (id != kNameAttribute && id != kDescriptionAttribute && id != kClassNameAttribute) return std::nullopt;
    return AttributeMetadata{.flags = AttributeUse::kEntityProperty};
}

double QorvDbEntity::markerScale(const DrawContext& context) const {
    return context.view().markerScale;
}

bool QorvDbEntity::accept(QorvVisitors::QorvBaseVisitor& visitor) {
    // A visitor for some other type makes the cast null, and the answer is then false.
    auto* ofEntities = dynamic_cast<QorvVisitors::QorvVisitor<QorvDbEntity, bool>*>(&visitor);
    return ofEntities && ofEntities->visit(*this);
}

void QorvDbEntity::drawWithDisplayRep(DrawContext& context) const {
    if (implementation_) implementation_->drawWithDisplayRep(context);
}

void QorvDbEntity::subList() const {
    Entity::subList();
    if (implementation_) implementation_->list();
}

DrawingStatus QorvDbEntity::audit(AuditInfo& info) {
    return implementation_ ? implementation_->audit(info) : DrawingStatus::Ok;
}

DrawingStatus QorvDbEntity::dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const {
    const DrawingStatus status = QorvAttributeBin::dwgOutFieldsVer(filer, version);
    return status == DrawingStatus::Ok && implementation_ ? implementation_->dwgOutFields(filer, version) : status;
}

DrawingStatus QorvDbEntity::dwgInFieldsVer(FilerReader& filer, ObjectVersion version) {
    // Each status goes into the filer, so a failure here keeps the implementation from reading
    // fields at the wrong place.
    filer.fail(QorvAttributeBin::dwgInFieldsVer(filer, version));
    if (filer.ok() && implementation_) filer.fail(implementation_->dwgInFields(filer, version));
    // Comes last, so that an override sees the attributes and the implementation's fields already
    // read.
    if (filer.ok()) upgradeAttributeDefaults(version);
    return filer.status();
}

DrawingStatus QorvDbEntity::dxfOutFieldsVer(DxfFiler& filer, ObjectVersion /*version*/) const {
    return filer.beginWriting(isA().name());
}

DrawingStatus QorvDbEntity::dxfInFieldsVer(DxfFiler& filer, ObjectVersion /*version*/) {
    return filer.beginReading(isA().name());
}

}  // namespace qorv
