// The resource table of the window model: menus and bitmaps that modules
// register under their resource ids or names at start-up (there are no
// compiled resource sections on this platform), loaded as fresh objects.
#pragma once

#include <mfc/StringTable.h>
#include <mfc/WinTypes.h>

#include <functional>
#include <string>
#include <vector>

namespace kxp {

// One entry of a menu template: a command (id and text), a separator
// (MF_SEPARATOR in flags), or a popup with its own entries.
struct MenuTemplateItem {
  UINT id = 0;
  std::wstring text;
  UINT flags = 0;  // MF_SEPARATOR, MF_GRAYED, MF_CHECKED
  std::vector<MenuTemplateItem> popup;  // non-empty: a sub-menu
};

// Registers (or replaces) menu `id` of module `instance` (null: any module).
void RegisterMenuResource(HINSTANCE instance, UINT id, std::vector<MenuTemplateItem> items);
void UnregisterMenuResource(HINSTANCE instance, UINT id);
// A new menu (bar) built from the template; null when there is none. An
// entry of `instance` wins over one registered for any module.
HMENU LoadMenuResource(HINSTANCE instance, UINT id);
// The module that holds menu `id`: the current resource module
// (AfxGetResourceHandle) when it has one (or one is registered for any
// module), else the first other module that has one; null when none has.
HINSTANCE MenuResourceModule(UINT id);

// Registers (or replaces) the bitmap `name` ("#5005" or a plain name) made
// on demand by `maker`; each load calls it for a new bitmap.
void RegisterBitmapResource(const std::wstring& name, std::function<HBITMAP()> maker);
void UnregisterBitmapResource(const std::wstring& name);
// A new bitmap; null when no bitmap of that name (case-insensitive) exists.
HBITMAP LoadBitmapResource(const std::wstring& name);
// A bitmap of w x h pixels (row by row, 0x00BBGGRR) for a maker; null when
// the sizes do not match.
HBITMAP MakePixelBitmap(int width, int height, const std::vector<COLORREF>& pixels);

}  // namespace kxp

#ifndef RT_MENU
#define RT_MENU MAKEINTRESOURCEW(4)
#endif

// The module whose resources hold `name` of `type`, searched as MFC does:
// the current resource module first, then the other modules. Menus (RT_MENU
// with a numeric name) are searched; for anything else, and when no module
// has the menu, the answer is the current resource module.
HINSTANCE AfxFindResourceHandle(LPCWSTR name, LPCWSTR type);
