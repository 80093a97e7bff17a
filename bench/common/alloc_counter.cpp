// The replaceable global operator new of the benchmark programs, counting large blocks.
#include "alloc_counter.h"

#include <cstdlib>
#include <new>

namespace qm::bench {
namespace {

std::int64_t largeCount = 0;  // the benchmarks run on one thread

void* Allocate(std::size_t size) {
  if (size >= kLargeBlock) ++largeCount;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

std::int64_t LargeAllocations() { return largeCount; }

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
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
