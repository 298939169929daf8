// Mouse cursors: the system's stock cursors by their standard ids, and the
// cursor currently shown (one per program in the headless window model).
#pragma once

#include <mfc/Geometry.h>
#include <mfc/StringTable.h>
#include <mfc/WinTypes.h>

#include <vector>

#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_CROSS MAKEINTRESOURCEW(32515)
#define IDC_UPARROW MAKEINTRESOURCEW(32516)
#define IDC_SIZENWSE MAKEINTRESOURCEW(32642)
#define IDC_SIZENESW MAKEINTRESOURCEW(32643)
#define IDC_SIZEWE MAKEINTRESOURCEW(32644)
#define IDC_SIZENS MAKEINTRESOURCEW(32645)
#define IDC_SIZEALL MAKEINTRESOURCEW(32646)
#define IDC_NO MAKEINTRESOURCEW(32648)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEW(32650)

// A stock cursor (instance null, one of the ids above), or a cursor
// resource of a module (its instance and MAKEINTRESOURCE(id)) registered
// with kxp::RegisterCursorResource; null for anything else.
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
inline HCURSOR LoadCursor(HINSTANCE instance, LPCWSTR name) { return LoadCursorW(instance, name); }
// Shows the cursor (null hides it); answers the one shown before.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// The framework's own cursors, held by its resource module: the split-bar
// cursors of splitter windows (horizontal: shown like IDC_SIZEWE, vertical:
// like IDC_SIZENS).
#define AFX_IDC_HSPLITBAR 30980
#define AFX_IDC_VSPLITBAR 30981

namespace kxp {
// The framework's resource module (the instance to load AFX_IDC_* from).
HINSTANCE FrameworkResourceInstance();
// Registers (or replaces) cursor resource `id` of module `instance`; it is
// shown like the stock cursor `shape` (IDC_...).
void RegisterCursorResource(HINSTANCE instance, UINT id, LPCWSTR shape);
// Registers (or replaces) cursor resource `id` of module `instance` with a
// picture of its own: width x height colour pixels (row by row, 0x00BBGGRR),
// a mask of the same size (non-zero: transparent) and the hot spot.
// GetIconInfo of the loaded cursor gives the picture (fIcon FALSE) and the
// hot spot. Ignored when the sizes do not match or the hot spot lies outside.
void RegisterCursorResource(HINSTANCE instance, UINT id, int width, int height, std::vector<COLORREF> colour,
                            std::vector<unsigned char> mask, POINT hotSpot);
// The resource id of a module's cursor handle, 0 for any other handle.
UINT CursorResourceId(HCURSOR cursor);
// The stock id of a cursor handle (32512 for the arrow, ...; a module's
// cursor answers the stock shape it is shown like), 0 for null and for a
// module's cursor with a picture of its own.
int StockCursorId(HCURSOR cursor);
}  // namespace kxp
