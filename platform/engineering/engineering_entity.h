#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "drawing/entity.h"
#include "engineering/attribute_bin.h"
#include "engineering/implementation.h"
#include "engineering/visitor.h"

namespace qorv {

struct AttributeMetadata;

/// What labels call the entity's class.
inline constexpr AttributeId kClassNameAttribute = 0x04001013;
inline constexpr AttributeId kLayerAttribute = 0x0500101B;

/// An entity that carries attributes, its name and description among them. One with an implementation object lets that
/// draw, list, audit and file the rest.
class QorvDbEntity : public DrawingClass<QorvDbEntity, QorvAttributeBin<Entity>> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvDbEntity"};

    QorvDbEntity() = default;
    explicit QorvDbEntity(std::unique_ptr<QorvImpEnt> implementation);

    /// Null without one.
    QorvImpEnt* implementation() const { return implementation_.get(); }
    /// The entity's drawing, or the working one.
    Database& homeDatabase() const;

    ObjectId getStyleId() const { return implementation_ ? implementation_->styleId() : ObjectId(); }
    DrawingStatus setStyleId(ObjectId style);

    /// For its maker to call once a new entity is in its drawing: it gets the defaults of its attributes.
    virtual void onAppended() { initializeAttributeDefaults(); }
    /// What is registered for the attribute, if anything.
    virtual std::optional<AttributeMetadata> getAttributeMetadata(AttributeId id) const;
    /// The factor for the size of the entity's markers in that draw.
    double markerScale(const DrawContext& context) const;

    /// The visitor's answer; false when it does not visit entities.
    bool accept(QorvVisitors::QorvBaseVisitor& visitor);

    void drawWithDisplayRep(DrawContext& context) const;
    void subDraw(DrawContext& context) const override { drawWithDisplayRep(context); }
    void subList() const override;
    DrawingStatus audit(AuditInfo& info) override;

    DrawingStatus dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const override;
    DrawingStatus dwgInFieldsVer(FilerReader& filer, ObjectVersion version) override;
    /// Only the marker of the entity's class is exchanged, and never with a file.
    DrawingStatus dxfOutFieldsVer(DxfFiler& filer, ObjectVersion version) const override;
    DrawingStatus dxfInFieldsVer(DxfFiler& filer, ObjectVersion version) override;

protected:
    virtual void initializeAttributeDefaults() {}
    /// Runs after every read, to supply what an older layout lacks.
    virtual void upgradeAttributeDefaults(ObjectVersion /*version*/) {}

private:
    std::unique_ptr<QorvImpEnt> implementation_;
};

/// Binds the entities of a class to an implementation object of the class `Imp`:
///
///     class Fence : public DrawingClass<Fence, QorvDbBridgeImpl<QorvDbEntity, ImpFence>> { ... };
///
/// `Base` may be bridged itself, to a base of `Imp`, when it inherits these constructors.
template <class Base, class Imp>
class QorvDbBridgeImpl : public Base {
public:
    QorvDbBridgeImpl() : Base(std::make_unique<Imp>()) {}
    explicit QorvDbBridgeImpl(std::unique_ptr<Imp> implementation) : Base(std::move(implementation)) {}

    const Imp& imp() const { return static_cast<const Imp&>(*this->implementation()); }
    /// The entity must be open for write, and counts as changed.
    Imp& impForWrite() {
        this->assertWriteEnabled();
        return static_cast<Imp&>(*this->implementation());
    }
};

}  // namespace qorv
