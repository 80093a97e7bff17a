// Draws the practice game's page: the board screens with their dialogs and end of game, the
// lobby and the pause screen, at the game's viewport size in page pixels.
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"
#include "practice/game.h"

namespace qm::practice {

// Replaces page with a picture of the game's viewport at time nowMs (animations, clock).
void RenderPage(const PracticeGame& game, std::uint32_t nowMs, Bitmap& page);

}  // namespace qm::practice
