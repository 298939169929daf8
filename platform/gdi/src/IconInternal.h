// The parts of an icon that drawing and image lists use.
#pragma once

#include "GdiInternal.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kxp {

struct IconParts {
  std::shared_ptr<const GdiPicture> colour;
  std::shared_ptr<const std::vector<uint8_t>> mask;  // a byte a pixel, non-zero transparent
  int width = 0;
  int height = 0;
};

// The picture of a module's cursor that has one of its own (an icon record
// made as a cursor); null for any other handle.
HICON ModuleCursorPicture(HCURSOR cursor);

// False for a handle that is no live icon.
bool FindIconParts(HICON icon, IconParts* parts);

// The mask of a bitmap, a byte a pixel: for a one-bit bitmap its set bits,
// otherwise its white pixels (or, with `key`, its pixels of that colour).
std::vector<uint8_t> MaskOfBitmap(const GdiObjectData& bitmap, bool useKey = false, COLORREF key = 0);

}  // namespace kxp
