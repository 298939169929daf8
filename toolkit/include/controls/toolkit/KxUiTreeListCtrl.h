// CKxUiTreeListCtrl: a multi-column tree for dialogs. A static control that
// hosts a header (child 1), a tree of rows (CKxUiTreeChildCtrl, child 2) and
// a horizontal scroll bar (child 3); header and tree share a virtual width
// (the sum of the column widths) and scroll sideways together.
//
// Cell text lives in the tree item's own text: every column's text followed
// by a tab, in column order. Cells may carry images, image buttons and a
// disabled mark; editable cells are edited in place (StartEditItem). User
// actions reach the owner (the owner window, else the parent) as the
// messages below; other notifications of the parts go on to the parent with
// the control as sender. Column order and widths are kept in the registry
// below the dialog's key ("<key><suffix>\TreeListCtrl_<id>"), put below the
// product's key (the list control, by contrast, uses the dialog key as is).
#pragma once

#include <gdi/ComboBoxEx.h>
#include <gdi/HeaderCtrl.h>
#include <gdi/ImageList.h>
#include <gdi/ToolTipCtrl.h>
#include <gdi/TreeCtrl.h>
#include <mfc/CArray.h>
#include <mfc/CString.h>
#include <mfc/Controls.h>
#include <mfc/WinTypes.h>

#include <vector>

class CZdUiDialog;
class CKxUiTreeListCtrl;
class CKxUiTreeListCtrlEditEx;
class CKxUiTreeListCtrlComboEx;

// Messages to the owner (WM_USER + 151 ...).
constexpr UINT KXTLM_VALUECHANGED = 1175;   // WPARAM ListItem*, LPARAM CString* value
constexpr UINT KXTLM_GETCHOICES = 1177;     // WPARAM ListItem*, LPARAM KxTreeListChoiceArray*; reply 1 when filled
constexpr UINT KXTLM_DELETEKEY = 1178;      // WPARAM HTREEITEM selected
constexpr UINT KXTLM_SELECTION = 1179;      // after a click or navigation key
constexpr UINT KXTLM_STATEIMAGE = 1180;     // click on a state image
constexpr UINT KXTLM_IMAGEBUTTON = 1181;    // WPARAM ListItem*, LPARAM CString* (empty)

// Column editor kinds.
enum KxTreeListColumnType { kTlText = 0, kTlChoice = 1, kTlYesNo = 3, kTlAction = 6 };

// One entry of a choice cell, filled by the owner on KXTLM_GETCHOICES. In
// the "choice form" the last entry's text is the index to select.
struct KxTreeListChoice {
  CString text;
  int image = -1;
};
using KxTreeListChoiceArray = std::vector<KxTreeListChoice>;

struct KXTREELISTHITTESTINFO {
  POINT pt{};              // control client coordinates
  UINT flags = 0;          // TVHT_ values
  HTREEITEM hItem = nullptr;
  int iColumn = -1;
  int bImageButton = 0;
};

class CKxUiTreeChildCtrl : public CTreeCtrl {
  DECLARE_DYNAMIC(CKxUiTreeChildCtrl)
public:
  CKxUiTreeChildCtrl();
  ~CKxUiTreeChildCtrl() override;

  HTREEITEM GetSelectedItem() const;
  void SetSelectedItem(HTREEITEM item);
  BOOL IsItemSelected(HTREEITEM item) const;
  void ClearSelection();
  void GetSelectedItemsArray(CArray<HTREEITEM, HTREEITEM>& items) const { items.Copy(m_selection); }
  int GetSelectedColumn() const { return m_nSelectedColumn; }
  void SetRowMultiSelect(BOOL on) { m_bMultiSelect = on; }
  BOOL IsRowMultiSelect() const { return m_bMultiSelect; }
  // The background image record: kept and handed back only.
  BOOL GetBkImage(LVBKIMAGE* image) const;
  BOOL SetBkImage(LVBKIMAGE* image);
  // Range selection from `from` to `to` in visible order (either way).
  void SelectItems(HTREEITEM from, HTREEITEM to);
protected:
  // Mouse and keys as the window receives them (tree client coordinates).
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnSetFocus(CWnd* oldWnd);
  afx_msg void OnKillFocus(CWnd* newWnd);
  // Paints through a memory bitmap of the client size, copied to the
  // screen in one step; background erasing and timers are swallowed.
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnTimer(UINT_PTR id);
  // The client size changes when the tree's vertical bar comes or goes
  // (rows added, removed, expanded or collapsed): the tree list lines its
  // header and columns up with it again.
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

private:
  friend class CKxUiTreeListCtrl;
  bool ButtonFlag() const { return m_bButton != 0; }
  bool CheckHit(CPoint point) const;
  void ApplySelectedStates();
  void AppendSelected(HTREEITEM item);

  LVBKIMAGE m_bkImage{};
  HTREEITEM m_hSelected = nullptr;
  int m_nSelectedColumn = -1;
  int m_bButton = 0;
  CArray<HTREEITEM, HTREEITEM> m_selection;  // in selection order, growth 8
  HTREEITEM m_hAnchor = nullptr;
  CKxUiTreeListCtrl* m_pOwner = nullptr;
  BOOL m_bMultiSelect = FALSE;
  bool m_bPaintingOffscreen = false;  // the nested paint into the memory bitmap
};

class CKxUiTreeListCtrl : public CStatic {
  DECLARE_DYNCREATE(CKxUiTreeListCtrl)
public:
  struct ListItem {
    HTREEITEM item = nullptr;
    int column = -1;
  };

  CKxUiTreeListCtrl();
  ~CKxUiTreeListCtrl() override;

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  virtual void Initialize();
  virtual void OnDraw(CDC*) {}
  void Init();

  int InsertColumn(int index, const CString& title, int format, int width);
  void DeleteAllColumns();
  void SetColumnWidth(int col, int width);
  void SetColumnType(int col, int type, int editable);
  void SetColumnEditable(int col, int editable);
  void SetColumtDefaulImage(int col, int image);
  void SetColumtDefaulImageButon(int col, int image);
  void setTrueFalseImages(int trueImage, int falseImage, int col);
  void setEgeType(int bottomEdge, int columnEdge);
  int GetColumnCount() const;
  CHeaderCtrl& GetHeaderCtrl() { return m_header; }
  CKxUiTreeChildCtrl& GetTreeCtrl() { return m_tree; }
  CImageList* GetImageCtrl() { return &m_images; }

  void SetItemText(HTREEITEM item, int col, const CString& text);
  CString GetItemText(HTREEITEM item, int col) const;
  BOOL SetItemData(HTREEITEM item, DWORD_PTR value) { return m_tree.SetItemData(item, value); }
  DWORD_PTR GetItemData(HTREEITEM item) const { return m_tree.GetItemData(item); }
  UINT GetItemCount() const { return m_tree.GetCount(); }
  void GetSelectedItem(ListItem& cell) const;

  void addImage(const ListItem& cell, int image);
  void addImage(HTREEITEM item, int col, int image) { addImage(ListItem{item, col}, image); }
  void removeImage(HTREEITEM item, int col);
  int image(HTREEITEM item, int col) const;
  void addImageButon(const ListItem& cell, int image);
  void addImageButon(HTREEITEM item, int col, int image) { addImageButon(ListItem{item, col}, image); }
  void removeImageButon(HTREEITEM item, int col);
  int imageButtonIndex(HTREEITEM item, int col) const;
  void addDisableItem(const ListItem& cell);
  void addDisableItem(HTREEITEM item, int col) { addDisableItem(ListItem{item, col}); }
  void removeDisableItem(const ListItem& cell);
  void removeDisableItem(HTREEITEM item, int col) { removeDisableItem(ListItem{item, col}); }
  void removeAllDisableItems() { m_disabled.clear(); }
  int isItemEditable(HTREEITEM item, int col) const;
  void disableItem(HTREEITEM item, int withChildren);
  void disableAllItems();
  void setEmptyItemsAsDisabled();
  void setEmptyItemsAsDisabled(HTREEITEM item);
  void setEmptySubitemsItemsAsDisabled(HTREEITEM item);
  void DeleteAllItems();
  void treeExpandAll();
  void treeCollapseAll();

  HTREEITEM HitTest(KXTREELISTHITTESTINFO* info) const;
  HTREEITEM HitTest(CPoint point, UINT* flags) const;
  CRect GetItemRect(HTREEITEM item, int col) const;

  void SaveColumnOrder(CZdUiDialog* dialog, CString suffix);
  void LoadColumnOrder(CZdUiDialog* dialog, CString suffix);

  // In-place editing.
  int StartEditItem();
  void SaveData(int = 0);
  void CancelData();
  void UpdateColumns();
  void RepositionControls();

  // Nothing to check beyond what the base checks.
  void AssertValid() const override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void PreSubclassWindow() override;
  // Relays every message to the tooltip; a mouse move over the header
  // refreshes the header's tip with the column title under the point.
  BOOL PreTranslateMessage(MSG* msg) override;

protected:
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg LRESULT OnDestroyEditor(WPARAM wParam, LPARAM lParam);
  // Fills the corner square between the scroll bars; erasing is suppressed.
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  DECLARE_MESSAGE_MAP()

private:
  static constexpr int kMaxColumns = 16;
  CKxUiTreeListCtrlEditEx* EditEditor() const { return m_pEdit; }
  CKxUiTreeListCtrlComboEx* ComboEditor() const { return m_pCombo; }
  int HorizontalOffset() const { return m_nOffset; }
  int HeaderHeight() const { return m_nHeaderHeight; }
  // The square between the horizontal and the tree's vertical scroll bar
  // (empty without a vertical range).
  CRect CornerRect() const;
  // The window that hears the control's messages.
  CWnd* NotifyTarget() const;
  LRESULT Notify(UINT message, WPARAM wParam, LPARAM lParam) const;
  // The left-button handling after the tree's click (code 9999 for a click
  // on the current cell).
  void OnTreeLButton(int code);
  friend class CKxUiTreeListCtrlEditEx;
  friend class CKxUiTreeListCtrlComboEx;
  struct Column {
    int width = 10;
    int format = 2;  // HDF_CENTER
    int type = 0;
    CString title;
    int editable = 1;
    int trueImage = -1;
    int falseImage = -1;
    int defaultImage = -1;
    int defaultButton = -1;
  };
  static bool Valid(int col) { return col >= 0 && col < kMaxColumns; }
  void DisableRow(HTREEITEM item);
  void DisableEmptyCells(HTREEITEM item, int firstColumn);
  void CloseEditors();
  // After an editor closed: the selected item is the tree's caret and shows
  // selected again (trees that always show their selection).
  void Rehighlight();
  void DrawRow(NMTVCUSTOMDRAW* cd);
  friend class CKxUiTreeChildCtrl;
  // The width the tree's vertical bar takes now (0 without one).
  int TreeBarWidth() const;
  // Lays the controls out again when the tree's bar is not the one the
  // last layout used.
  void FollowTreeBar();
  void LayOut();  // one layout pass of RepositionControls

  CHeaderCtrl m_header;
  CKxUiTreeChildCtrl m_tree;
  CScrollBar m_scroll;
  CToolTipCtrl* m_pToolTip = nullptr;
  CImageList m_images;
  Column m_columns[kMaxColumns];
  int m_nFirstColumnMinimum = 100;
  int m_nTotalWidth = 0;
  int m_nOffset = 0;
  int m_nHeaderHeight = 0;
  bool m_bRepositioning = false;  // RepositionControls is running
  int m_nLaidOutBar = 0;          // the tree's bar width the last layout used
  int m_nCellIndent = 0;
  int m_nBottomEdge = 8;  // BDR_SUNKENINNER
  int m_nColumnEdge = 4;  // BDR_RAISEDINNER
  int m_bSaving = 0;
  std::vector<ListItem> m_disabled;
  std::vector<ListItem> m_imageCells;
  std::vector<int> m_imageIndexes;
  std::vector<ListItem> m_buttonCells;
  std::vector<int> m_buttonIndexes;
  CKxUiTreeListCtrlEditEx* m_pEdit = nullptr;
  CKxUiTreeListCtrlComboEx* m_pCombo = nullptr;
};

// The single-line editor of a text cell; deletes itself with its window.
class CKxUiTreeListCtrlEditEx : public CEdit {
public:
  CKxUiTreeListCtrlEditEx() = default;
  void SetText(const CString& text);
  BOOL IsChanged() const { return m_bChanged; }
  HTREEITEM m_hItem = nullptr;
  int m_nColumn = -1;
  BOOL m_bChanged = FALSE;
  BOOL m_bCancelled = FALSE;
  BOOL PreTranslateMessage(MSG* msg) override;
  void PostNcDestroy() override { delete this; }
  afx_msg void OnKillFocus(CWnd* newWnd);
  afx_msg void OnChange();
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);

protected:
  DECLARE_MESSAGE_MAP()
};

// The drop-down list editor of a choice cell; deletes itself with its
// window.
class CKxUiTreeListCtrlComboEx : public CComboBoxEx {
public:
  CKxUiTreeListCtrlComboEx() = default;
  void SetText(const CString& text);
  BOOL IsChanged() const { return m_bChanged; }
  HTREEITEM m_hItem = nullptr;
  int m_nColumn = -1;
  BOOL m_bChanged = FALSE;
  BOOL m_bCancelled = FALSE;
  int m_nFocusLosses = 0;
  BOOL PreTranslateMessage(MSG* msg) override;
  void PostNcDestroy() override { delete this; }
  afx_msg void OnKillFocus(CWnd* newWnd);
  afx_msg void OnSelEndOk();
  afx_msg void OnSelEndCancel();
  afx_msg void OnEditChange();
  afx_msg void OnComboKillFocus();
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);

protected:
  DECLARE_MESSAGE_MAP()
};
