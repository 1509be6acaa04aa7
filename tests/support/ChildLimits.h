#pragma once

#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PELMORA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PELMORA_SANITIZED 1
#endif
#endif

// For the child process of a death test: caps its address space megabytes above what it uses now,
// so that running out of memory comes at a known point, and code that would read without end fails
// in an allocation instead of taking the machine's memory. Under the sanitizers, whose allocators
// do not survive a cap, it does nothing.
void CapAddressSpace(rlim_t megabytes);
