// T3861_ASAN is defined when the test is built with AddressSanitizer, by GCC or by clang; tests
// that measure memory through the allocator or limit the address space need to know.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define T3861_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define T3861_ASAN 1
#endif
