#pragma once

namespace orvik {

// Built with AddressSanitizer (the asan preset), whose shadow memory takes terabytes of address
// space, so that no limit on a decoder's address space can hold.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

} // namespace orvik
