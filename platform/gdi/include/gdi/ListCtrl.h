// The list view control ("SysListView32") in report mode: a header with
// columns, rows of items with sub-item texts, item data, images and states
// (selected, focused, check boxes), sorting, hit tests, scrolling and custom
// or owner drawing, with the notifications of the platform control:
// LVN_ITEMCHANGED for every state change, LVN_INSERTITEM, LVN_DELETEITEM,
// LVN_DELETEALLITEMS, LVN_COLUMNCLICK, LVN_KEYDOWN, LVN_BEGINDRAG, NM_CLICK,
// NM_DBLCLK, NM_RCLICK, NM_SETFOCUS/NM_KILLFOCUS and NM_CUSTOMDRAW.
//
// Layout (pixels, the default font): header height = text height + 6, row
// height = max(text height + 2, small image height + 1); rows start under
// the header; columns are laid out left to right by width.
#pragma once

#include <gdi/CommCtrl.h>
#include <gdi/HeaderCtrl.h>
#include <mfc/CString.h>
#include <mfc/CollectionBase.h>
#include <mfc/Wnd.h>

class CListCtrl : public CWnd {
public:
  // The row drawing of an owner-drawn report list (LVS_OWNERDRAWFIXED). The
  // parent's WM_DRAWITEM for the list comes back to it first (reflection,
  // OnChildNotify) and runs DrawItem: a class that draws its rows itself
  // overrides it and the parent does not see the message. The base draws
  // nothing and leaves the message to the parent, as a list without such a
  // class does.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // ---- Columns ----
  int InsertColumn(int nCol, const LVCOLUMN* pColumn);
  int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
  BOOL DeleteColumn(int nCol);
  BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const;
  BOOL SetColumn(int nCol, const LVCOLUMN* pColumn);
  int GetColumnWidth(int nCol) const;
  BOOL SetColumnWidth(int nCol, int cx);
  CHeaderCtrl* GetHeaderCtrl() const;
  // Columns in display order (iCount -1: all).
  BOOL GetColumnOrderArray(LPINT piArray, int iCount = -1) const;
  BOOL SetColumnOrderArray(int iCount, LPINT piArray);

  // ---- Items ----
  int GetItemCount() const;
  int InsertItem(const LVITEM* pItem);
  int InsertItem(int nItem, LPCTSTR lpszItem);
  int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
  int InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam);
  BOOL DeleteItem(int nItem);
  BOOL DeleteAllItems();
  BOOL GetItem(LVITEM* pItem) const;
  BOOL SetItem(const LVITEM* pItem);
  BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState, UINT nStateMask,
               LPARAM lParam);
  CString GetItemText(int nItem, int nSubItem) const;
  int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const;
  BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
  DWORD_PTR GetItemData(int nItem) const;
  BOOL SetItemData(int nItem, DWORD_PTR dwData);
  UINT GetItemState(int nItem, UINT nMask) const;
  BOOL SetItemState(int nItem, UINT nState, UINT nMask);
  BOOL SetItemState(int nItem, LVITEM* pItem);
  BOOL GetCheck(int nItem) const;
  BOOL SetCheck(int nItem, BOOL fCheck = TRUE);

  // ---- Selection ----
  UINT GetSelectedCount() const;
  int GetSelectionMark() const;
  int SetSelectionMark(int iIndex);
  int GetNextItem(int nItem, int nFlags) const;
  POSITION GetFirstSelectedItemPosition() const;
  int GetNextSelectedItem(POSITION& pos) const;
  int FindItem(LVFINDINFO* pFindInfo, int nStart = -1) const;

  // ---- Geometry ----
  BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
  BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const;
  int HitTest(LVHITTESTINFO* pHitTestInfo) const;
  int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
  int SubItemHitTest(LPLVHITTESTINFO pInfo);
  BOOL EnsureVisible(int nItem, BOOL bPartialOK);
  int GetTopIndex() const;
  int GetCountPerPage() const;
  BOOL Scroll(CSize size);
  BOOL RedrawItems(int nFirst, int nLast);

  // ---- Styles, images, sorting ----
  DWORD GetExtendedStyle() const;
  DWORD SetExtendedStyle(DWORD dwNewStyle);
  CImageList* GetImageList(int nImageList) const;
  CImageList* SetImageList(CImageList* pImageList, int nImageListType);
  COLORREF GetBkColor() const;
  BOOL SetBkColor(COLORREF cr);
  COLORREF GetTextColor() const;
  BOOL SetTextColor(COLORREF cr);
  COLORREF GetTextBkColor() const;
  BOOL SetTextBkColor(COLORREF cr);
  // Orders the items by a comparison of their item data (stable).
  BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData);
  // Orders the items by a comparison of their indices before the sort.
  BOOL SortItemsEx(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData);

private:
  bool m_bRowLeftToParent = false;  // the base DrawItem ran for the reflected row
};

// A view whose client is one report list view.
class CListView : public CWnd {
  DECLARE_DYNCREATE(CListView)

public:
  CListView() = default;
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID, void* pContext = nullptr) override;
  // The row drawing of an owner-drawn view, as for CListCtrl: the parent's
  // WM_DRAWITEM for the view comes back to it and runs DrawItem; the base
  // draws nothing and leaves the message to the parent.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  ~CListView() override { m_listCtrl.m_hWnd = nullptr; }
  // The view's window as a list control (the list's state is the window's).
  CListCtrl& GetListCtrl() const {
    m_listCtrl.m_hWnd = m_hWnd;
    return m_listCtrl;
  }

private:
  mutable CListCtrl m_listCtrl;
  bool m_bRowLeftToParent = false;
};
