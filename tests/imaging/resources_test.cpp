// Tests of the built-in resource table.
#include "imaging/resources.h"

#include <gtest/gtest.h>

#include "imaging/resource_table.h"

namespace qm {
namespace {

TEST(Resources, UnknownIdGivesAnEmptyPicture) {
  EXPECT_TRUE(LoadResourceBitmap(-1).Empty());
  EXPECT_TRUE(LoadResourceBitmap(999999999).Empty());
}

TEST(Resources, EveryEmbeddedBitmapDecodes) {
  int previous = -1;
  for (const detail::EmbeddedResource& resource : detail::EmbeddedBitmaps()) {
    SCOPED_TRACE(resource.id);
    EXPECT_GT(resource.id, previous);  // increasing ids, each once
    previous = resource.id;
    EXPECT_FALSE(LoadResourceBitmap(resource.id).Empty());
  }
}

}  // namespace
}  // namespace qm
