// Fuzz target: the BMP reader on arbitrary bytes. Whatever it accepts must write back and read
// back to the same pixels; whatever it refuses must come with a one-line reason.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/bmp_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qm::Bitmap picture;
  std::string error;
  if (!qm::DecodeBmp(data, size, picture, error)) {
    if (error.empty() || error.find('\n') != std::string::npos || !picture.Empty()) std::abort();
    return 0;
  }
  std::vector<std::uint8_t> bytes;
  qm::Bitmap back;
  if (!qm::EncodeBmp(picture, bytes, error) ||
      !qm::DecodeBmp(bytes.data(), bytes.size(), back, error) || !back.SamePixels(picture)) {
    std::abort();
  }
  return 0;
}
