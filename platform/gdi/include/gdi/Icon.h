// Icons and image loading. An icon is a colour bitmap with a one-bit mask of
// the same size: where the mask is 1 (white) the icon is transparent and
// what lies under it stays; where it is 0 the colour pixel is drawn. Icons
// and cursors of modules come from the resource table (RegisterIconResource
// below), bitmaps from the bitmap table of gdi/ResourceTable.h.
#pragma once

#include <mfc/Geometry.h>
#include <mfc/StringTable.h>
#include <mfc/WinTypes.h>

#include <vector>

struct ICONINFO {
  BOOL fIcon;  // TRUE for an icon, FALSE for a cursor
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;
  HBITMAP hbmColor;
};
using PICONINFO = ICONINFO*;

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2

#define LR_DEFAULTCOLOR 0x0000
#define LR_MONOCHROME 0x0001
#define LR_LOADFROMFILE 0x0010
#define LR_DEFAULTSIZE 0x0040
#define LR_SHARED 0x8000
#define LR_LOADMAP3DCOLORS 0x1000
#define LR_CREATEDIBSECTION 0x2000

#define IDI_APPLICATION MAKEINTRESOURCEW(32512)

// A new icon (or cursor) made from copies of the two bitmaps; the caller
// keeps its bitmaps. Null without a colour bitmap or when the mask's size
// differs from the colour bitmap's.
HICON CreateIconIndirect(PICONINFO piconinfo);
// Fills the record with new copies of the icon's mask and colour bitmaps,
// which the caller deletes; FALSE for an unknown icon.
BOOL GetIconInfo(HICON hIcon, PICONINFO piconinfo);
// FALSE for an unknown icon; a shared icon (LoadIcon) stays alive.
BOOL DestroyIcon(HICON hIcon);
HICON CopyIcon(HICON hIcon);
// Icon resource `name` (MAKEINTRESOURCE(id)) of module `instance`; null
// when the module has no such icon. Every load of a resource answers the same
// shared icon, which DestroyIcon leaves alive (LoadImage makes a new one).
HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName);
inline HICON LoadIcon(HINSTANCE hInstance, LPCWSTR lpIconName) { return LoadIconW(hInstance, lpIconName); }
// A bitmap (IMAGE_BITMAP, from the bitmap table under "#id" or its name),
// an icon (IMAGE_ICON) or a cursor (IMAGE_CURSOR) of a module. The icon is
// made at its natural size (cx and cy are not used). With LR_LOADFROMFILE
// `name` is a path: an icon file gives its first image (bitmap-header images
// of 1 to 32 bits a pixel); a bitmap file (.bmp; 1, 4, 8, 16, 24 or 32 bits
// a pixel, uncompressed or with bit-field masks, up to 2^18 pixels) gives a
// bitmap; other files and types answer null. LR_LOADMAP3DCOLORS shows a
// bitmap's greys 128, 192 and 223 in the 3D shadow, face and light colours
// (LR_CREATEDIBSECTION changes nothing here). Null when there is no such
// image, or the file is damaged or cut off.
HANDLE LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad);
inline HANDLE LoadImage(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  return LoadImageW(hInst, name, type, cx, cy, fuLoad);
}

namespace kxp {
// Registers (or replaces) icon resource `id` of module `instance`: width x
// height colour pixels (row by row, 0x00BBGGRR) and a mask of the same
// size (non-zero: transparent). Ignored when the sizes do not match.
void RegisterIconResource(HINSTANCE instance, UINT id, int width, int height, std::vector<COLORREF> colour,
                          std::vector<unsigned char> mask);
void UnregisterIconResource(HINSTANCE instance, UINT id);
// The module that holds icon resource `id`: the current resource module
// (AfxGetResourceHandle) when it has one, else the first other module that
// has one; null when none has.
HINSTANCE IconResourceModule(UINT id);
// Whether the handle is a live icon; its size (0 x 0 when not).
bool IsIcon(HICON icon);
SIZE IconSize(HICON icon);
}  // namespace kxp
