// CKxUiBitmapMenu: turns a menu into an owner-drawn one with a small image
// beside each command, a tinted image column, a check-mark icon and thin
// separators. A menu text "bitmap|command" shows the named bitmap beside
// "command". Sub-menus get bitmap menus of their own, owned by this one.
//
// The window that owns the menu while it is shown hands its WM_MEASUREITEM
// and WM_DRAWITEM requests for menu items to the menu object attached to the
// item's menu (the window's default handling).
#pragma once

#include <gdi/ImageList.h>
#include <gdi/Menu.h>
#include <mfc/CArray.h>
#include <mfc/CString.h>

class CKxUiBitmapMenu : public CMenu {
public:
  CKxUiBitmapMenu();
  ~CKxUiBitmapMenu() override;

  void ChangeToOwnerDraw(BOOL keepPopups);
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;

  void SetTextColor(COLORREF c) { m_crText = c; }
  void SetBackColor(COLORREF c) { m_crBack = c; }
  void SetHighlightColor(COLORREF c) { m_crHighlight = c; }
  void SetHighlightTextColor(COLORREF c) { m_crHighlightText = c; }
  void SetImageMask(COLORREF c) { m_crMask = c; }

  void CheckItem(int commandId);
  void ClearCheck();
  CString GetMenuItemString(int commandId);
  CString GetMenuItemImage(int commandId);

private:
  // One converted item; the menu item data points at it.
  struct Item {
    CString text;       // empty for separators
    int image = -1;     // index in the image list, -1 none
    CString imageName;  // the bitmap's name from the text, empty when none
  };
  // The geometry the drawing uses.
  static constexpr int kColumnWidth = 22;
  static constexpr int kTextLeft = 45;

  CString LookUp(int commandId, bool image);
  // Drops the records, sub-menu objects (leaving their handles) and images.
  void Forget();

  COLORREF m_crBack;
  COLORREF m_crText;
  COLORREF m_crHighlight;
  COLORREF m_crHighlightText;
  COLORREF m_crColumn;
  COLORREF m_crDisabled;
  COLORREF m_crSeparator;
  COLORREF m_crMask = 0xFFFFFF;
  CImageList m_images;
  CArray<Item*, Item*> m_items;
  CArray<CKxUiBitmapMenu*, CKxUiBitmapMenu*> m_subMenus;
};
