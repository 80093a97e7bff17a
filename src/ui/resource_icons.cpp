// Icons from the generated icon table, decoded on every load.
#include "ui/resource_icons.h"

#include <span>
#include <string>

#include "imaging/bmp_io.h"
#include "imaging/resource_table.h"

namespace qm::detail {
// Generated from resources/icons; each icon is kept under id * 100 + size.
std::span<const EmbeddedResource> EmbeddedIcons();
}  // namespace qm::detail

namespace qm::ui {

Bitmap LoadEmbeddedIcon(int id, int size) {
  for (const detail::EmbeddedResource& resource : detail::EmbeddedIcons()) {
    if (resource.id != id * 100 + size) continue;
    Bitmap bitmap;
    std::string error;
    if (!DecodeBmp(resource.data, resource.size, bitmap, error)) return Bitmap();
    return bitmap;
  }
  return Bitmap();
}

}  // namespace qm::ui
