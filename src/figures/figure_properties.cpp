/*
 * Copies a figure's extended properties to a drawing entity or from another figure. Both ways
 * reach the data by project, object kind and id, and a figure without such data is no error.
 */
#include "drawing/transaction.h"
#include "engineering/engineering_entity.h"
#include "figures/figure.h"
#include "project/project.h"
#include "surveytree/drawing_attribute_map.h"
#include "surveytree/object_pointers.h"

// The extended properties of a figure.

namespace qorv {
namespace {

constexpr auto kKind = QorvSvSdxObjectKind::Figure;

// Merges: a record that the target can open under the same id is written over, otherwise one is
// added, and records that only the target has stay. A failure leaves the earlier copies in place
// for the caller's transaction to deal with.
QorvSvStatus copyRecords(const QorvDbSvSdxData& source, QorvDbSvSdxData& target) {
    for (const CollectionKey& key : source.getCollectionKeys()) {
        for (const std::uint32_t id : source.getRecordIds(key)) {
            auto copy = target.getRecordForWrite(key, id);
            if (!copy) copy = target.addRecord(key);
            if (!copy) return copy.status;
            const auto original = source.getRecord(key, id);
            copy->setAttributes(original->getAttributes(original->getAttributeIds()));
        }
    }
    return QorvSvStatus::Ok;
}

}  // namespace

void QorvSvFigure::writeExtendedPropertiesToEntity(Database& drawing, ObjectId entityId) const {
    const QorvSvProjectSdxSchemaToDwgMapRef map(getOwner(), &drawing, kKind);
    if (!map.isValid()) return;
    const QorvDbSvSdxDataPointer data(getOwner(), kKind, getId(), OpenMode::Read);
    // Without data the entity's own id is not passed on, so its attributes stay as they were.
    if (const auto entity = QorvDbEntity::open(data ? entityId : ObjectId(), OpenMode::Write))
        entity->setAttributes(map.drawingAttributesOf(*data.object()));
}

QorvSvStatus QorvSvFigure::copyExtendedProperties(RecordId sourceFigureId) {
    if (!getOwner() || getId() == 0 || sourceFigureId == 0) return QorvSvStatus::FigureNotFound;
    if (!getOwner()->isWritable()) return QorvSvStatus::NotWritable;
    const QorvDbSvSdxDataPointer source(getOwner(), kKind, sourceFigureId, OpenMode::Read);
    if (!source) return QorvSvStatus::Ok;

    // Begun before the target is opened for writing, so that the whole copy falls under it; commit
    // is reached only when every record was copied.
    Transaction transaction(*source->database());
    const QorvDbSvSdxDataPointer target(getOwner(), kKind, getId(), OpenMode::Write);
    const QorvSvStatus status = target ? copyRecords(*source.object(), *target.object()) : QorvSvStatus::NotWritable;
    if (succeeded(status)) transaction.commit();
    return status;
}

}  // namespace qorv
