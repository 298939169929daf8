// The header control ("SysHeader32"): the column titles over a report list
// view. Clicking a title sends HDN_ITEMCLICK; dragging a divider sends
// HDN_BEGINTRACK (a TRUE answer vetoes), HDN_TRACK while moving,
// HDN_ENDTRACK and HDN_ITEMCHANGING/HDN_ITEMCHANGED when the width changes.
// Notifications go to the header's parent (a list view forwards them to its
// own parent). An item with HDF_BITMAP shows its bitmap (hbm, not owned) at
// the left of its title, or at the right with HDF_BITMAP_ON_RIGHT.
#pragma once

#include <gdi/CommCtrl.h>
#include <mfc/Wnd.h>

class CImageList;

class CHeaderCtrl : public CWnd {
public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetItemCount() const;
  int InsertItem(int nPos, HDITEM* phdi);
  BOOL DeleteItem(int nPos);
  BOOL GetItem(int nPos, HDITEM* pHeaderItem) const;
  BOOL SetItem(int nPos, HDITEM* pHeaderItem);
  BOOL GetItemRect(int nIndex, LPRECT lpRect) const;
  int HitTest(LPHDHITTESTINFO pInfo);
  // The display order of the items (a permutation of 0..count-1).
  BOOL GetOrderArray(LPINT piArray, int iCount) const;
  BOOL SetOrderArray(int iCount, LPINT piArray);
  // The images that items with HDF_IMAGE show (their iImage) at the left of
  // their title; the header does not own the list. Answers the previous one.
  CImageList* SetImageList(CImageList* pImageList);
  CImageList* GetImageList() const;
};

namespace kxp {
// Registers the header, list view, tree view and tooltip classes with the
// window model (done when the drawing layer loads; calling again is harmless).
void RegisterCommonControls();
}  // namespace kxp
