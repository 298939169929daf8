// Frame windows' modal state and form views.
#include <mfc/DataExchange.h>
#include <mfc/Dialog.h>
#include <mfc/FormView.h>
#include <mfc/FrameWnd.h>
#include <mfc/MessageQueue.h>
#include <mfc/ModalDriver.h>

#include <gtest/gtest.h>

namespace {

// Checks that a frame's modal state and a form view behave as real windows would, using simulated
// input and scripted dialog answers instead of a user. Modal state is a nesting count on the
// frame: entering it disables the frame and its enabled popups, and the last End enables just
// those again. The form test registers a template, builds the view from it inside a frame, then
// moves data between controls and members through UpdateData. Templates must be registered before
// the dialog or view that names them is created.
TEST(FrameWndTest, ModalStateNestsAndRestoresOnlyWhatItDisabled) {
  CFrameWnd frame;
  ASSERT_TRUE(frame.Create(nullptr, L"Main"));
  CWnd palette, locked, child;
  ASSERT_TRUE(palette.CreateEx(0, L"Palette", L"", WS_POPUP | WS_VISIBLE, CRect(10, 10, 100, 100), &frame, 0));
  // A second popup, disabled below before the modal state begins, to show that End does not enable
  // windows it did not disable.
  ASSERT_TRUE(locked.CreateEx(0, L"Palette", L"", WS_POPUP | WS_VISIBLE, CRect(10, 10, 100, 100), &frame, 0));
  ASSERT_TRUE(child.CreateEx(0, L"Child", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &frame, 1));
  locked.EnableWindow(FALSE);

  frame.BeginModalState();
  frame.BeginModalState();
  EXPECT_TRUE(frame.InModalState());
  EXPECT_FALSE(frame.IsWindowEnabled());
  EXPECT_FALSE(palette.IsWindowEnabled());
  EXPECT_TRUE(child.IsWindowEnabled()) << "children go with their frame, not one by one";
  frame.EndModalState();
  EXPECT_FALSE(frame.IsWindowEnabled()) << "still one level deep";
  frame.EndModalState();
  EXPECT_FALSE(frame.InModalState());
  EXPECT_TRUE(frame.IsWindowEnabled());
  EXPECT_TRUE(palette.IsWindowEnabled());
  EXPECT_FALSE(locked.IsWindowEnabled()) << "disabled before: stays disabled";
  frame.EndModalState();  // unbalanced End: no effect
  EXPECT_TRUE(frame.IsWindowEnabled());
}

TEST(FrameWndTest, ModalDialogInsideTheModalStateLeavesTheFrameDisabled) {
  kxp::DialogTemplate t(7300, L"Ask", CRect(0, 0, 100, 50));
  t.AddButton(IDOK, L"OK", CRect(5, 30, 45, 44), BS_DEFPUSHBUTTON);
  kxp::RegisterDialogTemplate(t);
  CFrameWnd frame;
  ASSERT_TRUE(frame.Create(nullptr, L"Main"));
  frame.BeginModalState();
  CDialog dlg(7300, &frame);
  // The script answers the dialog with OK; without it DoModal would have nobody to close it.
  kxp::SetModalDialogDriver(kxp::ScriptedModalDialogDriver({kxp::ModalDialogAnswer::Ok(-1)}));
  EXPECT_EQ(IDOK, dlg.DoModal());
  // The driver is global, so an empty one is put back to keep the script from reaching later
  // dialogs.
  kxp::SetModalDialogDriver({});
  EXPECT_FALSE(frame.IsWindowEnabled()) << "the dialog does not end the frame's modal state";
  frame.EndModalState();
  EXPECT_TRUE(frame.IsWindowEnabled());
}

enum : UINT { IDD_FORM = 7400, IDC_F_NAME = 7401, IDC_F_COUNT = 7402 };

class CSampleForm : public CFormView {
public:
  CSampleForm() : CFormView(IDD_FORM) {}
  CString m_name = L"north";
  int m_count = 4;

protected:
  // One routine serves both directions: UpdateData(TRUE) reads the controls into the members,
  // UpdateData(FALSE) writes them out.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, IDC_F_NAME, m_name);
    DDX_Text(pDX, IDC_F_COUNT, m_count);
  }
};

TEST(FormViewTest, TemplateBecomesAChildViewWithDataExchangeAndTabbing) {
  kxp::DialogTemplate t(IDD_FORM, L"", CRect(0, 0, 150, 60), WS_CHILD);
  // The order of the AddEdit calls is the tab order, which the VK_TAB step below relies on.
  t.AddEdit(IDC_F_NAME, CRect(5, 5, 100, 17)).AddEdit(IDC_F_COUNT, CRect(5, 22, 100, 34));
  kxp::RegisterDialogTemplate(t);
  CFrameWnd frame;
  ASSERT_TRUE(frame.Create(nullptr, L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  CSampleForm view;
  ASSERT_TRUE(view.Create(nullptr, nullptr, WS_VISIBLE, CRect(), &frame, 1));
  EXPECT_TRUE(view.GetStyle() & WS_CHILD);
  CString shown;
  // No UpdateData call comes before this, so the "4" shows that creating the view already filled
  // the controls from the members.
  view.GetDlgItemText(IDC_F_COUNT, shown);
  EXPECT_EQ(CString(L"4"), shown);
  // Tab from the first field reaches the second; typing there lands in the member.
  view.GetDlgItem(IDC_F_NAME)->SetFocus();
  kxp::SimulateKey(VK_TAB);
  EXPECT_EQ(view.GetDlgItem(IDC_F_COUNT), CWnd::GetFocus());
  // Tabbing into an edit selects its text, so the typed characters replace the "4" and give 12,
  // not 412 or 124.
  kxp::SimulateChars(L"12");
  ASSERT_TRUE(view.UpdateData(TRUE));
  EXPECT_EQ(12, view.m_count);
  view.SetDlgItemText(IDC_F_COUNT, L"many");
  // "many" is no number, so the exchange fails and m_count keeps its earlier 12.
  EXPECT_FALSE(view.UpdateData(TRUE));
  EXPECT_EQ(12, view.m_count);
}

}  // namespace
