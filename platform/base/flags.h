/*
 * Gives an enum whose values are bit masks a typed set that works in constant expressions. Changes
 * through set, clear and |= end in the one assignment in set, which takes its new value from
 * operator| or without.
 */
#pragma once

#include <initializer_list>
#include <type_traits>

namespace qorv {

/// The number behind an enumerator.
template <typename Enum>
constexpr std::underlying_type_t<Enum> toUnderlying(Enum value) {
    return static_cast<std::underlying_type_t<Enum>>(value);
}

/// A set of the flags of `Enum`, whose enumerators are bit masks. Bits without a name are kept.
template <typename Enum>
class Flags {
public:
    using Bits = std::underlying_type_t<Enum>;

    constexpr Flags() = default;
    // Implicit, so that a bare enumerator serves wherever a set is expected, as when has hands its
    // flag to hasAny.
    constexpr Flags(Enum flag) : bits_(toUnderlying(flag)) {}
    constexpr Flags(std::initializer_list<Enum> flags) {
        for (Enum flag : flags) set(flag);
    }

    static constexpr Flags fromBits(Bits bits) { return Flags(static_cast<Enum>(bits)); }
    constexpr Bits bits() const { return bits_; }

    constexpr bool empty() const { return bits_ == 0; }
    constexpr bool has(Enum flag) const { return hasAny(flag); }
    constexpr bool hasAny(Flags flags) const { return (bits_ & flags.bits_) != 0; }
    // With bits 5 and flags 3, hasAny is true by the shared 1, while hasAll is false. For an empty
    // argument hasAll is true and hasAny false.
    constexpr bool hasAll(Flags flags) const { return (bits_ & flags.bits_) == flags.bits_; }

    constexpr Flags& set(Flags flags, bool on = true) { return *this = on ? *this | flags : without(flags); }
    constexpr Flags& clear(Flags flags) { return set(flags, false); }
    constexpr Flags without(Flags flags) const { return fromBits(bits_ & ~flags.bits_); }

    constexpr Flags& operator|=(Flags flags) { return set(flags); }
    friend constexpr Flags operator|(Flags a, Flags b) { return fromBits(a.bits_ | b.bits_); }
    friend constexpr Flags operator&(Flags a, Flags b) { return fromBits(a.bits_ & b.bits_); }
    friend constexpr bool operator==(Flags, Flags) = default;

private:
    Bits bits_ = 0;
};

}  // namespace qorv
