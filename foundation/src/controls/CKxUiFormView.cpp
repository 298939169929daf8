// The form view of the control library.
#include <foundation/CKxUiFormView.h>

#include <foundation/CKxUiBitmapButton.h>
#include <foundation/CKxUiNumericEdit.h>
#include <foundation/KxBsServices.h>
#include <gdi/CommCtrl.h>
#include <gdi/ToolTipCtrl.h>

#include "CKxUiFormInternal.h"

#include <algorithm>
#include <cwchar>

namespace kxbs::ui {

void FillToolTip(NMHDR* hdr, CString text) {
  auto* info = reinterpret_cast<NMTTDISPINFOW*>(hdr);
  if (info == nullptr) return;
  constexpr std::size_t kTipChars = 80;  // the notification's buffer, terminator included
  const std::size_t n = std::min<std::size_t>(std::size_t(text.GetLength()), kTipChars - 1);
  std::wmemcpy(info->szText, text.GetString(), n);
  info->szText[n] = L'\0';
  // Points at the buffer inside the structure, because `text` is a local copy that is gone when
  // the function returns.
  info->lpszText = info->szText;
}

int ToolTipControlId(const NMHDR* hdr) {
  const auto* info = reinterpret_cast<const NMTTDISPINFOW*>(hdr);
  int id = int(info->hdr.idFrom);
  // With TTF_IDISHWND set, idFrom carries a window handle instead of a control id and has to be
  // translated.
  if ((info->uFlags & TTF_IDISHWND) != 0) id = ::GetDlgCtrlID(reinterpret_cast<HWND>(info->hdr.idFrom));
  return id;
}

CString ControlToolTip(CWnd* owner, int id, CKxUiNumericEdit* edit) {
  CString text;
  if (id == 0 || owner == nullptr || owner->GetSafeHwnd() == nullptr) return text;
  // A registered field's tip wins even when it is empty; the caption is not tried after it.
  if (edit != nullptr) return edit->GetToolTip();
  // The cast gives null for a missing control as well as for one of another class, so both leave
  // the text empty.
  if (CWnd* child = owner->GetDlgItem(id); DYNAMIC_DOWNCAST(CKxUiBitmapButton, child) != nullptr) child->GetWindowText(text);
  return text;
}

CKxUiNumericEdit* FindEdit(const CObArray& edits, HWND hwnd) {
  // A registered field without a window also has a null handle and would otherwise match.
  if (hwnd == nullptr) return nullptr;
  for (INT_PTR i = 0; i < edits.GetSize(); ++i) {
    auto* w = static_cast<CWnd*>(edits[i]);
    if (w != nullptr && w->GetSafeHwnd() == hwnd) return DYNAMIC_DOWNCAST(CKxUiNumericEdit, w);
  }
  return nullptr;
}

}  // namespace kxbs::ui

IMPLEMENT_DYNAMIC(CKxUiFormView, CFormView)

CKxUiFormView::CKxUiFormView(UINT templateId) : CFormView(templateId) {}
CKxUiFormView::~CKxUiFormView() = default;

// Keeps the pointer without taking ownership. The field's own tooltips are turned off because
// OnNotify answers for it, which needs the window to exist by now.
void CKxUiFormView::AddEditControl(CWnd* edit) {
  m_edits.Add(edit);
  if (edit != nullptr && edit->GetSafeHwnd() != nullptr) edit->EnableToolTips(FALSE);
}

CKxUiNumericEdit* CKxUiFormView::GetNumericEditCtrl(UINT id) {
  CWnd* child = m_hWnd ? GetDlgItem(int(id)) : nullptr;
  return child ? kxbs::ui::FindEdit(m_edits, child->GetSafeHwnd()) : nullptr;
}

CKxUiNumericEdit* CKxUiFormView::GetNumericEditCtrl(CWnd* wnd) {
  return wnd ? kxbs::ui::FindEdit(m_edits, wnd->GetSafeHwnd()) : nullptr;
}

void CKxUiFormView::AfterChangeValue(CKxUiNumericEdit*) {}
void CKxUiFormView::BeforeChangeValue(CKxUiNumericEdit*) {}
void CKxUiFormView::CancelChangeValue(CKxUiNumericEdit*) {}
void CKxUiFormView::OnToolTip(int, CString&) {}

// Called from OnCommand. Leaving a field for Cancel skips the check, so a bad value cannot get in
// the way of cancelling; otherwise the order is BeforeChangeValue, ValidateValue, then exactly one
// of the other two hooks.
void CKxUiFormView::OnKillFocusEdit(UINT id) {
  CKxUiNumericEdit* edit = GetNumericEditCtrl(id);
  if (edit == nullptr) return;
  const HWND focus = ::GetFocus();
  CWnd* cancel = GetDlgItem(IDCANCEL);
  if (focus != nullptr && cancel != nullptr && focus == cancel->GetSafeHwnd()) return;
  BeforeChangeValue(edit);
  if (edit->ValidateValue()) AfterChangeValue(edit);
  else CancelChangeValue(edit);
}

void CKxUiFormView::OpenHelp() {
  if (!m_strHelpTheme.IsEmpty()) kxbsHelp(m_hWnd, m_strHelpTheme);
}

BOOL CKxUiFormView::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == EN_KILLFOCUS) {
    // The base class goes first, so message map handlers for the same notification have run before
    // the value is validated.
    const BOOL r = CFormView::OnCommand(wParam, lParam);
    OnKillFocusEdit(LOWORD(wParam));
    return r;
  }
  // BN_CLICKED is 0, so a menu command with id 9, whose high word is also 0, opens the help too.
  if (LOWORD(wParam) == 9 && HIWORD(wParam) == BN_CLICKED) {
    OpenHelp();
    return TRUE;
  }
  return CFormView::OnCommand(wParam, lParam);
}

BOOL CKxUiFormView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (hdr != nullptr && hdr->code == TTN_NEEDTEXTW) {
    const int id = kxbs::ui::ToolTipControlId(hdr);
    // Finds the default text first, then lets OnToolTip change it, and copies it out last, so the
    // hook's version is what is shown.
    CString text = kxbs::ui::ControlToolTip(this, id, id != 0 ? GetNumericEditCtrl(UINT(id)) : nullptr);
    OnToolTip(id, text);
    kxbs::ui::FillToolTip(hdr, text);
    if (pResult) *pResult = 0;
    return TRUE;
  }
  return CFormView::OnNotify(wParam, lParam, pResult);
}

BOOL CKxUiFormView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_HELP) {
    OpenHelp();
    // The message counts as handled even when no help theme is set and OpenHelp does nothing.
    if (pResult) *pResult = TRUE;
    return TRUE;
  }
  return CFormView::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CKxUiFormView::PreTranslateMessage(MSG* pMsg) {
  if (pMsg != nullptr && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN &&
      GetNumericEditCtrl(CWnd::GetFocus()) != nullptr) {
    if (CWnd* ok = GetDlgItem(IDOK)) {
      // Moving the focus sends EN_KILLFOCUS and so validates the field. Without an OK control the
      // key goes on to the base class.
      ok->SetFocus();
      return TRUE;
    }
  }
  return CFormView::PreTranslateMessage(pMsg);
}
