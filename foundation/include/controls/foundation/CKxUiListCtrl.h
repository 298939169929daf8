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
class ListEditCore;

// What both in-place editors know of their cell: the cell edited, the list's
// editing core, the owner kind (0 list control, 1 list view), whether the
// user changed the value, and the serial of the editing session.
struct ListEditorState {
  ListEditorState(ListEditCore* core, int ownerKind) : m_pCore(core), m_nOwnerKind(ownerKind) {}
  int m_nRow = -1;
  int m_nColumn = -1;
  ListEditCore* m_pCore;
  int m_nOwnerKind;
  int m_bChanged = 0;
  int m_nSerial = 0;
};
}  // namespace kxui

// The edit box editor.
class CKxUiListCtrlEdit : public CEdit, public kxui::ListEditorState {
public:
  CKxUiListCtrlEdit(kxui::ListEditCore* core, int ownerKind) : kxui::ListEditorState(core, ownerKind) {}
  void SetText(const CString& text);
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// The drop-down list editor.
class CKxUiListCtrlCombo : public CComboBox, public kxui::ListEditorState {
public:
  CKxUiListCtrlCombo(kxui::ListEditCore* core, int ownerKind) : kxui::ListEditorState(core, ownerKind) {}
  void SetText(const CString& text);
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CKxUiListCtrl : public CListCtrl {
public:
  CKxUiListCtrl();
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
  virtual void DrawItem(LPDRAWITEMSTRUCT dis);

  CKxUiListCtrlEdit* GetEditEditor() const;
  CKxUiListCtrlCombo* GetComboEditor() const;
  // Whether the mouse cursor over a client point is the editing cursor.
  bool IsEditCursorAt(CPoint point) const;

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
  // Commits an open editor; closes any open editor without committing.
  void SaveData();
  void CancelData();

private:
  friend class kxui::ListEditCore;
  kxui::ListEditCore* m_pCore;
};

class CKxUiListView : public CListView {
  DECLARE_DYNCREATE(CKxUiListView)
protected:
  CKxUiListView();

public:
  ~CKxUiListView() override;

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
  virtual void DrawItem(LPDRAWITEMSTRUCT dis);

  CKxUiListCtrlEdit* GetEditEditor() const;
  CKxUiListCtrlCombo* GetComboEditor() const;

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
  // Commits an open editor; closes any open editor without committing.
  void SaveData();
  void CancelData();

private:
  friend class kxui::ListEditCore;
  kxui::ListEditCore* m_pCore;
};
