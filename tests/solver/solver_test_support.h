// Shared helpers of the solver tests: boards drawn as rows, and every module's process-wide
// state back at its start values.
#pragma once

#include <initializer_list>
#include <string_view>

#include "base/random.h"
#include "solver/engine.h"
#include "state/app.h"
#include "state/recognition.h"
#include "state/settings.h"

namespace qm::test {

// A board state from grid rows drawn from the top ('.' empty; missing rows and columns are
// empty) and the screen elements shown.
inline BoardState Board(std::initializer_list<std::string_view> rows,
                        std::initializer_list<int> elements = {}) {
  BoardState s = FreshBoardState();
  int row = 0;
  for (std::string_view text : rows) {
    for (std::size_t column = 0; column < text.size() && column < kBoardColumns; ++column) {
      s[row * kBoardColumns + column] = text[column];
    }
    ++row;
  }
  for (int p : elements) s[p] = kElementPresent;
  return s;
}

inline void ResetEverything() {
  ResetSettingsVariables();
  ResetAppState();
  ResetRecognitionState();
  ResetSolverState();
  ResetRandom();
}

}  // namespace qm::test
