#pragma once

#include <memory>
#include <utility>

#include "drawing/db_object.h"

namespace qorv {

/// One open of an object of any class; see `Opened`.
class OpenHold {
public:
    OpenHold() = default;
    OpenHold(ObjectId id, const RuntimeClass& expected, OpenMode mode, OpenErased erased);
    OpenHold(OpenHold&& other) noexcept;
    OpenHold& operator=(OpenHold&& other) noexcept;
    ~OpenHold() { close(); }

    explicit operator bool() const { return object_ != nullptr; }
    /// Why nothing is open: `NullId`, `UnknownId`, `WrongClass`, `IsProxy`, `Erased` or `ReadOnly`.
    DrawingStatus status() const { return status_; }
    /// Both are null when nothing is open.
    DbObject* object() const { return object_.get(); }
    ObjectId id() const { return object_ ? object_->objectId() : ObjectId(); }

    DrawingStatus upgradeOpen();
    void downgradeOpen();
    void close();

private:
    friend class Database;
    friend class Transaction;
    explicit OpenHold(DrawingStatus failure) : status_(failure) {}
    OpenHold(std::shared_ptr<DbObject> object, OpenMode mode);

    std::shared_ptr<DbObject> object_;
    OpenMode mode_ = OpenMode::Read;
    DrawingStatus status_ = DrawingStatus::NullId;
};

/// Keeps an object open, or says why it could not be opened. When the drawing goes first, the object lives on outside
/// any drawing until it is closed.
template <class T>
class Opened : public OpenHold {
public:
    Opened() = default;
    Opened(ObjectId id, OpenMode mode, OpenErased erased = OpenErased::No) : OpenHold(id, T::desc(), mode, erased) {}

    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

private:
    friend class Database;
    explicit Opened(OpenHold hold) : OpenHold(std::move(hold)) {}
};

/// Opens an object until the innermost transaction of its drawing ends; `InvalidInput` when none is running.
DrawingStatus openInTransaction(DbObject*& object, ObjectId id, const RuntimeClass& expected, OpenMode mode,
                                OpenErased erased);

/// All that a filed class needs besides its `kClassInfo` and a default constructor:
///
///     class Fence : public DrawingClass<Fence, Entity> {
///      public:
///       static constexpr ClassInfo kClassInfo{.name = "Fence"};
///     };
///     if (auto fence = Fence::open(id, OpenMode::Write)) fence->setLayer("FENCES");
template <class Self, class Parent>
class DrawingClass : public WithRuntimeClass<Self, Parent> {
public:
    using WithRuntimeClass<Self, Parent>::WithRuntimeClass;

    static Opened<Self> open(ObjectId id, OpenMode mode = OpenMode::Read, OpenErased erased = OpenErased::No) {
        return {id, mode, erased};
    }

    static DrawingStatus getFromTransaction(Self*& object, ObjectId id, OpenMode mode,
                                            OpenErased erased = OpenErased::No) {
        DbObject* opened = nullptr;
        const DrawingStatus status = openInTransaction(opened, id, Self::desc(), mode, erased);
        object = static_cast<Self*>(opened);
        return status;
    }
};

/// Opens the object for write and erases it.
DrawingStatus eraseObject(ObjectId id);

}  // namespace qorv
