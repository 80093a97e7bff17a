// The table of embedded resource bitmaps that the build generates from resources/bitmaps.
#pragma once

#include <cstddef>
#include <span>

namespace qm::detail {

// One embedded file: its numeric id and its bytes, exactly as the file holds them.
struct EmbeddedResource {
  int id;
  const unsigned char* data;
  std::size_t size;
};

// Every embedded bitmap, in increasing id order (empty when the folder holds none).
std::span<const EmbeddedResource> EmbeddedBitmaps();

}  // namespace qm::detail
