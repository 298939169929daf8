// Images of the base module, registered with the resource table of the
// window model while the module is loaded: the icons 3006 and 3007 (a closed
// and an open folder, 16 x 16) and 3022 (the product icon, 16 x 16), and the
// header sort bitmaps 1057 and 1058 (9 x 5).
#include "FoundationInternal.h"

#include <gdi/Icon.h>
#include <gdi/ResourceTable.h>

#include <cstddef>
#include <vector>

namespace {

constexpr int kIconSide = 16;
constexpr UINT kClosedFolderIcon = 3006, kOpenFolderIcon = 3007, kProductIcon = 3022;

// A 16 x 16 picture under construction: colours and a mask (1 where
// transparent), everything transparent at first.
struct IconPicture {
  std::vector<COLORREF> colour = std::vector<COLORREF>(kIconSide * kIconSide, 0);
  std::vector<unsigned char> mask = std::vector<unsigned char>(kIconSide * kIconSide, 1);
  void Set(int x, int y, COLORREF c) {
    const std::size_t i = std::size_t(y) * kIconSide + std::size_t(x);
    colour[i] = c;
    mask[i] = 0;
  }
};

IconPicture FolderIcon(bool open) {
  constexpr COLORREF kEdge = 0x00006088, kFace = 0x0040C0F0, kInside = 0x0080E0FF;
  IconPicture icon;
  for (int x = 1; x < 7; ++x) icon.Set(x, 2, kEdge);  // the tab
  for (int y = 3; y < 14; ++y)
    for (int x = 1; x < 15; ++x) icon.Set(x, y, (y == 3 || y == 13 || x == 1 || x == 14) ? kEdge : kFace);
  if (open)
    for (int y = 7; y < 13; ++y)
      for (int x = 3 + (13 - y) / 2; x < 14; ++x) icon.Set(x, y, kInside);
  return icon;
}

// A dark blue tile with a white road running from the lower left to the
// upper right between two grey verges.
IconPicture ProductIcon() {
  constexpr COLORREF kTile = 0x00803000, kRoad = 0x00FFFFFF, kVerge = 0x00A0A0A0;
  IconPicture icon;
  for (int y = 1; y < 15; ++y)
    for (int x = 1; x < 15; ++x) {
      const bool corner = (x == 1 || x == 14) && (y == 1 || y == 14);
      if (corner) continue;
      const int d = x + y - 15;  // 0 on the road's middle line
      icon.Set(x, y, (d >= -1 && d <= 1) ? kRoad : (d == -2 || d == 2) ? kVerge : kTile);
    }
  return icon;
}

void RegisterIcon(UINT id, IconPicture icon) {
  kxp::RegisterIconResource(kxbs::FoundationInstance(), id, kIconSide, kIconSide, std::move(icon.colour),
                            std::move(icon.mask));
}

// A dark grey triangle on light grey, 9 x 5: pointing down (full width on
// the top row, one pixel on the bottom row) or up.
HBITMAP SortMarkBitmap(bool down) {
  constexpr int kWidth = 9, kHeight = 5;
  constexpr COLORREF kMark = 0x00808080, kGround = 0x00C0C0C0;
  std::vector<COLORREF> px(kWidth * kHeight, kGround);
  for (int row = 0; row < kHeight; ++row) {
    const int half = down ? kHeight - 1 - row : row;
    for (int x = kWidth / 2 - half; x <= kWidth / 2 + half; ++x) px[std::size_t(row * kWidth + x)] = kMark;
  }
  return kxp::MakePixelBitmap(kWidth, kHeight, px);
}

struct ModuleImageRegistration {
  ModuleImageRegistration() {
    RegisterIcon(kClosedFolderIcon, FolderIcon(false));
    RegisterIcon(kOpenFolderIcon, FolderIcon(true));
    RegisterIcon(kProductIcon, ProductIcon());
    kxp::RegisterBitmapResource(L"#1057", [] { return SortMarkBitmap(true); });
    kxp::RegisterBitmapResource(L"#1058", [] { return SortMarkBitmap(false); });
  }
  ~ModuleImageRegistration() {
    for (UINT id : {kClosedFolderIcon, kOpenFolderIcon, kProductIcon})
      kxp::UnregisterIconResource(kxbs::FoundationInstance(), id);
    kxp::UnregisterBitmapResource(L"#1057");
    kxp::UnregisterBitmapResource(L"#1058");
  }
};
const ModuleImageRegistration gModuleImages;

}  // namespace
