#pragma once

// K3YZ_UNDER_ASAN is 1 in AddressSanitizer builds of gcc and clang, whose shadow memory rules
// out tests that cap the address space.
#if defined(__SANITIZE_ADDRESS__)
#define K3YZ_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define K3YZ_UNDER_ASAN 1
#endif
#endif
