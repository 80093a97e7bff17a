// Deciding deals exhaustively and checking the orders found against the practice game.
#include "cli/ceiling.h"

#include <chrono>
#include <random>

namespace qm::cli {

namespace {

// Both the search and the replay check allow paths of two turns.
constexpr int kTwoTurns = 2;
// Dead boards one deal's search remembers at most: a few hundred megabytes at worst.
constexpr std::size_t kCeilingMemoBoards = std::size_t{1} << 22;

}  // namespace

CellGrid GridOfCells(const practice::Cells& cells) {
  CellGrid grid;
  for (std::size_t i = 0; i < grid.size(); ++i) {
    // For example kind 2 becomes 'C', or 'c' when special; empty tiles become kEmptyCell.
    const practice::Tile& t = cells[i];
    // Ordinary designs from 'A', special ones from 'a': apart however many designs there are.
    grid[i] = t.Empty() ? kEmptyCell : static_cast<char>((t.special ? 'a' : 'A') + t.kind);
  }
  return grid;
}

// cells is a copy, cleared pair by pair, so the caller's deal is untouched; an index off the
// board, or a pair CanJoin refuses on the board as it then stands, gives false.
bool OrderClears(practice::Cells cells, const std::vector<CellPair>& order) {
  for (const auto& [a, b] : order) {
    if (a < 0 || a >= practice::kCells || b < 0 || b >= practice::kCells) return false;
    if (!practice::CanJoin(cells, a, b, kTwoTurns)) return false;
    cells[static_cast<std::size_t>(a)] = practice::Tile{};
    cells[static_cast<std::size_t>(b)] = practice::Tile{};
  }
  // An order that joins every pair yet leaves tiles behind is still false.
  return practice::CountTiles(cells) == 0;
}

std::vector<DealCeiling> DecideDeals(const practice::GameOptions& options, int games,
                                     double secondsPerDeal) {
  std::vector<DealCeiling> deals;
  for (int game = 1; game <= games; ++game) {
    // A default-seeded generator for each deal, so a deal depends only on options and its game
    // number.
    std::mt19937 rng;
    const practice::Cells cells = practice::DealGame(options, game, rng);
    DealCeiling deal;
    deal.game = game;
    PairingSearch search;
    search.SetMemoLimit(kCeilingMemoBoards);
    SearchLimits limits;
    const auto start = std::chrono::steady_clock::now();
    // The seconds become the clock's own ticks: 2.5 gives a deadline 2.5 seconds after start.
    limits.deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(secondsPerDeal));
    const ClearOutcome outcome = search.Clear(GridOfCells(cells), kTwoTurns, limits, deal.order);
    deal.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    deal.boards = search.Nodes();
    // Any other outcome, such as running out of time, leaves the verdict at its default
    // kUndecided.
    if (outcome == ClearOutcome::kCleared) {
      deal.refused = !OrderClears(cells, deal.order);
      deal.verdict = deal.refused ? DealVerdict::kUndecided : DealVerdict::kWinnable;
    } else if (outcome == ClearOutcome::kDeadEnd) {
      deal.verdict = DealVerdict::kUnwinnable;
    }
    deals.push_back(std::move(deal));
  }
  return deals;
}

}  // namespace qm::cli
