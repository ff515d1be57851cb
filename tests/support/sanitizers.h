#pragma once

namespace qorv::test {

/// Whether the tests were built with the address sanitizer, which reserves far more address space than a test's
/// limit on memory allows. GCC says so by a macro; clang before 17 only through `__has_feature`.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

}  // namespace qorv::test
