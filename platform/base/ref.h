#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace qorv {

/// Base of objects shared through `Ref`. One made by `makeRef` dies with its last reference. One that lives on the
/// stack or in a `unique_ptr` may be referred to as well, and must then outlive its references.
class RefCounted {
public:
    virtual ~RefCounted() = default;

    std::uint32_t refCount() const { return refCount_; }

protected:
    RefCounted() = default;
    RefCounted(const RefCounted&) {}
    RefCounted& operator=(const RefCounted&) { return *this; }

private:
    template <typename T>
    friend class Ref;

    void addRef() const { ++refCount_; }
    void release() const;

    mutable std::uint32_t refCount_ = 0;
    bool ownedByRefs_ = false;
};

/// A counted reference. It can be copied, tested and destroyed where `T` is only declared.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit Ref(T* object) : Ref(object, object) {}
    Ref(const Ref& other) : Ref(other.object_, other.counted_) {}
    Ref(Ref&& other) noexcept { swap(other); }
    template <std::derived_from<T> U>
    Ref(const Ref<U>& other) : Ref(other.get()) {}
    ~Ref() {
        if (counted_) counted_->release();
    }

    Ref& operator=(Ref other) noexcept {
        swap(other);
        return *this;
    }

    template <typename... Args>
    static Ref make(Args&&... args) {
        T* object = new T(std::forward<Args>(args)...);
        static_cast<RefCounted*>(object)->ownedByRefs_ = true;
        return Ref(object);
    }

    void reset() { *this = nullptr; }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.object_ == b.object_; }

private:
    Ref(T* object, const RefCounted* counted) : object_(object), counted_(counted) {
        if (counted_) counted_->addRef();
    }

    void swap(Ref& other) noexcept {
        std::swap(object_, other.object_);
        std::swap(counted_, other.counted_);
    }

    T* object_ = nullptr;
    const RefCounted* counted_ = nullptr;
};

template <typename T, typename... Args>
Ref<T> makeRef(Args&&... args) {
    return Ref<T>::make(std::forward<Args>(args)...);
}

}  // namespace qorv
