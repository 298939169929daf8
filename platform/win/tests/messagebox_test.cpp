/*
 * Checks message boxes and a few system calls: the last error, user name, tick count and
 * environment variables. A box goes to a replaceable sink, which gets its owner, text, caption and
 * type and returns the answer; the default sink writes the box to standard error and picks the
 * default button. The buffer calls share one pattern: when the buffer is too small, they report
 * the size needed, including the final null.
 */
#include <win/Windows.h>
// The framework's headers after ours: shared macros must not clash.
#include <mfc/Exceptions.h>
#include <mfc/File.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "TestSupport.h"

namespace {

TEST(MessageBox, SinkReceivesEveryBoxAndAnswersIt) {
  {
    // The capture answers IDNO even to boxes without a No button, which shows that the sink's
    // answer is passed through unchanged.
    kxtest::MessageCapture capture(IDNO);
    // The owner is a made-up handle, used only to check that the same value arrives.
    HWND owner = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x42));
    EXPECT_EQ(IDNO, MessageBoxW(owner, L"Сохранить?", L"LORVANE ZIVEV", MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(IDNO, MessageBox(nullptr, nullptr, nullptr, MB_OK));
    EXPECT_EQ(IDNO, AfxMessageBox(L"text", MB_OKCANCEL));
    ASSERT_EQ(3u, capture.boxes.size());
    EXPECT_EQ(owner, capture.boxes[0].owner);
    EXPECT_EQ(L"Сохранить?", capture.boxes[0].text);
    EXPECT_EQ(L"LORVANE ZIVEV", capture.boxes[0].caption);
    EXPECT_EQ(MB_YESNO | MB_ICONQUESTION, capture.boxes[0].type);
    EXPECT_EQ(L"", capture.boxes[1].text);
    // A null caption becomes "Error", while a null text becomes an empty string.
    EXPECT_EQ(L"Error", capture.boxes[1].caption);
    // The program's name, as the C library knows it.
    const std::string program = program_invocation_short_name;
    // AfxMessageBox was given no caption, so it uses the program's name. Widening byte by byte is
    // enough for an ASCII name.
    EXPECT_EQ(std::wstring(program.begin(), program.end()), capture.boxes[2].caption);
  }
  // The capture restored the default sink, which writes to standard error.
  testing::internal::CaptureStderr();
  EXPECT_EQ(IDOK, MessageBoxW(nullptr, L"Готово", L"Kx", MB_OK));
  EXPECT_EQ("Kx: Готово\n", testing::internal::GetCapturedStderr());
}

TEST(MessageBox, DefaultAnswerIsTheDefaultButton) {
  // The low bits of type choose the set of buttons and MB_DEFBUTTONn picks one by position. For
  // example, MB_YESNOCANCEL with MB_DEFBUTTON3 gives the third button, Cancel.
  struct Case {
    UINT type;
    int answer;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO, IDYES},
      {MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
      {MB_OKCANCEL | MB_DEFBUTTON3, IDOK},  // no third button: the first
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.answer, kxp::DefaultMessageBoxAnswer(c.type)) << std::hex << c.type;
    // The default sink prints each box; capturing that output keeps it out of the test log.
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.answer, MessageBoxW(nullptr, L"t", L"c", c.type));
    testing::internal::GetCapturedStderr();
  }
}

TEST(LastError, IsKeptPerThread) {
  SetLastError(5);
  // Starts at 99 so that the 0 expected below must have come from the new thread.
  DWORD seenByOther = 99;
  std::thread([&] {
    seenByOther = GetLastError();
    SetLastError(7);
  }).join();
  // A new thread starts at 0, and its own 7 leaves the 5 of this thread alone.
  EXPECT_EQ(0u, seenByOther);
  EXPECT_EQ(5u, GetLastError());
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), kxp::ErrorFromErrno(ENOENT));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), kxp::ErrorFromErrno(EACCES));
}

TEST(SystemInfo, UserNameMatchesThePasswordDatabase) {
  struct passwd* pw = ::getpwuid(::geteuid());
  ASSERT_NE(nullptr, pw);
  std::wstring expected = kxtest::TempDir::Wide(pw->pw_name);
  wchar_t name[256];
  DWORD size = 256;
  ASSERT_TRUE(GetUserNameW(name, &size));
  EXPECT_EQ(expected, name);
  // On success the size counts the final null: a five-letter name gives 6.
  EXPECT_EQ(expected.size() + 1, size);
  DWORD small = 1;
  EXPECT_FALSE(GetUserNameW(name, &small));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  EXPECT_EQ(expected.size() + 1, small);
}

TEST(SystemInfo, TicksAdvanceAcrossASleep) {
  ULONGLONG before = GetTickCount64();
  Sleep(30);
  ULONGLONG after = GetTickCount64();
  EXPECT_GE(after - before, 30u);
  // The upper bound is loose because a busy machine may wake the thread late.
  EXPECT_LT(after - before, 5000u);
  // The 32-bit count is the low half of the 64-bit one: read it first, so the
  // later 64-bit reading is never behind it (the unsigned difference would wrap).
  const DWORD low = GetTickCount();
  const DWORD full = static_cast<DWORD>(GetTickCount64());
  // Unsigned subtraction also holds when the 32-bit count wraps between the readings: 2 -
  // 0xFFFFFFFF is 3.
  EXPECT_LT(full - low, 10u);
}

TEST(SystemInfo, EnvironmentVariablesAndExpansion) {
  ::setenv("KX_TEST_VAR", "abc", 1);
  ::unsetenv("KX_TEST_UNSET");
  wchar_t buf[64];
  EXPECT_EQ(3u, GetEnvironmentVariableW(L"KX_TEST_VAR", buf, 64));
  EXPECT_STREQ(L"abc", buf);
  // Success returns the length without the null (3), but a short buffer returns the size with it
  // (4).
  EXPECT_EQ(4u, GetEnvironmentVariableW(L"KX_TEST_VAR", buf, 2));  // size needed
  EXPECT_EQ(0u, GetEnvironmentVariableW(L"KX_TEST_UNSET", buf, 64));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND), GetLastError());

  // A set variable is replaced, while an unknown name keeps its percent signs and a lone percent
  // sign stays.
  const wchar_t* source = L"%KX_TEST_VAR%\\x %KX_TEST_UNSET% 100%";
  const std::wstring expected = L"abc\\x %KX_TEST_UNSET% 100%";
  EXPECT_EQ(expected.size() + 1, ExpandEnvironmentStringsW(source, buf, 64));
  EXPECT_EQ(expected, buf);
  // The result is 27 for either buffer: 26 characters and the null.
  EXPECT_EQ(expected.size() + 1, ExpandEnvironmentStringsW(source, buf, 4));
}

}  // namespace
