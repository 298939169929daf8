// KxBsProgress: the progress object that long operations receive and call
// through its virtual operations (their order is an interface), and
// KxBsDlgProgress, the small modeless dialog it shows: a line of text, a bar
// and the interrupt button "Прервать".
//
// Everything runs on the caller's thread: the object pumps that thread's
// message queue whenever the operation reports progress or asks whether it
// was cancelled, so the dialog repaints and its button reaches it.
//
//   KxBsProgress progress;
//   progress.Init(0, parent, L"Разбор", L"Диапазон");
//   progress.StartOperation(0, count);
//   for (int i = 0; i < count && !progress.IsCanceled(); ++i) {
//     ...
//     progress.SetOperationProgress(i);
//   }
//   progress.CompleteOperation();
//
// The step throttles the bar: only positions that are a multiple of it are
// shown. StartOperation sets it from the range (1000 below 500000 positions,
// else 10000); a caller that wants another granularity calls SetStep after
// StartOperation.
//
// KxBsTrdProgress can host the same dialog on a user-interface thread of its
// own, whose bar a worker moves by posting the thread messages
// KXBS_TRD_SETRANGE and KXBS_TRD_SETPOS.
#pragma once

#include <foundation/CKxUiDialog.h>

#include <mfc/Controls.h>
#include <mfc/MessageQueue.h>

class KxBsProgress;

// Ids of the progress dialog's template (resource 101 of the base module).
enum : UINT {
  IDD_KXBS_PROGRESS = 101,
  IDC_KXBS_PROGRESS_TEXT = 2033,
  IDC_KXBS_PROGRESS_BAR = 2034,
};

class KxBsDlgProgress : public CKxUiDialog {
  DECLARE_DYNAMIC(KxBsDlgProgress)
public:
  explicit KxBsDlgProgress(CWnd* parent = nullptr);
  ~KxBsDlgProgress() override;

  BOOL OnInitDialog() override;
  void OnCancel() override;

  KxBsProgress* m_pOwner = nullptr;
  CString m_strTitle;
  CStatic m_wndText;
  CProgressCtrl m_wndProgress;
  CString m_strText;
  MSG m_msg{};

  // Makes sure template 101 is known to the dialog manager.
  static void RegisterTemplate();

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg LRESULT OnAcadKeepFocus(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()
};

class KxBsProgress {
public:
  KxBsProgress();
  virtual ~KxBsProgress();
  KxBsProgress(const KxBsProgress&) = delete;
  KxBsProgress& operator=(const KxBsProgress&) = delete;

  // The granularity of the bar; StartOperation overwrites it. Not 0.
  virtual void SetStep(int step);
  virtual void Show(int nCmdShow);
  // Shows the dialog (template 101 when templateId is 0) and disables the
  // parent; ignored while running.
  virtual void Init(UINT templateId, CWnd* parent, const CString& title, const CString& text);
  virtual void StartOperation(int lower, int upper);
  virtual void CancelOperation();
  virtual void CompleteOperation();
  // Pumps the thread's messages; 1 when the user interrupted.
  virtual int IsCanceled();
  virtual void SetOperationText(const CString& text);
  virtual void SetOperationTitle(const CString& title);
  virtual void SetOperationProgress(int position);

  CWnd* GetWnd() { return &m_dlg; }
  CWnd* GetParent() const { return m_pParent; }
  // After a modal box shown while the dialog was up: the parent is disabled
  // again and the dialog enabled.
  void AfterModalDialog();

  int GetStep() const { return m_nStep; }
  int IsActive() const { return m_bActive; }

private:
  void PumpMessages();
  void ReleaseParent();

  CWnd* m_pParent = nullptr;
  int m_bCancelled = 0;
  int m_bActive = 0;
  KxBsDlgProgress m_dlg;
  int m_nStep = 1;
};

// Thread messages of KxBsTrdProgress: the bar's range (wParam lower, lParam
// upper) and its position (wParam).
enum : UINT {
  KXBS_TRD_SETRANGE = WM_USER + 100,
  KXBS_TRD_SETPOS = WM_USER + 200,
};

class KxBsTrdProgress : public CWinThread {
  DECLARE_DYNCREATE(KxBsTrdProgress)
public:
  KxBsTrdProgress();
  ~KxBsTrdProgress() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  // Moves the bar on the thread's range and position messages, before the
  // base's handling.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Copies the title and the text into the dialog, creates it from template
  // 101, shows it and gives it the focus.
  void ShowDialog(const CString& title, const CString& text);

  // Sets the range when lower and upper differ.
  void SetRange(int lower, int upper) {
    if (lower != upper) m_dlg.m_wndProgress.SendMessage(PBM_SETRANGE32, WPARAM(lower), LPARAM(upper));
  }
  void SetPos(int position) { m_dlg.m_wndProgress.SendMessage(PBM_SETPOS, WPARAM(position)); }
  // Takes and dispatches one waiting message of the thread's queue.
  void PumpMessage1() {
    if (::PeekMessage(&m_dlg.m_msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&m_dlg.m_msg);
  }

  KxBsDlgProgress m_dlg;

protected:
  DECLARE_MESSAGE_MAP()
};
