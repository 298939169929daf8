// CKxUiListCtrl and CKxUiListView: twin report lists with simple in-place
// editing. A click on a cell of an editable column opens an edit box
// (kind 0) or a drop-down list (kind 1, committed as the index of the
// chosen entry) in the cell, or toggles the value between "0" and "1"
// (other kinds; kind 3 is drawn as a check box). Every committed or
// toggled value goes to the virtual ProcessData; the list never writes it
// into the cell itself and sends nothing to its owner. In a "lower" column
// row 0 is a fixed read-only row drawn in its own colour.
#pragma once

#include <gdi/ListCtrl.h>
#include <mfc/CArray.h>
#include <mfc/Controls.h>

class CKxUiListCtrl;
class CKxUiListView;

namespace kxui {
// The editing and drawing both lists share, written once for either class.
template <class List>
struct ListEditing;
}  // namespace kxui

// The edit box editor. Tab and Enter commit, Escape cancels, losing the
// focus to anything but the list commits.
class CKxUiListCtrlEdit : public CEdit {
public:
  // ownerKind: 0 for a CKxUiListCtrl, 1 for a CKxUiListView.
  explicit CKxUiListCtrlEdit(int ownerKind) : m_nOwnerKind(ownerKind) {}
  // Sets the text with all of it selected and clears the changed flag.
  void SetText(const CString& text);
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  int m_nRow = -1;
  int m_nColumn = -1;
  int m_nOwnerKind;
  int m_bChanged = 0;
};

// The drop-down list editor; the same keys and focus rules.
class CKxUiListCtrlCombo : public CComboBox {
public:
  explicit CKxUiListCtrlCombo(int ownerKind) : m_nOwnerKind(ownerKind) {}
  void SetText(const CString& text);
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  int m_nRow = -1;
  int m_nColumn = -1;
  int m_nOwnerKind;
  int m_bChanged = 0;
};

class CKxUiListCtrl : public CListCtrl {
public:
  CKxUiListCtrl() = default;
  ~CKxUiListCtrl() override;

  void SetColumnParams(int column, int kind, int editable);
  void SetColumnDataType(int column, int kind);
  void SetColumnEditables(int column, int editable);
  void SetColumnLower(int column, int lower);
  int GetColumnDataType(int column) const;
  int IsColumnEditables(int column) const;
  int IsColumnLower(int column) const;
  void SelectAll();

  virtual void GetListArray(int row, int column, CStringArray& list, int& selected);
  virtual void ShowSelected();
  virtual void SelectedItemChanged(int row, int column);
  virtual void ProcessData(CString text, int row, int column);
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

  CKxUiListCtrlEdit* GetEditEditor() const { return m_pEdit; }
  CKxUiListCtrlCombo* GetComboEditor() const { return m_pCombo; }
  // Whether the mouse cursor over a client point is the editing cursor.
  bool IsEditCursorAt(CPoint point) const;

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
  // Commits an open editor; closes any open editor without committing.
  void SaveData();
  void CancelData();
  // The list's own LVN_ITEMCHANGED (reflected): a row that became selected
  // goes to SelectedItemChanged; the parent sees the change as well.
  afx_msg BOOL OnItemChanged(NMHDR* hdr, LRESULT* result);

  CDWordArray m_arrColumnKinds;
  CDWordArray m_arrColumnEditables;
  CDWordArray m_arrColumnLower;
  CKxUiListCtrlEdit* m_pEdit = nullptr;
  CKxUiListCtrlCombo* m_pCombo = nullptr;

  DECLARE_MESSAGE_MAP()

private:
  template <class List>
  friend struct kxui::ListEditing;
};

class CKxUiListView : public CListView {
  DECLARE_DYNCREATE(CKxUiListView)
protected:
  CKxUiListView() = default;

public:
  ~CKxUiListView() override;

  // Creates the list window as a visible child window with a border.
  BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;

  void SetColumnParams(int column, int kind, int editable);
  void SetColumnDataType(int column, int kind);
  void SetColumnEditables(int column, int editable);
  void SetColumnLower(int column, int lower);
  int GetColumnDataType(int column) const;
  int IsColumnEditables(int column) const;
  int IsColumnLower(int column) const;
  void SelectAll();

  virtual void GetListArray(int row, int column, CStringArray& list, int& selected);
  virtual void SelectedItemChanged(int row, int column);
  virtual void ProcessData(CString text, int row, int column);
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

  CKxUiListCtrlEdit* GetEditEditor() const { return m_pEdit; }
  CKxUiListCtrlCombo* GetComboEditor() const { return m_pCombo; }
  // Whether the mouse cursor over a client point is the editing cursor.
  bool IsEditCursorAt(CPoint point) const;

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
  // Commits an open editor; closes any open editor without committing.
  void SaveData();
  void CancelData();
  // The list's own LVN_ITEMCHANGED (reflected): a row that became selected
  // goes to SelectedItemChanged; the parent sees the change as well.
  afx_msg BOOL OnItemChanged(NMHDR* hdr, LRESULT* result);

  CDWordArray m_arrColumnKinds;
  CDWordArray m_arrColumnEditables;
  CDWordArray m_arrColumnLower;
  CKxUiListCtrlEdit* m_pEdit = nullptr;
  CKxUiListCtrlCombo* m_pCombo = nullptr;

  DECLARE_MESSAGE_MAP()

private:
  template <class List>
  friend struct kxui::ListEditing;
};
