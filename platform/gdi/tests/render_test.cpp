// Painting windows through the window model and rendering them to PNG.
#include <gdi/DC.h>
#include <gdi/Recording.h>
#include <gdi/SystemColors.h>
#include <mfc/Controls.h>
#include <mfc/MessageQueue.h>
#include <mfc/WindowClass.h>
#include <win/testing/ScratchFolder.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// A window whose OnPaint draws a red rectangle through CPaintDC.
class CPainted : public CWnd {
public:
  // Counts paint passes, so the dialog test can tell that one render paints this child exactly
  // once.
  int paints = 0;

protected:
  afx_msg void OnPaint() {
    ++paints;
    // Constructing CPaintDC begins the paint and validates the update region; otherwise the window
    // would keep being asked to paint.
    CPaintDC dc(this);
    CBrush red(RGB(255, 0, 0));
    CRect r(10, 10, 30, 20);
    dc.FillRect(&r, &red);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPainted, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(Render, DialogWithControlsToPng) {
  // Starts from an empty queue, so messages left by an earlier test do not reach these windows.
  kxp::ResetMessageQueue();
  CWnd top;
  ASSERT_TRUE(top.CreateEx(0, L"#32770", L"Sample", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                           CRect(50, 50, 350, 250), nullptr, 0));
  CButton ok, check, radio, group;
  CEdit edit;
  CStatic label;
  CComboBox combo;
  CListBox list;
  CPainted custom;
  // The group box's rectangle encloses the check box and the radio button, yet all three are
  // children of top, not of one another.
  ASSERT_TRUE(group.Create(L"Options", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(150, 5, 290, 80), &top, 10));
  ASSERT_TRUE(ok.Create(L"OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, CRect(200, 140, 280, 165), &top, IDOK));
  ASSERT_TRUE(check.Create(L"Check me", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(160, 25, 280, 45), &top, 11));
  ASSERT_TRUE(radio.Create(L"Radio", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(160, 50, 280, 70), &top, 12));
  ASSERT_TRUE(label.Create(L"Name:", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 10, 60, 25), &top, 13));
  ASSERT_TRUE(edit.CreateEx(WS_EX_CLIENTEDGE, L"Edit", L"hello", WS_CHILD | WS_VISIBLE, CRect(60, 8, 140, 28), &top, 14));
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 40, 140, 62), &top, 15));
  ASSERT_TRUE(list.CreateEx(WS_EX_CLIENTEDGE, L"ListBox", L"", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(10, 70, 140, 160), &top, 16));
  ASSERT_TRUE(custom.Create(L"KxTest", L"", WS_CHILD | WS_VISIBLE, CRect(200, 90, 260, 130), &top, 17));
  combo.AddString(L"Alpha");
  combo.AddString(L"Beta");
  // Selects "Beta", the second string added, so the closed combo box has text to show.
  combo.SetCurSel(1);
  list.AddString(L"First");
  list.AddString(L"Second");
  list.SetCurSel(0);
  check.SetCheck(BST_CHECKED);

  auto pic = kxp::RenderWindow(top.m_hWnd);
  ASSERT_TRUE(pic);
  // The picture covers the whole window, caption included: 350 - 50 = 300 wide and 250 - 50 = 200
  // high.
  EXPECT_EQ(pic->width, 300);
  EXPECT_EQ(pic->height, 200);
  EXPECT_EQ(custom.paints, 1);
  // The folder has to outlast both the writing and the reading. The stream is declared after it
  // and is therefore closed first.
  const kxp::testing::ScratchFolder scratch("kx-render");
  ASSERT_FALSE(scratch.path().empty());
  ASSERT_TRUE(kxp::WritePicturePng(*pic, scratch.wfile("dialog.png")));
  std::ifstream f(scratch.file("dialog.png"), std::ios::binary);
  char sig[8] = {};
  f.read(sig, 8);
  // A PNG file starts with one non-text byte followed by the letters "PNG", so the comparison
  // skips byte 0 and takes bytes 1 to 3.
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  top.DestroyWindow();
}

}  // namespace

namespace {

// A parent that colours its read-only edit and one label through OnCtlColor.
class CColouring : public CWnd {
public:
  // A member rather than a local, because OnCtlColor returns its handle and the brush is used
  // after the handler has returned.
  CBrush yellow{RGB(255, 255, 0)};
  std::vector<UINT> asked;  // CTLCOLOR kinds

protected:
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // Recorded before the id check, so controls that keep their default colours are listed as
    // well.
    asked.push_back(nCtlColor);
    // Only the control with id 21 is coloured; null leaves the others with their defaults.
    if (pWnd->GetDlgCtrlID() != 21) return nullptr;
    // The text colour is set on the control's own DC before it draws, and so shows up in its
    // recorded text operation.
    pDC->SetTextColor(RGB(0, 0, 160));
    return yellow;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CColouring, CWnd)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

TEST(Render, ParentColoursControlsThroughCtlColor) {
  CColouring top;
  ASSERT_TRUE(top.CreateEx(0, L"#32770", L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  CStatic plain, coloured;
  CEdit readOnly;
  ASSERT_TRUE(plain.Create(L"plain", WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), &top, 20));
  ASSERT_TRUE(coloured.Create(L"coloured", WS_CHILD | WS_VISIBLE, CRect(0, 30, 80, 50), &top, 21));
  ASSERT_TRUE(readOnly.Create(WS_CHILD | WS_VISIBLE | ES_READONLY, CRect(100, 0, 190, 20), &top, 22));
  auto pic = kxp::RenderWindow(top.m_hWnd);
  ASSERT_TRUE(pic);
  // A read-only edit asks as a static control, not as an edit, so all three children report the
  // same kind.
  EXPECT_EQ(top.asked, (std::vector<UINT>{CTLCOLOR_STATIC, CTLCOLOR_STATIC, CTLCOLOR_STATIC}));
  for (const auto& op : pic->ops)
    if (op.call == kxp::GdiCall::kDrawText && op.text == L"coloured") {
      EXPECT_EQ(op.textColor, RGB(0, 0, 160));
    } else if (op.call == kxp::GdiCall::kDrawText && op.text == L"plain") {
      EXPECT_EQ(op.textColor, GetSysColor(COLOR_BTNTEXT));
    }
  // The yellow brush fills the coloured label: a pixel in its corner shows it.
  std::vector<uint32_t> px = kxp::RasterizePicture(*pic);
  // One value per pixel, row after row, so pixel (x, y) is at y * 200 + x.
  ASSERT_EQ(px.size(), size_t(200 * 100));
  // This is pixel (78, 48). The label covers x 0 to 79 and y 30 to 49, so the point lies just
  // inside its bottom right corner. Values are 0xRRGGBB, which makes yellow 0xFFFF00.
  EXPECT_EQ(px[size_t(48) * 200 + 78], 0xFFFF00u);
  // The same corner of the plain label, pixel (78, 18), must not have the brush's colour.
  EXPECT_NE(px[size_t(18) * 200 + 78], 0xFFFF00u);
  top.DestroyWindow();
}

TEST(Render, RegisteredClassErasesWithItsBrush) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ::DefWindowProcW;
  // A class background may be a system colour index plus one instead of a brush handle; the added
  // one keeps index 0 distinct from no brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_INFOBK + 1));
  wc.lpszClassName = L"KxpRenderInfoClass";
  ASSERT_TRUE(AfxRegisterClass(&wc));
  CWnd w;
  ASSERT_TRUE(w.CreateEx(0, L"KxpRenderInfoClass", L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 40, 20), nullptr, 0));
  auto pic = kxp::RenderWindow(w.m_hWnd);
  ASSERT_TRUE(pic);
  std::vector<uint32_t> px = kxp::RasterizePicture(*pic);
  ASSERT_EQ(px.size(), size_t(40 * 20));
  const COLORREF info = GetSysColor(COLOR_INFOBK);
  // A COLORREF holds red in its low byte, while the raster holds it in the high one, so the
  // channels are swapped. RGB(1, 2, 3) is 0x030201 and becomes 0x010203.
  const uint32_t rgb = (uint32_t(GetRValue(info)) << 16) | (uint32_t(GetGValue(info)) << 8) | GetBValue(info);
  // Index 10 * 40 + 20 = 420 is the middle of the window, which nothing but the background erase
  // has painted.
  EXPECT_EQ(px[size_t(10) * 40 + 20], rgb);
  // The window goes first, since a class cannot be unregistered while a window of it exists.
  w.DestroyWindow();
  UnregisterClassW(L"KxpRenderInfoClass", nullptr);
}

}  // namespace
