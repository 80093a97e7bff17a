// A set of board cells held in two machine words (bit i for cell i), with the one-cell steps
// in the four directions that the set-at-a-time path rule takes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "solver/board_state.h"

namespace qm {

class CellSet {
 public:
  constexpr CellSet() = default;

  constexpr bool test(std::size_t cell) const {
    return cell < 64 ? (low_ >> cell) & 1u : (high_ >> (cell - 64)) & 1u;
  }
  constexpr void set(std::size_t cell) {
    if (cell < 64) {
      low_ |= std::uint64_t{1} << cell;
    } else {
      high_ |= std::uint64_t{1} << (cell - 64);
    }
  }
  constexpr void reset(std::size_t cell) {
    if (cell < 64) {
      low_ &= ~(std::uint64_t{1} << cell);
    } else {
      high_ &= ~(std::uint64_t{1} << (cell - 64));
    }
  }
  constexpr bool any() const { return (low_ | high_) != 0; }

  // Calls visit(cell) for every cell of the set, in ascending order.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (std::uint64_t bits = low_; bits != 0; bits &= bits - 1) visit(std::countr_zero(bits));
    for (std::uint64_t bits = high_; bits != 0; bits &= bits - 1) {
      visit(64 + std::countr_zero(bits));
    }
  }

  constexpr CellSet operator|(const CellSet& o) const { return {low_ | o.low_, high_ | o.high_}; }
  constexpr CellSet operator&(const CellSet& o) const { return {low_ & o.low_, high_ & o.high_}; }
  // The cells not in the set (within the board).
  constexpr CellSet operator~() const { return {~low_, ~high_ & kHighCells}; }
  constexpr CellSet& operator|=(const CellSet& o) { return *this = *this | o; }
  constexpr CellSet& operator&=(const CellSet& o) { return *this = *this & o; }
  friend constexpr bool operator==(const CellSet&, const CellSet&) = default;

  // Every cell moved one step; steps that would leave the board are dropped.
  constexpr CellSet Left() const;
  constexpr CellSet Right() const;
  constexpr CellSet Up() const { return ShiftedDown(kBoardColumns); }
  constexpr CellSet Down() const { return ShiftedUp(kBoardColumns); }

  // Every cell of the board except those of one column.
  static constexpr CellSet AllBut(int column) {
    CellSet s;
    for (int cell = 0; cell < kCellCount; ++cell) {
      if (cell % kBoardColumns != column) s.set(static_cast<std::size_t>(cell));
    }
    return s;
  }

 private:
  static constexpr std::uint64_t kHighCells = (std::uint64_t{1} << (kCellCount - 64)) - 1;

  constexpr CellSet(std::uint64_t low, std::uint64_t high) : low_(low), high_(high) {}

  // Cell i to cell i + n, and to cell i - n (0 < n < 64).
  constexpr CellSet ShiftedUp(int n) const {
    return {low_ << n, ((high_ << n) | (low_ >> (64 - n))) & kHighCells};
  }
  constexpr CellSet ShiftedDown(int n) const {
    return {(low_ >> n) | (high_ << (64 - n)), high_ >> n};
  }
  std::uint64_t low_ = 0;
  std::uint64_t high_ = 0;
};

inline constexpr CellSet kAllButFirstColumn = CellSet::AllBut(0);
inline constexpr CellSet kAllButLastColumn = CellSet::AllBut(kBoardColumns - 1);

constexpr CellSet CellSet::Left() const {
  return ShiftedDown(1) & kAllButLastColumn;
}
constexpr CellSet CellSet::Right() const {
  return ShiftedUp(1) & kAllButFirstColumn;
}

}  // namespace qm
