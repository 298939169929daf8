#include <foundation/CKxUiPropInplaceEdit.h>
#include <foundation/CKxUiPropManager.h>

#include <set>

namespace {

std::set<const CWnd*>& LiveEditors() {
  static std::set<const CWnd*> live;
  return live;
}

// Ends the grid's editing with commit when the focus went outside the pair.
// The editors are made by the grid's items, always as children of the grid.
void EndGridEdit(CWnd* parent) { static_cast<CKxUiPropManager*>(parent)->EndEditItem(TRUE); }

HWND HandleOf(const CWnd* wnd) { return wnd != nullptr ? wnd->GetSafeHwnd() : nullptr; }

// The partner editor's window. The partner may be deleted before this editor
// loses the focus as its own window is destroyed: its pointer is then read as
// no partner, since reading it would use freed memory.
HWND PartnerOf(const CWnd* wnd) { return kxbs::ui::IsLiveEditor(wnd) ? wnd->GetSafeHwnd() : nullptr; }

}  // namespace

bool kxbs::ui::IsLiveEditor(const CWnd* editor) { return editor != nullptr && LiveEditors().count(editor) != 0; }

CKxUiPropInplaceEdit::CKxUiPropInplaceEdit() { LiveEditors().insert(this); }
CKxUiPropInplaceEdit::~CKxUiPropInplaceEdit() { LiveEditors().erase(this); }
CKxUiPropInplaceComboBox::CKxUiPropInplaceComboBox() { LiveEditors().insert(this); }
CKxUiPropInplaceComboBox::~CKxUiPropInplaceComboBox() { LiveEditors().erase(this); }

IMPLEMENT_DYNAMIC(CKxUiPropInplaceEdit, CEdit)
IMPLEMENT_DYNAMIC(CKxUiPropInplaceComboBoxEdit, CEdit)
IMPLEMENT_DYNAMIC(CKxUiPropInplaceComboBox, CComboBox)

BEGIN_MESSAGE_MAP(CKxUiPropInplaceEdit, CEdit)
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CKxUiPropInplaceEdit::OnKillFocus(CWnd* newWnd) {
  Default();
  CWnd* parent = GetParent();
  if (parent == nullptr) return;
  if (HandleOf(newWnd) == PartnerOf(m_pAssociated)) return;
  EndGridEdit(parent);
}

BEGIN_MESSAGE_MAP(CKxUiPropInplaceComboBoxEdit, CEdit)
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CKxUiPropInplaceComboBoxEdit::OnKillFocus(CWnd* newWnd) {
  Default();
  CWnd* parent = GetParent();
  if (parent == nullptr) return;
  if (newWnd != nullptr && newWnd->GetSafeHwnd() == parent->GetSafeHwnd()) return;
  parent->SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(newWnd != nullptr ? newWnd->GetSafeHwnd() : nullptr));
}

BEGIN_MESSAGE_MAP(CKxUiPropInplaceComboBox, CComboBox)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

int CKxUiPropInplaceComboBox::OnCreate(LPCREATESTRUCT) {
  if (Default() == -1) return -1;
  const DWORD kind = GetStyle() & 3;
  if (kind == CBS_DROPDOWNLIST) return 0;
  // The edit part: with CBS_SIMPLE the window after the list child, with
  // CBS_DROPDOWN the first child.
  CWnd* child = GetWindow(GW_CHILD);
  if (child != nullptr && kind == CBS_SIMPLE) child = child->GetWindow(GW_HWNDNEXT);
  if (child != nullptr) m_Edit.SubclassWindow(child->GetSafeHwnd());
  return 0;
}

void CKxUiPropInplaceComboBox::OnDestroy() {
  if (m_Edit.GetSafeHwnd() != nullptr) m_Edit.UnsubclassWindow();
  Default();
}

void CKxUiPropInplaceComboBox::OnKillFocus(CWnd* newWnd) {
  Default();
  CWnd* parent = GetParent();
  if (parent == nullptr) return;
  const HWND to = HandleOf(newWnd);
  if (to == m_Edit.GetSafeHwnd() || to == PartnerOf(m_pAssociated)) return;
  EndGridEdit(parent);
}
