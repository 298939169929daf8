// CKxUiListCtrlEx: a report list that works like a small grid. Besides the
// focused row it keeps a current column, so one cell is the focus cell; each
// column has an editor kind and an editable flag, and cells are edited in
// place by an edit box (CKxUiListCtrlEditEx), a combo box
// (CKxUiListCtrlComboEx) or a check-box toggle.
//
// The control never writes an edited value into its cells: a committed value
// goes to ProcessData and to the owner as message 1175; the owner decides
// what the cell shows. It also sorts through a compare function and keeps
// the column order and widths below its dialog's registry key.
//
// Column kinds: 0 text (edit box), 1 drop-down list (commits the chosen
// index as "%d"), 2 combo with editable text (edit box when it has no
// entries), 3 check box (a click toggles "0"/"1"), 4 colour, 5 text with a
// custom button, 6 text with an image (commits "LVDATA_USER"); other kinds
// are not edited.
#pragma once

#include <foundation/CKxUiToolTipCtrl.h>

#include <db/CmColor.h>
#include <gdi/ImageList.h>
#include <gdi/ListCtrl.h>
#include <mfc/CArray.h>
#include <mfc/CString.h>
#include <mfc/Collections.h>
#include <mfc/Controls.h>
#include <rx/ZcArray.h>

#include <utility>
#include <vector>

class CZdUiDialog;
class CKxUiListCtrlEx;

// Messages to the owner (the owner window, else the parent). A cell pointer
// points at two ints: the column, then the row.
enum : UINT {
  KXUI_LCX_VALUE_COMMITTED = 1175,  // WPARAM cell, LPARAM CString* (the committed text)
  KXUI_LCX_SELECTION_CHANGED = 1176,
  KXUI_LCX_GET_LIST = 1177,         // WPARAM cell, LPARAM CStringArray* to fill; answer 1 or 2 when filled
  KXUI_LCX_DELETE_KEY = 1178,
  KXUI_LCX_CUSTOM_EDIT = 1184,      // WPARAM cell
};

class CKxUiListCtrlEditEx : public CEdit {
public:
  CKxUiListCtrlEditEx(CKxUiListCtrlEx* list, int row, int column) : m_pList(list), m_nRow(row), m_nColumn(column) {}
  void SetText(const CString& text);
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void PostNcDestroy() override { delete this; }

  CKxUiListCtrlEx* m_pList;
  int m_nRow = -1;
  int m_nColumn = -1;
  int m_bChanged = 0;
  int m_bClosing = 0;  // hidden by Tab, Enter or Escape
};

class CKxUiListCtrlComboEx : public CComboBox {
public:
  CKxUiListCtrlComboEx(CKxUiListCtrlEx* list, int row, int column) : m_pList(list), m_nRow(row), m_nColumn(column) {}
  void SetText(const CString& text);
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void PostNcDestroy() override { delete this; }

  CKxUiListCtrlEx* m_pList;
  int m_nRow = -1;
  int m_nColumn = -1;
  int m_bChanged = 0;
  int m_bClosing = 0;  // hidden by Tab, Enter or Escape
};

class CKxUiListCtrlEx : public CListCtrl {
public:
  struct ListItem {
    int column = -1;
    int row = -1;
  };
  enum DirectionType { kUp = 0, kDown = 1, kLeft = 2, kRight = 3 };
  using CompareFn = int (*)(LPARAM, LPARAM, LPARAM);

  CKxUiListCtrlEx();
  ~CKxUiListCtrlEx() override;

  static CKxUiListCtrlEx* GetCurrentCtrl() { return kCurrentCtrl; }

  int Init(int editMode, int showToolTip, int showSelection, int trimText);
  int IsEditMode() const { return m_bEditMode; }
  void SetEditMode(int on) { m_bEditMode = on; }
  int IsShowSelection() const { return m_bShowSelection; }
  void SetShowSelection(int on) { m_bShowSelection = on; }
  int IsTrimText() const { return m_bTrimText; }
  void SetTrimText(int on) { m_bTrimText = on; }
  int IsDrawGrid() const { return m_bDrawGrid; }
  void SetDrawGrid(int on) { m_bDrawGrid = on; }
  int IsShowToolTip() const { return m_bShowToolTip; }
  void SetShowToolTip(int on);
  CKxUiToolTipCtrl& GetToolTip() { return m_tip; }

  unsigned long GetGridColor() const { return m_crGrid; }
  void SetGridColor(unsigned long c) { m_crGrid = COLORREF(c); }
  unsigned long GetItemTextColor() const { return m_crText; }
  void SetItemTextColor(unsigned long c) { m_crText = COLORREF(c); }
  unsigned long GetBkColor() const { return m_crBk; }
  void SetBkColor(unsigned long c) { m_crBk = COLORREF(c); }
  unsigned long GetSelectedBkColor() const { return m_crSelectedBk; }
  void SetSelectedBkColor(unsigned long c) { m_crSelectedBk = COLORREF(c); }
  unsigned long GetEnabledBkColor() const { return m_crEnabledBk; }
  void SetEnabledBkColor(unsigned long c) { m_crEnabledBk = COLORREF(c); }
  unsigned long GetDisabledBkColor() const { return m_crDisabledBk; }
  void SetDisabledBkColor(unsigned long c) { m_crDisabledBk = COLORREF(c); }

  void SetColumnParams(int column, int kind, int editable);
  void SetColumnDataType(int column, int kind);
  void SetColumnEditables(int column, int editable);
  int GetColumnDataType(int column) const;
  int IsColumnEditables(int column) const;
  void SetFirstColumnFormat(int format) { m_nFirstColumnFormat = format; }
  int GetColumnCount() const;

  CString GetVariesItemText() const { return m_strVaries; }
  void SetVariesItemText(const CString& text) { m_strVaries = text; }
  int SetItemVaries(int row, int column) { return SetItemText(row, column, m_strVaries); }
  int IsItemVaries(int row, int column) const { return GetItemText(row, column) == m_strVaries; }

  void AppendDisabledItem(int row, int column);
  void RemoveDisabledItem(int row, int column);
  void RemoveDisabledItemsAll() { m_disabled.setLogicalLength(0); }
  int IsItemDisabled(int column, int row) const;
  const ZcArray<ListItem>& GetDisableItems() const { return m_disabled; }

  CImageList* GetImageCtrl() { return &m_images; }

  // Images of the image list drawn by the control (-1: none). The button
  // image goes on kind-5 buttons (three dots when none); the check images
  // stand for check-box cells that are 1, another number, or varies.
  void SetButtonImage(int image) { m_nButtonImage = image; }
  int GetButtonImage() const { return m_nButtonImage; }
  void SetCheckImages(int checked, int unchecked, int varies);
  // 1 draws kind-5 buttons as push buttons, 0 on the plain cell background.
  void SetButtonFrame(int frame) { m_nButtonFrame = frame; }
  int GetButtonFrame() const { return m_nButtonFrame; }
  // Per-column images: a check-box pair (first checked, next unchecked), the
  // image of a kind-5 column's buttons, the image of a kind-6 column.
  void SetColumnCheckImages(int column, int firstImage) { SetPair(m_checkImages, column, firstImage); }
  void SetColumnButtonImage(int column, int image) { SetPair(m_buttonImages, column, image); }
  void SetColumnImage(int column, int image) { SetPair(m_columnImages, column, image); }
  // The image of a column in one of those tables; -1 when it has none.
  int GetColumnCheckImages(int column) const { return FindPair(m_checkImages, column); }
  int GetColumnButtonImage(int column) const { return FindPair(m_buttonImages, column); }
  int GetColumnImage(int column) const { return FindPair(m_columnImages, column); }
  CListCtrl* GetListCtrl() { return this; }

  // Focus cell and selection.
  void SetCursorPosition(int row, int column);
  int GetCurrentItem() const { return GetNextItem(-1, LVNI_FOCUSED); }
  CPoint GetCursorPosition() const { return CPoint(GetCurrentItem(), m_nCurrentColumn); }
  void MoveFocusCell(DirectionType direction);
  // Commits any editor and scrolls the column fully into view (with
  // `partial`, a partly visible column counts as visible). 1 when nothing
  // had to move, else the result of the scroll.
  int EnsureColumnVisible(int column, int partial);
  void SelectItem(int row) { SetItemState(row, LVIS_SELECTED, LVIS_SELECTED); }
  void SelectAll();
  void ClearSelection(int notify);
  int GetSelectedList(ZcArray<int>& rows) const;

  void CancelData();
  // The colour text of kind-4 cells: "book|colour" for a colour-book colour,
  // else the colour's display name; read back with the host's names,
  // numbers (257: index 0), RGB triples and "book|colour".
  static ZcCmColor ConvertStringToColor(const CString& text);
  static CString ConvertColorToString(ZcCmColor colour);
  CKxUiListCtrlEditEx* GetEditor() const { return m_pEdit; }
  CKxUiListCtrlComboEx* GetCombo() const { return m_pCombo; }

  // Sorting.
  void SetSortFuncCompare(CompareFn compare);
  void SetSortParam(int column, int ascending);
  int GetSortColumn() const { return m_nSortColumn; }
  int IsSortAscending() const { return m_bSortAscending; }
  int Sort(int column, bool byIndex);
  static int compareProcDsc(LPARAM a, LPARAM b, LPARAM column);

  // Column layout below the dialog's key ("<key>\ListCtrlEx_<id>").
  void SaveColumnOrder(CZdUiDialog* dialog);
  void LoadColumnOrder(CZdUiDialog* dialog);
  void SaveColumnOrder(const CString& dialogName);
  void LoadColumnOrder(const CString& dialogName);

  // Hooks for a derived list.
  virtual void GetListArray(int row, int column, CStringArray& list, int& selected);
  virtual void ShowSelected() {}
  virtual void SelectedItemChanged(int row, int column, int selected);
  virtual void ProcessData(CString text, int row, int column);
  // Edits a colour; non-zero when the user chose one (then in `colour`).
  // The base asks the colour pick dialog for an indexed or logical colour.
  virtual int OnColorEdit(ZcCmColor& colour);
  virtual void OnCustomEdit(int row, int column);

  // Draws one row (the list is owner-drawn with fixed row height).
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Header notifications: a resize, click or drag commits the open editor.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // The list's own LVN_ITEMCHANGED (reflected): a row that gained the focus
  // goes to SelectedItemChanged; the parent sees the change as well.
  afx_msg BOOL OnItemChanged(NMHDR* hdr, LRESULT* result);
  DECLARE_MESSAGE_MAP()
  void SaveData(int move);
  // The header's sort mark: down for ascending, up for descending.
  void SetSortArrow(int column, bool ascending);
  int StartEditItem();
  void InvalidateItemRect(int row);
  static int IsKeyChar(int ch);

private:
  friend class CKxUiListCtrlEditEx;
  friend class CKxUiListCtrlComboEx;
  LRESULT Notify(UINT message, WPARAM wParam, LPARAM lParam);
  void Commit(const CString& text, int row, int column);
  CRect CellLabelRect(int row, int column) const;
  void CloseEditors();
  static void SetPair(std::vector<std::pair<int, int>>& table, int column, int image);
  static int FindPair(const std::vector<std::pair<int, int>>& table, int column);
  void DrawImage(CDC* dc, int image, CPoint at);
  bool ColumnAt(CPoint client, int& row, int& column);

  static CKxUiListCtrlEx* kCurrentCtrl;

  int m_nButtonImage = -1;
  int m_nCheckedImage = -1, m_nUncheckedImage = -1, m_nVariesImage = -1;
  int m_nButtonFrame = 1;
  std::vector<std::pair<int, int>> m_checkImages, m_buttonImages, m_columnImages;
  int m_nFirstColumnFormat = 0;
  int m_nCurrentColumn = 0;
  int m_bShowToolTip = 0, m_bEditMode = 0, m_bShowSelection = 0, m_bTrimText = 0;
  int m_bDrawGrid = 1;
  COLORREF m_crGrid = 0x9D9D9D, m_crText = 0x000000, m_crBk = 0xFFFFFF, m_crSelectedBk = 0xBFB4B2,
           m_crEnabledBk = 0xFFFFFF, m_crDisabledBk = 0xEFE7E7;
  int m_nSortColumn = 0;
  int m_bSortAscending = 1;
  CompareFn m_pCompare = nullptr;
  CDWordArray m_kinds;
  CDWordArray m_editable;
  ZcArray<ListItem> m_disabled;
  CImageList m_images;
  CKxUiToolTipCtrl m_tip;
  CKxUiListCtrlEditEx* m_pEdit = nullptr;
  CKxUiListCtrlComboEx* m_pCombo = nullptr;
  CString m_strVaries;
  int m_bCommitting = 0;
  CPoint m_ptMouse;
  bool m_bMouseKnown = false;
};
