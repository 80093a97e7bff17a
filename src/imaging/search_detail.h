// Inside the template search: the plain scan that defines the results, and the vectorised scan
// that must give the very same results faster. Tests compare the two.
#pragma once

#include <vector>

#include "imaging/bitmap.h"

namespace qm::detail {

// Mismatching pixels a fuzzy search allows: (percent / 100) * pixelCount in single precision,
// truncated toward zero (saturated at the int range for absurd percents).
int FuzzyAllowance(int percent, int pixelCount);

// The plain scan: candidates row by row from the top, each row from the left; per candidate
// the template rows from the top, each from the left; a candidate fails as soon as its count
// of pixels off by more than tolerance in some channel exceeds allowance. True and the centre
// of the first passing candidate, or false with out unchanged.
bool ScanTemplateReference(ConstPixelView haystack, ConstPixelView templ, int tolerance,
                           int allowance, Point& out);

// Same contract and same result as ScanTemplateReference for every input, computed for many
// candidates at once.
bool ScanTemplateFast(ConstPixelView haystack, ConstPixelView templ, int tolerance, int allowance,
                      Point& out);

// The vectorised scans this processor can run, each with ScanTemplateFast's contract; the
// first is the one ScanTemplateFast uses. Tests run them all.
using TemplateScan = bool (*)(ConstPixelView haystack, ConstPixelView templ, int tolerance,
                              int allowance, Point& out);
struct NamedScan {
  const char* name;
  TemplateScan scan;
};
std::vector<NamedScan> VectorScans();

// FindBitmap and FindBitmapFuzzy through the plain scan, with the process-wide tolerance.
bool FindBitmapReference(const Bitmap& haystack, const Bitmap& templ, Point& out);
bool FindBitmapFuzzyReference(const Bitmap& haystack, const Bitmap& templ, Point& out, int percent);

}  // namespace qm::detail
