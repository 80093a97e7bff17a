// Inside the fingerprint: the ways of working it out that this processor can run, so tests can
// check each against the plain byte-by-byte form (detail::ImageFingerprintReference).
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"

namespace qm::detail {

// The fingerprint of a picture that is not empty.
using FingerprintKernel = std::uint32_t (*)(ConstPixelView view);
struct NamedFingerprintKernel {
  const char* name;
  FingerprintKernel kernel;
};
// The fastest first (the one ImageFingerprint uses).
std::vector<NamedFingerprintKernel> FingerprintKernels();

}  // namespace qm::detail
