// Comparing two pictures of a special tile, which the game draws turned by half a turn as often
// as not: the one is laid over the other turned round, and the pixels that agree in every
// channel are counted.
#pragma once

#include "imaging/bitmap.h"

namespace qm {

// True when at least `needed` pixels of a agree with b turned by half a turn: every channel
// differs by at most tolerance (or not at all). Pictures of different sizes meet at their
// bottom-left corners, and the part of a that b does not cover agrees where it is black. False
// when either picture is empty.
bool TurnedAgreesAtLeast(const Bitmap& a, const Bitmap& b, int tolerance, int needed);

namespace detail {

// The same answer from a turned copy of b, its difference from a and a count of its black
// pixels.
bool TurnedAgreesAtLeastReference(const Bitmap& a, const Bitmap& b, int tolerance, int needed);

}  // namespace detail

}  // namespace qm
