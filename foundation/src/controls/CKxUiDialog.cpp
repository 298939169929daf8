/*
 * Gives dialogs validated number fields, tooltips, help and a way to step aside for drawing input.
 * Fields are registered through AddEditControl, and focus leaving one runs BeforeChangeValue,
 * ValidateValue and then AfterChangeValue or CancelChangeValue, hooks that are empty here. Enter
 * in such a field moves the focus to OK and so takes the same path. StartAcadCommand and
 * FinishAcadCommand form a pair that shares the saved TILEMODE. The typed SetDialogData and
 * GetDialogData overloads funnel into the base class's string and DWORD storage.
 */
#include <foundation/CKxUiDialog.h>

#include <foundation/CKxUiBitmapButton.h>
#include <foundation/CKxUiNumericEdit.h>
#include <foundation/KxBsServices.h>

#include <db/AdsDefs.h>
#include <ed/CommandLine.h>
#include <ed/SysVars.h>
#include <gdi/CommCtrl.h>
#include <mfc/DataExchange.h>

#include <algorithm>
#include <cwchar>

namespace {

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdHelp = 9;
constexpr WPARAM kIconSmall = 0;
constexpr std::size_t kTipChars = 80;  // the notification's text buffer, terminator included

}  // namespace

IMPLEMENT_DYNAMIC(CKxUiDialog, CZcUiDialog)

BEGIN_MESSAGE_MAP(CKxUiDialog, CZcUiDialog)
  ON_MESSAGE(WM_ZCAD_KEEPFOCUS, &CKxUiDialog::OnAcadKeepFocus)
  ON_CONTROL_RANGE(EN_KILLFOCUS, 0, 0xFFFF, &CKxUiDialog::OnKillFocusEdit)
  ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, &CKxUiDialog::OnToolTipNotify)
  ON_COMMAND(kIdHelp, &CKxUiDialog::OnHelp)
  KXP_MSG_ENTRY(WM_HELP, 0, 0, 0, nullptr,
                kxpC.result = kxpThis->OnHelpInfo(reinterpret_cast<void*>(kxpC.lParam));
                return TRUE;)
END_MESSAGE_MAP()

CKxUiDialog::CKxUiDialog(UINT templateId, CWnd* parent, HINSTANCE resourceInstance)
    : CZcUiDialog(templateId, parent, resourceInstance),
      m_bCancelling(0),
      m_nSavedTileMode(1),
      m_nTileModeType(RTSHORT) {}

// The array holds plain pointers; emptying it does not delete the controls.
CKxUiDialog::~CKxUiDialog() { m_edits.RemoveAll(); }

void CKxUiDialog::DoDataExchange(CDataExchange* pDX) { CZcUiDialog::DoDataExchange(pDX); }

void CKxUiDialog::AddEditControl(CWnd* edit) {
  // Null is stored too, which is why both lookups test each entry. The field's own tooltips are
  // turned off because OnToolTipNotify supplies its text; that takes effect only if the window
  // already exists when the field is registered.
  m_edits.Add(edit);
  if (edit != nullptr && edit->GetSafeHwnd() != nullptr) edit->EnableToolTips(FALSE);
}

CKxUiNumericEdit* CKxUiDialog::GetNumericEditCtrl(UINT id) {
  if (m_hWnd == nullptr) return nullptr;
  CWnd* child = GetDlgItem(int(id));
  if (child == nullptr) return nullptr;
  for (INT_PTR i = 0; i < m_edits.GetSize(); ++i) {
    auto* edit = static_cast<CWnd*>(m_edits[i]);
    // Compares window handles, since GetDlgItem may return a different CWnd object from the
    // registered one. A match that is not a CKxUiNumericEdit ends the search with null.
    if (edit != nullptr && edit->GetSafeHwnd() == child->GetSafeHwnd()) {
      return DYNAMIC_DOWNCAST(CKxUiNumericEdit, edit);
    }
  }
  return nullptr;
}

CKxUiNumericEdit* CKxUiDialog::GetNumericEditCtrl(CWnd* wnd) {
  if (wnd == nullptr) return nullptr;
  for (INT_PTR i = 0; i < m_edits.GetSize(); ++i) {
    auto* edit = static_cast<CWnd*>(m_edits[i]);
    // The null test keeps two objects without windows from matching each other.
    if (edit == wnd || (edit != nullptr && edit->GetSafeHwnd() != nullptr && edit->GetSafeHwnd() == wnd->GetSafeHwnd())) {
      return DYNAMIC_DOWNCAST(CKxUiNumericEdit, edit);
    }
  }
  return nullptr;
}

// --- persistent data ---

BOOL CKxUiDialog::SetDialogData(const wchar_t* name, const wchar_t* value) {
  return CZdUiDialog::SetDialogData(name, value);
}

BOOL CKxUiDialog::SetDialogData(const wchar_t* name, unsigned long value) {
  return CZdUiDialog::SetDialogData(name, DWORD(value));
}

BOOL CKxUiDialog::SetDialogData(const wchar_t* name, int value) {
  // The int travels as its 32-bit pattern: -1 is stored as 4294967295, and GetDialogData casts it
  // back through DWORD to -1.
  return SetDialogData(name, static_cast<unsigned long>(static_cast<DWORD>(value)));
}

BOOL CKxUiDialog::SetDialogData(const wchar_t* name, double value) {
  CString format;
  // Builds the format "%.8f", so 1.5 is stored as 1.50000000 and digits past the eighth decimal
  // are lost.
  format.Format(L"%s%d%s", L"%.", 8, L"f");
  CString text;
  text.Format(format, value);
  return CZdUiDialog::SetDialogData(name, text.GetString());
}

BOOL CKxUiDialog::GetDialogData(const wchar_t* name, CString& value) { return CZdUiDialog::GetDialogData(name, value); }

BOOL CKxUiDialog::GetDialogData(const wchar_t* name, unsigned long& value) {
  return CZdUiDialog::GetDialogData(name, value);
}

BOOL CKxUiDialog::GetDialogData(const wchar_t* name, int& value) {
  unsigned long v = 0;
  const BOOL found = GetDialogData(name, v);
  if (found) value = int(static_cast<DWORD>(v));
  return found;
}

BOOL CKxUiDialog::GetDialogData(const wchar_t* name, double& value) {
  CString text;
  if (!CZdUiDialog::GetDialogData(name, text)) return 0;
  wchar_t* end = nullptr;
  const double v = std::wcstod(text.GetString(), &end);
  // Text that does not start with a number gives 0.0 and still reports success; only a failed read
  // returns 0 and leaves the caller's value alone.
  value = end == text.GetString() ? 0.0 : v;
  return 1;
}

// --- drawing interaction ---

void CKxUiDialog::StartAcadCommand(int switchToModel) {
  BeginEditorCommand();
  ShowWindow(SW_HIDE);
  // A saved value of 0 means an earlier call already switched from a layout to model space.
  // Reading TILEMODE again would now give 1 and lose what has to be restored.
  if (switchToModel == 0 || m_nSavedTileMode == 0) return;
  resbuf rb{};
  if (zcedGetVar(L"TILEMODE", &rb) != RTNORM) return;
  m_nTileModeType = rb.restype;
  m_nSavedTileMode = rb.restype == RTSHORT ? rb.resval.rint : int(rb.resval.rlong);
  resbuf model{};
  model.restype = RTSHORT;
  model.resval.rint = 1;
  zcedSetVar(L"TILEMODE", &model);
}

void CKxUiDialog::FinishAcadCommand(int restoreLayout) {
  // Only a command started from a layout (TILEMODE 0) has something to put back. The saved value
  // returns to 1 in either case, so with restoreLayout 0 the layout is forgotten.
  if (m_nSavedTileMode == 0 && restoreLayout != 0) {
    resbuf rb{};
    rb.restype = m_nTileModeType;
    rb.resval.rint = 0;
    zcedSetVar(L"TILEMODE", &rb);
  }
  m_nSavedTileMode = 1;
  CompleteEditorCommand(TRUE);
  zcedPostCommandPrompt();
  ShowWindow(SW_SHOWNORMAL);
}

// --- modal loop and initialisation ---

INT_PTR CKxUiDialog::DoModal() {
  kxbsBeginModalState();
  const INT_PTR result = CZdUiBaseDialog::DoModal();
  kxbsEndModalState();
  return result;
}

BOOL CKxUiDialog::OnInitDialog() {
  CZcUiDialog::OnInitDialog();
  SendMessage(WM_SETICON, kIconSmall, reinterpret_cast<LPARAM>(kxbsGetProductIcon()));
  // The theme is looked at once, here, so it must be set before the dialog is initialised for the
  // Help button to be enabled.
  if (CWnd* help = GetDlgItem(kIdHelp)) help->EnableWindow(m_strHelpTheme.IsEmpty() ? FALSE : TRUE);
  return 1;
}

void CKxUiDialog::OnCancel() {
  // Set before the base class closes the dialog, so that focus changes on the way out do not
  // validate a value being discarded.
  m_bCancelling = 1;
  CZcUiDialog::OnCancel();
}

BOOL CKxUiDialog::PreTranslateMessage(MSG* pMsg) {
  if (pMsg != nullptr && pMsg->message == WM_KEYDOWN && pMsg->wParam == 13) {
    if ((GetStyle() & WS_CHILD) != 0) return TRUE;
    if (GetNumericEditCtrl(CWnd::GetFocus()) != nullptr) {
      // The focus change makes the field send EN_KILLFOCUS, which validates it. The key press is
      // consumed, so this Enter does not also press OK.
      if (CWnd* ok = GetDlgItem(kIdOk)) ok->SetFocus();
      return TRUE;
    }
  }
  return CZdUiBaseDialog::PreTranslateMessage(pMsg);
}

// --- message handlers ---

LRESULT CKxUiDialog::OnAcadKeepFocus(WPARAM, LPARAM) { return 0; }

void CKxUiDialog::OnKillFocusEdit(UINT id) {
  if (m_bCancelling) return;
  CKxUiNumericEdit* edit = GetNumericEditCtrl(id);
  if (edit == nullptr) return;
  // The window that takes the focus (it holds it while the field is told).
  const HWND focus = ::GetFocus();
  CWnd* cancel = GetDlgItem(kIdCancel);
  // Clicking Cancel moves the focus before OnCancel can set m_bCancelling, so this case needs its
  // own test.
  if (focus != nullptr && cancel != nullptr && focus == cancel->GetSafeHwnd()) return;
  BeforeChangeValue(edit);
  if (edit->ValidateValue()) {
    AfterChangeValue(edit);
  } else {
    CancelChangeValue(edit);
  }
}

BOOL CKxUiDialog::OnToolTipNotify(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
  auto* info = reinterpret_cast<NMTTDISPINFOW*>(pNMHDR);
  if (info == nullptr) return FALSE;
  int id = int(info->hdr.idFrom);
  if ((info->uFlags & TTF_IDISHWND) != 0) id = ::GetDlgCtrlID(reinterpret_cast<HWND>(info->hdr.idFrom));
  CString text;
  if (id != 0 && m_hWnd != nullptr) {
    if (CWnd* child = GetDlgItem(id)) {
      if (CKxUiNumericEdit* edit = GetNumericEditCtrl(UINT(id))) {
        text = edit->GetToolTip();
      } else if (DYNAMIC_DOWNCAST(CKxUiBitmapButton, child) != nullptr) {
        GetDlgItemText(id, text);
      }
    }
  }
  // The hook receives the default text by reference and can replace it before it is cut and
  // copied.
  OnToolTip(id, text);
  // A longer text is cut to what the buffer holds.
  const std::size_t n = std::min<std::size_t>(std::size_t(text.GetLength()), kTipChars - 1);
  std::wmemcpy(info->szText, text.GetString(), n);
  info->szText[n] = L'\0';
  info->lpszText = info->szText;
  if (pResult != nullptr) *pResult = 0;
  return FALSE;
}

void CKxUiDialog::OpenHelp() {
  if (!m_strHelpTheme.IsEmpty()) kxbsHelp(m_hWnd, m_strHelpTheme);
}

void CKxUiDialog::OnHelp() { OpenHelp(); }

BOOL CKxUiDialog::OnHelpInfo(void*) {
  OpenHelp();
  return TRUE;
}

void CKxUiDialog::AfterChangeValue(CKxUiNumericEdit*) {}
void CKxUiDialog::BeforeChangeValue(CKxUiNumericEdit*) {}
void CKxUiDialog::CancelChangeValue(CKxUiNumericEdit*) {}
void CKxUiDialog::OnToolTip(int, CString&) {}
