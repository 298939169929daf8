// The progress object and its dialog on the caller's thread: the step that
// throttles the bar, the pumping of the queue, the interrupt button and the
// parent window that is kept disabled while the operation runs.
#include <foundation/KxBsProgress.h>

#include "FoundationTestSupport.h"

#include <gdi/Recording.h>
#include <mfc/FrameWnd.h>
#include <mfc/MessageQueue.h>
#include <mfc/ModalDriver.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

class UiProgressTest : public ::testing::Test {
protected:
  void SetUp() override {
    kxp::ResetMessageQueue();
    frame_.Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600));
  }
  void TearDown() override { frame_.DestroyWindow(); }

  static KxBsDlgProgress& Dlg(KxBsProgress& p) { return *static_cast<KxBsDlgProgress*>(p.GetWnd()); }
  static int Pos(KxBsProgress& p) { return Dlg(p).m_wndProgress.GetPos(); }
  static CString Text(CWnd* w) {
    CString s;
    if (w != nullptr) w->GetWindowText(s);
    return s;
  }

  CFrameWnd frame_;
};

TEST_F(UiProgressTest, StartOperationSetsTheStepFromTheRange) {
  struct Case {
    int lower, upper, earlierStep, step;
  };
  const Case cases[] = {
      {0, 0, 0, 1},              // equal pair: nothing set
      {0, 200, 0, 1000},         // a short range is throttled too
      {0, 499999, 0, 1000},
      {0, 500000, 0, 10000},
      {100, -900000, 0, 1000},   // a reversed range counts by its signed length
      {0, 200000, 5, 1000},      // SetStep before the start is overwritten
      {7, 7, 5, 5},              // ... but not by an equal pair
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lower << ".." << c.upper);
    KxBsProgress p;
    p.Init(0, &frame_, L"T", L"X");
    if (c.earlierStep != 0) p.SetStep(c.earlierStep);
    p.StartOperation(c.lower, c.upper);
    EXPECT_EQ(c.step, p.GetStep());
    p.CompleteOperation();
  }
}

TEST_F(UiProgressTest, OnlyPositionsOnTheStepMoveTheBarAndPumpTheQueue) {
  KxBsProgress p;
  p.Init(0, &frame_, L"Разбор", L"Диапазон");
  p.StartOperation(0, 5000);
  ASSERT_EQ(1000, p.GetStep());
  kxp::PumpMessages();
  frame_.PostMessage(WM_NULL);
  p.SetOperationProgress(150);
  EXPECT_EQ(0, Pos(p));
  EXPECT_EQ(1, kxp::PendingMessageCount()) << "an off-step position pumps nothing";
  p.SetOperationProgress(2000);
  EXPECT_EQ(2000, Pos(p));
  EXPECT_EQ(0, kxp::PendingMessageCount());
  // The pump runs until the queue is empty, however long it is.
  for (int i = 0; i < 100010; ++i) frame_.PostMessage(WM_NULL);
  p.SetOperationProgress(3000);
  EXPECT_EQ(0, kxp::PendingMessageCount());
  p.SetStep(1);  // after the start: every position counts
  p.SetOperationProgress(2001);
  EXPECT_EQ(2001, Pos(p));
  p.SetOperationText(L"Шаг 2");
  EXPECT_EQ(CString(L"Шаг 2"), Text(p.GetWnd()->GetDlgItem(IDC_KXBS_PROGRESS_TEXT)));
  p.SetOperationTitle(L"Новый");
  EXPECT_EQ(CString(L"Новый"), Text(p.GetWnd()));
  p.CompleteOperation();
}

TEST_F(UiProgressTest, ShortRangeMovesTheBarOnlyOnTheStepUntilSetStep) {
  KxBsProgress p;
  p.Init(0, &frame_, L"T", L"X");
  p.StartOperation(0, 200);
  for (int i = 0; i <= 150; ++i) p.SetOperationProgress(i);
  EXPECT_EQ(0, Pos(p)) << "only 0 is a multiple of 1000";
  p.SetOperationProgress(1000);
  EXPECT_EQ(200, Pos(p)) << "on the step, held at the range's end";
  p.SetStep(1);
  p.SetOperationProgress(150);
  EXPECT_EQ(150, Pos(p));
  // A step of 0 is kept and shows nothing.
  p.SetStep(0);
  EXPECT_EQ(0, p.GetStep());
  p.SetOperationProgress(100);
  EXPECT_EQ(150, Pos(p));
  p.SetStep(-1);
  p.SetOperationProgress(-2147483647 - 1);
  p.CompleteOperation();
}

TEST_F(UiProgressTest, ThreadHostMovesTheBarFromPostedThreadMessages) {
  CRuntimeClass* rc = RUNTIME_CLASS(KxBsTrdProgress);
  ASSERT_NE(nullptr, rc);
  std::unique_ptr<CObject> object(rc->CreateObject());
  auto* thread = dynamic_cast<KxBsTrdProgress*>(object.get());
  ASSERT_NE(nullptr, thread);
  EXPECT_TRUE(thread->IsKindOf(RUNTIME_CLASS(CWinThread)));
  EXPECT_EQ(1, thread->InitInstance());
  EXPECT_EQ(nullptr, thread->m_dlg.GetSafeHwnd()) << "InitInstance creates nothing";
  thread->ShowDialog(L"Поток", L"Текст потока");
  ASSERT_NE(nullptr, thread->m_dlg.GetSafeHwnd());
  EXPECT_TRUE(thread->m_dlg.IsWindowVisible());
  EXPECT_EQ(CString(L"Поток"), Text(&thread->m_dlg));
  EXPECT_EQ(CString(L"Текст потока"), Text(thread->m_dlg.GetDlgItem(IDC_KXBS_PROGRESS_TEXT)));
  MSG range{nullptr, 1124, WPARAM(10), LPARAM(90), 0, {}};
  thread->PreTranslateMessage(&range);
  int lower = 0, upper = 0;
  thread->m_dlg.m_wndProgress.GetRange(lower, upper);
  EXPECT_EQ(10, lower);
  EXPECT_EQ(90, upper);
  MSG pos{nullptr, 1224, WPARAM(42), 0, 0, {}};
  thread->PreTranslateMessage(&pos);
  EXPECT_EQ(42, thread->m_dlg.m_wndProgress.GetPos());
  thread->SetRange(5, 5);  // an equal pair leaves the range alone
  thread->m_dlg.m_wndProgress.GetRange(lower, upper);
  EXPECT_EQ(90, upper);
  thread->SetPos(60);
  EXPECT_EQ(60, thread->m_dlg.m_wndProgress.GetPos());
  thread->m_dlg.DestroyWindow();
}

TEST_F(UiProgressTest, InterruptButtonCancelsAndFreesTheParentAtOnce) {
  KxBsProgress p;
  p.Init(0, &frame_, L"Разбор", L"Диапазон");
  EXPECT_FALSE(frame_.IsWindowEnabled());
  EXPECT_EQ(CString(L"Разбор"), Text(p.GetWnd()));
  EXPECT_EQ(CString(L"Диапазон"), Text(p.GetWnd()->GetDlgItem(IDC_KXBS_PROGRESS_TEXT)));
  CWnd* button = p.GetWnd()->GetDlgItem(IDCANCEL);
  ASSERT_NE(nullptr, button);
  EXPECT_EQ(CString(L"Прервать"), Text(button));
  p.StartOperation(0, 100);
  p.SetStep(1);
  p.SetOperationProgress(10);
  EXPECT_EQ(0, p.IsCanceled());
  // The user's click waits in the queue until the operation looks.
  button->PostMessage(BM_CLICK);
  EXPECT_EQ(1, p.IsCanceled());
  EXPECT_TRUE(frame_.IsWindowEnabled());
  EXPECT_EQ(0, p.IsActive());
  p.SetOperationProgress(50);
  p.CompleteOperation();
  EXPECT_EQ(10, Pos(p)) << "nothing moves once cancelled";
  // A new start clears the flag only while active; Init again brings a new window.
  p.Init(0, &frame_, L"Снова", L"Y");
  p.StartOperation(0, 10);
  EXPECT_EQ(0, p.IsCanceled());
  EXPECT_EQ(CString(L"Снова"), Text(p.GetWnd()));
  p.CompleteOperation();
}

// A parent that reads the bar when it is enabled again, which happens
// between the bar's last move and the window's end.
struct SpyFrame : CFrameWnd {
  HWND bar = nullptr;
  int posWhenEnabled = -1;
  BOOL OnWndMsg(UINT m, WPARAM w, LPARAM l, LRESULT* r) override {
    if (m == WM_ENABLE && w != 0 && ::IsWindow(bar)) posWhenEnabled = int(::SendMessage(bar, PBM_GETPOS));
    return CFrameWnd::OnWndMsg(m, w, l, r);
  }
};

TEST_F(UiProgressTest, CompleteFillsTheBarAndClosesTheWindow) {
  SpyFrame parent;
  parent.Create(nullptr, L"Spy", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300));
  KxBsProgress p;
  p.Init(0, &parent, L"T", L"X");
  p.StartOperation(0, 5000);
  p.SetOperationProgress(1000);
  parent.bar = p.GetWnd()->GetDlgItem(IDC_KXBS_PROGRESS_BAR)->GetSafeHwnd();
  const HWND bar = parent.bar;
  p.CompleteOperation();
  EXPECT_EQ(5000, parent.posWhenEnabled);
  EXPECT_FALSE(::IsWindow(bar));
  EXPECT_EQ(nullptr, p.GetWnd()->GetSafeHwnd());
  EXPECT_TRUE(parent.IsWindowEnabled());
  EXPECT_EQ(0, p.IsActive());
  parent.DestroyWindow();
}

TEST_F(UiProgressTest, SecondInitIsIgnoredAndDestructionFreesTheParent) {
  const int before = kxp::LiveWindowCount();
  {
    KxBsProgress p;
    p.Init(0, &frame_, L"Первый", L"A");
    p.Init(0, nullptr, L"Второй", L"B");
    EXPECT_EQ(CString(L"Первый"), Text(p.GetWnd()));
    EXPECT_EQ(CString(L"A"), Text(p.GetWnd()->GetDlgItem(IDC_KXBS_PROGRESS_TEXT)));
    EXPECT_FALSE(frame_.IsWindowEnabled());
    p.Show(SW_HIDE);
    EXPECT_FALSE(p.GetWnd()->IsWindowVisible());
    p.Show(SW_SHOW);
    frame_.EnableWindow(TRUE);  // a modal box in between enabled it
    p.AfterModalDialog();
    EXPECT_FALSE(frame_.IsWindowEnabled());
  }
  EXPECT_TRUE(frame_.IsWindowEnabled());
  EXPECT_EQ(before, kxp::LiveWindowCount());
}

TEST_F(UiProgressTest, NothingHappensBeforeInit) {
  KxBsProgress p;
  p.StartOperation(0, 100);
  p.SetOperationProgress(0);
  p.SetOperationText(L"x");
  p.SetOperationTitle(L"y");
  p.CompleteOperation();
  EXPECT_EQ(1, p.GetStep());
  EXPECT_EQ(nullptr, p.GetWnd()->GetSafeHwnd());
  EXPECT_EQ(0, p.IsCanceled());
  EXPECT_TRUE(frame_.IsWindowEnabled());
}

TEST_F(UiProgressTest, RenderedDialog) {
  KxBsProgress p;
  p.Init(0, &frame_, L"Прогресс", L"Разбор диапазона номеров");
  p.StartOperation(0, 100);
  p.SetStep(1);
  p.SetOperationProgress(40);
  // The dialog on the face colour, its bar and texts in other colours.
  const fndtest::RenderedWindow shot = fndtest::RenderToScratchPng(p.GetWnd()->GetSafeHwnd());
  EXPECT_EQ(1u, shot.colours.count(fndtest::PixelOf(GetSysColor(COLOR_3DFACE))));
  EXPECT_GE(shot.colours.size(), 3u);
  p.CompleteOperation();
}

}  // namespace
