// Icons: a colour picture and a mask behind each handle; the icon resources
// of modules; loading images by type.
#include "IconInternal.h"

#include <gdi/Cursor.h>
#include <gdi/Icon.h>
#include <gdi/ResourceTable.h>
#include <gdi/SystemColors.h>

#include <mfc/Utf16.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace kxp {
namespace {

struct IconRecord {
  IconParts parts;
  BOOL isIcon = TRUE;
  DWORD hotX = 0;
  DWORD hotY = 0;
  bool shared = false;  // loaded by LoadIcon: lives as long as the program
};

struct IconResourceEntry {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> colour;
  std::vector<unsigned char> mask;
};

// Live icons by handle value; handles count up from a range of their own.
struct IconTables {
  std::mutex lock;
  std::map<std::uintptr_t, IconRecord> icons;
  std::uintptr_t next = 0x00500000;
  std::map<std::pair<HINSTANCE, UINT>, IconResourceEntry> resources;
  std::map<std::pair<HINSTANCE, UINT>, std::uintptr_t> sharedIcons;  // LoadIcon's answers
};

IconTables& IconTableSet() {
  static IconTables tables;
  return tables;
}

HICON AddIconRecord(IconRecord record) {
  IconTables& t = IconTableSet();
  const std::lock_guard<std::mutex> hold(t.lock);
  const std::uintptr_t handle = ++t.next;
  t.icons.emplace(handle, std::move(record));
  return reinterpret_cast<HICON>(handle);
}

// A module's cursor with a picture of its own answers for its picture.
bool FindIconRecord(HICON icon, IconRecord* out) {
  if (HICON picture = ModuleCursorPicture(reinterpret_cast<HCURSOR>(icon))) icon = picture;
  IconTables& t = IconTableSet();
  const std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.icons.find(reinterpret_cast<std::uintptr_t>(icon));
  if (it == t.icons.end()) return false;
  if (out) *out = it->second;
  return true;
}

// A new bitmap showing a copy of the picture.
HBITMAP IconColourBitmap(const GdiPicture& picture) {
  CBitmap bm;
  if (!bm.CreateCompatibleBitmap(nullptr, picture.width, picture.height)) return nullptr;
  FindGdiObject(bm.m_hObject)->picture = std::make_shared<GdiPicture>(picture);
  return reinterpret_cast<HBITMAP>(bm.Detach());
}

// A one-bit bitmap of the mask (1 where transparent).
HBITMAP IconMaskBitmap(const std::vector<uint8_t>& mask, int width, int height) {
  const int stride = (width + 15) / 16 * 2;
  std::vector<uint8_t> bits(std::size_t(stride) * std::size_t(height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (mask[std::size_t(y) * std::size_t(width) + std::size_t(x)])
        bits[std::size_t(y) * std::size_t(stride) + std::size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
  CBitmap bm;
  if (!bm.CreateBitmap(width, height, 1, 1, bits.data())) return nullptr;
  return reinterpret_cast<HBITMAP>(bm.Detach());
}

HICON IconOfResource(HINSTANCE instance, LPCWSTR name, BOOL isIcon) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  IconResourceEntry entry;
  {
    IconTables& t = IconTableSet();
    const std::lock_guard<std::mutex> hold(t.lock);
    auto it = t.resources.find({instance, UINT(reinterpret_cast<std::uintptr_t>(name))});
    if (it == t.resources.end()) return nullptr;
    entry = it->second;
  }
  HBITMAP colour = MakePixelBitmap(entry.width, entry.height, entry.colour);
  std::vector<uint8_t> mask(entry.mask.begin(), entry.mask.end());
  HBITMAP maskBits = IconMaskBitmap(mask, entry.width, entry.height);
  HICON icon = nullptr;
  if (colour != nullptr && maskBits != nullptr) {
    ICONINFO info{isIcon, DWORD(entry.width / 2), DWORD(entry.height / 2), maskBits, colour};
    icon = CreateIconIndirect(&info);
  }
  if (colour != nullptr) ::DeleteObject(colour);
  if (maskBits != nullptr) ::DeleteObject(maskBits);
  return icon;
}

// LR_LOADMAP3DCOLORS: the bitmap again with its three greys in the current
// 3D colours: dark grey (128) as COLOR_3DSHADOW, grey (192) as
// COLOR_3DFACE, light grey (223) as COLOR_3DLIGHT. The given bitmap is
// deleted.
HBITMAP MapTo3dColours(HBITMAP bitmap) {
  const GdiObjectData* d = FindGdiObject(bitmap);
  if (d == nullptr || d->kind != GdiKind::kBitmap || !d->picture) return bitmap;
  const int w = d->picture->width, h = d->picture->height;
  const std::vector<uint32_t> raster = RasterizePicture(*d->picture);
  if (raster.size() != std::size_t(w) * std::size_t(h)) return bitmap;
  std::vector<COLORREF> px(raster.size());
  for (std::size_t i = 0; i < raster.size(); ++i) {
    const uint32_t rgb = raster[i] & 0xFFFFFF;
    COLORREF c = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    if (rgb == 0x808080) c = GetSysColor(COLOR_3DSHADOW);
    else if (rgb == 0xC0C0C0) c = GetSysColor(COLOR_3DFACE);
    else if (rgb == 0xDFDFDF) c = GetSysColor(COLOR_3DLIGHT);
    px[i] = c;
  }
  HBITMAP mapped = MakePixelBitmap(w, h, px);
  if (mapped == nullptr) return bitmap;
  ::DeleteObject(bitmap);
  return mapped;
}

std::uint32_t ReadLe(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + std::size_t(i)];
  return v;
}

// The first image of an icon file (.ico): a bitmap-header image of 1, 4, 8,
// 24 or 32 bits a pixel with its one-bit mask; null for anything else (a
// damaged or cut-off file, a compressed image).
HICON IconOfFile(const std::wstring& path) {
  std::ifstream in(WideToUtf8(path), std::ios::binary);
  if (!in) return nullptr;
  constexpr std::size_t kMaxIconFile = std::size_t(4) << 20;
  std::vector<unsigned char> b;
  char chunk[4096];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    b.insert(b.end(), chunk, chunk + in.gcount());
    if (b.size() > kMaxIconFile) return nullptr;
  }
  if (b.size() < 22 || ReadLe(b, 0, 2) != 0 || ReadLe(b, 2, 2) != 1 || ReadLe(b, 4, 2) == 0) return nullptr;
  const std::size_t size = ReadLe(b, 14, 4), at = ReadLe(b, 18, 4);
  if (at >= b.size() || size > b.size() - at || size < 40 || ReadLe(b, at, 4) < 40) return nullptr;
  const int w = int(ReadLe(b, at + 4, 4)), h2 = int(ReadLe(b, at + 8, 4)), bpp = int(ReadLe(b, at + 14, 2));
  const std::uint32_t compression = ReadLe(b, at + 16, 4);
  const int h = h2 / 2;
  if (w <= 0 || h <= 0 || w > 256 || h > 256 || compression != 0) return nullptr;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return nullptr;
  std::size_t colours = bpp <= 8 ? ReadLe(b, at + 32, 4) : 0;
  if (bpp <= 8 && (colours == 0 || colours > (std::size_t(1) << bpp))) colours = std::size_t(1) << bpp;
  const std::size_t palette = at + ReadLe(b, at, 4), pixels = palette + colours * 4;
  const std::size_t stride = (std::size_t(w) * std::size_t(bpp) + 31) / 32 * 4, maskStride = (std::size_t(w) + 31) / 32 * 4;
  const std::size_t maskAt = pixels + stride * std::size_t(h);
  if (maskAt + maskStride * std::size_t(h) > at + size) return nullptr;
  std::vector<COLORREF> colour(std::size_t(w) * std::size_t(h));
  std::vector<uint8_t> mask(colour.size());
  for (int y = 0; y < h; ++y) {
    const std::size_t row = pixels + std::size_t(h - 1 - y) * stride;  // rows run bottom-up
    const std::size_t maskRow = maskAt + std::size_t(h - 1 - y) * maskStride;
    for (int x = 0; x < w; ++x) {
      std::uint32_t bgr = 0;
      if (bpp >= 24) {
        bgr = ReadLe(b, row + std::size_t(x) * std::size_t(bpp / 8), 3);
      } else {
        const std::size_t bit = std::size_t(x) * std::size_t(bpp);
        const unsigned index = (b[row + bit / 8] >> (8 - bpp - int(bit % 8))) & ((1u << bpp) - 1);
        if (index < colours) bgr = ReadLe(b, palette + index * 4, 3);
      }
      const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
      colour[i] = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
      mask[i] = (b[maskRow + std::size_t(x / 8)] >> (7 - x % 8)) & 1;
    }
  }
  HBITMAP picture = MakePixelBitmap(w, h, colour);
  HBITMAP maskBits = IconMaskBitmap(mask, w, h);
  HICON icon = nullptr;
  if (picture != nullptr && maskBits != nullptr) {
    ICONINFO info{TRUE, DWORD(w / 2), DWORD(h / 2), maskBits, picture};
    icon = CreateIconIndirect(&info);
  }
  if (picture != nullptr) ::DeleteObject(picture);
  if (maskBits != nullptr) ::DeleteObject(maskBits);
  return icon;
}

// Largest picture a bitmap file may hold (pixels) and largest bitmap file
// read (bytes): a bitmap here is drawn as recorded runs of one colour, so a
// damaged header must not make a huge one.
constexpr std::size_t kMaxBitmapPixels = std::size_t(1) << 18;
constexpr std::size_t kMaxBitmapFile = std::size_t(4) << 20;

// The bits of `v` under `mask`, scaled to 0..255 (0 for an empty mask).
unsigned MaskedChannel(std::uint32_t v, std::uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  const std::uint64_t top = mask >> shift;
  return unsigned(std::uint64_t((v & mask) >> shift) * 255u / top);
}

// The pixels of a bitmap file (.bmp) held in memory, top row first, as
// COLORREF: a core (12-byte) or an info header (40 bytes or more); 1, 4 or
// 8 bits a pixel through the colour table, 16, 24 or 32 bits direct,
// uncompressed or with bit-field masks (16 and 32 bits); rows bottom-up, or
// top-down for a negative height. False for anything else (a damaged or
// cut-off file, a compressed image, a picture above kMaxBitmapPixels); no
// count or offset of the file is used before it is checked against the
// file's size.
bool DecodeBitmapFile(const std::vector<unsigned char>& b, int& width, int& height, std::vector<COLORREF>& out) {
  out.clear();
  constexpr std::size_t kFileHeader = 14;
  if (b.size() < kFileHeader + 12 || b[0] != 'B' || b[1] != 'M') return false;
  const std::size_t offBits = ReadLe(b, 10, 4);
  const std::size_t header = ReadLe(b, kFileHeader, 4);
  const bool core = header == 12;
  if (!core && (header < 40 || header > b.size() - kFileHeader)) return false;
  std::int64_t w = 0, h = 0;
  unsigned planes = 0, bpp = 0;
  std::uint32_t compression = 0;
  std::size_t used = 0;
  if (core) {
    w = ReadLe(b, kFileHeader + 4, 2);
    h = ReadLe(b, kFileHeader + 6, 2);
    planes = ReadLe(b, kFileHeader + 8, 2);
    bpp = ReadLe(b, kFileHeader + 10, 2);
  } else {
    w = std::int32_t(ReadLe(b, kFileHeader + 4, 4));
    h = std::int32_t(ReadLe(b, kFileHeader + 8, 4));
    planes = ReadLe(b, kFileHeader + 12, 2);
    bpp = ReadLe(b, kFileHeader + 14, 2);
    compression = ReadLe(b, kFileHeader + 16, 4);
    used = ReadLe(b, kFileHeader + 32, 4);
  }
  const bool topDown = h < 0;
  if (topDown) h = -h;
  if (planes != 1 || w <= 0 || h <= 0 || std::uint64_t(w) * std::uint64_t(h) > kMaxBitmapPixels) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  const bool fields = compression == 3;
  if (compression != 0 && !(fields && (bpp == 16 || bpp == 32))) return false;
  // Masks of the colour channels (red, green, blue).
  std::uint32_t masks[3] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};
  if (bpp == 16) masks[0] = 0x7C00u, masks[1] = 0x03E0u, masks[2] = 0x001Fu;
  std::size_t table = kFileHeader + header;
  if (fields) {
    // An info header of 40 bytes is followed by the three masks; longer
    // headers hold them.
    const std::size_t at = header == 40 ? table : kFileHeader + 40;
    if (at + 12 > b.size()) return false;
    for (int i = 0; i < 3; ++i) masks[i] = ReadLe(b, at + std::size_t(4 * i), 4);
    if (header == 40) table += 12;
  }
  std::size_t colours = 0;
  const std::size_t entry = core ? 3 : 4;
  if (bpp <= 8) {
    colours = used == 0 || used > (std::size_t(1) << bpp) ? std::size_t(1) << bpp : used;
    if (table + colours * entry > b.size()) return false;
  }
  const std::uint64_t stride = (std::uint64_t(w) * bpp + 31) / 32 * 4;
  if (offBits < kFileHeader + header || std::uint64_t(offBits) + stride * std::uint64_t(h) > b.size()) return false;
  width = int(w);
  height = int(h);
  out.resize(std::size_t(w) * std::size_t(h));
  for (std::int64_t y = 0; y < h; ++y) {
    const std::size_t row = offBits + std::size_t(stride) * std::size_t(topDown ? y : h - 1 - y);
    for (std::int64_t x = 0; x < w; ++x) {
      std::uint32_t bgr = 0;  // 0x00RRGGBB as a file stores it (blue first)
      if (bpp <= 8) {
        const std::size_t bit = std::size_t(x) * bpp;
        const unsigned index = (b[row + bit / 8] >> (8 - bpp - unsigned(bit % 8))) & ((1u << bpp) - 1);
        if (index < colours) bgr = ReadLe(b, table + index * entry, 3);
      } else {
        const std::uint32_t v = ReadLe(b, row + std::size_t(x) * (bpp / 8), int(bpp / 8));
        if (bpp == 24 || (bpp == 32 && !fields)) bgr = v & 0xFFFFFFu;
        else bgr = (MaskedChannel(v, masks[0]) << 16) | (MaskedChannel(v, masks[1]) << 8) | MaskedChannel(v, masks[2]);
      }
      out[std::size_t(y) * std::size_t(w) + std::size_t(x)] = RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
    }
  }
  return true;
}

// A bitmap file loaded as a new bitmap; with `map3d` its greys 128, 192 and
// 223 show in the current 3D shadow, face and light colours. Null for a
// missing, damaged or unsupported file.
HBITMAP BitmapOfFile(const std::wstring& path, bool map3d) {
  std::ifstream in(WideToUtf8(path), std::ios::binary);
  if (!in) return nullptr;
  std::vector<unsigned char> b;
  char chunk[4096];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    b.insert(b.end(), chunk, chunk + in.gcount());
    if (b.size() > kMaxBitmapFile) return nullptr;
  }
  int w = 0, h = 0;
  std::vector<COLORREF> px;
  if (!DecodeBitmapFile(b, w, h, px)) return nullptr;
  if (map3d) {
    for (COLORREF& c : px) {
      if (c == RGB(128, 128, 128)) c = GetSysColor(COLOR_3DSHADOW);
      else if (c == RGB(192, 192, 192)) c = GetSysColor(COLOR_3DFACE);
      else if (c == RGB(223, 223, 223)) c = GetSysColor(COLOR_3DLIGHT);
    }
  }
  // Drawn as runs of one colour, row by row.
  CBitmap bm;
  CDC dc;
  if (!bm.CreateBitmap(w, h, 1, 32, nullptr) || !dc.CreateCompatibleDC(nullptr)) return nullptr;
  CBitmap* old = dc.SelectObject(&bm);
  for (int y = 0; y < h; ++y) {
    const COLORREF* line = px.data() + std::size_t(y) * std::size_t(w);
    for (int x = 0; x < w;) {
      int end = x + 1;
      while (end < w && line[end] == line[x]) ++end;
      dc.FillSolidRect(x, y, end - x, 1, line[x]);
      x = end;
    }
  }
  dc.SelectObject(old);
  return reinterpret_cast<HBITMAP>(bm.Detach());
}

}  // namespace

std::vector<uint8_t> MaskOfBitmap(const GdiObjectData& bitmap, bool useKey, COLORREF key) {
  const int w = bitmap.picture->width, h = bitmap.picture->height;
  std::vector<uint8_t> mask(std::size_t(w) * std::size_t(h), 0);
  if (!useKey && !bitmap.monoBits.empty()) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        mask[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
            (bitmap.monoBits[std::size_t(y) * std::size_t(bitmap.monoStride) + std::size_t(x / 8)] >> (7 - x % 8)) & 1;
    return mask;
  }
  const std::vector<uint32_t> px = RasterizePicture(*bitmap.picture);
  if (px.size() != mask.size()) return mask;
  // The raster is 0x00RRGGBB; the key is a COLORREF (0x00BBGGRR).
  const uint32_t match = useKey ? ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF) : 0xFFFFFF;
  for (std::size_t i = 0; i < px.size(); ++i) mask[i] = (px[i] & 0xFFFFFF) == match ? 1 : 0;
  return mask;
}

bool FindIconParts(HICON icon, IconParts* parts) {
  IconRecord record;
  if (!FindIconRecord(icon, &record)) return false;
  if (parts) *parts = record.parts;
  return true;
}

void RegisterIconResource(HINSTANCE instance, UINT id, int width, int height, std::vector<COLORREF> colour,
                          std::vector<unsigned char> mask) {
  const std::size_t n = width > 0 && height > 0 ? std::size_t(width) * std::size_t(height) : 0;
  if (n == 0 || colour.size() != n || mask.size() != n) return;
  IconTables& t = IconTableSet();
  const std::lock_guard<std::mutex> hold(t.lock);
  t.resources[{instance, id}] = IconResourceEntry{width, height, std::move(colour), std::move(mask)};
  t.sharedIcons.erase({instance, id});
}

void UnregisterIconResource(HINSTANCE instance, UINT id) {
  IconTables& t = IconTableSet();
  const std::lock_guard<std::mutex> hold(t.lock);
  t.resources.erase({instance, id});
  t.sharedIcons.erase({instance, id});
}

HINSTANCE IconResourceModule(UINT id) {
  const HINSTANCE current = AfxGetResourceHandle();
  IconTables& t = IconTableSet();
  const std::lock_guard<std::mutex> hold(t.lock);
  if (t.resources.count({current, id}) != 0) return current;
  for (const auto& entry : t.resources)
    if (entry.first.second == id) return entry.first.first;
  return nullptr;
}

bool IsIcon(HICON icon) { return FindIconRecord(icon, nullptr); }

SIZE IconSize(HICON icon) {
  IconRecord record;
  if (!FindIconRecord(icon, &record)) return SIZE{0, 0};
  return SIZE{record.parts.width, record.parts.height};
}

}  // namespace kxp

HICON CreateIconIndirect(PICONINFO info) {
  if (info == nullptr) return nullptr;
  const kxp::GdiObjectData* colour = kxp::FindGdiObject(info->hbmColor);
  if (colour == nullptr || colour->kind != kxp::GdiKind::kBitmap || !colour->picture) return nullptr;
  kxp::IconRecord record;
  record.parts.width = colour->picture->width;
  record.parts.height = colour->picture->height;
  const kxp::GdiObjectData* mask = kxp::FindGdiObject(info->hbmMask);
  if (mask != nullptr) {
    if (mask->kind != kxp::GdiKind::kBitmap || !mask->picture || mask->picture->width != record.parts.width ||
        mask->picture->height != record.parts.height)
      return nullptr;
    record.parts.mask = std::make_shared<const std::vector<uint8_t>>(kxp::MaskOfBitmap(*mask));
  }
  record.parts.colour = std::make_shared<const kxp::GdiPicture>(*colour->picture);
  record.isIcon = info->fIcon;
  record.hotX = info->xHotspot;
  record.hotY = info->yHotspot;
  return kxp::AddIconRecord(std::move(record));
}

BOOL GetIconInfo(HICON icon, PICONINFO info) {
  kxp::IconRecord record;
  if (info == nullptr || !kxp::FindIconRecord(icon, &record)) return FALSE;
  const std::vector<uint8_t> none(std::size_t(record.parts.width) * std::size_t(record.parts.height), 0);
  info->fIcon = record.isIcon;
  info->xHotspot = record.hotX;
  info->yHotspot = record.hotY;
  info->hbmColor = kxp::IconColourBitmap(*record.parts.colour);
  info->hbmMask = kxp::IconMaskBitmap(record.parts.mask ? *record.parts.mask : none, record.parts.width,
                                    record.parts.height);
  return info->hbmColor != nullptr && info->hbmMask != nullptr;
}

BOOL DestroyIcon(HICON icon) {
  kxp::IconTables& t = kxp::IconTableSet();
  const std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.icons.find(reinterpret_cast<std::uintptr_t>(icon));
  if (it == t.icons.end()) return FALSE;
  if (!it->second.shared) t.icons.erase(it);
  return TRUE;
}

HICON CopyIcon(HICON icon) {
  kxp::IconRecord record;
  if (!kxp::FindIconRecord(icon, &record)) return nullptr;
  return kxp::AddIconRecord(std::move(record));
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  const std::pair<HINSTANCE, UINT> key{instance, UINT(reinterpret_cast<std::uintptr_t>(name))};
  kxp::IconTables& t = kxp::IconTableSet();
  {
    const std::lock_guard<std::mutex> hold(t.lock);
    auto it = t.sharedIcons.find(key);
    if (it != t.sharedIcons.end()) return reinterpret_cast<HICON>(it->second);
  }
  // Every load of the same resource answers the same icon, which
  // DestroyIcon leaves alone.
  HICON icon = kxp::IconOfResource(instance, name, TRUE);
  if (icon == nullptr) return nullptr;
  const std::lock_guard<std::mutex> hold(t.lock);
  t.icons[reinterpret_cast<std::uintptr_t>(icon)].shared = true;
  t.sharedIcons[key] = reinterpret_cast<std::uintptr_t>(icon);
  return icon;
}

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int, int, UINT flags) {
  if (name == nullptr) return nullptr;
  if ((flags & LR_LOADFROMFILE) != 0) {
    if (IS_INTRESOURCE(name)) return nullptr;
    if (type == IMAGE_ICON) return kxp::IconOfFile(name);
    if (type == IMAGE_BITMAP) return kxp::BitmapOfFile(name, (flags & LR_LOADMAP3DCOLORS) != 0);
    return nullptr;
  }
  switch (type) {
    case IMAGE_BITMAP: {
      std::wstring key;
      if (IS_INTRESOURCE(name))
        key = L"#" + std::to_wstring(reinterpret_cast<std::uintptr_t>(name));
      else
        key = name;
      HBITMAP bitmap = kxp::LoadBitmapResource(key);
      return (flags & LR_LOADMAP3DCOLORS) != 0 ? kxp::MapTo3dColours(bitmap) : bitmap;
    }
    case IMAGE_ICON: return kxp::IconOfResource(instance, name, TRUE);
    case IMAGE_CURSOR: return LoadCursorW(instance, name);
    default: return nullptr;
  }
}
