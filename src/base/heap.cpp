#include "base/heap.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qm {

void KeepLargeBlocksForReuse() {
#if defined(__GLIBC__)
  // Blocks below 32 MB (the most the C library allows here) come from the heap, and the heap
  // keeps up to 256 MB of free top.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

}  // namespace qm
