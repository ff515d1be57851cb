/*
 * Draws entities through representation objects and files the version of those objects.
 * `DisplayDispatcher` creates the representations once, then offers them an entity and lets those
 * of a matching class and a wanted kind draw it. `drawEntity` brackets a drawing with `beginDraw`
 * and `endDraw`, which fill and clear a data object made for that one call. An entity that no
 * representation covers draws itself when plans are shown.
 */
#include "engineering/display_rep.h"

#include <algorithm>
#include <utility>

#include "drawing/database.h"
#include "drawing/dxf_filer.h"

namespace qorv {
namespace {

const ClassRegistration<QorvDbDispRep, QorDispRepTData> registration;

constexpr ObjectVersion kOldestVersion = 127;

}  // namespace

DrawingStatus QorvDbDispRep::beginDraw(DrawContext& context, QorDispRepTData& data) const {
    const Entity* entity = context.drawnObject();
    // An entity of another class is treated like none at all, so `draw` can rely on `data.entity`
    // being of the drawn class.
    data.entity = entity && entity->isKindOf(drawnClass()) ? entity : nullptr;
    if (!data.entity) return DrawingStatus::InvalidInput;
    data.context = &context;
    data.scale = 1.0;
    if (context.view().drawKind == DrawKind::Regenerate) data.drawValue = 0;
    return DrawingStatus::Ok;
}

void QorvDbDispRep::endDraw(DrawContext& /*context*/, QorDispRepTData& data) const {
    data.context = nullptr;
    data.entity = nullptr;
}

bool QorvDbDispRep::drawEntity(DrawContext& context, const Entity& entity) const {
    const std::unique_ptr<RuntimeObject> made = dataClass().create();
    QorDispRepTData& data = *QorDispRepTData::cast(made.get());
    // `beginDraw` takes the entity from the context, so this scope has to be open before it runs.
    const DrawContext::ObjectScope drawn(context, entity);
    const bool drew = beginDraw(context, data) == DrawingStatus::Ok && draw(context, data);
    // Runs even when `beginDraw` refused, so `endDraw` must cope with data that has no context or
    // entity.
    endDraw(context, data);
    return drew;
}

DrawingStatus QorvDbDispRep::dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const {
    const DrawingStatus status = DbObject::dwgOutFieldsVer(filer, version);
    // The object's own version follows the base fields, and `dwgInFieldsVer` reads it at the same
    // point.
    filer.writeInt16(version);
    return status;
}

DrawingStatus QorvDbDispRep::dwgInFieldsVer(FilerReader& filer, ObjectVersion version) {
    filer.fail(DbObject::dwgInFieldsVer(filer, version));
    const ObjectVersion own = filer.readInt16();
    // Both ends are included: 127 is accepted and 126 fails.
    if (own < kOldestVersion || own > kCurrentObjectVersion) filer.fail(DrawingStatus::UnsupportedVersion);
    return filer.status();
}

DrawingStatus QorvDbDispRep::dxfOutFieldsVer(DxfFiler& filer, ObjectVersion version) const {
    const DrawingStatus status = filer.beginWriting(isA().name());
    // A bag gets no version item; `dxfInFieldsVer` accepts its absence.
    if (status == DrawingStatus::Ok && filer.type() != DxfFilerType::Bag) {
        filer.writeItem({GroupCode::kClassVersion, version});
    }
    return status;
}

DrawingStatus QorvDbDispRep::dxfInFieldsVer(DxfFiler& filer, ObjectVersion /*version*/) {
    if (const DrawingStatus status = filer.beginReading(isA().name()); status != DrawingStatus::Ok) return status;
    const GroupValue* item = filer.readItem();
    if (!item) return filer.status();
    const auto* own = item->group == GroupCode::kClassVersion ? std::get_if<std::int16_t>(&item->value) : nullptr;
    // An item that is not a 16-bit class version belongs to whoever reads next, so it is put back.
    if (!own) filer.pushBackItem();
    return own && (*own < kOldestVersion || *own > kCurrentObjectVersion) ? DrawingStatus::UnsupportedVersion
                                                                          : filer.status();
}

DisplayDispatcher::DisplayDispatcher(std::vector<RepresentationKind> kinds) : kinds_(std::move(kinds)) {
    for (const RuntimeClass* runtimeClass : classesDerivedFrom(QorvDbDispRep::desc())) {
        // A class whose `create` gives nothing is skipped. `release` hands the object over to the
        // list.
        if (auto made = runtimeClass->create()) representations_.emplace_back(QorvDbDispRep::cast(made.release()));
    }
}

bool DisplayDispatcher::shows(RepresentationKind kind) const {
    return std::ranges::count(kinds_, kind) > 0;
}

void DisplayDispatcher::draw(DrawContext& context, const Entity& entity) const {
    if (!entity.display().visible) return;
    bool represented = false;
    for (const auto& representation : representations_) {
        if (!entity.isKindOf(representation->drawnClass())) continue;
        // Set before the kind is checked: an entity whose sole representation is of an unwanted
        // kind is not drawn at all, rather than falling back to its own drawing.
        represented = true;
        if (shows(representation->kind()) && representation->isDrawnFor(context.view().graphView, &entity))
            representation->drawEntity(context, entity);
    }
    if (!represented && shows(RepresentationKind::Plan)) entity.draw(context);
}

void DisplayDispatcher::draw(DrawContext& context, const Database& database) const {
    // Goes through the entity overload, so visibility and the choice of representation apply here
    // as well.
    for (const ObjectId id : database.objectsOfClass(Entity::desc())) draw(context, *Entity::open(id));
}

}  // namespace qorv
