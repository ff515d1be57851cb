#pragma once

#include <cstdint>

#include "land/points_node.h"
#include "surveytree/data_object.h"
#include "surveytree/database_ref.h"
#include "surveytree/schema.h"

namespace qorv {

/// A side-database handle that holds one object open. Pointers to one object share it: it is open for write while any
/// of them writes. When the side database closes, as it does after an aborted transaction, the pointer lets go.
template <typename Object>
class SdxObjectPointer : public QorvSvSdxDatabaseRef {
public:
    /// Why the object is not open.
    QorvSvStatus status() const override { return status_; }
    bool isValid() const { return isUsable() && opened_; }
    explicit operator bool() const { return isValid(); }
    bool isValidForWrite() const { return isValid() && mode_ == OpenMode::Write; }

    /// Null unless the object is open.
    Object* object() const { return opened_.get(); }
    Object* operator->() const { return object(); }

protected:
    /// `whenReset` is the status after the side database has closed under the pointer.
    SdxObjectPointer(QorvSvProject* project, OpenMode mode, QorvSvStatus initial, QorvSvStatus whenReset)
        : QorvSvSdxDatabaseRef(project), mode_(mode), status_(initial), whenReset_(whenReset) {}

    OpenMode mode() const { return mode_; }
    IfMissing ifMissing() const { return mode_ == OpenMode::Write ? IfMissing::Create : IfMissing::Fail; }

    QorvSvStatus fail(QorvSvStatus status) { return status_ = status; }

    QorvSvStatus hold(ObjectId id, QorvSvStatus onFailure) {
        opened_ = Object::open(id, mode_);
        return status_ = opened_ ? QorvSvStatus::Ok : onFailure;
    }

    void letGo(QorvSvStatus afterwards) {
        if (opened_) status_ = afterwards;
        opened_.close();
    }

private:
    void onSideDatabaseClosing() override { letGo(whenReset_); }

    OpenMode mode_;
    Opened<Object> opened_;
    QorvSvStatus status_;
    QorvSvStatus whenReset_;
};

/// The project's schema. A pointer for write makes it when it is missing.
class QorvDbSvSdxSchemaPointer : public SdxObjectPointer<QorvDbSvSdxSchema> {
public:
    QorvDbSvSdxSchemaPointer(QorvSvProject* project, OpenMode mode);

    /// The constructor does this; it does nothing while the schema is held.
    QorvSvStatus acquire();
    void release();
};

/// The values of one survey record (Id 0 for the project). A pointer for write makes the data object when it is
/// missing; one for read then has the status `SdxDataNotFound`.
class QorvDbSvSdxDataPointer : public SdxObjectPointer<QorvDbSvSdxData> {
public:
    QorvDbSvSdxDataPointer(QorvSvProject* project, QorvSvSdxObjectKind kind, std::uint32_t recordId, OpenMode mode);

    /// The constructor does this; it does nothing while the object is open.
    QorvSvStatus open();
    void close() { letGo(QorvSvStatus::SdxDataNotFound); }

private:
    QorvSvSdxObjectKind kind_;
    std::uint32_t recordId_;
};

/// The points node of a drawing, valid only while the project's side database is usable. A pointer for write makes the
/// node when it is missing; one for read then has the status `Refused`.
class QorvDbSvPointsNodePointer : public SdxObjectPointer<PointsNode> {
public:
    QorvDbSvPointsNodePointer(QorvSvProject* project, Database* drawing, OpenMode mode);

    /// The constructor does this; it does nothing while the node is held.
    QorvSvStatus acquire();
    void release();

private:
    Database* drawing_;
};

}  // namespace qorv
