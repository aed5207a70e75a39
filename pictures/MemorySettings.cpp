#include "pictures/MemorySettings.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ApplyMemorySettings()
{
#if defined(__GLIBC__)
    // Readers and writers allocate and release blocks of megabytes for
    // every picture; kept in the heap, released memory serves the next one
    // instead of being mapped afresh and faulted in page by page.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
}
