// Reads the fields of a property grid item that its member functions do not
// show (the open in-place editors, the button square and its pressed mark,
// the images), so tests can observe an item's state.
#pragma once

#include <foundation/CKxUiProp.h>
#include <foundation/CKxUiPropInplaceEdit.h>

namespace fndtest {

struct PropItemFields : CKxUiProp {
  PropItemFields() = delete;
  static CWnd* Edit(const CKxUiProp* p) { return p->*(&PropItemFields::m_pEdit); }
  static CKxUiPropInplaceComboBox* Combo(const CKxUiProp* p) { return p->*(&PropItemFields::m_pCombo); }
  static CRect ButtonRect(const CKxUiProp* p) { return p->*(&PropItemFields::m_ButtonRect); }
  static BOOL ButtonPressed(const CKxUiProp* p) { return p->*(&PropItemFields::m_bButtonPressed); }
  static void SetRightHalf(CKxUiProp* p, BOOL right) { p->*(&PropItemFields::m_bRightHalf) = right; }
  static HICON RowIcon(const CKxUiProp* p) { return p->*(&PropItemFields::m_hRowIcon); }
  static HBITMAP RowBitmap(const CKxUiProp* p) { return p->*(&PropItemFields::m_hRowBmp); }
  static HICON ButtonIcon(const CKxUiProp* p) { return p->*(&PropItemFields::m_hButtonIcon); }
  static HBITMAP ButtonBitmap(const CKxUiProp* p) { return p->*(&PropItemFields::m_hButtonBmp); }
};

// The item's in-place edit / combo box, when open (alive with a window).
inline bool EditOpen(const CKxUiProp* p) {
  CWnd* e = PropItemFields::Edit(p);
  return kxbs::ui::IsLiveEditor(e) && e->GetSafeHwnd() != nullptr;
}
inline bool ComboOpen(const CKxUiProp* p) {
  CWnd* c = PropItemFields::Combo(p);
  return kxbs::ui::IsLiveEditor(c) && c->GetSafeHwnd() != nullptr;
}
inline CWnd* InplaceEdit(const CKxUiProp* p) { return PropItemFields::Edit(p); }
inline CKxUiPropInplaceComboBox* InplaceCombo(const CKxUiProp* p) { return PropItemFields::Combo(p); }
inline CRect ButtonRect(const CKxUiProp* p) { return PropItemFields::ButtonRect(p); }
inline BOOL ButtonPressed(const CKxUiProp* p) { return PropItemFields::ButtonPressed(p); }
// The number of cells (sub-values) of an item.
inline int CellCount(const CKxUiProp* p) {
  int n = 0;
  while (p->GetSubValue(n) != nullptr) ++n;
  return n;
}

}  // namespace fndtest
