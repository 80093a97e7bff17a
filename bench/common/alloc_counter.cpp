// The replaceable global operator new of the benchmark programs, counting large blocks.
#include "alloc_counter.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace qm::bench {
namespace {

// The benchmarks run on one thread.
std::int64_t largeCount = 0;
std::int64_t liveBytes = 0;
std::int64_t peakBytes = 0;

// The allocator's usable size, which can exceed the size asked for; Allocate adds and Release
// subtracts the same figure, so liveBytes balances once every block is freed.
std::int64_t BlockBytes(void* p) {
#if defined(_WIN32)
  return static_cast<std::int64_t>(_msize(p));
#else
  return static_cast<std::int64_t>(malloc_usable_size(p));
#endif
}

void* Allocate(std::size_t size) {
  // Counted on the size asked for, so a request of exactly 65,536 bytes counts whatever the
  // allocator rounds it to.
  if (size >= kLargeBlock) ++largeCount;
  // A zero-byte request still gets a distinct non-null block, as operator new must return.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  liveBytes += BlockBytes(p);
  peakBytes = std::max(peakBytes, liveBytes);
  return p;
}

void Release(void* p) {
  if (p == nullptr) return;
  liveBytes -= BlockBytes(p);
  std::free(p);
}

}  // namespace

std::int64_t LargeAllocations() { return largeCount; }
std::int64_t LiveBytes() { return liveBytes; }
std::int64_t PeakBytes() { return peakBytes; }
// A later PeakBytes then gives the most held since this call.
void ResetPeakBytes() { peakBytes = liveBytes; }

}  // namespace qm::bench

void* operator new(std::size_t size) { return qm::bench::Allocate(size); }
void* operator new[](std::size_t size) { return qm::bench::Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return qm::bench::Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return qm::bench::Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { qm::bench::Release(p); }
void operator delete[](void* p) noexcept { qm::bench::Release(p); }
// The size argument goes unused: Release reads the block's size from the allocator.
void operator delete(void* p, std::size_t) noexcept { qm::bench::Release(p); }
void operator delete[](void* p, std::size_t) noexcept { qm::bench::Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { qm::bench::Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { qm::bench::Release(p); }
