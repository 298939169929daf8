// Message boxes answered by the modal-dialog driver.
#include <mfc/ModalDriver.h>
#include <win/MessageBox.h>

#include <gtest/gtest.h>

namespace {

using kxp::ModalDialogAnswer;

// Routing, the driver and the beep count live outside the test, so what is set here stays set
// until it is changed back.
TEST(MessageBoxDriver, DriverSeesTheBoxAndChoosesItsButton) {
  // Not routed: a driver is not asked.
  int asked = 0;
  // This driver would answer No, so the IDYES below can only come from the default button.
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest&) {
    ++asked;
    return ModalDialogAnswer::Press(L"No");
  });
  EXPECT_EQ(MessageBoxW(nullptr, L"t", L"c", MB_YESNO), IDYES);
  EXPECT_EQ(asked, 0);
  kxp::RouteMessageBoxesToDriver(true);
  std::vector<kxp::ModalDialogRequest> seen;
  // Each request is copied into the vector, so it can be checked after the box has returned.
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
    seen.push_back(r);
    return ModalDialogAnswer::Press(L"No");
  });
  EXPECT_EQ(MessageBoxW(nullptr, L"Delete the alignment?", L"Kx", MB_YESNOCANCEL), IDNO);
  // ASSERT stops the test here, because the lines below index seen[0].
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].stateName, L"MessageBox");
  EXPECT_EQ(seen[0].caption, L"Kx");
  EXPECT_EQ(seen[0].entries, std::vector<std::wstring>{L"Delete the alignment?"});
  EXPECT_EQ(seen[0].buttons, (std::vector<std::wstring>{L"Yes", L"No", L"Cancel"}));

  struct Case {
    ModalDialogAnswer answer;
    UINT type;
    int want;
  } cases[] = {
      {ModalDialogAnswer::Cancel(), MB_YESNOCANCEL, IDCANCEL},
      {ModalDialogAnswer::Cancel(), MB_OK, IDOK},                       // Escape on an OK box
      {ModalDialogAnswer::Cancel(), MB_YESNO | MB_DEFBUTTON2, IDNO},    // no Cancel: the default
      {ModalDialogAnswer::Press(L"Retry"), MB_RETRYCANCEL, IDRETRY},
      {ModalDialogAnswer::Press(L"Yes"), MB_OKCANCEL, IDOK},            // not on the box: the default
      {ModalDialogAnswer::Ok(-1), MB_OKCANCEL, IDOK},
  };
  // The lambda holds c by reference, which works because the box is answered within the same pass.
  for (const auto& c : cases) {
    kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest&) { return c.answer; });
    EXPECT_EQ(MessageBoxW(nullptr, L"t", L"c", c.type), c.want) << c.type;
  }
  // An empty driver drops the last lambda. Routing is still on, so this covers a routed box with
  // nobody to answer it.
  kxp::SetModalDialogDriver({});
  EXPECT_EQ(MessageBoxW(nullptr, L"t", L"c", MB_YESNO | MB_DEFBUTTON2), IDNO);  // no driver: default
  kxp::RouteMessageBoxesToDriver(false);
}

TEST(MessageBoxDriver, BeepsAreCounted) {
  // The count runs on across tests, so only the difference is checked.
  int before = kxp::MessageBeepCount();
  EXPECT_TRUE(MessageBeep(MB_ICONWARNING));
  EXPECT_EQ(kxp::MessageBeepCount(), before + 1);
  EXPECT_EQ(kxp::LastMessageBeepType(), UINT(MB_ICONWARNING));
}

}  // namespace
