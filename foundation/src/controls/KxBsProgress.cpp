/*
 * Shows a progress window with a cancel button, either driven directly by a working caller or fed
 * by messages to a thread. A caller of KxBsProgress runs Init, then StartOperation, then reports
 * positions and polls IsCanceled, and ends with CompleteOperation. While it is active the parent
 * window is disabled, and the updates pump messages so that the button can respond. Cancelling
 * travels from the dialog through its owner pointer back to KxBsProgress, which ends the active
 * state and keeps a flag for the caller to poll.
 */
#include <foundation/KxBsProgress.h>

#include "FoundationInternal.h"

#include <mfc/DataExchange.h>
#include <mfc/DialogTemplate.h>

#include <climits>

namespace {

// Equal to the platform's IDCANCEL, so pressing the button arrives at OnCancel like the Escape key
// does.
constexpr int kKxBsProgressIdCancel = 2;

}  // namespace

// ---------------------------------------------------------------------------
// KxBsDlgProgress

IMPLEMENT_DYNAMIC(KxBsDlgProgress, CKxUiDialog)

BEGIN_MESSAGE_MAP(KxBsDlgProgress, CKxUiDialog)
  ON_WM_SHOWWINDOW()
  ON_MESSAGE(WM_ZCAD_KEEPFOCUS, &KxBsDlgProgress::OnAcadKeepFocus)
END_MESSAGE_MAP()

KxBsDlgProgress::KxBsDlgProgress(CWnd* parent) : CKxUiDialog(0, parent) {}

KxBsDlgProgress::~KxBsDlgProgress() {
  if (m_hWnd != nullptr) DestroyWindow();
}

void KxBsDlgProgress::RegisterTemplate() {
  // Registration happens once; later calls find the template and return, so it can precede every
  // Create.
  if (kxp::FindDialogTemplate(IDD_KXBS_PROGRESS) != nullptr) return;
  kxp::DialogTemplate t(IDD_KXBS_PROGRESS, L"Прогресс", CRect(0, 0, 200, 50),
                        WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER);
  t.WithFont(L"MS Shell Dlg", 8);
  t.AddStatic(IDC_KXBS_PROGRESS_TEXT, L"Текст", CRect(5, 5, 195, 13), SS_CENTER)
      .AddProgress(IDC_KXBS_PROGRESS_BAR, CRect(5, 18, 195, 27), PBS_SMOOTH)
      .AddButton(kKxBsProgressIdCancel, L"Прервать", CRect(10, 32, 190, 45), BS_DEFPUSHBUTTON | WS_TABSTOP);
  kxp::RegisterDialogTemplate(t);
}

void KxBsDlgProgress::DoDataExchange(CDataExchange* pDX) {
  CKxUiDialog::DoDataExchange(pDX);
  // Attaches the two controls to their members. KxBsProgress tests these handles before use,
  // because a template passed to Init is created through the same class.
  DDX_Control(pDX, IDC_KXBS_PROGRESS_TEXT, m_wndText);
  DDX_Control(pDX, IDC_KXBS_PROGRESS_BAR, m_wndProgress);
  DDX_Text(pDX, IDC_KXBS_PROGRESS_TEXT, m_strText);
}

BOOL KxBsDlgProgress::OnInitDialog() {
  CenterWindow();
  CKxUiDialog::OnInitDialog();
  // The title and text are read here, during Create, so they must be set on the dialog beforehand.
  SetWindowText(m_strTitle);
  UpdateData(FALSE);
  return 1;
}

void KxBsDlgProgress::OnShowWindow(BOOL show, UINT) {
  Default();
  if (show) {
    if (CWnd* button = GetDlgItem(kKxBsProgressIdCancel)) button->SetFocus();
  }
}

LRESULT KxBsDlgProgress::OnAcadKeepFocus(WPARAM, LPARAM) { return 1; }

void KxBsDlgProgress::OnCancel() {
  // The owner re-enables the parent window before the dialog closes; otherwise Windows could
  // activate some other window instead.
  if (m_pOwner != nullptr) m_pOwner->CancelOperation();
  // The cancelling flag of the base, then the host's cancel, past the base's own.
  MarkCancelling();
  CZcUiDialog::OnCancel();
}

// ---------------------------------------------------------------------------
// KxBsProgress

KxBsProgress::KxBsProgress() : m_dlg(nullptr) {}

KxBsProgress::~KxBsProgress() {
  if (m_bActive) {
    ReleaseParent();
    if (m_dlg.GetSafeHwnd() != nullptr && m_dlg.IsWindowVisible()) m_dlg.DestroyWindow();
    m_bActive = 0;
  }
  // m_dlg is a member and is destroyed after this body, so the pointer back is cleared to keep a
  // late cancel from reaching a dying object.
  m_dlg.m_pOwner = nullptr;
}

// Empties the thread's queue without waiting. Handlers run inside this call, including OnCancel,
// so m_bActive and m_bCancelled may differ once it returns.
void KxBsProgress::PumpMessages() {
  MSG& msg = m_dlg.m_msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
}

void KxBsProgress::ReleaseParent() {
  if (m_pParent != nullptr && m_pParent->GetSafeHwnd() != nullptr) {
    m_pParent->EnableWindow(TRUE);
    m_pParent->SetFocus();
  }
}

void KxBsProgress::SetStep(int step) { m_nStep = step; }

void KxBsProgress::Show(int nCmdShow) {
  if (m_dlg.GetSafeHwnd() != nullptr) m_dlg.ShowWindow(nCmdShow);
}

void KxBsProgress::Init(UINT templateId, CWnd* parent, const CString& title, const CString& text) {
  if (m_bActive) return;
  m_pParent = parent;
  if (parent != nullptr && parent->GetSafeHwnd() != nullptr) parent->EnableWindow(FALSE);
  m_dlg.m_strTitle = title;
  m_dlg.m_strText = text;
  // A window can remain from an earlier run, since CompleteOperation destroys only a visible one;
  // it has to go before Create is called again.
  if (m_dlg.GetSafeHwnd() != nullptr) m_dlg.DestroyWindow();
  if (templateId != 0) {
    m_dlg.Create(templateId, parent);
  } else {
    kxbs::ResourceSwitch resources;
    KxBsDlgProgress::RegisterTemplate();
    m_dlg.Create(IDD_KXBS_PROGRESS, parent);
  }
  if (m_dlg.GetSafeHwnd() != nullptr) {
    m_dlg.ShowWindow(SW_SHOWNORMAL);
    m_dlg.SetFocus();
  }
  m_dlg.m_pOwner = this;
  m_bActive = 1;
}

void KxBsProgress::StartOperation(int lower, int upper) {
  if (!m_bActive) return;
  if (lower != upper) {
    if (m_dlg.m_wndProgress.GetSafeHwnd() != nullptr) m_dlg.m_wndProgress.SetRange32(lower, upper);
    // Picks the step from the span: 0 to 100000 gives 1000 and 0 to 1000000 gives 10000, about 100
    // updates each. This replaces an earlier SetStep, so a custom step must be set after this
    // call. The difference is taken in 64 bits because two int bounds can lie further apart than
    // an int holds.
    m_nStep = static_cast<long long>(upper) - lower < 500000 ? 1000 : 10000;
  }
  m_bCancelled = 0;
  if (m_dlg.GetSafeHwnd() != nullptr) {
    m_dlg.SendMessage(WM_NULL);
    // Painted at once, as no messages are pumped here.
    m_dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
}

// Only multiples of the step do any work: with 1000, position 2000 updates the bar and pumps
// messages, while 1500 returns straight away.
void KxBsProgress::SetOperationProgress(int position) {
  if (!m_bActive) return;
  // A step of 0 shows nothing rather than dividing by zero (which would stop
  // the host); the remainder is taken in 64 bits so that INT_MIN % -1 cannot
  // overflow either.
  if (m_nStep == 0 || static_cast<long long>(position) % m_nStep != 0) return;
  if (m_dlg.m_wndProgress.GetSafeHwnd() != nullptr) m_dlg.m_wndProgress.SetPos(position);
  if (m_dlg.GetSafeHwnd() != nullptr) m_dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE);
  PumpMessages();
}

void KxBsProgress::SetOperationText(const CString& text) {
  if (!m_bActive) return;
  if (m_dlg.m_wndText.GetSafeHwnd() != nullptr) m_dlg.m_wndText.SetWindowText(text);
  if (m_dlg.GetSafeHwnd() != nullptr) m_dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE);
  PumpMessages();
}

void KxBsProgress::SetOperationTitle(const CString& title) {
  if (!m_bActive) return;
  if (m_dlg.GetSafeHwnd() != nullptr) m_dlg.SetWindowText(title);
}

int KxBsProgress::IsCanceled() {
  // Pumped first, so that a click still waiting in the queue counts in this answer.
  PumpMessages();
  return m_bCancelled ? 1 : 0;
}

// Ends the active state, so later progress calls and CompleteOperation return at once. The flag
// stays set until a StartOperation that follows a new Init.
void KxBsProgress::CancelOperation() {
  m_bCancelled = 1;
  ReleaseParent();
  m_bActive = 0;
}

void KxBsProgress::CompleteOperation() {
  if (!m_bActive) return;
  if (m_dlg.m_wndProgress.GetSafeHwnd() != nullptr) {
    int lower = 0, upper = 0;
    m_dlg.m_wndProgress.GetRange(lower, upper);
    m_dlg.m_wndProgress.SetPos(upper);
  }
  // The parent is enabled before the dialog is destroyed, so that activation can return to it.
  ReleaseParent();
  if (m_dlg.GetSafeHwnd() != nullptr && m_dlg.IsWindowVisible()) m_dlg.DestroyWindow();
  m_bActive = 0;
}

// A modal dialog enables its parent again when it closes, which would undo the lock set by Init;
// this restores it.
void KxBsProgress::AfterModalDialog() {
  if (m_pParent != nullptr && m_pParent->GetSafeHwnd() != nullptr) m_pParent->EnableWindow(FALSE);
  if (m_dlg.GetSafeHwnd() != nullptr) m_dlg.EnableWindow(TRUE);
}

// ---------------------------------------------------------------------------
// KxBsTrdProgress

IMPLEMENT_DYNCREATE(KxBsTrdProgress, CWinThread)

BEGIN_MESSAGE_MAP(KxBsTrdProgress, CWinThread)
END_MESSAGE_MAP()

KxBsTrdProgress::KxBsTrdProgress() : m_dlg(nullptr) {}

KxBsTrdProgress::~KxBsTrdProgress() = default;

// A nonzero result lets the thread enter its message loop.
BOOL KxBsTrdProgress::InitInstance() { return 1; }

int KxBsTrdProgress::ExitInstance() { return CWinThread::ExitInstance(); }

void KxBsTrdProgress::ShowDialog(const CString& title, const CString& text) {
  m_dlg.m_strTitle = title;
  m_dlg.m_strText = text;
  {
    kxbs::ResourceSwitch resources;
    KxBsDlgProgress::RegisterTemplate();
    m_dlg.Create(IDD_KXBS_PROGRESS, nullptr);
  }
  if (m_dlg.GetSafeHwnd() != nullptr) {
    m_dlg.ShowWindow(SW_SHOWNORMAL);
    m_dlg.SetFocus();
  }
}

// Messages posted to a thread have no window and would not be dispatched to the bar, so they are
// picked out here. The range message carries the lower bound in wParam and the upper in lParam;
// the position is in wParam.
BOOL KxBsTrdProgress::PreTranslateMessage(MSG* pMsg) {
  if (pMsg != nullptr && m_dlg.m_wndProgress.GetSafeHwnd() != nullptr) {
    if (pMsg->message == KXBS_TRD_SETRANGE)
      m_dlg.m_wndProgress.SendMessage(PBM_SETRANGE32, pMsg->wParam, pMsg->lParam);
    else if (pMsg->message == KXBS_TRD_SETPOS)
      m_dlg.m_wndProgress.SendMessage(PBM_SETPOS, pMsg->wParam);
  }
  return CWinThread::PreTranslateMessage(pMsg);
}
