// A dialog made from a template: the template's size is the client area and
// the frame (border and caption) comes on top of it, so controls placed at
// the bottom edge of the template are fully visible and can be clicked.
#include <ui/ZcUiDialog.h>

#include <mfc/DialogTemplate.h>
#include <mfc/ModalDriver.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct RegistryFolder {
  RegistryFolder() {
    path = std::filesystem::temp_directory_path() / ("kx_ui_frame_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    ::setenv("KX_REGISTRY_DIR", path.string().c_str(), 1);
  }
  ~RegistryFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
} gRegistry;

enum : UINT { IDD_BOTTOM = 6300, IDC_BOTTOM = 6301 };

using A = kxp::DialogAction;
using Ans = kxp::ModalDialogAnswer;

// The button's rectangle in the dialog's client coordinates.
CRect ClientRectOf(CWnd& dlg, int id) {
  CRect r;
  dlg.GetDlgItem(id)->GetWindowRect(&r);
  dlg.ScreenToClient(&r);
  return r;
}

class CBottomDlg : public CZcUiDialog {
public:
  CBottomDlg() : CZcUiDialog(IDD_BOTTOM) {}
  int clicks = 0;
  CRect client, button, window;
  CPoint insets;  // client origin minus window origin

protected:
  BOOL OnInitDialog() override {
    CZcUiDialog::OnInitDialog();
    GetClientRect(&client);
    GetWindowRect(&window);
    button = ClientRectOf(*this, IDOK);
    CPoint origin(0, 0);
    ClientToScreen(&origin);
    insets = CPoint(origin.x - window.left, origin.y - window.top);
    return TRUE;
  }
  afx_msg void OnBottom() { ++clicks; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBottomDlg, CZcUiDialog)
  ON_BN_CLICKED(IDC_BOTTOM, &CBottomDlg::OnBottom)
END_MESSAGE_MAP()

class DialogFrameTest : public ::testing::TestWithParam<DWORD> {
protected:
  void SetUp() override {
    // An owner away from the screen origin, with a caption and a thick frame:
    // the dialog is a pop-up over it, not a child inside its client area.
    owner_.CreateEx(0, L"Frame", L"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 30, 840, 630), nullptr, 0);
    // Both buttons end on the template's bottom and right edges.
    kxp::DialogTemplate t(IDD_BOTTOM, L"Bottom", CRect(0, 0, 160, 80), GetParam());
    t.AddButton(IDC_BOTTOM, L"Count", CRect(0, 66, 50, 80))
        .AddButton(IDOK, L"OK", CRect(110, 66, 160, 80), BS_DEFPUSHBUTTON | WS_TABSTOP);
    kxp::RegisterDialogTemplate(t);
  }
  void TearDown() override {
    kxp::SetModalDialogDriver({});
    kxp::UnregisterDialogTemplate(IDD_BOTTOM);
    owner_.DestroyWindow();
  }
  CWnd owner_;
};

TEST_P(DialogFrameTest, TemplateSizeIsTheClientAreaAndBottomButtonsWork) {
  CBottomDlg dlg;
  dlg.m_pParentWnd = &owner_;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& req) {
    if (req.round == 0) return Ans::Do({A::Click(IDC_BOTTOM), A::Click(IDC_BOTTOM)});
    if (req.round == 1) return Ans::Do({A::Click(IDOK)});
    return Ans::Cancel();
  });
  ASSERT_EQ(IDOK, dlg.DoModal()) << "a mouse click on the bottom-right OK button closes the dialog";
  EXPECT_EQ(2, dlg.clicks);
  const CRect expected = kxp::DialogUnitsToPixels(CRect(0, 0, 160, 80));
  EXPECT_EQ(expected.Width(), dlg.client.Width());
  EXPECT_EQ(expected.Height(), dlg.client.Height());
  CRect inside;
  EXPECT_TRUE(inside.IntersectRect(&dlg.client, &dlg.button) && inside == dlg.button)
      << "the button lies fully inside the client area";
  EXPECT_GT(dlg.window.Height(), dlg.client.Height()) << "the caption and border come on top";
  // Client and window rectangles agree: the client area sits inside the frame.
  CRect clientOnScreen = dlg.client;
  clientOnScreen.OffsetRect(dlg.window.left + dlg.insets.x, dlg.window.top + dlg.insets.y);
  CRect frameInside;
  EXPECT_TRUE(frameInside.IntersectRect(&dlg.window, &clientOnScreen) && frameInside == clientOnScreen);
}

INSTANTIATE_TEST_SUITE_P(Frames, DialogFrameTest,
                         ::testing::Values(DWORD(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME),
                                           DWORD(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME),
                                           DWORD(WS_POPUP | WS_BORDER)));

}  // namespace
