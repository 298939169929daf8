/*
 * Checks how programs are started and how a command line is split into arguments. StartProcess
 * takes ready-made arguments and can wait for an exit code, while ShellExecuteW and WinExec take a
 * single string that has to be split first and report failure through small numbers. Most tests
 * run touch, because the files it leaves show exactly which arguments arrived. Calls that do not
 * wait are followed by WaitForFile.
 */
#include <win/Process.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"

namespace {

using kxp::StartStatus;
using kxtest::TempDir;

// Looks for the file every 10 ms and returns false when the tries run out, so a program that never
// started fails the test instead of hanging it.
bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 6000; ++i) {  // up to a minute: a busy machine starts processes late
    if (std::filesystem::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Arguments full of shell characters reach the program unchanged: touch
// creates files of exactly these names (a shell would have expanded, split or
// run them).
TEST(StartProcess, ArgumentsPassLiterallyWithoutAShell) {
  TempDir dir;
  const std::vector<std::string> names = {
      "two words", "semi;colon", "pipe|amp&", "$HOME", "$(touch pwned)", "`id`", "star*", "quote\"s'", "Файл",
  };
  std::vector<std::wstring> args;
  // Full paths make touch create the files in the temporary folder, whatever the current folder
  // is.
  for (const std::string& n : names) args.push_back(TempDir::Wide(dir.file(n)));
  int exitCode = -1;
  ASSERT_EQ(StartStatus::Ok, kxp::StartProcess(L"touch", args, true, &exitCode));
  EXPECT_EQ(0, exitCode);
  std::size_t count = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++count;
  }
  // The count catches extra files, and the loop below catches missing ones.
  EXPECT_EQ(names.size(), count);
  for (const std::string& n : names) EXPECT_TRUE(std::filesystem::exists(dir.file(n))) << n;
  // A shell would have run the $(touch pwned) argument, leaving this file in the current folder.
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(StartProcess, ExitCodesWorkingFolderAndFailures) {
  int code = -1;
  ASSERT_EQ(StartStatus::Ok, kxp::StartProcess(L"/bin/sh", {L"-c", L"exit 7"}, true, &code));
  EXPECT_EQ(7, code);
  ASSERT_EQ(StartStatus::Ok, kxp::StartProcess(L"sh", {L"-c", L"kill -9 $$"}, true, &code));
  // The shell kills itself with signal 9. A program ended by a signal reports 128 plus its number,
  // here 137.
  EXPECT_EQ(128 + 9, code);
  ASSERT_EQ(StartStatus::Ok, kxp::StartProcess(L"false", {}, true, &code));
  EXPECT_EQ(1, code);

  TempDir dir;
  // The name is relative, so the file lands in dir only if the working folder was applied.
  ASSERT_EQ(StartStatus::Ok, kxp::StartProcess(L"touch", {L"made-here"}, true, &code, dir.wpath()));
  EXPECT_TRUE(std::filesystem::exists(dir.file("made-here")));

  kxtest::WriteBytes(dir.file("data.txt"), "not a program");
  EXPECT_EQ(StartStatus::NotFound, kxp::StartProcess(L"kx-no-such-program", {}, true, &code));
  EXPECT_EQ(StartStatus::NotFound, kxp::StartProcess(dir.wfile("missing"), {}, true, &code));
  EXPECT_EQ(StartStatus::PermissionDenied, kxp::StartProcess(dir.wfile("data.txt"), {}, true, &code));
  // The program exists, so the missing folder must be reported as the cause.
  EXPECT_EQ(StartStatus::BadDirectory, kxp::StartProcess(L"true", {}, true, &code, dir.wfile("nowhere")));
  // The explicit length keeps the null character inside the string; a C-style argument would end
  // at it.
  EXPECT_EQ(StartStatus::InvalidArgument, kxp::StartProcess(L"true", {std::wstring(L"a\0b", 3)}, true, &code));
  EXPECT_EQ(StartStatus::InvalidArgument, kxp::StartProcess(L"", {}, true, &code));
  EXPECT_NE(std::wstring(), kxp::StartStatusText(StartStatus::NotFound));

  // Without waiting the call returns at once and the program still runs.
  ASSERT_EQ(StartStatus::Ok, kxp::StartProcess(L"touch", {TempDir::Wide(dir.file("later"))}, false));
  EXPECT_TRUE(WaitForFile(dir.file("later")));
}

TEST(SplitCommandLine, FollowsTheWindowsQuotingRules) {
  // Backslashes are special only before a quote, where each pair gives one. Three and a quote give
  // one backslash and a literal quote; four and a quote give two backslashes, and the quote opens
  // or closes a quoted part. A doubled quote inside quotes is a literal one and the quoted part
  // goes on, so a"b"" c d is a single argument.
  struct Case {
    std::wstring line;
    std::vector<std::wstring> args;
  } cases[] = {
      {LR"("abc" d e)", {L"abc", L"d", L"e"}},
      {LR"(a\\\b d"e f"g h)", {LR"(a\\\b)", L"de fg", L"h"}},
      {LR"(a\\\"b c d)", {LR"(a\"b)", L"c", L"d"}},
      {LR"(a\\\\"b c" d e)", {LR"(a\\b c)", L"d", L"e"}},
      {LR"(a"b"" c d)", {LR"(ab" c d)"}},
      {L"  spaced\t\ttabs  ", {L"spaced", L"tabs"}},
      {LR"("")", {L""}},
      {L"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.args, kxp::SplitCommandLine(c.line)) << std::string(c.line.begin(), c.line.end());
}

TEST(ShellExecute, StartsProgramsWithSplitParametersAndReportsFailures) {
  TempDir dir;
  HINSTANCE r = ShellExecuteW(nullptr, L"open", L"/usr/bin/touch", L"\"x y\" z;w", dir.wpath().c_str(), SW_SHOWNORMAL);
  // A result above 32 means success; the failures below are smaller codes.
  EXPECT_GT(reinterpret_cast<INT_PTR>(r), 32);
  EXPECT_TRUE(WaitForFile(dir.file("x y")));
  EXPECT_TRUE(WaitForFile(dir.file("z;w")));

  std::wstring missing = dir.wfile("ebk.exe");
  EXPECT_EQ(SE_ERR_FNF, reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", missing.c_str(), nullptr, nullptr, 1)));
  EXPECT_EQ(SE_ERR_FNF, reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, nullptr, L"kx-no-such-program", nullptr, nullptr, 1)));
  // The program exists, but the verb "print" has nothing to handle it.
  EXPECT_EQ(SE_ERR_NOASSOC, reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"print", L"/usr/bin/touch", nullptr, nullptr, 1)));

  // The quotes keep the space in the file name from splitting it into two arguments.
  std::string cmd = "touch \"" + dir.file("win exec") + "\"";
  EXPECT_EQ(33u, WinExec(cmd.c_str(), SW_HIDE));
  EXPECT_TRUE(WaitForFile(dir.file("win exec")));
  EXPECT_EQ(2u, WinExec("kx-no-such-program arg", SW_HIDE));
  // A line of blanks names no program, which is reported differently from a program that was not
  // found.
  EXPECT_EQ(11u, WinExec("   ", SW_HIDE));
}

}  // namespace
