// Images of the base module, registered with the resource table of the
// window model while the module is loaded: the icons 3006 and 3007 (a closed
// and an open folder, 16 x 16), 3008, 3010 and 3011 (the tool window's
// caption buttons), 3009 (a check mark) and 3022 (the product icon), all
// 16 x 16, the header sort bitmaps 1057 and 1058 (9 x 5), and the module's
// cursors 2009 to 2017 (32 x 32, each with its hot spot).
#include "FoundationInternal.h"

#include <gdi/Cursor.h>
#include <gdi/Icon.h>
#include <gdi/ResourceTable.h>

#include <cstddef>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr int kIconSide = 16;
constexpr UINT kClosedFolderIcon = 3006, kOpenFolderIcon = 3007, kProductIcon = 3022;
constexpr UINT kPinInIcon = 3008, kCheckIcon = 3009, kHelpIcon = 3010, kPinLyingIcon = 3011;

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

// The tool window's caption buttons: a pin lying on its side (auto-hide on),
// a pin pressed in (auto-hide off) and a question mark (help).
IconPicture CaptionIcon(UINT id) {
  constexpr COLORREF kInk = 0, kHead = 0x000000C0;
  IconPicture icon;
  if (id == kPinLyingIcon) {  // needle to the left, head to the right
    for (int x = 2; x < 9; ++x) icon.Set(x, 8, kInk);
    for (int y = 5; y < 12; ++y) icon.Set(9, y, kInk);
    for (int y = 6; y < 11; ++y)
      for (int x = 10; x < 14; ++x) icon.Set(x, y, kHead);
  } else if (id == kPinInIcon) {  // head above, short needle below
    for (int y = 9; y < 14; ++y) icon.Set(8, y, kInk);
    for (int x = 5; x < 12; ++x) icon.Set(x, 8, kInk);
    for (int y = 3; y < 8; ++y)
      for (int x = 6; x < 11; ++x) icon.Set(x, y, kHead);
  } else {  // a question mark
    for (int x = 6; x < 10; ++x) icon.Set(x, 3, kInk);
    for (auto [x, y] : {std::pair{5, 4}, {10, 4}, {10, 5}, {9, 6}, {8, 7}, {8, 8}, {8, 9}, {8, 11}, {8, 12}})
      icon.Set(x, y, kInk);
  }
  return icon;
}

// A black check mark, two pixels thick.
IconPicture CheckIcon() {
  IconPicture icon;
  for (int i = 0; i < 3; ++i) {  // the short stroke down to the corner
    icon.Set(4 + i, 7 + i, 0);
    icon.Set(4 + i, 8 + i, 0);
  }
  for (int i = 0; i < 6; ++i) {  // the long stroke up to the right
    icon.Set(7 + i, 9 - i, 0);
    icon.Set(7 + i, 10 - i, 0);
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

// A 32 x 32 cursor: a white body drawn by `body(x, y)`, outlined in black
// (every pixel next to the body), transparent elsewhere.
template <typename Body>
void RegisterCursor(UINT id, Body body, POINT hotSpot) {
  constexpr int kSide = 32;
  std::vector<COLORREF> colour(kSide * kSide, 0);
  std::vector<unsigned char> mask(kSide * kSide, 1);
  const auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < kSide && y < kSide && body(x, y); };
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const std::size_t i = std::size_t(y) * kSide + std::size_t(x);
      if (inside(x, y)) {
        colour[i] = 0x00FFFFFF;
        mask[i] = 0;
      } else if (inside(x - 1, y) || inside(x + 1, y) || inside(x, y - 1) || inside(x, y + 1)) {
        mask[i] = 0;  // the black outline
      }
    }
  kxp::RegisterCursorResource(kxbs::FoundationInstance(), id, kSide, kSide, std::move(colour), std::move(mask),
                              hotSpot);
}

// The arrow of the drag cursors: its tip at (1, 1).
bool ArrowBody(int x, int y) { return y >= 1 && y <= 16 && x >= 1 && x <= y - (y > 12 ? 2 * (y - 12) : 0); }

// The module's cursors: the preview viewer's zoom (a magnifier), select (a
// small square with a cross-hair), orbit (a ring) and pan (four arrows); the
// folder tree's no-drop (a barred ring), copy (arrow and plus) and move (an
// arrow); the list's editing cursor (a white plus sign).
void RegisterModuleCursors() {
  RegisterCursor(2009, [](int x, int y) {
    const int dx = x - 12, dy = y - 12, r2 = dx * dx + dy * dy;
    return (r2 >= 25 && r2 <= 49) || (x >= 17 && x <= 26 && std::abs((x - y)) <= 1 && y >= 17);
  }, POINT{12, 12});
  RegisterCursor(2010, [](int x, int y) {
    const bool square = (x >= 13 && x <= 19 && (y == 13 || y == 19)) || (y >= 13 && y <= 19 && (x == 13 || x == 19));
    const bool upright = x == 16 && (y < 11 || y > 21) && y > 4 && y < 28;
    return square || upright || (y == 16 && (x < 11 || x > 21) && x > 4 && x < 28);
  }, POINT{16, 16});
  RegisterCursor(2011, [](int x, int y) {
    const int dx = x - 16, dy = y - 16, r2 = dx * dx + dy * dy;
    return (r2 >= 81 && r2 <= 121) || (dx * dx + dy * dy <= 2);
  }, POINT{16, 16});
  RegisterCursor(2012, [](int x, int y) {
    const int dx = std::abs(x - 16), dy = std::abs(y - 16);
    return (dx <= 1 && dy <= 10) || (dy <= 1 && dx <= 10) || (dy >= 8 && dy <= 11 && dx <= 11 - dy) ||
           (dx >= 8 && dx <= 11 && dy <= 11 - dx);
  }, POINT{16, 16});
  RegisterCursor(2013, [](int x, int y) {
    const int dx = x - 16, dy = y - 16, r2 = dx * dx + dy * dy;
    return (r2 >= 64 && r2 <= 100) || (r2 < 64 && std::abs(dx + dy) <= 1);
  }, POINT{16, 16});
  RegisterCursor(2014, [](int x, int y) {
    const bool plus = (x >= 16 && x <= 24 && y >= 21 && y <= 23) || (x >= 19 && x <= 21 && y >= 18 && y <= 26);
    return ArrowBody(x, y) || plus;
  }, POINT{1, 1});
  RegisterCursor(2015, ArrowBody, POINT{1, 1});
  // A white plus sign with a black outline, hot spot at its middle.
  RegisterCursor(2017, [](int x, int y) {
    return (x >= 15 && x <= 17 && y >= 6 && y <= 22) || (y >= 13 && y <= 15 && x >= 8 && x <= 24);
  }, POINT{16, 14});
}

struct ModuleImageRegistration {
  ModuleImageRegistration() {
    RegisterIcon(kClosedFolderIcon, FolderIcon(false));
    RegisterIcon(kOpenFolderIcon, FolderIcon(true));
    RegisterIcon(kProductIcon, ProductIcon());
    for (UINT id : {kPinInIcon, kHelpIcon, kPinLyingIcon}) RegisterIcon(id, CaptionIcon(id));
    RegisterIcon(kCheckIcon, CheckIcon());
    RegisterModuleCursors();
    kxp::RegisterBitmapResource(L"#1057", [] { return SortMarkBitmap(true); });
    kxp::RegisterBitmapResource(L"#1058", [] { return SortMarkBitmap(false); });
  }
  ~ModuleImageRegistration() {
    for (UINT id : {kClosedFolderIcon, kOpenFolderIcon, kProductIcon, kPinInIcon, kCheckIcon, kHelpIcon, kPinLyingIcon})
      kxp::UnregisterIconResource(kxbs::FoundationInstance(), id);
    kxp::UnregisterBitmapResource(L"#1057");
    kxp::UnregisterBitmapResource(L"#1058");
  }
};
const ModuleImageRegistration gModuleImages;

}  // namespace
