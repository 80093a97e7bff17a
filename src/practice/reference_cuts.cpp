// The table of reference pictures cut from the practice game's screens.
#include "practice/reference_cuts.h"

#include <algorithm>

#include "practice/renderer.h"

namespace qm::practice {

namespace {

// A w x h piece whose search centre (left + w / 2, top + h / 2) is c.
constexpr Rect Centred(Point c, int w, int h) {
  // Inclusive corners, so the piece is exactly w x h. Example: c = (100, 50), w = 13, h = 12 gives
  // left 94, top 44, right 106, bottom 55, which is 13 columns and 12 rows. For an even width the
  // centre sits one column right of the true middle: w = 12 spans c - 6 to c + 5.
  return {c.x - w / 2, c.y - h / 2, c.x - w / 2 + w - 1, c.y - h / 2 + h - 1};
}

// Fills only the dialog fields; form and won keep their defaults, which ApplyCutSetup ignores for
// kDialog.
CutSetup DialogSetup(EventKind kind, int variant, bool hover) {
  CutSetup s;
  s.screen = CutScreen::kDialog;
  s.dialog = kind;
  s.variant = variant;
  s.hover = hover;
  return s;
}

// Used for the board, extended-path, lobby and pause screens. The dialog, form and won fields stay
// at their defaults.
CutSetup Simple(CutScreen screen, int variant = 0, bool hover = false) {
  CutSetup s;
  s.screen = screen;
  s.variant = variant;
  s.hover = hover;
  return s;
}

// The variant stays 0. HoverButton picks the end-screen button from form alone.
CutSetup EndSetup(EndForm form, bool won, bool hover) {
  CutSetup s;
  s.screen = CutScreen::kEnd;
  s.form = form;
  s.won = won;
  s.hover = hover;
  return s;
}

// The button the pointer rests on for a hover cut.
Rect HoverButton(const CutSetup& s) {
  // Each case must name the rectangle the renderer tests with Hovered, or the hover cut shows the
  // plain look.
  switch (s.screen) {
    case CutScreen::kDialog:
      switch (s.dialog) {
        case EventKind::kOkDialog:
          return OkButtonRect(s.variant);
        case EventKind::kTwoButtonDialog:
          // Variant 1 is how a two-button setup asks for the pointer on 124. Any other variant
          // rests it on 123.
          return AtBoard(s.variant == 1 ? kButton124Rel : kButton123Rel);
        case EventKind::kCollectDialog:
          return AtBoard(kButton126Rel);
        case EventKind::kCancelDialog:
          return AtBoard(kWoodenButtonRel);
        case EventKind::kStripedDialog:
          return AtBoard(kStripedButtonRel);
        // Other event kinds have no button here and get a default Rect.
        default:
          return {};
      }
    case CutScreen::kEnd:
      return AtBoard(s.form == EndForm::kLabel ? kPlayAgainLabelButtonRel : kPlayAgainBarButtonRel);
    case CutScreen::kLobby:
      // Variant 5 is the play-again bar placed with AtLobby. Every other variant uses
      // LobbyButtonRect, including the icon variants 2 and 3.
      return s.variant == 5 ? AtLobby(kLobby136Rel) : LobbyButtonRect(s.variant);
    case CutScreen::kPause:
      return PauseButtonRect(s.variant);
    case CutScreen::kBoard:
    // Both board screens hover the new-game button.
    case CutScreen::kExtendedPaths:
      return AtBoard(kNewGameRel);
  }
  // Reached only for a value outside the listed screens.
  return {};
}

// Entries are listed by screen, not by id. The sort at the end gives ReferenceCuts its id order.
std::vector<ReferenceCut> BuildCuts() {
  std::vector<ReferenceCut> cuts;
  // The lambda captures cuts by reference, so every add lands in the vector that is returned.
  auto add = [&](int id, CutSetup setup, Rect piece) { cuts.push_back({id, setup, piece}); };

  // Anchors and the home icon.
  add(157, Simple(CutScreen::kBoard), AtBoard(kAnchorPieceRel));
  // Same piece shape as 157, shifted by Offset with the lobby emblem coordinates and cut from
  // lobby variant 0.
  add(259, Simple(CutScreen::kLobby, 0), Offset(kAnchorPieceRel, kLobbyEmblemX, kLobbyEmblemY));
  add(988, Simple(CutScreen::kBoard), Offset(kHomeIconPieceRel, kHomeIconX, kHomeIconY));

  // OK label (120): large and small buttons, plain and under the pointer.
  const Point okLarge = CentreOf(OkButtonRect(0));
  // Variant 0 is the large OK button and variant 1 the small one. Every OK piece is centred on one
  // of these two points.
  const Point okSmall = CentreOf(OkButtonRect(1));
  const CutSetup largeOk = DialogSetup(EventKind::kOkDialog, 0, false);
  const CutSetup largeOkHover = DialogSetup(EventKind::kOkDialog, 0, true);
  const CutSetup smallOk = DialogSetup(EventKind::kOkDialog, 1, false);
  const CutSetup smallOkHover = DialogSetup(EventKind::kOkDialog, 1, true);
  // Several sizes share one centre, each with its own id. The hover pieces render the same button
  // lightened.
  add(227, largeOk, Centred(okLarge, 13, 12));
  add(228, largeOk, Centred(okLarge, 15, 11));
  add(229, largeOk, Centred(okLarge, 15, 9));
  add(233, largeOkHover, Centred(okLarge, 17, 10));
  add(210, largeOkHover, Centred(okLarge, 13, 10));
  add(231, smallOk, Centred(okSmall, 12, 8));
  add(232, smallOk, Centred(okSmall, 13, 10));
  add(190, smallOk, Centred(okSmall, 15, 8));
  add(191, smallOkHover, Centred(okSmall, 15, 8));
  add(209, smallOkHover, Centred(okSmall, 13, 10));

  // Two-button dialog: labels of 123 ("PLAY") and 124 ("LATER").
  const Point b123 = CentreOf(AtBoard(kButton123Rel));
  const Point b124 = CentreOf(AtBoard(kButton124Rel));
  const CutSetup two = DialogSetup(EventKind::kTwoButtonDialog, 0, false);
  // Hovering 123 uses variant 0. Hovering 124 needs variant 1, because HoverButton picks 124 only
  // for that variant.
  add(234, two, Centred(b123, 18, 6));
  add(235, two, Centred(b123, 23, 7));
  add(163, DialogSetup(EventKind::kTwoButtonDialog, 0, true), Centred(b123, 25, 5));
  add(162, DialogSetup(EventKind::kTwoButtonDialog, 0, true), Centred(b123, 18, 4));
  add(236, two, Centred(b124, 19, 8));
  add(165, two, Centred(b124, 23, 6));
  add(237, DialogSetup(EventKind::kTwoButtonDialog, 1, true), Centred(b124, 19, 8));
  add(164, DialogSetup(EventKind::kTwoButtonDialog, 1, true), Centred(b124, 20, 8));

  // Button 126 ("COLLECT").
  const Point b126 = CentreOf(AtBoard(kButton126Rel));
  add(200, DialogSetup(EventKind::kCollectDialog, 0, false), Centred(b126, 18, 8));
  add(199, DialogSetup(EventKind::kCollectDialog, 0, true), Centred(b126, 18, 8));
  add(242, DialogSetup(EventKind::kCollectDialog, 0, false), Centred(b126, 14, 11));
  add(258, DialogSetup(EventKind::kCollectDialog, 0, true), Centred(b126, 11, 5));

  // Cancel (127): the label, and the wooden button's top-left corner (inside its rounding).
  const Rect wood = AtBoard(kWoodenButtonRel);
  const Point bCancel = CentreOf(wood);
  const CutSetup cancel = DialogSetup(EventKind::kCancelDialog, 0, false);
  const CutSetup cancelHover = DialogSetup(EventKind::kCancelDialog, 0, true);
  add(202, cancel, Centred(bCancel, 28, 8));
  add(203, cancelHover, Centred(bCancel, 28, 8));
  add(239, cancel, Centred(bCancel, 24, 7));
  add(240, cancelHover, Centred(bCancel, 24, 7));
  // Inset 2 from the top-left. Inclusive spans give 20 - 2 + 1 = 19 columns and 18 - 2 + 1 = 17
  // rows.
  const Rect corner = {wood.left + 2, wood.top + 2, wood.left + 20, wood.top + 18};  // 19 x 17
  add(251, cancel, corner);
  add(252, cancelHover, corner);

  // Striped bar (139): a stretch of the stripes.
  const Rect band = AtBoard(kStripedBandRel);
  // The stripes move with the clock. At kCutClockMs = 0 the renderer's phase is (0 / 60) % 8 = 0,
  // so this stretch is always the same pattern.
  const Rect stripes = {band.left + 10, band.top + 1, band.left + 51, band.top + 4};  // 42 x 4
  add(253, DialogSetup(EventKind::kStripedDialog, 0, false), stripes);
  add(254, DialogSetup(EventKind::kStripedDialog, 0, true), stripes);

  // Power-ups, the extended-path ribbon, the new-game bar, the win plaque.
  add(205, Simple(CutScreen::kBoard), AtBoard(kPowerupIcon128Rel));
  add(204, Simple(CutScreen::kBoard), AtBoard(kPowerupIcon129Rel));
  // The ribbon is cut from a game put into the extended-path view.
  add(201, Simple(CutScreen::kExtendedPaths), AtBoard(kIndicatorRel));
  add(247, Simple(CutScreen::kBoard), AtBoard(kNewGameBarRel));
  // Hovering on the board rests the pointer on the new-game button, which HoverButton gives for
  // kBoard.
  add(248, Simple(CutScreen::kBoard, 0, true), AtBoard(kNewGameBarRel));
  // Only a won game draws the plaque, hence won = true. The bar form is chosen, but the plaque is
  // drawn for either form.
  add(272, EndSetup(EndForm::kBar, true, false), AtBoard(kWinPlaqueRel));

  // Play-again: label form pieces, and the bar form's yellow-orange bar.
  const Point label = CentreOf(AtBoard(kPlayAgainLabelButtonRel));
  add(166, EndSetup(EndForm::kLabel, false, false), Centred(label, 25, 8));
  add(167, EndSetup(EndForm::kLabel, false, true), Centred(label, 25, 8));
  // Three cuts of one bar: the whole bar (996), one column short on the right under hover (997),
  // and one row trimmed at top and bottom (998).
  const Rect bar = AtBoard(kPlayAgainBarRel);
  add(996, EndSetup(EndForm::kBar, false, false), bar);
  add(997, EndSetup(EndForm::kBar, false, true), {bar.left, bar.top, bar.right - 1, bar.bottom});
  add(998, EndSetup(EndForm::kBar, false, false),
      {bar.left, bar.top + 1, bar.right, bar.bottom - 1});

  // Lobby: a band through each green button's caption, the square icons, the play-again bar.
  auto caption = [](int variant) { return CentreOf(LobbyButtonRect(variant)); };
  add(268, Simple(CutScreen::kLobby, 0), Centred(caption(0), 125, 9));
  add(269, Simple(CutScreen::kLobby, 0, true), Centred(caption(0), 125, 9));
  add(266, Simple(CutScreen::kLobby, 1), Centred(caption(1), 123, 9));
  add(267, Simple(CutScreen::kLobby, 1, true), Centred(caption(1), 123, 9));
  // The icon variants are cut whole through LobbyIconRect, in plain and hover form.
  add(264, Simple(CutScreen::kLobby, 2), LobbyIconRect(2));
  add(265, Simple(CutScreen::kLobby, 2, true), LobbyIconRect(2));
  add(260, Simple(CutScreen::kLobby, 3), LobbyIconRect(3));
  add(261, Simple(CutScreen::kLobby, 3, true), LobbyIconRect(3));
  add(270, Simple(CutScreen::kLobby, 4), Centred(caption(4), 113, 8));
  add(271, Simple(CutScreen::kLobby, 4, true), Centred(caption(4), 113, 8));
  // Variant 5 matches HoverButton's AtLobby branch, so the hover cut lights this bar.
  const Point againBar = CentreOf(AtLobby(kLobby136Rel));
  add(262, Simple(CutScreen::kLobby, 5), Centred(againBar, 123, 13));
  add(263, Simple(CutScreen::kLobby, 5, true), Centred(againBar, 123, 13));

  // Pause: the continue labels, white on blue.
  add(987, Simple(CutScreen::kPause, 0), Centred(PauseLabelCentre(0), 85, 8));
  add(986, Simple(CutScreen::kPause, 0, true), Centred(PauseLabelCentre(0), 85, 8));
  add(991, Simple(CutScreen::kPause, 1), Centred(PauseLabelCentre(1), 78, 9));
  add(992, Simple(CutScreen::kPause, 1, true), Centred(PauseLabelCentre(1), 83, 8));
  add(989, Simple(CutScreen::kPause, 2), Centred(PauseLabelCentre(2), 82, 9));
  add(990, Simple(CutScreen::kPause, 2, true), Centred(PauseLabelCentre(2), 83, 9));

  // The ids listed here are distinct, so the unstable sort still yields one fixed order.
  std::sort(cuts.begin(), cuts.end(),
            [](const ReferenceCut& a, const ReferenceCut& b) { return a.id < b.id; });
  return cuts;
}

}  // namespace

const std::vector<ReferenceCut>& ReferenceCuts() {
  // Built once, on the first call, and shared by every later caller.
  static const std::vector<ReferenceCut> cuts = BuildCuts();
  return cuts;
}

// First puts the fresh game on the wanted screen, then places the pointer. Both are stamped with
// the same nowMs.
void ApplyCutSetup(PracticeGame& game, const CutSetup& setup, std::uint32_t nowMs) {
  switch (setup.screen) {
    case CutScreen::kBoard:
      // A fresh game already shows the board.
      break;
    case CutScreen::kExtendedPaths:
      game.ShowExtendedPaths(true);
      break;
    case CutScreen::kDialog:
      game.TriggerEvent(setup.dialog, setup.variant, nowMs);
      break;
    case CutScreen::kEnd:
      game.EndGameNow(setup.won, nowMs);
      break;
    case CutScreen::kLobby:
      game.TriggerEvent(EventKind::kLobby, setup.variant, nowMs);
      break;
    case CutScreen::kPause:
      game.TriggerEvent(EventKind::kPause, setup.variant, nowMs);
      break;
  }
  // The pointer is moved in both branches, so each button's hover look depends only on the setup.
  if (setup.hover) {
    const Point c = CentreOf(HoverButton(setup));
    game.MouseMove(c.x, c.y, nowMs);
  } else {
    game.MouseMove(4, kPageHeight - 4, nowMs);  // a corner where nothing reacts
  }
}

// Every cut starts from the same seed, layout and font set. Only the end form follows the setup: 0
// for kLabel, 1 for kBar.
GameOptions CutGameOptions(const CutSetup& setup) {
  GameOptions options;
  options.seed = kCutSeed;
  options.layout = 0;
  options.randomEvents = false;
  options.endForm = setup.form == EndForm::kLabel ? 0 : 1;
  options.scoreFontSet = 0;
  return options;
}

// A new game for each cut keeps earlier cuts from leaving state behind. The page is rendered at
// kCutClockMs, and the piece's inclusive rectangle is copied out.
Bitmap CutReference(const ReferenceCut& cut) {
  PracticeGame game(CutGameOptions(cut.setup));
  ApplyCutSetup(game, cut.setup, kCutClockMs);
  Bitmap page;
  RenderPage(game, kCutClockMs, page);
  Bitmap piece;
  CopyBitmapRect(page, cut.piece, piece);
  return piece;
}

}  // namespace qm::practice
