#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace qorv {

class Database;
class RuntimeClass;

/// An object's number within its drawing. It is stored in the file and never given out twice; 0 is no object.
using Handle = std::uint64_t;

/// Names one object of one drawing. An id may outlive both; it is then no longer valid.
class ObjectId {
public:
    constexpr ObjectId() = default;

    Handle handle() const { return handle_; }
    bool isNull() const { return handle_ == 0; }
    explicit operator bool() const { return !isNull(); }

    /// Null once the drawing is gone.
    Database* database() const;
    /// The drawing holds such an object, erased or not.
    bool isValid() const;
    bool isErased() const;
    /// The object or one of its owners is erased.
    bool isEffectivelyErased() const;
    /// Valid and not effectively erased.
    bool isLive() const { return isValid() && !isEffectivelyErased(); }
    /// Null unless the id is valid.
    const RuntimeClass* objectClass() const;

    // NOLINTNEXTLINE(modernize-use-nullptr): the 0 is the compiler's own.
    auto operator<=>(const ObjectId&) const = default;

private:
    friend class Database;
    constexpr ObjectId(std::uint32_t databaseNumber, Handle handle)
        : databaseNumber_(databaseNumber), handle_(handle) {}

    std::uint32_t databaseNumber_ = 0;
    Handle handle_ = 0;
};

/// What an object is found by under its owner: a number, or a name whose letter case does not matter. Two keys are
/// equal only when their numbers or names are: nothing is hashed away.
class ObjectKey {
public:
    constexpr ObjectKey() = default;
    constexpr explicit ObjectKey(std::uint32_t number) : bits_(kNumberBit | number) {}
    static ObjectKey named(std::string_view name);

    explicit operator bool() const { return bits_ != 0; }
    std::optional<std::uint32_t> number() const;
    /// In upper case.
    std::optional<std::string_view> name() const;

    bool operator==(const ObjectKey&) const = default;

private:
    friend struct std::hash<ObjectKey>;
    static constexpr std::uint64_t kNumberBit = 1ULL << 32;
    static constexpr std::uint64_t kNameBit = 1ULL << 33;

    std::uint64_t bits_ = 0;
};

}  // namespace qorv

template <>
struct std::hash<qorv::ObjectId> {
    std::size_t operator()(const qorv::ObjectId& id) const noexcept { return id.handle(); }
};

template <>
struct std::hash<qorv::ObjectKey> {
    std::size_t operator()(const qorv::ObjectKey& key) const noexcept { return key.bits_; }
};
