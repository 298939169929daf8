// The form view, the tab dialogs and the tool dialog: numeric fields
// validated on focus loss (Enter moves to OK, a tab change is refused while
// a value is rejected, Cancel validates nothing), and the tool window's
// caption buttons and auto-hide.
#include <foundation/CKxUiFormView.h>
#include <foundation/CKxUiNumericEdit.h>
#include <foundation/CKxUiTabDialog.h>
#include <foundation/CKxUiToolDialog.h>

#include <gdi/CommCtrl.h>
#include <gdi/Recording.h>
#include <gdi/SystemColors.h>
#include <mfc/CursorPosition.h>
#include <mfc/DialogTemplate.h>
#include <mfc/FrameWnd.h>
#include <mfc/MessageQueue.h>
#include <mfc/ModalDriver.h>
#include <mfc/TabCtrl.h>
#include <ui/ZdUiTab.h>
#include <win/MessageBox.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using A = kxp::DialogAction;
using Ans = kxp::ModalDialogAnswer;

enum : UINT {
  IDD_FORM = 6900, IDC_VALUE = 6901, IDD_MAIN = 6910, IDC_TAB = 6911, IDD_PAGE = 6912, IDC_PAGE_VALUE = 6913,
  IDD_PAGE2 = 6914, IDD_TOOL = 6920,
};

class FormTabTest : public ::testing::Test {
protected:
  void SetUp() override {
    kxp::ResetMessageQueue();
    kxp::DialogTemplate form(IDD_FORM, L"", CRect(0, 0, 200, 80), WS_CHILD | DS_CONTROL);
    form.AddEdit(IDC_VALUE, CRect(5, 5, 80, 17))
        .AddButton(IDOK, L"Да", CRect(100, 50, 150, 64), BS_DEFPUSHBUTTON | WS_TABSTOP)
        .AddButton(IDCANCEL, L"Отмена", CRect(150, 50, 195, 64));
    kxp::RegisterDialogTemplate(form);
    kxp::DialogTemplate main(IDD_MAIN, L"Вкладки", CRect(0, 0, 220, 160));
    main.AddControl(IDC_TAB, WC_TABCONTROL, L"", CRect(5, 5, 215, 130), WS_TABSTOP)
        .AddButton(IDOK, L"Да", CRect(120, 140, 160, 154), BS_DEFPUSHBUTTON | WS_TABSTOP)
        .AddButton(IDCANCEL, L"Отмена", CRect(170, 140, 210, 154));
    kxp::RegisterDialogTemplate(main);
    kxp::DialogTemplate page(IDD_PAGE, L"", CRect(0, 0, 200, 100), WS_CHILD | DS_CONTROL);
    page.AddEdit(IDC_PAGE_VALUE, CRect(5, 5, 100, 17));
    kxp::RegisterDialogTemplate(page);
    kxp::DialogTemplate page2(IDD_PAGE2, L"", CRect(0, 0, 200, 100), WS_CHILD | DS_CONTROL);
    kxp::RegisterDialogTemplate(page2);
    kxp::DialogTemplate tool(IDD_TOOL, L"Инструмент", CRect(0, 0, 150, 80),
                             WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    kxp::RegisterDialogTemplate(tool);
    ASSERT_TRUE(frame_.Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700)));
    kxp::SetMessageBoxSink([this](HWND, const wchar_t* text, const wchar_t*, UINT) {
      boxes_.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    kxp::SetMessageBoxSink({});
    kxp::SetModalDialogDriver({});
    frame_.DestroyWindow();
    for (UINT id : {IDD_FORM, IDD_MAIN, IDD_PAGE, IDD_PAGE2, IDD_TOOL}) kxp::UnregisterDialogTemplate(id);
  }
  CFrameWnd frame_;
  std::vector<std::wstring> boxes_;
};

// ---- form view ----------------------------------------------------------------

class CTestForm : public CKxUiFormView {
public:
  CTestForm() : CKxUiFormView(IDD_FORM) {}
  CKxUiNumericIntEdit m_value;
  std::vector<std::string> log;
  void OnInitialUpdate() override {
    CKxUiFormView::OnInitialUpdate();
    m_value.SubclassDlgItem(IDC_VALUE, this);
    m_value.Set(5, L"\"Значение\"", 1, 10);
    AddEditControl(&m_value);
  }

protected:
  void BeforeChangeValue(CKxUiNumericEdit*) override { log.push_back("before"); }
  void AfterChangeValue(CKxUiNumericEdit*) override { log.push_back("after"); }
  void CancelChangeValue(CKxUiNumericEdit*) override { log.push_back("cancel"); }
  void OnToolTip(int id, CString& text) override {
    if (id == IDC_VALUE) text += L"!";
  }
};

TEST_F(FormTabTest, EnterInAFormFieldMovesToOkAndValidates) {
  CTestForm form;
  ASSERT_TRUE(form.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 0, 0), &frame_, 1));
  EXPECT_TRUE(form.GetStyle() & WS_CHILD);
  form.m_value.SetFocus();
  form.m_value.SetWindowText(L"7");
  form.m_value.SendMessage(WM_COMMAND, 0, 0);  // nothing: only the typed text counts
  form.m_value.SetSel(0, -1);
  kxp::SimulateChars(L"8");
  kxp::SimulateKey(VK_RETURN);
  EXPECT_EQ(form.GetDlgItem(IDOK)->GetSafeHwnd(), ::GetFocus());
  EXPECT_EQ(8, form.m_value.GetValue());
  EXPECT_EQ((std::vector<std::string>{"before", "after"}), form.log);

  form.log.clear();
  form.m_value.SetFocus();
  form.m_value.SetSel(0, -1);
  kxp::SimulateChars(L"50");  // outside 1..10
  kxp::SimulateKey(VK_RETURN);
  kxp::PumpMessages();
  EXPECT_EQ(form.m_value.GetSafeHwnd(), ::GetFocus());  // the field keeps the user
  EXPECT_EQ((std::vector<std::string>{"before", "cancel"}), form.log);
  EXPECT_EQ(1u, boxes_.size());
  EXPECT_EQ(8, form.m_value.GetValue());

  // Leaving for Cancel validates nothing.
  form.log.clear();
  form.m_value.SetSel(0, -1);
  kxp::SimulateChars(L"99");
  form.GetDlgItem(IDCANCEL)->SetFocus();
  EXPECT_TRUE(form.log.empty());

  NMTTDISPINFOW tip{};
  tip.hdr.hwndFrom = nullptr;
  tip.hdr.idFrom = IDC_VALUE;
  tip.hdr.code = TTN_NEEDTEXTW;
  form.SendMessage(WM_NOTIFY, IDC_VALUE, reinterpret_cast<LPARAM>(&tip));
  const std::wstring text = tip.lpszText ? tip.lpszText : L"";
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(L'!', text.back());
  form.DestroyWindow();
}

// A registered control that is not a numeric field is never taken for one.
class CPlainForm : public CKxUiFormView {
public:
  CPlainForm() : CKxUiFormView(IDD_FORM) {}
  CEdit m_plain;
  int calls = 0;
  using CKxUiFormView::GetNumericEditCtrl;
  void OnInitialUpdate() override {
    CKxUiFormView::OnInitialUpdate();
    m_plain.SubclassDlgItem(IDC_VALUE, this);
    AddEditControl(&m_plain);
  }

protected:
  void BeforeChangeValue(CKxUiNumericEdit*) override { ++calls; }
};

TEST_F(FormTabTest, FormIgnoresRegisteredControlsThatAreNotNumericFields) {
  CPlainForm form;
  ASSERT_TRUE(form.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 0, 0), &frame_, 1));
  EXPECT_EQ(nullptr, form.GetNumericEditCtrl(UINT(IDC_VALUE)));
  EXPECT_EQ(nullptr, form.GetNumericEditCtrl(&form.m_plain));
  form.m_plain.SetFocus();
  form.GetDlgItem(IDOK)->SetFocus();
  EXPECT_EQ(0, form.calls);
  form.DestroyWindow();
}

// ---- tab dialogs ----------------------------------------------------------------

class CTestPage : public CKxUiTabChildDialog {
public:
  CTestPage() : CKxUiTabChildDialog(nullptr, nullptr) {}
  CKxUiNumericIntEdit m_value;
  std::vector<std::string> log;
  BOOL OnInitDialog() override {
    CKxUiTabChildDialog::OnInitDialog();
    m_value.SubclassDlgItem(IDC_PAGE_VALUE, this);
    m_value.Set(3, L"\"Значение\"", 1, 10);
    AddEditControl(&m_value);
    return TRUE;
  }
  void AfterChangeValue(CKxUiNumericEdit*) override { log.push_back("after"); }
};

class CTestTabs : public CKxUiTabMainDialog {
public:
  CTestTabs() : CKxUiTabMainDialog(IDD_MAIN, nullptr, nullptr) {}
  CZdUiTab m_tab;
  CTestPage m_page;
  CKxUiTabChildDialog m_other{nullptr, nullptr};

protected:
  BOOL OnInitDialog() override {
    CKxUiTabMainDialog::OnInitDialog();
    m_tab.SubclassDlgItem(IDC_TAB, this);
    SetTabControl(&m_tab);
    m_tab.AddTab(0, L"Первая", IDD_PAGE, &m_page);
    m_tab.AddTab(1, L"Вторая", IDD_PAGE2, &m_other);
    return TRUE;
  }
};

TEST_F(FormTabTest, TabChangeIsRefusedWhileAFieldIsRejected) {
  CTestTabs dlg;
  dlg.m_pParentWnd = &frame_;
  bool stayed = false, moved = false;
  int value = 0;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& req) {
    if (req.round == 0) return Ans::Do({A::Type(IDC_PAGE_VALUE, L"77")});
    if (req.round == 1) {
      kxp::UserSelectTab(dlg.m_tab.m_hWnd, 1);
      kxp::PumpMessages();
      stayed = dlg.m_tab.GetActiveTab() == 0 && ::GetFocus() == dlg.m_page.m_value.GetSafeHwnd();
      return Ans::Do({A::Type(IDC_PAGE_VALUE, L"4")});
    }
    if (req.round == 2) {
      kxp::UserSelectTab(dlg.m_tab.m_hWnd, 1);
      moved = dlg.m_tab.GetActiveTab() == 1;
      value = dlg.m_page.m_value.GetValue();
      return Ans::Ok(-1);
    }
    return Ans::Cancel();
  });
  EXPECT_EQ(IDOK, dlg.DoModal());
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(moved);
  EXPECT_EQ(4, value);
  EXPECT_EQ(1u, boxes_.size());  // one message for the rejected 77
  EXPECT_EQ((std::vector<std::string>{"after"}), dlg.m_page.log);
}

// Once a rejected field has its previous value and the focus back, the
// rejection is over: with the focus then on the main dialog's Cancel (which
// validates nothing) no field has the focus, and the tab change goes ahead.
TEST_F(FormTabTest, TabChangeAfterARejectedValueWasPutBackGoesAhead) {
  CTestTabs dlg;
  dlg.m_pParentWnd = &frame_;
  bool moved = false;
  int shown = 0;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& req) {
    if (req.round == 0) return Ans::Do({A::Type(IDC_PAGE_VALUE, L"77"), A::Focus(IDOK)});
    if (req.round == 1) {
      kxp::PumpMessages();
      shown = dlg.m_page.m_value.GetValue();
      dlg.GetDlgItem(IDCANCEL)->SetFocus();
      kxp::PumpMessages();
      kxp::UserSelectTab(dlg.m_tab.m_hWnd, 1);
      kxp::PumpMessages();
      moved = dlg.m_tab.GetActiveTab() == 1;
    }
    return Ans::Cancel();
  });
  dlg.DoModal();
  EXPECT_EQ(1u, boxes_.size());  // 77 was rejected
  EXPECT_EQ(3, shown);
  EXPECT_TRUE(moved);
}

// A tab change asked with the focus in a field holding a rejected value is
// refused by the focus move itself; the next ask, the field focused again with
// its valid previous value, is decided by the host and not refused again.
TEST_F(FormTabTest, SecondAskAfterARefusedFocusMoveIsDecidedAfresh) {
  CTestTabs dlg;
  dlg.m_pParentWnd = &frame_;
  BOOL first = -1, second = -1;
  int shown = -1;
  bool fieldFocused = false;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& req) {
    if (req.round == 0) return Ans::Do({A::Type(IDC_PAGE_VALUE, L"77")});
    if (req.round == 1) {
      fieldFocused = ::GetFocus() == dlg.m_page.m_value.GetSafeHwnd();
      first = dlg.m_page.OnTabChanging();
      kxp::PumpMessages();
      shown = dlg.m_page.m_value.GetValue();
      dlg.m_page.m_value.SetFocus();
      kxp::PumpMessages();
      second = dlg.m_page.OnTabChanging();
    }
    return Ans::Cancel();
  });
  dlg.DoModal();
  EXPECT_TRUE(fieldFocused);
  EXPECT_EQ(FALSE, first);
  EXPECT_EQ(3, shown);
  EXPECT_EQ(TRUE, second);
  EXPECT_EQ(1u, boxes_.size());  // only 77 was rejected
}

// Cancel by the button or by Escape (the focus still in the field, which
// then loses it as the dialog closes) validates nothing.
TEST_F(FormTabTest, CancelClosesWithoutValidating) {
  for (const A& cancel : {A::Click(IDCANCEL), A::Key(VK_ESCAPE)}) {
    boxes_.clear();
    CTestTabs dlg;
    dlg.m_pParentWnd = &frame_;
    kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& req) {
      if (req.round == 0) return Ans::Do({A::Type(IDC_PAGE_VALUE, L"77"), cancel});
      return Ans::Ok(-1);
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(dlg.m_page.log.empty());
  }
}

// ---- tool dialog ------------------------------------------------------------------

class CTestTool : public CKxUiToolDialog {
public:
  explicit CTestTool(CWnd* parent) : CKxUiToolDialog(parent) {}
};

// The top-left corners (window coordinates) of the 16 x 16 images the tool
// window drew on its frame. The window's picture is in client coordinates.
std::vector<CPoint> CaptionImages(const CWnd& wnd) {
  CRect w;
  wnd.GetWindowRect(&w);
  CPoint client(0, 0);
  wnd.ClientToScreen(&client);
  const CSize frame(client.x - w.left, client.y - w.top);
  std::vector<CPoint> at;
  if (auto pic = kxp::WindowPicture(wnd.GetSafeHwnd()))
    for (const kxp::GdiOp& op : pic->ops)
      if (op.call == kxp::GdiCall::kBlt && op.rect.Width() == 16 && op.rect.Height() == 16)
        at.push_back(op.rect.TopLeft() + frame);
  return at;
}

TEST_F(FormTabTest, ToolCaptionShowsThePinAndTheHelpButton) {
  CTestTool tool(&frame_);
  ASSERT_TRUE(tool.Create(IDD_TOOL, &frame_));
  tool.ShowWindow(SW_SHOW);
  // The places worked from the window rectangle W and the client rectangle
  // K: b = small caption button width (SM_CXSMSIZE) + border width; the pin
  // at W.width - b - 41 (19 further right without a help topic), the help
  // image at W.width - b - 22, both at (W.height - K.height - 16) / 2.
  CRect w, k;
  tool.GetWindowRect(&w);
  tool.GetClientRect(&k);
  const int b = GetSystemMetrics(52) + GetSystemMetrics(SM_CXBORDER);
  const int y = (w.Height() - k.Height() - 16) / 2;
  const CPoint pinWithHelp(w.Width() - b - 41, y), pinAlone(pinWithHelp.x + 19, y), help(w.Width() - b - 22, y);
  using Places = std::vector<CPoint>;

  tool.SetHelpTheme(L"tool.htm");
  tool.SendMessage(WM_NCPAINT, 1, 0);
  const Places withHelp = CaptionImages(tool);
  EXPECT_NE(withHelp.end(), std::find(withHelp.begin(), withHelp.end(), pinWithHelp));
  EXPECT_NE(withHelp.end(), std::find(withHelp.begin(), withHelp.end(), help));

  // Without a topic only the pin is drawn, 19 pixels further right.
  tool.SetHelpTheme(L"");
  tool.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  tool.SendMessage(WM_NCPAINT, 1, 0);
  const Places alone = CaptionImages(tool);
  ASSERT_FALSE(alone.empty());
  EXPECT_EQ(pinAlone, alone.back());

  // A click on the pin switches auto-hide; one where help would be does nothing without a topic.
  tool.SendMessage(WM_NCLBUTTONDOWN, 2, MAKELPARAM(w.left + pinAlone.x + 8, w.top + pinAlone.y + 8));
  EXPECT_TRUE(tool.IsAutoHide());
  tool.SendMessage(WM_NCLBUTTONDOWN, 2, MAKELPARAM(w.left + pinAlone.x + 8, w.top + pinAlone.y + 8));
  EXPECT_FALSE(tool.IsAutoHide());
  tool.DestroyWindow();
}

TEST_F(FormTabTest, AutoHideCollapsesToAStripAndComesBack) {
  CTestTool tool(&frame_);
  ASSERT_TRUE(tool.Create(IDD_TOOL, &frame_));
  tool.ShowWindow(SW_SHOW);
  tool.MoveWindow(400, 100, 420, 260);
  tool.SetAutoHide(TRUE);
  CRect before;
  tool.GetWindowRect(&before);
  EXPECT_EQ(0, tool.SendMessage(0x7101));  // not active yet
  kxp::SimulateMouse(WM_MOUSEMOVE, before.CenterPoint());
  EXPECT_EQ(1, tool.SendMessage(0x7101));  // active, the cursor inside: keep the focus
  ::SetCursorPos(before.left - 50, before.top);
  EXPECT_EQ(0, tool.SendMessage(0x7101));
  CRect strip;
  tool.GetWindowRect(&strip);
  EXPECT_EQ(before.right, strip.right);
  EXPECT_EQ(before.top, strip.top);
  EXPECT_EQ(300, strip.Width());
  EXPECT_LT(strip.Height(), before.Height());
  // No longer active: the query answers 0 even with the cursor inside.
  ::SetCursorPos(strip.CenterPoint().x, strip.CenterPoint().y);
  EXPECT_EQ(0, tool.SendMessage(0x7101));
  kxp::SimulateMouse(WM_MOUSEMOVE, strip.CenterPoint());
  CRect after;
  tool.GetWindowRect(&after);
  EXPECT_EQ(before, after);
  // Without auto-hide the window stays where it is.
  tool.SetAutoHide(FALSE);
  ::SetCursorPos(0, 0);
  tool.SendMessage(0x7101);
  tool.GetWindowRect(&after);
  EXPECT_EQ(before, after);
  tool.DestroyWindow();
}

}  // namespace
