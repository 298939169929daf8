/*
 * Checks the window class registry, the exception thrown for a missing resource and the default
 * answer to WM_GETTEXT. The first test works through one registry in a fixed order: it registers a
 * name under two made-up instance handles, looks it up, then unregisters both, so its classes
 * don't outlast it. Classes are found by name and instance together, with case ignored in the
 * name.
 */
#include <mfc/Exceptions.h>
#include <mfc/WindowClass.h>
#include <mfc/Wnd.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Only the address matters here: the lookup has to give back the same procedure.
LRESULT WindowClassTestProc(HWND, UINT, WPARAM, LPARAM) { return 7; }

HINSTANCE WindowClassTestInstance(std::uintptr_t n) { return reinterpret_cast<HINSTANCE>(n); }

TEST(WindowClassRegistry, RegistersOncePerInstanceAndAnswersWhatWasRegistered) {
  WNDCLASSW wc{};
  wc.style = CS_SAVEBITS | CS_DBLCLKS;
  wc.lpfnWndProc = &WindowClassTestProc;
  wc.hInstance = WindowClassTestInstance(0x5100);
  // A system colour stands in for a brush as its index plus one, so that index 0 doesn't turn into
  // a null brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_INFOBK + 1));
  wc.lpszClassName = L"KxpTestClassA";
  const ATOM atom = RegisterClassW(&wc);
  EXPECT_NE(0, atom);
  // The same name (in any case) in the same instance is refused; another
  // instance may have its own.
  wc.lpszClassName = L"kxptestclassa";
  EXPECT_EQ(0, RegisterClassW(&wc));
  wc.hInstance = WindowClassTestInstance(0x5200);
  // A different style tells the two classes apart: a lookup that mixed up the instances would
  // return 0 for 0x5100.
  wc.style = 0;
  EXPECT_NE(0, RegisterClassW(&wc));

  WNDCLASSW got{};
  ASSERT_TRUE(GetClassInfoW(WindowClassTestInstance(0x5100), L"KXPTESTCLASSA", &got));
  EXPECT_EQ(UINT(CS_SAVEBITS | CS_DBLCLKS), got.style);
  EXPECT_EQ(&WindowClassTestProc, got.lpfnWndProc);
  EXPECT_EQ(WindowClassTestInstance(0x5100), got.hInstance);
  EXPECT_EQ(reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_INFOBK + 1)), got.hbrBackground);
  EXPECT_EQ(nullptr, got.hIcon);
  EXPECT_EQ(nullptr, got.lpszMenuName);
  // The name comes back as it was spelled at registration, not as spelled in the lookup.
  EXPECT_STREQ(L"KxpTestClassA", got.lpszClassName);
  EXPECT_FALSE(GetClassInfoW(WindowClassTestInstance(0x5100), L"KxpTestClassMissing", &got));
  EXPECT_FALSE(GetClassInfoW(nullptr, nullptr, &got));
  EXPECT_EQ(0, RegisterClassW(nullptr));

  // AfxRegisterClass accepts a class that is already there.
  wc.hInstance = WindowClassTestInstance(0x5100);
  EXPECT_TRUE(AfxRegisterClass(&wc));
  WNDCLASSW nameless{};
  EXPECT_FALSE(AfxRegisterClass(&nameless));

  EXPECT_TRUE(UnregisterClassW(L"KxpTestClassA", WindowClassTestInstance(0x5100)));
  EXPECT_FALSE(UnregisterClassW(L"KxpTestClassA", WindowClassTestInstance(0x5100)));
  EXPECT_TRUE(UnregisterClassW(L"KxpTestClassA", WindowClassTestInstance(0x5200)));
  EXPECT_FALSE(GetClassInfoW(nullptr, L"KxpTestClassA", &got));
}

TEST(WindowClassRegistry, ResourceExceptionIsThrownAsAPointer) {
  try {
    AfxThrowResourceException();
  } catch (CResourceException* e) {
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CSimpleException)));
    // MFC exceptions are caught by pointer, and the catcher has to release them with Delete.
    e->Delete();
    return;
  }
  ADD_FAILURE() << "not thrown";
}

TEST(WindowClassRegistry, DefWindowProcAnswersTheWindowsDefaults) {
  CWnd w;
  ASSERT_TRUE(w.CreateEx(0, L"KxpTestPlain", L"title", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  wchar_t buf[16]{};
  // WM_GETTEXT answers with the characters copied, without the closing null: 5 for "title".
  EXPECT_EQ(5, DefWindowProcW(w.GetSafeHwnd(), WM_GETTEXT, 16, reinterpret_cast<LPARAM>(buf)));
  EXPECT_STREQ(L"title", buf);
  EXPECT_EQ(0, DefWindowProcW(nullptr, WM_GETTEXT, 16, reinterpret_cast<LPARAM>(buf)));
  w.DestroyWindow();
}

}  // namespace
