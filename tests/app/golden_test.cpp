// The main window painted in each look, compared with the committed pictures. Set
// QM_UPDATE_GOLDEN=1 to write the pictures anew after a deliberate change of the look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app_fixture.h"
#include "host/shell_shot.h"
#include "imaging/png_io.h"

namespace qm {
namespace {

// Text is antialiased by FreeType; a small difference per pixel is allowed, and only a few
// pixels may differ by more.
constexpr int kChannelTolerance = 24;
constexpr double kOutlierShare = 0.002;

int ChannelDistance(COLORREF a, COLORREF b) {
  return std::max({std::abs(RedOf(a) - RedOf(b)), std::abs(GreenOf(a) - GreenOf(b)),
                   std::abs(BlueOf(a) - BlueOf(b))});
}

// Compares with the committed picture at path (writes it first under QM_UPDATE_GOLDEN).
void ExpectLooksAsCommitted(const Bitmap& picture, const std::string& path) {
  std::string error;
  if (std::getenv("QM_UPDATE_GOLDEN") != nullptr) {
    ASSERT_TRUE(WritePngFile(path, picture, error)) << error;
  }
  Bitmap golden;
  ASSERT_TRUE(ReadPngFile(path, golden, error)) << path << ": " << error;
  ASSERT_EQ(picture.GetSize(), golden.GetSize()) << path;
  int outliers = 0;
  for (int y = 0; y < golden.Height(); ++y) {
    for (int x = 0; x < golden.Width(); ++x) {
      if (ChannelDistance(picture.GetPixel(x, y), golden.GetPixel(x, y)) > kChannelTolerance) {
        ++outliers;
      }
    }
  }
  EXPECT_LE(outliers, kOutlierShare * golden.Width() * golden.Height()) << path;
}

class GoldenTest : public AppTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GoldenTest, MainWindowLooksAsCommitted) {
  ShellState state;
  ASSERT_TRUE(ParseShellState(GetParam(), state));
  Bitmap picture;
  ASSERT_TRUE(PaintShellState(Host(), state, 1, 0, false, picture));
  ExpectLooksAsCommitted(picture, std::string(QM_GOLDEN_DIR) + "/main-" + GetParam() + ".png");
}

INSTANTIATE_TEST_SUITE_P(Looks, GoldenTest,
                         ::testing::Values("expanded", "collapsed", "autoplay"));

// The expanded window at each screen density: the same skin, every pane on it.
class DensityGoldenTest : public AppTest, public ::testing::WithParamInterface<int> {};

TEST_P(DensityGoldenTest, MainWindowLooksAsCommitted) {
  AssistantDesktopOptions options;
  options.dpi = GetParam();
  Bitmap picture;
  ASSERT_TRUE(PaintShellState(Host(options), ShellState::kExpanded, 1, 0, false, picture));
  ExpectLooksAsCommitted(picture, std::string(QM_GOLDEN_DIR) + "/main-expanded-" +
                                      std::to_string(GetParam()) + "dpi.png");
}

INSTANTIATE_TEST_SUITE_P(Densities, DensityGoldenTest, ::testing::Values(96, 120, 144, 192));

}  // namespace
}  // namespace qm
