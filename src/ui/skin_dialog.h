// The skinned dialog: the whole client area is one picture (the skin), five status panes are
// drawn on it, four picture buttons sit in its button slots, and the window can fold away its
// upper half.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "ui/bitmap_btn.h"
#include "ui/dialog.h"
#include "ui/gdi.h"

namespace qm::ui {

// Control ids of the main window.
constexpr int kIdAutoPlay = 1003;
constexpr int kIdShowHint = 1004;
constexpr int kIdPlayHint = 1005;
constexpr int kIdCollapse = 1006;
constexpr int kIdBoardDisplay = 1009;

constexpr int kPaneCount = 5;
// The height the window folds by.
constexpr int kCollapseHeight = 232;

// The six picture sets of the buttons: normal, hover, pressed, disabled.
struct ButtonImageSet {
  int normal, hover, pressed, disabled;
};
constexpr ButtonImageSet kCollapseSet{138, 139, 140, 194};
constexpr ButtonImageSet kExpandSet{141, 142, 143, 195};
constexpr ButtonImageSet kPlayHintSet{144, 145, 146, 196};
constexpr ButtonImageSet kShowHintSet{147, 148, 149, 197};
constexpr ButtonImageSet kAutoplaySet{150, 151, 152, 198};
constexpr ButtonImageSet kStopSet{153, 154, 155, 193};

// The pane font: Arial at 13 pixels, whatever the screen's density.
FontSpec PaneFont();
// The five pane rectangles for a client area of width x height.
std::array<WinRect, kPaneCount> PaneRects(int width, int height);

class CSkinDialog : public Dialog {
 public:
  CSkinDialog(const DialogTemplate& dialogTemplate, int skinId);
  ~CSkinDialog() override;

  virtual void SetAutoPlayLook(bool on);
  virtual void SetExpandedLook(bool expandedNow);
  // False (nothing changed) for an index outside 0 to 4.
  bool SetStatusText(int pane, const std::string& text, bool redraw);
  const std::string& StatusText(int pane) const { return paneText[pane]; }
  const WinRect& PaneRect(int pane) const { return paneRect[pane]; }
  bool Expanded() const { return expanded; }
  int CollapseOffset() const { return collapseOffset; }
  const GdiBitmap& Skin() const { return skin; }

  // Command 1006: folds the window to its button row, or unfolds it.
  void OnCollapse();

  CBitmapBtn autoPlayButton;
  CBitmapBtn playHintButton;
  CBitmapBtn showHintButton;
  CBitmapBtn collapseButton;

 protected:
  // Binds the four buttons to their controls.
  virtual void DoDataExchange();
  bool OnInitDialog() override;
  void OnPaint(Dc& dc) override;
  bool OnEraseBkgnd(Dc& dc) override { return true; }
  void OnSize(int width, int height) override;
  // Shows the skin part under every button beside its pictures.
  void UpdateButtonBackdrops();
  void InvalidateAll();

 private:
  void DrawPanes(Dc& dc);

  std::optional<FontSpec> paneFont;
  std::array<std::string, kPaneCount> paneText;
  std::array<WinRect, kPaneCount> paneRect{};
  GdiBitmap skin;
  WinRect clientRect;
  bool expanded = false;
  int collapseOffset = 0;
};

void LoadButtonSet(CBitmapBtn& button, const ButtonImageSet& set);

}  // namespace qm::ui
