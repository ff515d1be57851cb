#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "drawing/draw_context.h"
#include "drawing/entity.h"

namespace qorv {

enum class RepresentationKind { Plan = 0, Section = 3, Profile = 4, SectionMarker = 5, Label = 6, Graph = 7 };

/// What a display representation keeps during one draw.
class QorDispRepTData : public WithRuntimeClass<QorDispRepTData, RuntimeObject> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorDispRepTData"};

    /// Both are null outside a draw.
    DrawContext* context = nullptr;
    const Entity* entity = nullptr;
    double scale = 1.0;
    std::uint64_t drawValue = 0;
};

/// One way of showing the entities of one class. It holds nothing of its own.
class QorvDbDispRep : public DrawingClass<QorvDbDispRep, DbObject> {
public:
    static constexpr ClassInfo kClassInfo{.name = "QorvDbDispRep"};

    virtual const RuntimeClass& drawnClass() const = 0;
    virtual const RuntimeClass& dataClass() const { return QorDispRepTData::desc(); }
    virtual RepresentationKind kind() const { return RepresentationKind::Plan; }
    /// Whether the representation applies to the entity in that profile or section view.
    virtual bool isDrawnFor(ObjectId /*graphView*/, const Entity* /*entity*/) const { return true; }

    /// Puts the context and its drawn object into `data`; `InvalidInput`, and no entity, when that is of another class.
    virtual DrawingStatus beginDraw(DrawContext& context, QorDispRepTData& data) const;
    /// False when nothing was drawn.
    virtual bool draw(DrawContext& context, QorDispRepTData& data) const = 0;
    virtual void endDraw(DrawContext& context, QorDispRepTData& data) const;

    /// One whole draw of `entity`, with new data.
    bool drawEntity(DrawContext& context, const Entity& entity) const;

    /// The version is filed once more as the class's own; one that is too old or too new gives `UnsupportedVersion`.
    DrawingStatus dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const override;
    DrawingStatus dwgInFieldsVer(FilerReader& filer, ObjectVersion version) override;
    DrawingStatus dxfOutFieldsVer(DxfFiler& filer, ObjectVersion version) const override;
    DrawingStatus dxfInFieldsVer(DxfFiler& filer, ObjectVersion version) override;
};

/// Draws entities through the representations of some kinds, which it finds among the registered classes.
class DisplayDispatcher {
public:
    /// With `Plan` among the kinds, an entity whose class has no representation at all draws itself.
    explicit DisplayDispatcher(std::vector<RepresentationKind> kinds = {RepresentationKind::Plan,
                                                                        RepresentationKind::Label});

    void draw(DrawContext& context, const Entity& entity) const;
    /// Every visible entity of the drawing, oldest first.
    void draw(DrawContext& context, const Database& database) const;

private:
    bool shows(RepresentationKind kind) const;

    std::vector<RepresentationKind> kinds_;
    std::vector<std::unique_ptr<QorvDbDispRep>> representations_;
};

}  // namespace qorv
