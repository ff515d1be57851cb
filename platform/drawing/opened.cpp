#include "drawing/opened.h"

#include "drawing/database.h"
#include "drawing/proxy_object.h"

namespace qorv {
namespace {

DrawingStatus checkOpen(const DbObject& object, const RuntimeClass& expected, OpenMode mode, OpenErased erased) {
    if (!object.isKindOf(expected))
        return ProxyObject::cast(&object) ? DrawingStatus::IsProxy : DrawingStatus::WrongClass;
    if (object.isErased() && erased == OpenErased::No) return DrawingStatus::Erased;
    if (mode == OpenMode::Write && object.database()->isReadOnly()) return DrawingStatus::ReadOnly;
    return DrawingStatus::Ok;
}

}  // namespace

OpenHold::OpenHold(ObjectId id, const RuntimeClass& expected, OpenMode mode, OpenErased erased) {
    if (!id) return;
    Database* database = id.database();
    std::shared_ptr<DbObject> object = database ? database->fetch(id.handle()) : nullptr;
    status_ = object ? checkOpen(*object, expected, mode, erased) : DrawingStatus::UnknownId;
    if (status_ == DrawingStatus::Ok) *this = OpenHold(std::move(object), mode);
}

OpenHold::OpenHold(std::shared_ptr<DbObject> object, OpenMode mode)
    : object_(std::move(object)), mode_(mode), status_(DrawingStatus::Ok) {
    ++object_->opens_;
    if (mode_ == OpenMode::Write) ++object_->writers_;
}

OpenHold::OpenHold(OpenHold&& other) noexcept
    : object_(std::move(other.object_)),
      mode_(std::exchange(other.mode_, OpenMode::Read)),
      status_(std::exchange(other.status_, DrawingStatus::NullId)) {}

OpenHold& OpenHold::operator=(OpenHold&& other) noexcept {
    if (this == &other) return *this;
    close();
    object_ = std::move(other.object_);
    mode_ = std::exchange(other.mode_, OpenMode::Read);
    status_ = std::exchange(other.status_, DrawingStatus::NullId);
    return *this;
}

DrawingStatus OpenHold::upgradeOpen() {
    if (!object_ || mode_ == OpenMode::Write) return status_;
    if (object_->database_ && object_->database_->isReadOnly()) return DrawingStatus::ReadOnly;
    mode_ = OpenMode::Write;
    ++object_->writers_;
    return DrawingStatus::Ok;
}

void OpenHold::downgradeOpen() {
    if (std::exchange(mode_, OpenMode::Read) == OpenMode::Read) return;
    if (--object_->writers_ == 0 && object_->database_) object_->announceChanges();
}

void OpenHold::close() {
    if (!object_) return;
    downgradeOpen();
    --object_->opens_;
    object_.reset();
    status_ = DrawingStatus::NullId;
}

DrawingStatus eraseObject(ObjectId id) {
    const Opened<DbObject> object(id, OpenMode::Write);
    return object ? object->erase() : object.status();
}

}  // namespace qorv
