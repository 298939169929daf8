// Icons: a colour picture and a mask behind each handle; the icon resources
// of modules; loading images by type.
#include "IconInternal.h"

#include <gdi/Cursor.h>
#include <gdi/Icon.h>
#include <gdi/ResourceTable.h>
#include <gdi/SystemColors.h>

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

bool FindIconRecord(HICON icon, IconRecord* out) {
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
  if (name == nullptr || (flags & LR_LOADFROMFILE) != 0) return nullptr;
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
