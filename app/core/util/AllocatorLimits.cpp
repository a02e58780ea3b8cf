#include "core/util/AllocatorLimits.h"

// Any C library header says which library this is.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace velmo {

namespace {

#if defined(__GLIBC__)
// glibc's own steps, which the fixed threshold below would otherwise keep for good.
constexpr int kSteadyPad = 128 * 1024;
constexpr int kSteadyTrim = 128 * 1024;
// Large enough that the heaps stop shrinking and growing again between the blocks that start-up
// makes and frees, small enough that what they keep stays within a few MiB.
constexpr int kStartupPad = 2 * 1024 * 1024;
constexpr int kStartupTrim = 4 * 1024 * 1024;
#endif

} // namespace

void limitAllocatorRetention()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 2);
    // A fixed threshold also stops glibc from raising it after each large block is freed, which
    // would move the next frames into the arenas.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void keepHeapsDuringStartup()
{
#if defined(__GLIBC__)
    mallopt(M_TOP_PAD, kStartupPad);
    mallopt(M_TRIM_THRESHOLD, kStartupTrim);
#endif
}

void settleAfterStartup()
{
#if defined(__GLIBC__)
    mallopt(M_TOP_PAD, kSteadyPad);
    mallopt(M_TRIM_THRESHOLD, kSteadyTrim);
#endif
}

void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace velmo
