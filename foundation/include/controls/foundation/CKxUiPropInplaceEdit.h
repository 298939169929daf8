// The in-place editors of the property grid: the edit laid over a value
// cell, the combo box whose list offers the item's options, and the edit
// part of that combo box. They end the grid's editing (with commit) when
// the keyboard focus leaves the pair, and not while it moves between the
// edit and the combo box of the same item. They are children of the grid
// (control id 3), closed by their item with WM_CLOSE; each object frees
// itself once its window is gone.
#pragma once

#include <mfc/Controls.h>

namespace kxbs::ui {
// Whether an editor object is still alive (editors free themselves when
// their window is destroyed, which may happen after their item let go).
bool IsLiveEditor(const CWnd* editor);
}  // namespace kxbs::ui

class CKxUiPropInplaceEdit : public CEdit {
  DECLARE_DYNAMIC(CKxUiPropInplaceEdit)
public:
  CKxUiPropInplaceEdit();
  ~CKxUiPropInplaceEdit() override;
  CWnd* GetAssociatedEditorWnd() const { return m_pAssociated; }
  void SetAssociatedEditorWnd(CWnd* wnd) { m_pAssociated = wnd; }
  // Heap objects only: the grid's items create them with new.
  void PostNcDestroy() override { delete this; }

protected:
  afx_msg void OnKillFocus(CWnd* newWnd);
  DECLARE_MESSAGE_MAP()

  CWnd* m_pAssociated = nullptr;
};

class CKxUiPropInplaceComboBoxEdit : public CEdit {
  DECLARE_DYNAMIC(CKxUiPropInplaceComboBoxEdit)
protected:
  afx_msg void OnKillFocus(CWnd* newWnd);
  DECLARE_MESSAGE_MAP()
};

class CKxUiPropInplaceComboBox : public CComboBox {
  DECLARE_DYNAMIC(CKxUiPropInplaceComboBox)
public:
  CKxUiPropInplaceComboBox();
  ~CKxUiPropInplaceComboBox() override;
  CWnd* GetAssociatedEditorWnd() const { return m_pAssociated; }
  void SetAssociatedEditorWnd(CWnd* wnd) { m_pAssociated = wnd; }
  CKxUiPropInplaceComboBoxEdit& GetEditPart() { return m_Edit; }
  void PostNcDestroy() override { delete this; }

protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnKillFocus(CWnd* newWnd);
  DECLARE_MESSAGE_MAP()

  CKxUiPropInplaceComboBoxEdit m_Edit;
  CWnd* m_pAssociated = nullptr;
};
