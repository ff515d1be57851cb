#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/resource_text.h"

namespace qorv {

class RuntimeClass;

/// Anything whose class can be asked for, and found by name, while the program runs.
class RuntimeObject {
public:
    virtual ~RuntimeObject() = default;

    static const RuntimeClass& desc();
    virtual const RuntimeClass& isA() const { return desc(); }
    bool isKindOf(const RuntimeClass& base) const;
};

/// What may still be done to an object while the module that defines its class is not loaded.
namespace ProxyFlags {
inline constexpr std::uint32_t kErase = 0x001;
inline constexpr std::uint32_t kClone = 0x080;
inline constexpr std::uint32_t kChangeDisplay = 0x37C;
inline constexpr std::uint32_t kObject = kErase | kClone;
inline constexpr std::uint32_t kEntity = kErase | kChangeDisplay;
}  // namespace ProxyFlags

/// What a class says about itself, in a public `static constexpr ClassInfo kClassInfo`.
struct ClassInfo {
    std::string_view name;
    std::string_view dxfName = {};
    std::uint32_t proxyFlags = 0;
    const ResourceText* displayName = nullptr;
    const ResourceText* description = nullptr;
};

/// The descriptor of one class. There is one per class, so descriptors compare by address.
class RuntimeClass {
public:
    using Factory = std::unique_ptr<RuntimeObject> (*)();

    RuntimeClass(const ClassInfo& info, const RuntimeClass* parent, Factory factory);
    RuntimeClass(const RuntimeClass&) = delete;
    RuntimeClass& operator=(const RuntimeClass&) = delete;

    const ClassInfo& info() const { return info_; }
    std::string_view name() const { return info_.name; }
    /// What the user is told; the name when the class has no text for that.
    std::string_view displayName() const { return info_.displayName ? info_.displayName->wording : info_.name; }
    const RuntimeClass* parent() const { return parent_; }
    /// A small number that tells this class from every other one in the process. It is never stored.
    std::uint16_t staticId() const { return staticId_; }
    /// True for the class itself as well.
    bool isDerivedFrom(const RuntimeClass& base) const;
    /// Null for a class without a default constructor.
    std::unique_ptr<RuntimeObject> create() const { return factory_ ? factory_() : nullptr; }

private:
    ClassInfo info_;
    const RuntimeClass* parent_;
    Factory factory_;
    std::uint16_t staticId_;
};

/// Makes a class known by its name, which lets drawings load its objects. Registering it again does nothing; another
/// class of the same name throws `DrawingMisuse` ("Class mismatch").
void registerClass(const RuntimeClass& runtimeClass);
/// Forgets the class and the protocol extensions added to it.
void unregisterClass(const RuntimeClass& runtimeClass);
const RuntimeClass* findClass(std::string_view name);
/// The registered ones, `base` included, by name.
std::vector<const RuntimeClass*> classesDerivedFrom(const RuntimeClass& base);

/// Lets `extension` answer `protocol` for a class and the classes derived from it. Null removes the extension.
void setProtocolExtension(const RuntimeClass& runtimeClass, const RuntimeClass& protocol,
                          std::unique_ptr<RuntimeObject> extension);
RuntimeObject* findProtocolExtension(const RuntimeClass& runtimeClass, const RuntimeClass& protocol);

/// Gives `Self` its descriptor: derive from `WithRuntimeClass<Self, Parent>` in place of `Parent`.
template <class Self, class Parent>
class WithRuntimeClass : public Parent {
public:
    using Parent::Parent;

    static const RuntimeClass& desc() {
        static const RuntimeClass descriptor(Self::kClassInfo, &Parent::desc(), factory());
        return descriptor;
    }
    const RuntimeClass& isA() const override { return desc(); }

    static void rxInit() { registerClass(desc()); }
    static std::uint16_t classStaticId() { return desc().staticId(); }

    /// The object as a `Self`; null when it is null or of another class.
    static const Self* cast(const RuntimeObject* object) {
        return object && object->isKindOf(desc()) ? static_cast<const Self*>(object) : nullptr;
    }
    static Self* cast(RuntimeObject* object) {
        return object && object->isKindOf(desc()) ? static_cast<Self*>(object) : nullptr;
    }

private:
    static constexpr RuntimeClass::Factory factory() {
        if constexpr (std::is_default_constructible_v<Self>) {
            return []() -> std::unique_ptr<RuntimeObject> { return std::make_unique<Self>(); };
        } else {
            return nullptr;
        }
    }
};

/// Registers classes for as long as it lives. The platform keeps one as a static beside each of its classes.
template <class... Classes>
class ClassRegistration {
public:
    ClassRegistration() { (registerClass(Classes::desc()), ...); }
    ~ClassRegistration() { (unregisterClass(Classes::desc()), ...); }
    ClassRegistration(const ClassRegistration&) = delete;
    ClassRegistration& operator=(const ClassRegistration&) = delete;
};

}  // namespace qorv
