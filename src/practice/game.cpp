// The practice game's rules, screens and event schedule.
#include "practice/game.h"

#include <algorithm>
#include <cstdlib>

#include "practice/digit_fonts.h"

namespace qm::practice {

namespace {

// One generator per game and purpose, so that a game's board depends on the seed and the
// game's number only, not on how earlier games were played.
std::uint32_t MixSeed(std::uint32_t seed, int game, std::uint32_t purpose) {
  std::uint32_t h = seed * 0x9E3779B1u ^ (static_cast<std::uint32_t>(game) * 0x85EBCA77u) ^
                    (purpose * 0xC2B2AE3Du);
  h ^= h >> 15;
  h *= 0x27D4EB2Fu;
  h ^= h >> 13;
  return h;
}

// Returns a value in [0, n) taken from one draw of rng. n must be positive, because zero would
// make the modulo divide by zero.
int Draw(std::mt19937& rng, int n) {
  return static_cast<int>(rng() % static_cast<std::uint32_t>(n));
}

}  // namespace

// Variant 0 gets the large-label button. Every other value gets the small one.
Rect OkButtonRect(int variant) {
  return AtBoard(variant == 0 ? kOkButtonLargeRel : kOkButtonSmallRel);
}

// Variant 5 is the play-again bar alone, so it falls to the default. That default rectangle has
// its right and bottom before its left and top, so with inclusive bounds no point lies in it.
Rect LobbyButtonRect(int variant) {
  switch (variant) {
    case 0:
      return AtLobby(kLobby133Rel);
    case 1:
      return AtLobby(kLobby134Rel);
    case 2:
      return AtLobby(kLobby135Rel);
    case 3:
      return AtLobby(kLobby137Rel);
    case 4:
      return AtLobby(kLobby141Rel);
    default:
      return {-1, -1, -2, -2};
  }
}

// Placed from kHomeIconX at the standard page width, not from HomeIconCentre(), so the pause
// buttons stay put when SetViewport changes the width. Any variant other than 0 and 1 gets the
// "BACK TO GAME" label.
Point PauseLabelCentre(int variant) {
  const Point rel = variant == 0   ? kContinueLabelRel
                    : variant == 1 ? kContinueGameLabelRel
                                   : kBackToGameLabelRel;
  return {kHomeIconX + rel.x, kHomeIconY + rel.y};
}

// Variant 0 at centre (826 - 394, 60 + 400) = (432, 460) gives {352, 440, 512, 480}, which is 161
// x 41 centred.
Rect PauseButtonRect(int variant) {
  const Point c = PauseLabelCentre(variant);
  // The continue-game button reaches 98 left and 56 right of its label centre rather than being
  // centred.
  if (variant == 1) return {c.x - 98, c.y - 20, c.x + 56, c.y + 20};
  return {c.x - 80, c.y - 20, c.x + 80, c.y + 20};
}

// Purpose 1 only seeds rng_ until the first board. DealGame reseeds it with purpose 4 for every
// game, so shuffles draw from that game's own stream.
PracticeGame::PracticeGame(const GameOptions& options)
    : options_(options), rng_(MixSeed(options.seed, 0, 1)) {
  // Set before StartGame, so that game 1 draws random events only when options ask for them.
  scheduleFixed_ = !options.randomEvents;
  StartGame(1, 0);
}

void PracticeGame::SetSchedule(std::vector<ScheduledEvent> events) {
  schedule_ = std::move(events);
  // Every entry of the new schedule starts unshown. Events already queued from the old schedule
  // are dropped.
  fired_.assign(schedule_.size(), false);
  scheduleFixed_ = true;
  pending_.clear();
  // Events of the game under way that are already due show now (e.g. at 0 pairs).
  if (screen_ == Screen::kBoard && dialog_ == Dialog::kNone) FireEvents(gameStartMs_);
}

void PracticeGame::SetViewport(int width, int height) {
  // Clamped to at least 1, so a zero or negative size never reaches the home-icon position.
  viewportWidth_ = std::max(1, width);
  viewportHeight_ = std::max(1, height);
}

std::uint32_t PracticeGame::ElapsedMs(std::uint32_t nowMs) const {
  // Once the clock is stopped, the end time is frozen at gameEndMs_. An end before the start gives
  // 0 rather than a wrapped unsigned value.
  const std::uint32_t end = clockStopped_ ? gameEndMs_ : nowMs;
  return end >= gameStartMs_ ? end - gameStartMs_ : 0;
}

Rect PracticeGame::CellHitRect(int cell) const {
  // Cell 0 samples at (530 - 486, 32 + 47) = (44, 79), so its hit box is {22, 51, 68, 103}.
  const Point p = CellSample(cell);
  return Offset(kCellHitRel, p.x, p.y);
}

void PracticeGame::DrawRandomEvents(int game) {
  // A few events per game: sometimes the lobby first, sometimes a dialog or the pause screen
  // part-way through.
  std::mt19937 r(MixSeed(options_.seed, game, 2));
  // A 1 in 4 chance that the lobby shows before the game's board.
  if (Draw(r, 4) == 0) schedule_.push_back({game, 0, EventKind::kLobby, Draw(r, kLobbyVariants)});
  // A 3 in 5 chance of one dialog, due after 1 to 24 pairs.
  if (Draw(r, 5) < 3) {
    static constexpr EventKind kDialogs[] = {EventKind::kOkDialog, EventKind::kTwoButtonDialog,
                                             EventKind::kCollectDialog, EventKind::kCancelDialog,
                                             EventKind::kStripedDialog};
    const EventKind kind = kDialogs[Draw(r, 5)];
    // Only the OK dialog takes a variant draw, so how many draws follow depends on the kind drawn.
    // The generator is the game's own, so this never touches other games.
    const int variant = kind == EventKind::kOkDialog ? Draw(r, kOkVariants) : 0;
    schedule_.push_back({game, 1 + Draw(r, 24), kind, variant});
  }
  // A 1 in 6 chance of the pause screen after 4 to 27 pairs.
  if (Draw(r, 6) == 0)
    schedule_.push_back({game, 4 + Draw(r, 24), EventKind::kPause, Draw(r, kPauseVariants)});
}

void PracticeGame::StartGame(int game, std::uint32_t nowMs) {
  game_ = game;
  // Events of games already over never fire: drop them, so that long runs stay quick.
  for (std::size_t i = schedule_.size(); i-- > 0;) {
    if (schedule_[i].game < game) {
      schedule_.erase(schedule_.begin() + static_cast<std::ptrdiff_t>(i));
      // fired_ can be shorter than schedule_, because the home clicks append lobby entries without
      // growing it.
      if (i < fired_.size()) fired_.erase(fired_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  if (!scheduleFixed_) DrawRandomEvents(game);
  pending_.clear();
  dialog_ = Dialog::kNone;
  fired_.resize(schedule_.size(), false);
  for (std::size_t i = 0; i < schedule_.size(); ++i) {
    const ScheduledEvent& e = schedule_[i];
    // The first unshown lobby event of this game shows the lobby and defers the deal until a lobby
    // button is clicked. FireEvents skips lobby kinds, so any further lobby entry for the same
    // game is pruned at the next StartGame without showing.
    if (!fired_[i] && e.game == game && e.kind == EventKind::kLobby) {
      fired_[i] = true;
      lobbyVariant_ = std::clamp(e.variant, 0, kLobbyVariants - 1);
      screen_ = Screen::kLobby;
      return;
    }
  }
  BeginBoard(nowMs);
}

void PracticeGame::BeginBoard(std::uint32_t nowMs) {
  // This generator's first draw is the layout, exactly as in DealGame, so both pick the same
  // layout. The end-form draw only happens when endForm is neither 0 nor 1, and it shifts which
  // draw the font set comes from.
  std::mt19937 r(MixSeed(options_.seed, game_, 3));
  layout_ = options_.layout >= 0 ? options_.layout % LayoutCount() : Draw(r, LayoutCount());
  endForm_ = options_.endForm == 0   ? EndForm::kLabel
             : options_.endForm == 1 ? EndForm::kBar
                                     : (Draw(r, 2) == 0 ? EndForm::kLabel : EndForm::kBar);
  scoreFontSet_ =
      options_.scoreFontSet >= 0 ? options_.scoreFontSet % kScoreFontSets : Draw(r, kScoreFontSets);
  // Reseeds rng_ and deals. The game's shuffles then continue from rng_.
  cells_ = DealGame(options_, game_, rng_);
  selected_ = -1;
  score_ = 0;
  pairsRemoved_ = 0;
  // Power-up uses are refilled for every game, not carried over.
  shuffleLeft_ = options_.shuffleUses;
  pathLeft_ = options_.pathUses;
  extendedActive_ = false;
  won_ = false;
  endPending_ = false;
  gameStartMs_ = nowMs;
  clockStopped_ = false;
  effects_.clear();
  screen_ = Screen::kBoard;
  dialog_ = Dialog::kNone;
  // A deal can be stuck from the start (random deals often are when no power-up is given):
  // such a game is over at once, as one that gets stuck later is.
  if (IsStuck()) {
    BeginEnd(false, nowMs);
    return;
  }
  FireEvents(nowMs);
}

void PracticeGame::FireEvents(std::uint32_t nowMs) {
  // Grows fired_ to match entries appended without a flag, such as home-click lobby entries.
  fired_.resize(schedule_.size(), false);
  for (std::size_t i = 0; i < schedule_.size(); ++i) {
    const ScheduledEvent& e = schedule_[i];
    // Each due event is queued exactly once. Say 5 pairs are gone and events are due at 0 and 3:
    // both are queued, the first shows now and the second waits for the dialog to close.
    if (!fired_[i] && e.game == game_ && e.kind != EventKind::kLobby &&
        e.afterPairs <= pairsRemoved_) {
      fired_[i] = true;
      pending_.push_back(e);
    }
  }
  // Only one event shows per call. The rest wait for the next call, which comes from closing a
  // dialog, leaving the pause screen or removing a pair.
  if (!pending_.empty() && screen_ == Screen::kBoard && dialog_ == Dialog::kNone) {
    const ScheduledEvent e = pending_.front();
    pending_.erase(pending_.begin());
    Show(e, nowMs);
  }
}

void PracticeGame::Show(const ScheduledEvent& e, std::uint32_t nowMs) {
  // Any half-made selection is cancelled when a screen or dialog takes over.
  selected_ = -1;
  switch (e.kind) {
    case EventKind::kOkDialog:
      // Dialogs leave screen_ as it is. Only board clicks answer dialogs, which is why
      // TriggerEvent forces the board screen first.
      dialog_ = Dialog::kOk;
      dialogVariant_ = std::clamp(e.variant, 0, kOkVariants - 1);
      break;
    case EventKind::kTwoButtonDialog:
      dialog_ = Dialog::kTwoButton;
      dialogVariant_ = 0;
      break;
    case EventKind::kCollectDialog:
      dialog_ = Dialog::kCollect;
      dialogVariant_ = 0;
      break;
    case EventKind::kCancelDialog:
      dialog_ = Dialog::kCancel;
      dialogVariant_ = 0;
      break;
    case EventKind::kStripedDialog:
      dialog_ = Dialog::kStriped;
      dialogVariant_ = 0;
      break;
    case EventKind::kPause:
      dialog_ = Dialog::kNone;
      pauseVariant_ = std::clamp(e.variant, 0, kPauseVariants - 1);
      screen_ = Screen::kPause;
      break;
    case EventKind::kLobby:
      dialog_ = Dialog::kNone;
      lobbyVariant_ = std::clamp(e.variant, 0, kLobbyVariants - 1);
      screen_ = Screen::kLobby;
      break;
  }
  (void)nowMs;
}

void PracticeGame::TriggerEvent(EventKind kind, int variant, std::uint32_t nowMs) {
  // The event is shown directly and never enters schedule_ or fired_. It is stamped with the
  // current pair count.
  if (kind != EventKind::kLobby && kind != EventKind::kPause) screen_ = Screen::kBoard;
  Show({game_, pairsRemoved_, kind, variant}, nowMs);
}

void PracticeGame::CloseDialog() {
  dialog_ = Dialog::kNone;
}

void PracticeGame::BeginEnd(bool won, std::uint32_t nowMs) {
  // The game is over from now: its clock stops and the board takes no more input, but the
  // end screen waits for the delay.
  endPending_ = true;
  endWon_ = won;
  // For example, a move at 10000 ms brings the end screen at 11500 ms. Until then screen_ stays on
  // the board.
  endDueMs_ = nowMs + kEndScreenDelayMs;
  selected_ = -1;
  // Stopping the clock here keeps the delay out of ElapsedMs.
  gameEndMs_ = nowMs;
  clockStopped_ = true;
  pending_.clear();
}

void PracticeGame::EndGame(bool won, std::uint32_t nowMs) {
  // The end time is kept if BeginEnd already stopped the clock. Only an immediate end (EndGameNow
  // during play) stamps nowMs.
  const bool clockRunning = !clockStopped_;
  endPending_ = false;
  won_ = won;
  // The clear bonus is added before the score is copied into lastFinalScore_.
  if (won) score_ += kClearBonus;
  screen_ = Screen::kEnd;
  dialog_ = Dialog::kNone;
  selected_ = -1;
  extendedActive_ = false;
  if (clockRunning) gameEndMs_ = nowMs;
  clockStopped_ = true;
  pending_.clear();
  // Only games reaching EndGame are counted. A new game, play-again or home click during play
  // abandons the game without counting it.
  ++gamesFinished_;
  if (won) ++gamesWon_;
  lastFinalScore_ = score_;
}

void PracticeGame::EndGameNow(bool won, std::uint32_t nowMs) {
  // A won game's board is emptied to the same default Tile that removed pairs leave.
  if (won) cells_ = Cells{};
  EndGame(won, nowMs);
}

void PracticeGame::AdvanceTo(std::uint32_t nowMs) {
  // Signed difference: the wrap of a 32-bit clock does no harm.
  if (endPending_ && static_cast<std::int32_t>(nowMs - endDueMs_) >= 0) EndGame(endWon_, nowMs);
}

void PracticeGame::ClearRecords() {
  clicks_.clear();
  moves_.clear();
}

void PracticeGame::MouseMove(int x, int y, std::uint32_t nowMs) {
  AdvanceTo(nowMs);
  hover_ = {x, y};
  hoverKnown_ = true;
}

void PracticeGame::Click(int x, int y, std::uint32_t nowMs) {
  // Advancing first means a click arriving after the delay lands on the end screen rather than the
  // board.
  AdvanceTo(nowMs);
  hover_ = {x, y};
  hoverKnown_ = true;
  // The record keeps the screen and dialog as they were before the click. The target stays "none"
  // unless a branch below names what was hit.
  ClickRecord record{nowMs, x, y, screen_, dialog_, "none"};
  std::string& target = record.target;
  // Finished effects are dropped on input, so the list never grows.
  std::erase_if(effects_,
                [&](const RemovalEffect& e) { return nowMs - e.startMs >= kRemoveAnimationMs; });

  // The home icon follows the viewport's right edge, unlike the pause buttons.
  const Point home = HomeIconCentre();
  const bool onHome =
      std::abs(x - home.x) <= kHomeIconHalf && std::abs(y - home.y) <= kHomeIconHalf;

  switch (screen_) {
    case Screen::kLobby: {
      const Rect button = LobbyButtonRect(lobbyVariant_);
      const Rect bar = AtLobby(kLobby136Rel);
      // Both lobby buttons lead to the same fresh board. Variant 5 has only the bar, since its
      // button rectangle holds no point.
      if (button.Contains(x, y)) {
        target = "lobby button";
        BeginBoard(nowMs);
      } else if (bar.Contains(x, y)) {
        target = "lobby play-again";
        BeginBoard(nowMs);
      }
      break;
    }
    case Screen::kPause:
      if (PauseButtonRect(pauseVariant_).Contains(x, y)) {
        target = "continue";
        screen_ = Screen::kBoard;
        // Events that fell due while paused are shown now.
        FireEvents(nowMs);
      }
      break;
    case Screen::kEnd: {
      const Rect button = endForm_ == EndForm::kLabel ? AtBoard(kPlayAgainLabelButtonRel)
                                                      : AtBoard(kPlayAgainBarButtonRel);
      if (button.Contains(x, y)) {
        target = "play again";
        moves_.push_back({nowMs, game_, MoveType::kPlayAgain, -1, -1, 0});
        // Only the play-again button is recorded as a move. A home click is not.
        StartGame(game_ + 1, nowMs);
      } else if (onHome) {
        target = "home";
        // Appended even to a fixed schedule, so that the next game opens on the lobby.
        schedule_.push_back({game_ + 1, 0, EventKind::kLobby, 0});
        StartGame(game_ + 1, nowMs);
      }
      break;
    }
    case Screen::kBoard:
      // The click is still recorded, with target "none".
      if (endPending_) break;  // the game is over; its end screen is on the way
      if (dialog_ != Dialog::kNone) {
        // Modal: only the dialog's buttons answer.
        bool close = false;
        switch (dialog_) {
          case Dialog::kOk:
            close = OkButtonRect(dialogVariant_).Contains(x, y);
            if (close) target = "button 120";
            break;
          case Dialog::kTwoButton:
            if (AtBoard(kButton123Rel).Contains(x, y)) {
              target = "button 123";
              // The left button of the two-button dialog adds bonus points. The right one just
              // closes it.
              score_ += kBonusRoundPoints;
              close = true;
            } else if (AtBoard(kButton124Rel).Contains(x, y)) {
              target = "button 124";
              close = true;
            }
            break;
          case Dialog::kCollect:
            close = AtBoard(kButton126Rel).Contains(x, y);
            if (close) target = "button 126";
            break;
          case Dialog::kCancel:
            close = AtBoard(kWoodenButtonRel).Contains(x, y);
            if (close) target = "button 127";
            break;
          case Dialog::kStriped:
            close = AtBoard(kStripedButtonRel).Contains(x, y);
            if (close) target = "button 139";
            break;
          case Dialog::kNone:
            break;
        }
        if (close) {
          CloseDialog();
          // The next queued event can show as soon as the dialog is gone.
          FireEvents(nowMs);
        }
        break;
      }
      if (onHome) {
        target = "home";
        schedule_.push_back({game_ + 1, 0, EventKind::kLobby, 0});
        StartGame(game_ + 1, nowMs);
        break;
      }
      ClickBoard(x, y, nowMs, target);
      break;
  }
  // Recorded after handling, so that target holds what the click hit.
  clicks_.push_back(std::move(record));
}

void PracticeGame::ClickBoard(int x, int y, std::uint32_t nowMs, std::string& target) {
  // Tested in order: power-ups, new game, pause, cells, then the felt. A power-up with no uses
  // left still names its target but changes nothing.
  if (AtBoard(kPowerup128Rel).Contains(x, y)) {
    target = "powerup 128";
    if (shuffleLeft_ > 0) {
      --shuffleLeft_;
      selected_ = -1;
      cells_ = options_.deal == DealMode::kRandom ? ShuffleAtRandom(cells_, rng_)
                                                  : Shuffle(cells_, rng_);
      moves_.push_back({nowMs, game_, MoveType::kShuffle, -1, -1, 0});
      // A shuffle can leave no joinable pair, so the end checks run after it too.
      AfterChange(nowMs);
    }
    return;
  }
  if (AtBoard(kPowerup129Rel).Contains(x, y)) {
    target = "powerup 129";
    // A use cannot be spent while the extended path from an earlier use is still active.
    if (pathLeft_ > 0 && !extendedActive_) {
      --pathLeft_;
      extendedActive_ = true;
      moves_.push_back({nowMs, game_, MoveType::kExtendPaths, -1, -1, 0});
      AfterChange(nowMs);
    }
    return;
  }
  if (AtBoard(kNewGameRel).Contains(x, y)) {
    target = "button 145";
    moves_.push_back({nowMs, game_, MoveType::kNewGame, -1, -1, 0});
    StartGame(game_ + 1, nowMs);
    return;
  }
  if (AtBoard(kPauseButtonRel).Contains(x, y)) {
    target = "pause";
    pauseVariant_ = 0;
    // The header pause always uses variant 0 and leaves the game clock running.
    screen_ = Screen::kPause;
    return;
  }
  // Cells are scanned in index order, so where neighbouring hit boxes share pixels the lower cell
  // wins.
  for (int cell = 0; cell < kCells; ++cell) {
    if (CellHitRect(cell).Contains(x, y)) {
      target = "cell " + std::to_string(cell);
      ClickCell(cell, nowMs);
      return;
    }
  }
  if (AtBoard(kBoardPictureRel).Contains(x, y)) selected_ = -1;  // felt between the tiles
}

void PracticeGame::ClickCell(int cell, std::uint32_t nowMs) {
  // Clicking an empty cell or the selected cell again clears the selection.
  if (cells_[cell].Empty() || cell == selected_) {
    selected_ = -1;
    return;
  }
  if (selected_ < 0) {
    selected_ = cell;
    return;
  }
  std::vector<int> corners;
  // FindPath fills corners for the removal effect. Paths are limited to 2 turns, or 4 while
  // extended paths are active.
  if (cells_[selected_].SameKind(cells_[cell]) &&
      FindPath(cells_, selected_, cell, MaxTurns(), &corners)) {
    // The points follow the special flag of the second clicked tile.
    const bool special = cells_[cell].special;
    const int points = special ? kSpecialPairPoints : kPairPoints;
    moves_.push_back({nowMs, game_, MoveType::kPair, selected_, cell, points});
    effects_.push_back({selected_, cell, corners, nowMs});
    cells_[selected_] = Tile{};
    cells_[cell] = Tile{};
    selected_ = -1;
    score_ += points;
    ++pairsRemoved_;
    // Cleared before AfterChange, so IsStuck judges the board with 2 turns.
    extendedActive_ = false;  // the power-up lasts for one pair
    AfterChange(nowMs);
    // Events only fire when this pair did not end the game.
    if (screen_ == Screen::kBoard && !endPending_) FireEvents(nowMs);
    return;
  }
  // A second tile that does not join becomes the new selection.
  selected_ = cell;
}

void PracticeGame::AfterChange(std::uint32_t nowMs) {
  // An empty board is a win, checked before stuckness.
  if (CountTiles(cells_) == 0) {
    BeginEnd(true, nowMs);
    return;
  }
  if (IsStuck()) BeginEnd(false, nowMs);
}

bool PracticeGame::IsStuck() const {
  // No pair joins and no power-up can still be spent. An active extended path stays until a
  // pair goes, so a path use left cannot be spent while it is active.
  const bool pathSpendable = pathLeft_ > 0 && !extendedActive_;
  // With no shuffles left, one path use left and extended paths active, the path use counts as
  // unspendable. The game is then stuck if no pair joins within 4 turns.
  return shuffleLeft_ == 0 && !pathSpendable && !HasMove(cells_, MaxTurns());
}

Cells DealGame(const GameOptions& options, int game, std::mt19937& rng) {
  // The layout is the first draw of the generator that also draws the end form and the font.
  std::mt19937 r(MixSeed(options.seed, game, 3));
  const int layout = options.layout >= 0 ? options.layout % LayoutCount() : Draw(r, LayoutCount());
  // Reseeding per game makes the deal independent of earlier games and of any shuffles.
  rng.seed(MixSeed(options.seed, game, 4));
  return options.deal == DealMode::kRandom ? DealAtRandom(GetLayout(layout), rng)
                                           : Deal(GetLayout(layout), rng);
}

void PlayFirstPairs(PracticeGame& game, int pairs, std::uint32_t startMs) {
  for (int i = 0; i < pairs; ++i) {
    const Cells& cells = game.GetCells();
    bool played = false;
    for (int a = 0; a < kCells && !played; ++a) {
      for (int b = a + 1; b < kCells && !played; ++b) {
        // Pairs are chosen by lowest a, then lowest b, that joins within two turns. Cells are
        // re-read each round through the reference to the game's board.
        if (!CanJoin(cells, a, b, 2)) continue;
        const Point pa = CellSample(a);
        const Point pb = CellSample(b);
        // Pair i is clicked at startMs + 900i and 400 ms later. With the default start, pair 1 is
        // clicked at 1900 and 2300.
        const std::uint32_t at = startMs + static_cast<std::uint32_t>(i) * 900;
        game.Click(pa.x, pa.y, at);
        game.Click(pb.x, pb.y, at + 400);
        played = true;
      }
    }
    if (!played) return;
  }
}

}  // namespace qm::practice
