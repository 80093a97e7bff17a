// Pictures from the built-in resource table, decoded on every load like a resource bitmap.
#include "imaging/resources.h"

#include <string>

#include "imaging/bmp_io.h"
#include "imaging/resource_table.h"

namespace qm {

Bitmap LoadResourceBitmap(int id) {
  for (const detail::EmbeddedResource& resource : detail::EmbeddedBitmaps()) {
    if (resource.id != id) continue;
    Bitmap bitmap;
    std::string error;
    // A file that does not decode is as good as missing (the resources test catches it).
    if (!DecodeBmp(resource.data, resource.size, bitmap, error)) return Bitmap();
    return bitmap;
  }
  return Bitmap();
}

}  // namespace qm
