/*
 * Sets the soft and hard address-space limits to the current size, read in pages and converted to
 * bytes, plus the allowance.
 */
#include "support/ChildLimits.h"

#include <unistd.h>

#include <fstream>

void CapAddressSpace(rlim_t megabytes) {
#ifndef PELMORA_SANITIZED
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    statm >> pages;
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (megabytes << 20);
    const rlimit cap{limit, limit};
    setrlimit(RLIMIT_AS, &cap);
#else
    (void)megabytes;
#endif
}
