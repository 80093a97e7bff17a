// Pieces the page renderer is built from, shared by its source files.
#pragma once

#include <cstdint>
#include <string_view>

#include "imaging/bitmap.h"
#include "practice/caption_font.h"
#include "practice/game.h"

namespace qm::practice {

// Palette shared by the screens.
constexpr COLORREF kWhite = Rgb(0xFF, 0xFF, 0xFF);
constexpr COLORREF kGold = Rgb(0xF2, 0xC8, 0x4B);
constexpr COLORREF kPanelColour = Rgb(0xDC, 0xE6, 0xF2);
constexpr COLORREF kPanelBorder = Rgb(0x2A, 0x3E, 0x66);
constexpr COLORREF kPanelText = Rgb(0x1E, 0x2A, 0x44);
constexpr COLORREF kSidePanel = Rgb(0x26, 0x32, 0x3C);

bool Hovered(const PracticeGame& game, Rect r);

void DrawEmblem(Bitmap& bmp, int cx, int cy, bool dark);
void DrawHomeIcon(Bitmap& bmp, int cx, int cy, bool disabled);
// A button face: rounded, a lighter top half, a one-pixel darker border.
void DrawButton(Bitmap& bmp, Rect r, COLORREF colour, int radius);
void DrawCaption(Bitmap& bmp, Rect r, std::string_view text, const TextStyle& style);

void DrawBoardScreen(const PracticeGame& game, std::uint32_t nowMs, Bitmap& page);
void DrawDialog(const PracticeGame& game, std::uint32_t nowMs, Bitmap& page);
void DrawEndOfGame(const PracticeGame& game, Bitmap& page);
void DrawLobby(const PracticeGame& game, Bitmap& page);
void DrawPause(const PracticeGame& game, Bitmap& page);

}  // namespace qm::practice
