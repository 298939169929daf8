// Helpers shared by the sources of the styles module.
#include "KxStInternal.h"

#include <primitives/KxObClassText.h>

// The style changes just two things: kLatinMaker swaps the maker's spelling, and kCompactLabel
// shortens the product label while keeping the Cyrillic maker. Labels are unpadded in all styles.
const wchar_t* kxstClassAppText(const wchar_t* moduleKey, const wchar_t* description, KxStAppTextStyle style) {
  return kxob::classAppText({.module = moduleKey,
                             .description = description,
                             .maker = style == KxStAppTextStyle::kLatinMaker ? kxob::kMakerLatin : kxob::kMakerCyrillic,
                             .paddedLabels = false,
                             .compactProductLabel = style == KxStAppTextStyle::kCompactLabel});
}
