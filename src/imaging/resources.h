// The built-in resource table: reference pictures and artwork embedded at build time.
#pragma once

#include "imaging/bitmap.h"

namespace qm {

// The embedded picture with that numeric id, or an empty picture when there is none.
Bitmap LoadResourceBitmap(int id);

}  // namespace qm
