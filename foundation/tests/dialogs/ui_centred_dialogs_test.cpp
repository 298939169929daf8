// The progress, colour pick and hatch pick dialogs centre themselves over
// their owner when they open.
#include <foundation/KxBsDlgSelectColor.h>
#include <foundation/KxBsDlgSelectHatch.h>
#include <foundation/KxBsProgress.h>

#include "FoundationTestSupport.h"

#include <mfc/FrameWnd.h>
#include <mfc/MessageQueue.h>
#include <mfc/ModalDriver.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class CentredDialogs : public ::testing::Test {
protected:
  void SetUp() override {
    kxp::ResetMessageQueue();
    // Off the screen's centre, so centring over the owner shows.
    frame_.Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 30, 560, 430));
  }
  void TearDown() override {
    kxp::SetModalDialogDriver({});
    frame_.DestroyWindow();
  }
  // Whether a window's centre is the frame's (integer halving allows one pixel).
  ::testing::AssertionResult CentredOverFrame(CWnd* w) const {
    if (w == nullptr || w->GetSafeHwnd() == nullptr) return ::testing::AssertionFailure() << "no window";
    CRect r, f;
    w->GetWindowRect(&r);
    frame_.GetWindowRect(&f);
    const CPoint a = r.CenterPoint(), b = f.CenterPoint();
    if (std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "centre " << a.x << "," << a.y << " vs " << b.x << "," << b.y;
  }
  // Opens a modal dialog and checks where it stands when first shown.
  template <class Dialog>
  void ExpectModalCentred(Dialog& dlg) {
    bool asked = false;
    kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
      if (!asked) {
        EXPECT_TRUE(CentredOverFrame(CWnd::FromHandle(r.dialog)));
      }
      asked = true;
      return kxp::ModalDialogAnswer::Cancel();
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_TRUE(asked);
  }

  fndtest::TempRegistry registry_;  // no placement saved by earlier runs
  CFrameWnd frame_;
};

TEST_F(CentredDialogs, EachDialogOpensOverTheMiddleOfItsOwner) {
  {
    KxBsProgress progress;
    progress.Init(0, &frame_, L"Разбор", L"Диапазон");
    EXPECT_TRUE(CentredOverFrame(progress.GetWnd()));
    progress.CompleteOperation();
  }
  {
    KxBsDlgSelectColor colour(&frame_);
    ExpectModalCentred(colour);
  }
  {
    KxBsDlgSelectHatch hatch(&frame_);
    ExpectModalCentred(hatch);
  }
}

}  // namespace
