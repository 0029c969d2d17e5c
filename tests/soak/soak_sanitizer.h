#pragma once

#include <cstddef>

// Under AddressSanitizer the heap's figure and the report of a crash come
// from the sanitizer.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SOAK_ADDRESS_SANITIZER 1
#endif

#ifdef SOAK_ADDRESS_SANITIZER
#include <sanitizer/common_interface_defs.h>
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif
