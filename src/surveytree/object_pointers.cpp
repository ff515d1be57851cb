#include "surveytree/object_pointers.h"

namespace qorv {
namespace {

QorvSvStatus notOpenFor(OpenMode mode) {
    return mode == OpenMode::Write ? QorvSvStatus::SchemaWriteFailed : QorvSvStatus::SchemaReadFailed;
}

}  // namespace

QorvDbSvSdxSchemaPointer::QorvDbSvSdxSchemaPointer(QorvSvProject* project, OpenMode mode)
    : SdxObjectPointer(project, mode, notOpenFor(mode), QorvSvStatus::SdxUnavailable) {
    static_cast<void>(acquire());
}

QorvSvStatus QorvDbSvSdxSchemaPointer::acquire() {
    if (object() || !isUsable()) return status();
    ObjectId id;
    if (const QorvSvStatus found = findOrCreateSdxSchemaNode(id, sideDatabase(), ifMissing()); failed(found)) {
        return fail(found);
    }
    return hold(id, notOpenFor(mode()));
}

void QorvDbSvSdxSchemaPointer::release() {
    letGo(notOpenFor(mode()));
}

QorvDbSvSdxDataPointer::QorvDbSvSdxDataPointer(QorvSvProject* project, QorvSvSdxObjectKind kind, std::uint32_t recordId,
                                               OpenMode mode)
    : SdxObjectPointer(project, mode, QorvSvStatus::SdxDataNotFound, QorvSvStatus::SdxDataNotFound),
      kind_(kind),
      recordId_(recordId) {
    static_cast<void>(open());
}

QorvSvStatus QorvDbSvSdxDataPointer::open() {
    if (object() || !isUsable() || !qorv::isValid(kind_)) return status();
    ObjectId id;
    if (const QorvSvStatus found = findOrCreateSdxDataNode(id, kind_, recordId_, sideDatabase(), ifMissing());
        failed(found)) {
        return fail(found);
    }
    return hold(id, mode() == OpenMode::Write ? QorvSvStatus::SdxDataWriteFailed : QorvSvStatus::SdxDataReadFailed);
}

QorvDbSvPointsNodePointer::QorvDbSvPointsNodePointer(QorvSvProject* project, Database* drawing, OpenMode mode)
    : SdxObjectPointer(project, mode, QorvSvStatus::Refused, QorvSvStatus::Refused), drawing_(drawing) {
    static_cast<void>(acquire());
}

QorvSvStatus QorvDbSvPointsNodePointer::acquire() {
    if (object() || !project() || !drawing_) return status();
    const ObjectId id = treeChildId<PointsNode>(treeRootId(*drawing_, ifMissing()), kPointsNodeKey, ifMissing());
    if (!id) return status();
    // A pointer for write that finds the node held by others upgrades that open; a failure says so.
    const auto held = PointsNode::open(id);
    const bool upgrading = mode() == OpenMode::Write && held && held->openCount() > 1;
    return hold(id, upgrading ? QorvSvStatus::SchemaWriteFailed : QorvSvStatus::SchemaReadFailed);
}

void QorvDbSvPointsNodePointer::release() {
    letGo(notOpenFor(mode()));
}

}  // namespace qorv
