// A linear congruential generator with the classic C runtime constants: cheap, 15-bit
// outputs, identical on every platform.
#include "base/random.h"

namespace qm {

namespace {
std::uint32_t gState = 1;
}

void SeedRandom(std::uint32_t seed) { gState = seed; }

int NextRandom() {
  gState = gState * 214013u + 2531011u;
  return static_cast<int>((gState >> 16) & 0x7FFFu);
}

void ResetRandom() { gState = 1; }

}  // namespace qm
