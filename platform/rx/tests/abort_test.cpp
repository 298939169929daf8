// The fatal abort and its hook, and the status texts its messages carry.
#include <rx/Abort.h>
#include <rx/ErrorStatus.h>
#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(AbortTest, FormatsWithTheWidePrintfRules) {
  // The modules' message for a failed open: source, line, status text.
  EXPECT_ZCRX_ABORT(zcrx_abort(L"!%s@%d: %s", L"KxPfStyleManager", 654, zcadErrorStatusText(Zcad::eWasErased)),
                    L"!KxPfStyleManager@654: eWasErased");
  // Goes through CaptureAbort directly to check that Cyrillic text and a line break in the format
  // come through unchanged.
  const std::optional<CString> message = kxp::testing::CaptureAbort([] {
    zcrx_abort(L"Произошла непредвиденная ошибка!\nФайл - %s, строка - %d", L"KxGeFillet", 12);
  });
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(std::wstring(message->GetString()), L"Произошла непредвиденная ошибка!\nФайл - KxGeFillet, строка - 12");
  // %S takes narrow (UTF-8) text.
  EXPECT_ZCRX_ABORT(zcrx_abort(L"[%S]", "narrow"), L"[narrow]");
}

TEST(AbortTest, EmptyMessage) {
  const std::optional<CString> message = kxp::testing::CaptureAbort([] { zcrx_abort(L""); });
  // has_value() separates an abort with an empty text from no abort at all; the empty lambda below
  // shows the second case.
  ASSERT_TRUE(message.has_value());
  EXPECT_TRUE(message->IsEmpty());
  EXPECT_FALSE(kxp::testing::CaptureAbort([] {}).has_value());
}

TEST(AbortTest, SetAbortHookReturnsThePreviousHook) {
  int outerCalls = 0;
  // The hook throws because zcrx_abort ends the process if a hook returns, so an exception is how
  // the test gets control back.
  kxp::AbortHook outer = [&](const CString& m) {
    ++outerCalls;
    throw kxp::AbortCalled(m);
  };
  kxp::AbortHook original = kxp::SetAbortHook(outer);
  {
    // A capture installs its hook and restores the one before it.
    kxp::testing::ScopedAbortCapture capture;
    EXPECT_THROW(zcrx_abort(L"inner"), kxp::AbortCalled);
  }
  // Still 0, since the abort inside the scope went to the capture's hook and not to outer.
  EXPECT_EQ(outerCalls, 0);
  // The same hook must be active again after the scope. Its exception carries the text in two
  // forms: plain in message(), and with a zcrx_abort prefix in what().
  try {
    zcrx_abort(L"outer %d", 1);
  } catch (const kxp::AbortCalled& e) {
    EXPECT_EQ(std::wstring(e.message().GetString()), L"outer 1");
    EXPECT_STREQ(e.what(), "zcrx_abort: outer 1");
  }
  EXPECT_EQ(outerCalls, 1);
  // Later tests in this process need the original hook back. The hook returned here is the one
  // installed above, so it cannot be empty.
  kxp::AbortHook mine = kxp::SetAbortHook(original);
  EXPECT_TRUE(static_cast<bool>(mine));
}

// The statement runs in a child process, and the pattern is searched for in what that child writes
// to stderr.
TEST(AbortDeathTest, DefaultHookPrintsAndEndsTheProcess) {
  EXPECT_DEATH(zcrx_abort(L"!%s@%d: %s", L"Unit", 7, zcadErrorStatusText(Zcad::eKeyNotFound)),
               "Unit@7: eKeyNotFound");
}

// The hook is replaced only in the child process, so there is nothing to restore. The empty
// pattern accepts any output; what counts is that the process ends.
TEST(AbortDeathTest, AHookThatReturnsStillEndsTheProcess) {
  EXPECT_DEATH(
      {
        kxp::SetAbortHook([](const CString&) {});
        zcrx_abort(L"returned");
      },
      "");
}

// The numbers are written out as literals, so renumbering a status in the list fails here.
TEST(ErrorStatusTest, NumbersTheModulesRelyOn) {
  struct Row {
    Zcad::ErrorStatus status;
    int value;
    const wchar_t* text;
  };
  const Row rows[] = {
      {Zcad::eOk, 0, L"eOk"},
      {Zcad::eNotImplementedYet, 1, L"eNotImplementedYet"},
      {Zcad::eNotApplicable, 2, L"eNotApplicable"},
      {Zcad::eInvalidInput, 3, L"eInvalidInput"},
      {Zcad::eNullObjectPointer, 15, L"eNullObjectPointer"},
      {Zcad::eNullEntityPointer, 20, L"eNullEntityPointer"},
      {Zcad::eKeyNotFound, 22, L"eKeyNotFound"},
      {Zcad::eInvalidIndex, 24, L"eInvalidIndex"},
      {Zcad::eInvalidKey, 33, L"eInvalidKey"},
      {Zcad::eEndOfObject, 40, L"eEndOfObject"},
      {Zcad::eNotThatKindOfClass, 46, L"eNotThatKindOfClass"},
      {Zcad::eInvalidDxfCode, 50, L"eInvalidDxfCode"},
      {Zcad::eFilerError, 53, L"eFilerError"},
      {Zcad::eOnLockedLayer, 87, L"eOnLockedLayer"},
      {Zcad::eDuplicateRecordName, 95, L"eDuplicateRecordName"},
      {Zcad::eEmptyResult, 150, L"eEmptyResult"},
      {Zcad::eWrongSubentityType, 230, L"eWrongSubentityType"},
      {Zcad::eMakeMeProxy, 301, L"eMakeMeProxy"},
      {Zcad::eCreateFailed, 337, L"eCreateFailed"},
      {Zcad::eInvalidCurve, 340, L"eInvalidCurve"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(static_cast<int>(row.status), row.value) << ::testing::PrintToString(std::wstring(row.text));
    // Starts from the number instead of the enumerator, so each row is checked in both directions.
    EXPECT_STREQ(zcadErrorStatusText(static_cast<Zcad::ErrorStatus>(row.value)), row.text);
  }
  // Values without a status, inside the range or negative, must give the fallback text and not a
  // null pointer.
  EXPECT_STREQ(zcadErrorStatusText(static_cast<Zcad::ErrorStatus>(19)), L"eUnknownStatus");
  EXPECT_STREQ(zcadErrorStatusText(static_cast<Zcad::ErrorStatus>(-5)), L"eUnknownStatus");
}

TEST(ErrorStatusTest, EveryStatusHasItsOwnText) {
  std::set<std::wstring> texts;
  int count = 0;
// Expanded once per entry of the status list, so a new status is covered without an edit here. Two
// entries with the same text would leave the set smaller than count.
#define KXP_COLLECT(name, value)                                \
  texts.insert(zcadErrorStatusText(Zcad::name));                \
  EXPECT_STREQ(zcadErrorStatusText(Zcad::name), L"" #name);     \
  ++count;
  ZCAD_ERROR_STATUS_LIST(KXP_COLLECT)
#undef KXP_COLLECT
  EXPECT_EQ(static_cast<int>(texts.size()), count);
}

}  // namespace
