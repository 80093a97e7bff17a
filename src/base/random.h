// The process-wide pseudo-random generator: seeded once at start-up, shared by the solver's
// random choices and the random click points. Deterministic for a given seed, so tests can
// replay a run.
#pragma once

#include <cstdint>

namespace qm {

constexpr int kRandomMax = 0x7FFF;

// Restarts the sequence from seed (start-up seeds it with the calendar time in seconds).
void SeedRandom(std::uint32_t seed);

// Next value of the sequence, 0 to kRandomMax (15 bits) inclusive.
int NextRandom();

// Back to the start value (as if seeded with 1).
void ResetRandom();

}  // namespace qm
