// The product's name and version, as its captions, About box and bug reports show them.
#pragma once

namespace qm {

constexpr const char* kProductName = "Kestrin Velko";
constexpr const char* kProductVersion = "6.1";
constexpr const char* kProductEdition = "Arvo version";

}  // namespace qm
