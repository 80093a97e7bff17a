// Tests of PNG writing: what libpng reads back is the picture.
#include "imaging/png_io.h"

#include <gtest/gtest.h>
#include <png.h>

#include "imaging_fixture.h"

namespace qm {
namespace {

TEST(Png, EncodedPictureDecodesToTheSamePixels) {
  const Bitmap pic = testing::Numbered(5, 3);  // odd width: rows are padded in memory
  std::vector<std::uint8_t> file;
  std::string error;
  ASSERT_TRUE(EncodePng(pic, file, error)) << error;

  // libpng's simplified API needs a zeroed png_image with its version set before reading begins.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size()));
  EXPECT_EQ(image.width, 5u);
  EXPECT_EQ(image.height, 3u);
  // Chosen after the header is read, this asks libpng for three bytes per pixel, so the buffer is
  // 5 * 3 * 3 = 45 bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  // Stride 0 packs rows without padding, so pixel (2, 1) starts at byte 3 * (1 * 5 + 2) = 21.
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      const std::uint8_t* p = &rgb[3 * (y * 5 + x)];
      EXPECT_EQ(Rgb(p[0], p[1], p[2]), pic.GetPixel(x, y)) << x << "," << y;
    }
  }
}

TEST(Png, RefusesAnEmptyPicture) {
  // Seeded bytes show whether a failed encode touches the output.
  std::vector<std::uint8_t> file = {1, 2, 3};
  std::string error;
  EXPECT_FALSE(EncodePng(Bitmap(), file, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(file.size(), 3u);
}

}  // namespace
}  // namespace qm
