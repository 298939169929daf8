// Registered menus and bitmaps.
#include <gdi/ResourceTable.h>

#include <gdi/DC.h>
#include <gdi/Menu.h>

#include <cwctype>
#include <map>
#include <utility>

namespace kxp {
namespace {

// Keeps two process-wide tables, one of menu templates under module and id, one of bitmap makers
// under a case-folded name, and turns their entries into GDI handles on request. A menu is built
// anew from its template at each load, while a bitmap comes from calling the registered maker.
// Loads return null when nothing matches. The tables are function-local statics, so they are ready
// even for registrations that run during static initialization.
std::map<std::pair<HINSTANCE, UINT>, std::vector<MenuTemplateItem>>& ResourceTableMenus() {
  static std::map<std::pair<HINSTANCE, UINT>, std::vector<MenuTemplateItem>> menus;
  return menus;
}

std::map<std::wstring, std::function<HBITMAP()>>& Bitmaps() {
  static std::map<std::wstring, std::function<HBITMAP()>> bitmaps;
  return bitmaps;
}

// Registering, unregistering and loading all go through this, so "Logo" and "LOGO" share one entry
// and a later registration replaces the earlier one.
std::wstring Key(const std::wstring& name) {
  std::wstring k = name;
  for (wchar_t& c : k) c = wchar_t(std::towlower(wint_t(c)));
  return k;
}

void Fill(CMenu& menu, const std::vector<MenuTemplateItem>& items) {
  for (const MenuTemplateItem& it : items) {
    if (!it.popup.empty()) {
      CMenu sub;
      sub.CreatePopupMenu();
      Fill(sub, it.popup);
      // Detach gives the submenu to the parent menu; otherwise the destructor of sub would destroy
      // it at the end of this block.
      menu.AppendMenu(MF_POPUP | (it.flags & (MF_GRAYED | MF_DISABLED)), reinterpret_cast<UINT_PTR>(sub.Detach()),
                      it.text.c_str());
    } else if (it.flags & MF_SEPARATOR) {
      menu.AppendMenu(MF_SEPARATOR);
    } else {
      menu.AppendMenu(MF_STRING | (it.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED)), it.id, it.text.c_str());
    }
  }
}

}  // namespace

void RegisterMenuResource(HINSTANCE instance, UINT id, std::vector<MenuTemplateItem> items) {
  ResourceTableMenus()[{instance, id}] = std::move(items);
}

void UnregisterMenuResource(HINSTANCE instance, UINT id) { ResourceTableMenus().erase({instance, id}); }

HMENU LoadMenuResource(HINSTANCE instance, UINT id) {
  auto it = ResourceTableMenus().find({instance, id});
  // An entry under the null module serves modules that have none of their own for this id.
  if (it == ResourceTableMenus().end()) it = ResourceTableMenus().find({nullptr, id});
  if (it == ResourceTableMenus().end()) return nullptr;
  CMenu menu;
  menu.CreateMenu();
  Fill(menu, it->second);
  return menu.Detach();
}

// Prefers the current module whenever a load from it would succeed, the null-module fallback
// included; otherwise takes the first module in map order that has the id.
HINSTANCE MenuResourceModule(UINT id) {
  const HINSTANCE current = AfxGetResourceHandle();
  const auto& menus = ResourceTableMenus();
  if (menus.count({current, id}) != 0 || menus.count({nullptr, id}) != 0) return current;
  for (const auto& entry : menus)
    if (entry.first.second == id) return entry.first.first;
  return nullptr;
}

void RegisterBitmapResource(const std::wstring& name, std::function<HBITMAP()> maker) {
  Bitmaps()[Key(name)] = std::move(maker);
}

void UnregisterBitmapResource(const std::wstring& name) { Bitmaps().erase(Key(name)); }

HBITMAP LoadBitmapResource(const std::wstring& name) {
  auto it = Bitmaps().find(Key(name));
  // Calling an empty std::function would throw, so an empty maker counts as not found.
  if (it == Bitmaps().end() || !it->second) return nullptr;
  return it->second();
}

HBITMAP MakePixelBitmap(int width, int height, const std::vector<COLORREF>& pixels) {
  // Widening before multiplying keeps the product from overflowing int.
  if (width <= 0 || height <= 0 || pixels.size() != std::size_t(width) * std::size_t(height)) return nullptr;
  CDC dc;
  if (!dc.CreateCompatibleDC(nullptr)) return nullptr;
  CBitmap bm;
  if (!bm.CreateBitmap(width, height, 1, 32, nullptr)) return nullptr;
  CBitmap* old = dc.SelectObject(&bm);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) dc.SetPixel(x, y, pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]);
  // The bitmap must leave the DC before its handle is handed out.
  dc.SelectObject(old);
  return reinterpret_cast<HBITMAP>(bm.Detach());
}

}  // namespace kxp

HINSTANCE AfxFindResourceHandle(LPCWSTR name, LPCWSTR type) {
  if (type == RT_MENU && IS_INTRESOURCE(name)) {
    if (HINSTANCE module = kxp::MenuResourceModule(UINT(reinterpret_cast<ULONG_PTR>(name)))) return module;
  }
  return AfxGetResourceHandle();
}
