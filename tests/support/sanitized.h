#pragma once
// Whether this test binary runs under AddressSanitizer, whose own
// bookkeeping inflates memory and time: figures checked against a budget
// allow for it.

namespace testsupport {

inline bool sanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

}  // namespace testsupport
