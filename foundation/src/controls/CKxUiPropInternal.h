// Private shared state of the property grid and its items: the palette that
// all grids of the module share, refreshed by every UpdateSysColors.
#pragma once

#include <foundation/CKxUiProp.h>

#include <gdi/GdiObject.h>
#include <mfc/CString.h>
#include <mfc/WinTypes.h>

#include <cstddef>
#include <string>
#include <vector>

// Window messages the grid handles that the shared headers do not name.
#ifndef WM_NCLBUTTONUP
#define WM_NCLBUTTONUP 0x00A2
#endif
#ifndef WM_NCRBUTTONDOWN
#define WM_NCRBUTTONDOWN 0x00A4
#endif
#ifndef WM_NCRBUTTONUP
#define WM_NCRBUTTONUP 0x00A5
#endif
#ifndef WM_NCMBUTTONDOWN
#define WM_NCMBUTTONDOWN 0x00A7
#endif
#ifndef WM_NCMBUTTONUP
#define WM_NCMBUTTONUP 0x00A8
#endif
#ifndef WM_SETTINGCHANGE
#define WM_SETTINGCHANGE 0x001A
#endif
#ifndef WM_STYLECHANGED
#define WM_STYLECHANGED 0x007D
#endif

namespace kxbs::ui {

// The value cell that holds a grid row's typed value: followed down the
// cells.
template <class T>
const T* FirstOf(const T* item) {
  const CKxUiProp* p = item;
  while (p->GetSubValue(0) != nullptr) p = p->GetSubValue(0);
  const T* typed = dynamic_cast<const T*>(p);
  return typed != nullptr ? typed : item;
}

// The layer kind lives in a higher area: its constructor sets how an item
// with the layer-item mark answers whether its dialog is open and takes the
// grid's by-block text.
struct LayerItemHooks {
  BOOL (*dialogOpen)(const CKxUiProp* item) = nullptr;
  void (*setByBlockText)(CKxUiProp* item, const CString& text) = nullptr;
};
LayerItemHooks& LayerHooks();

// Whether an in-place editor (an item's edit or combo box) is open: the
// object is alive and has its window.
bool EditorOpen(const CWnd* editor);
// Writes a text into an open in-place edit; nothing when it is not open.
void SetEditorText(CWnd* editor, const CString& text);
// The position of a text in an option list (-1 when absent), and the text at
// a position ("" outside the list).
int FindText(const CStringList& list, const CString& text);
CString TextAt(const CStringList& list, int index);

struct PropPalette {
  COLORREF face = 0;
  COLORREF highlightText = 0;
  COLORREF buttonHighlight = 0;
  COLORREF buttonText = 0;
  COLORREF frame = 0;
  COLORREF darkShadow = 0;
  COLORREF greyText = 0;
  COLORREF highlight = 0;
  COLORREF highlightText2 = 0;
  COLORREF background = 0;
  CBrush faceBrush;
  CBrush highlightBrush;
  CBrush solidFaceBrush;
  int bitsPerPixel = 24;
  HCURSOR splitH = nullptr;
  HCURSOR splitV = nullptr;
};

PropPalette& Palette();

// The file an image path names, in UTF-8: a path without "\\", "/" or ":"
// names a file in the host program's folder. Empty when there is none.
std::string ImageFilePath(const CString& path);
// Loads a bitmap file into a bitmap object (its previous bitmap deleted)
// with LoadImage (LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS |
// LR_LOADFROMFILE): its greys show in the 3D colours. A path without "\\",
// "/" or ":" names a file in the host program's folder. False leaves the
// object empty.
bool LoadBitmapFile(const CString& path, CBitmap& target);
// Loads bitmap resource `id` of a module (null: the module that holds it;
// only the base module has bitmap resources here) into a bitmap object, its
// previous bitmap deleted. False leaves the object empty.
bool LoadBitmapResource(UINT id, HINSTANCE instance, CBitmap& target);

// Control id of the in-place editors, the header and the scroll bars.
inline constexpr UINT kInplaceId = 3;
inline constexpr UINT kHeaderId = 1;
inline constexpr UINT kVScrollId = 2;
inline constexpr UINT kHScrollId = 6004;
inline constexpr UINT kCopyCommand = 6009;

}  // namespace kxbs::ui
