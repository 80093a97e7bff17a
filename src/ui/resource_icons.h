// The embedded icons (resources/icons/<id>-<size>.bmp, pure white transparent).
#pragma once

#include "imaging/bitmap.h"

namespace qm::ui {

// The icon picture with that id and size (32 or 16); empty when there is none.
Bitmap LoadEmbeddedIcon(int id, int size);

}  // namespace qm::ui
